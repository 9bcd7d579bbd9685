// SPDX-License-Identifier: MIT
// The game's cues through the real sound service, with the game's own sounds
// in the current folder as a player has them.
#include "GameFixture.h"

#include "ScratchDir.h"

#include <QMessageBox>
#include <filesystem>

using namespace frm_quelvaro;

namespace {

class RealCuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* sound : {"golpe.wav", "50puntos.wav", "pierde.wav"})
            std::filesystem::copy_file(std::filesystem::path(TARQUEL_SOUNDS) / sound, folder / sound);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        Application->CreateForm(form1);
        form1->show();
        form1->smnuNuevoClick(form1);
    }

    void TearDown() override
    {
        Application->DestroyForms();
        std::filesystem::current_path(previous);
    }

    static void HitAndFall()
    {
        form1->Imgpelota->SetBounds(form1->imgbarra->Left(), form1->imgbarra->Top() - 40, 50, 50);
        form1->Timer1Timer(form1);
        form1->Imgpelota->SetTop(400);
        form1->Timer1Timer(form1);
    }

    ScratchDir folder;
    std::filesystem::path previous;
};

TEST_F(RealCuesTest, SoundsBesideTheGamePlayWithoutAReport)
{
    HitAndFall();
    EXPECT_EQ(golpes, 1);
    EXPECT_EQ(vidas, 2);
    EXPECT_EQ(Application->Report().Box(), nullptr);
}

TEST_F(RealCuesTest, AMissingSoundIsReportedByName)
{
    std::filesystem::remove(folder / "pierde.wav");
    HitAndFall();
    ASSERT_NE(Application->Report().Box(), nullptr);
    EXPECT_EQ(Application->Report().Box()->text(),
        QStringLiteral("No se puede abrir el sonido \"pierde.wav\": el archivo no existe."));
    EXPECT_EQ(Application->Report().Waiting(), 0);
}

}  // namespace
