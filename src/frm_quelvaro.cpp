// SPDX-License-Identifier: MIT
#include "frm_quelvaro.h"

#include "EMCIDeviceError.h"
#include "Random.h"
#include "TApplication.h"
#include "acercade.h"
#include "instrucciones.h"

#include <QIcon>
#include <functional>

Tform1* form1 = nullptr;

namespace frm_quelvaro {
int iniX;
int iniY;
int dirX;
int dirY;
int velocidad;
int golpes;
int posBarra;
int vidas;
QString strVelocidad;
QString strPuntos;
QString strVidas;
}  // namespace frm_quelvaro

using namespace frm_quelvaro;

namespace {
// The rules' numbers.
constexpr int kStep = 20;             // the ball's step per tick on each axis
constexpr int kRightMargin = kStep;   // the ball turns this far before the right edge
constexpr int kEdge = 1;              // the ball turns once Left or Top is this or less
constexpr int kLives = 3;             // lives at the start of a game
constexpr int kPaddleStep = 40;       // the paddle's move per key
constexpr int kScoreFromRight = 120;  // the score label's distance from the right edge
constexpr int kNarrowEvery = 3;       // points between two narrowings of the paddle
constexpr int kNarrowing = 10;        // pixels off the paddle at each narrowing
constexpr int kNarrowestPaddle = 90;  // the paddle narrows no further
constexpr int kSpeedUpEvery = 5;      // points between two speed-ups, once narrowest
constexpr uint32_t kSpeedUpMs = 5;    // milliseconds off the interval at each speed-up
constexpr uint32_t kFastestMs = 30;   // the interval shortens no further
constexpr int kSpeedBase = 110;       // the speed shown is this minus the interval
constexpr int kFiftyPoints = 50;      // every so many points, the 50-point cue

constexpr const char* kLostBallCue = "pierde.wav";
constexpr const char* kHitCue = "golpe.wav";
constexpr const char* kFiftyPointCue = "50puntos.wav";

QString PuntosText(const QString& puntos)
{
    return QStringLiteral("Puntos=") + puntos;
}
QString PuntosFinalesText(const QString& puntos)
{
    return QStringLiteral("Puntos Finales=") + puntos;
}
QString VidasText(const QString& vidas)
{
    return QStringLiteral("Vidas=") + vidas;
}
QString VelocidadText(const QString& velocidad)
{
    return QStringLiteral("Velocidad=[") + velocidad + QStringLiteral("]");
}

const QString kCaption = QStringLiteral("Tarquel  Ver 1.0      por el Taller de Juegos Tarquel");
}  // namespace

Tform1::Tform1()
{
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/art/icon.png")));
    CreateComponents();
    CreateMenu();
    SetBounds(215, 136, 623, 463);
    BindEvents();
}

Tform1::~Tform1() = default;

// Created in this order, which is also the order of painting: the paddle
// over the ball, the labels over both.
void Tform1::CreateComponents()
{
    Imgpelota = std::make_unique<TImage>(this);
    Imgpelota->SetBounds(280, 24, 50, 50);
    imgbarra = std::make_unique<TImage>(this);
    imgbarra->SetBounds(216, 384, 153, 25);
    for (auto [image, picture] :
        {std::pair{Imgpelota.get(), ":/art/ball.png"}, std::pair{imgbarra.get(), ":/art/paddle.png"}}) {
        image->LoadPicture(QString::fromLatin1(picture));
        image->SetStretch(true);
        image->SetTransparent(true);
    }
    Label2 = std::make_unique<TLabel>(this);
    Label3 = std::make_unique<TLabel>(this);
    Label3->SetBounds(104, 0, 71, 13);
    Label3->SetCaption(QStringLiteral("Velocidad=[10]"));
    Label1 = std::make_unique<TLabel>(this);
    QFont scoreFont = font();
    scoreFont.setPixelSize(13);
    Label1->SetFont(scoreFont);
    Label1->SetBounds(560, 0, 55, 16);
    Label1->SetCaption(QStringLiteral("Puntos=0"));
    media = std::make_unique<TMediaPlayer>();
    Timer1 = std::make_unique<TTimer>();
    Timer1->SetInterval(100);
}

