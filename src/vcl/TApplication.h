// SPDX-License-Identifier: MIT
// The application object: owns the windows, runs the message loop, and is the
// one place through which every handler of every window is called.
#pragma once

#include "ErrorReport.h"
#include "TObject.h"

#include <QString>
#include <exception>
#include <memory>
#include <new>
#include <vector>

class TForm;

class TApplication : public TObject {
public:
    void Initialize();

    // Creates a window of class F owned by the application. The variable is
    // set before the window is built, so the window's own handlers can already
    // reach it through the variable; the creation handler runs last. The first
    // window created is the main window.
    template <class F> void CreateForm(F*& Reference);

    // Shows the main window and handles messages until the main window closes.
    void Run();
    void Terminate();
    TForm* MainForm() const { return mainForm_; }

    // The program file's name without its folder and from its first "." on,
    // every letter after the first in lower case: the report's caption.
    QString Title() const;
    static QString TitleOf(const QString& programFile);

    // Calls a handler. An exception that escapes it ends the handler where it
    // was raised and is reported; the message loop and the timers go on.
    template <class Handler> void Dispatch(Handler&& handler) noexcept;
    void HandleException(const std::exception& E);

    // Destroys every window, last created first: at exit, and between tests.
    void DestroyForms();

    const ErrorReport& Report() const { return report_; }

private:
    void CloseOnSignal();
    void AddForm(TForm* form);
    void RunCreateHandler(TForm* form);

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    ErrorReport report_;
};

extern TApplication* Application;

template <class F> void TApplication::CreateForm(F*& Reference)
{
    void* memory = ::operator new(sizeof(F));
    Reference = static_cast<F*>(memory);
    F* form = nullptr;
    try {
        form = new (memory) F();
    } catch (...) {
        Reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    AddForm(form);
    RunCreateHandler(form);
}

template <class Handler> void TApplication::Dispatch(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(std::runtime_error(""));
    }
}
