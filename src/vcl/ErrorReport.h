// SPDX-License-Identifier: MIT
// The report of a failure: a modal message box with a stop sign and an OK
// button. At most one is on screen; failures that come while it is shown (the
// game's ticks go on behind it) are counted and told in one further report
// when it closes. It never runs a message loop of its own.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>

class ErrorReport {
public:
    ErrorReport() = default;
    ErrorReport(const ErrorReport&) = delete;
    ErrorReport& operator=(const ErrorReport&) = delete;
    ~ErrorReport();

    void Show(const QString& text, const QString& caption, QWidget* over);
    // Closes the box on screen without a further report.
    void Dismiss();

    QMessageBox* Box() const { return box_; }
    int Waiting() const { return waiting_; }

    // A message as reported: a full stop added unless it is empty or already
    // ends in "." or in a character of lower code.
    static QString WithFullStop(const QString& message);
    // The further report: the latest failure and how many came meanwhile.
    static QString Coalesced(const QString& latest, int count);

private:
    void Open(const QString& text);
    void Closed();

    QPointer<QMessageBox> box_;
    QPointer<QWidget> over_;
    QString caption_;
    QString latest_;
    int waiting_ = 0;
};
