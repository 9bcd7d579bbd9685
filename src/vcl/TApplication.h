// SPDX-License-Identifier: MIT
// The application object: owns the windows, runs the message loop, and reports
// the failures that escape the game's handlers.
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
    TForm* MainForm() const { return mainForm_; }

    // The report's caption: the program file's name without its folder and
    // its first "." on, every letter after the first in lower case.
    QString Title() const;
    static QString TitleOf(const QString& programFile);

    // Reports a failure in a box over the main window.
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