void Tform1::CreateMenu()
{
    MainMenu1 = std::make_unique<TMainMenu>();
    mnuJuego = std::make_unique<TMenuItem>(QStringLiteral("&Juego"));
    smnuNuevo = std::make_unique<TMenuItem>(QStringLiteral("&Nuevo"));
    smnuSalir = std::make_unique<TMenuItem>(QStringLiteral("&Salir"));
    mnuinstrucc = std::make_unique<TMenuItem>(QStringLiteral("&Instrucciones"));
    mnuACercade1 = std::make_unique<TMenuItem>(QStringLiteral("&A Cerca de"));
    mnuJuego->Add(smnuNuevo.get());
    mnuJuego->Add(smnuSalir.get());
    MainMenu1->Add(mnuJuego.get());
    MainMenu1->Add(mnuinstrucc.get());
    MainMenu1->Add(mnuACercade1.get());
    SetMenu(MainMenu1.get());
}

void Tform1::BindEvents()
{
    OnCreate = std::bind_front(&Tform1::FormCreate, this);
    OnKeyPress = std::bind_front(&Tform1::FormKeyPress, this);
    OnCanResize = std::bind_front(&Tform1::FormCanResize, this);
    OnResize = std::bind_front(&Tform1::FormResize, this);
    Timer1->OnTimer = std::bind_front(&Tform1::Timer1Timer, this);
    smnuNuevo->OnClick = std::bind_front(&Tform1::smnuNuevoClick, this);
    smnuSalir->OnClick = std::bind_front(&Tform1::smnuSalirClick, this);
    mnuinstrucc->OnClick = std::bind_front(&Tform1::mnuinstruccClick, this);
    mnuACercade1->OnClick = std::bind_front(&Tform1::mnuACercade1Click, this);
}

void Tform1::FormCreate(TObject*)
{
    Timer1->SetEnabled(false);
    Randomize();
    iniX = Random(form1->Width() - Imgpelota->Width());
    iniY = Random(form1->Height() / 2);
    Imgpelota->SetTop(iniY);
    Imgpelota->SetLeft(iniX);
    golpes = 0;
    vidas = kLives;
    Label2->SetCaption(VidasText(QString::number(vidas)));
    posBarra = (form1->ClientWidth() - imgbarra->Width()) / 2;
    dirX = Random(10) % 2 == 1 ? 1 : -1;
    dirY = Random(10) % 2 == 1 ? 1 : -1;
}

void Tform1::smnuNuevoClick(TObject*)
{
    Timer1->SetEnabled(false);
    golpes = 0;
    vidas = kLives;
    Label1->SetCaption(PuntosText(QStringLiteral("0")));
    Timer1->SetEnabled(true);
    Label2->SetCaption(VidasText(QString::number(vidas)));
}

void Tform1::Timer1Timer(TObject*)
{
    TurnAtEdges();
    if (BallHasFallen())
        LoseBall();
    if (BallMeetsPaddle())
        ScoreHit();
    MoveBall();
}

void Tform1::TurnAtEdges()
{
    if (Imgpelota->Left() <= kEdge)
        dirX = 1;
    if (Imgpelota->Top() <= kEdge)
        dirY = 1;
    if (Imgpelota->Left() + Imgpelota->Width() >= form1->ClientWidth() - kRightMargin)
        dirX = -1;
}

bool Tform1::BallHasFallen() const
{
    return Imgpelota->Top() + Imgpelota->Height() > form1->ClientHeight();
}

