// SPDX-License-Identifier: MIT
#include "TApplication.h"

#include "Dispatch.h"
#include "FormAccessible.h"
#include "HeldModifiers.h"
#include "MediaService.h"
#include "ModalActivation.h"
#include "ShutdownSignals.h"
#include "TForm.h"
#include "X11Window.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <chrono>

namespace {
TApplication s_application;
// Long enough for the window's first paint, well before a game's first cue.
constexpr std::chrono::milliseconds kSoundLoadDelay{250};
}  // namespace

TApplication* Application = &s_application;

void TApplication::Initialize()
{
    // Closing the dialogs only hides them; the main window alone ends the run.
    QApplication::setQuitOnLastWindowClosed(false);
    SetExceptionReporter([](const std::exception& E) { Application->HandleException(E); });
    FormAccessible::Install();
    HeldModifiers::Install();
    ModalActivation::Install();
    X11Window::KeepWindowTypes();
    ShutdownSignals::Install([this] { CloseOnSignal(); });
}

void TApplication::CloseOnSignal()
{
    // As "Salir": closing the main window ends every message loop, a dialog's
    // too, and the windows are destroyed after Run.
    if (mainForm_)
        mainForm_->Close();
    else
        QCoreApplication::quit();
}

void TApplication::AddForm(TForm* form)
{
    forms_.emplace_back(form);
    if (!mainForm_) {
        mainForm_ = form;
        form->SetMainForm(true);
    }
}

void TApplication::RunCreateHandler(TForm* form)
{
    Fire(form->OnCreate, form);
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    // Named before the window is mapped: KWin reads it as it takes the window on.
    mainForm_->winId();
    X11Window::NameDesktopFile(mainForm_->windowHandle(), QGuiApplication::desktopFileName());
    mainForm_->show();
    mainForm_->activateWindow();
    // The sound service loads beside the game once the window is up, so that
    // neither the start nor the first cue waits for it.
    QTimer::singleShot(kSoundLoadDelay, [] { MediaService::Prepare(); });
    QApplication::exec();
}

QString TApplication::Title() const
{
    return TitleOf(QCoreApplication::applicationFilePath());
}

QString TApplication::TitleOf(const QString& programFile)
{
    const QString name = QFileInfo(programFile).fileName().section(QLatin1Char('.'), 0, 0);
    return name.left(1) + name.mid(1).toLower();
}

void TApplication::HandleException(const std::exception& E)
{
    report_.Show(ErrorReport::WithFullStop(QString::fromUtf8(E.what())), Title(), mainForm_);
}

void TApplication::DestroyForms()
{
    report_.Dismiss();
    mainForm_ = nullptr;
    while (!forms_.empty())
        forms_.pop_back();
}
