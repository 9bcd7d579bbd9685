// SPDX-License-Identifier: MIT
// The main window and playfield, with the whole of the game's rules.
#pragma once

#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TMainMenu.h"
#include "TMediaPlayer.h"
#include "TMenuItem.h"
#include "TTimer.h"

#include <QString>
#include <memory>

class Tform1 : public TForm {
public:
    Tform1();
    ~Tform1() override;

    std::unique_ptr<TTimer> Timer1;
    std::unique_ptr<TImage> Imgpelota;
    std::unique_ptr<TImage> imgbarra;
    std::unique_ptr<TLabel> Label1;
    std::unique_ptr<TLabel> Label2;
    std::unique_ptr<TLabel> Label3;
    std::unique_ptr<TMainMenu> MainMenu1;
    std::unique_ptr<TMenuItem> mnuJuego;
    std::unique_ptr<TMenuItem> smnuNuevo;
    std::unique_ptr<TMenuItem> smnuSalir;
    std::unique_ptr<TMenuItem> mnuinstrucc;
    std::unique_ptr<TMenuItem> mnuACercade1;
    std::unique_ptr<TMediaPlayer> media;

    void FormCreate(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void FormKeyPress(TObject* Sender, TChar& Key);
    void FormResize(TObject* Sender);
    void smnuSalirClick(TObject* Sender);
    void smnuNuevoClick(TObject* Sender);
    void mnuinstruccClick(TObject* Sender);
    void mnuACercade1Click(TObject* Sender);
    void FormCanResize(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);

private:
    void CreateComponents();
    void CreateMenu();
    void BindEvents();

    void TurnAtEdges();
    bool BallHasFallen() const;
    void LoseBall();
    void EndGame();
    bool BallMeetsPaddle() const;
    void ScoreHit();
    void SpeedUp();
    void MoveBall();
    void Cue(const char* fileName);
};

extern Tform1* form1;

// The game's state beyond its controls. They belong to the program, not to
// the window: a new game sets them afresh, and they outlive the window, so
// that the tests and the soaks read them as the rules left them.
namespace frm_quelvaro {
extern int iniX;
extern int iniY;
extern int dirX;
extern int dirY;
extern int velocidad;
extern int golpes;
extern int posBarra;
extern int vidas;
extern QString strVelocidad;
extern QString strPuntos;
extern QString strVidas;
}  // namespace frm_quelvaro