void Tform1::LoseBall()
{
    dirY = -1;
    Imgpelota->SetTop(kEdge);
    vidas = vidas - 1;
    strVidas = QString::number(vidas);
    Label2->SetCaption(VidasText(strVidas));
    if (vidas == 0)
        EndGame();
    Cue(kLostBallCue);
}

void Tform1::EndGame()
{
    if (golpes == 0)
        strPuntos = QStringLiteral("0");
    Label1->SetCaption(PuntosFinalesText(strPuntos));
    Timer1->SetEnabled(false);
}

bool Tform1::BallMeetsPaddle() const
{
    return Imgpelota->Left() + Imgpelota->Width() >= imgbarra->Left()
        && Imgpelota->Left() <= imgbarra->Left() + imgbarra->Width()
        && Imgpelota->Top() + Imgpelota->Height() >= imgbarra->Top();
}

void Tform1::ScoreHit()
{
    dirY = -1;
    golpes = golpes + 1;
    Cue(kHitCue);
    if (golpes % kFiftyPoints == 0)
        Cue(kFiftyPointCue);
    if (golpes % kNarrowEvery == 0)
        imgbarra->SetWidth(imgbarra->Width() - kNarrowing);
    if (imgbarra->Width() <= kNarrowestPaddle) {
        imgbarra->SetWidth(kNarrowestPaddle);
        if (golpes % kSpeedUpEvery == 0)
            SpeedUp();
    }
    strPuntos = QString::number(golpes);
    Label1->SetCaption(PuntosText(strPuntos));
}

void Tform1::SpeedUp()
{
    Timer1->SetInterval(Timer1->Interval() - kSpeedUpMs);
    if (Timer1->Interval() <= kFastestMs)
        Timer1->SetInterval(kFastestMs);
    velocidad = kSpeedBase - static_cast<int>(Timer1->Interval());
    strVelocidad = QString::number(velocidad);
    Label3->SetCaption(VelocidadText(strVelocidad));
}

// One move, so that the window is asked to repaint only the rectangles the
// ball leaves and enters, never the corner it would pass through.
void Tform1::MoveBall()
{
    Imgpelota->SetBounds(
        Imgpelota->Left() + dirX * kStep, Imgpelota->Top() + dirY * kStep, Imgpelota->Width(), Imgpelota->Height());
}

// A cue that cannot be played is reported, and the game goes on as if it had
// been heard: the rest of the tick still runs, and the report comes up once
// the tick is over.
void Tform1::Cue(const char* fileName)
{
    try {
        media->FileName = fileName;
        media->DeviceType = dtAutoSelect;
        media->Open();
        media->Play();
    } catch (const EMCIDeviceError& error) {
        Application->HandleException(error);
    }
}

void Tform1::FormKeyPress(TObject*, TChar& Key)
{
    if (Key == U'g') {
        posBarra = posBarra - kPaddleStep;
        if (posBarra <= kEdge)
            posBarra = kEdge;
        imgbarra->SetLeft(posBarra);
    }
    if (Key == U'h') {
        posBarra = posBarra + kPaddleStep;
        const int rightBound = form1->ClientWidth() - imgbarra->Width();
        if (rightBound <= posBarra)
            posBarra = rightBound;
        imgbarra->SetLeft(posBarra);
    }
}

void Tform1::FormCanResize(TObject*, int&, int&, bool&)
{
    Label1->SetTop(0);
    Label1->SetLeft(form1->ClientWidth() - kScoreFromRight);
}

void Tform1::FormResize(TObject*)
{
    imgbarra->SetTop(form1->ClientHeight() - imgbarra->Height());
    imgbarra->SetLeft((form1->ClientWidth() - imgbarra->Width()) / 2);
}

void Tform1::smnuSalirClick(TObject*)
{
    form1->Close();
}

void Tform1::mnuinstruccClick(TObject*)
{
    instrucc->ShowModal();
}

void Tform1::mnuACercade1Click(TObject*)
{
    sobre->ShowModal();
}
