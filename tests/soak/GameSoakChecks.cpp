// SPDX-License-Identifier: MIT
// The checks of the game's soak, after each step.
#include "GameSoak.h"

#include "EMCIDeviceError.h"
#include "ErrorReport.h"
#include "TApplication.h"
#include "frm_quelvaro.h"

#include <QMessageBox>
#include <sstream>

void GameSoak::Expect(const GameState& expected, const std::string& action)
{
    const std::string differences = GameState::Differences(expected, GameState::Read());
    if (!differences.empty())
        throw SoakBroken(action + ": " + differences);
}

// The cues of one tick, in order, each opened or refused as its file stands.
void GameSoak::CheckCues(const std::vector<std::string>& expected)
{
    std::vector<std::string> requested;
    for (const CueLog::Entry& entry : cues_.entries) {
        requested.push_back(entry.file);
        const FileState state = states_[entry.file];
        if (entry.opened ? state == FileState::Missing : state == FileState::Good)
            throw SoakBroken(entry.file + (entry.opened ? " opened, but it is missing" : " failed, but it is sound"));
        counts_["failed cues"] += entry.opened ? 0 : 1;
        counts_["fifty-point cues"] += entry.file == "50puntos.wav" ? 1 : 0;
    }
    if (requested != expected) {
        std::string both = "cues requested:";
        for (const std::string& file : requested)
            both += " " + file;
        both += "; expected:";
        for (const std::string& file : expected)
            both += " " + file;
        throw SoakBroken(both);
    }
}

// Every failure so far is in a report closed, the report on screen or the
// count of those waiting for it; and a report tells only of cues. A report
// the soak has not seen yet came up for a single failure.
void GameSoak::CheckReports()
{
    const ErrorReport& report = Application->Report();
    if (report.Box() && report.Box() != accountedBox_) {
        accountedBox_ = report.Box();
        toldOnScreen_ = 1;
    }
    const int told = toldAndClosed_ + toldOnScreen_ + report.Waiting();
    if (told != cues_.failures)
        throw SoakBroken(std::to_string(cues_.failures) + " cues failed, but " + std::to_string(told) + " were told");
    if (!report.Box())
        return;
    const QString text = report.Box()->text();
    if (!IsCannotOpen(text.toStdString()) && !text.startsWith(QStringLiteral("Mientras se mostraba el aviso anterior")))
        throw SoakBroken("a report of something else than a cue: " + text.toStdString());
}

std::string GameSoak::Summary() const
{
    std::ostringstream out;
    for (const auto& [what, count] : counts_)
        out << "  " << what << ": " << count << "\n";
    out << "  best score: " << bestScore_ << ", speed at the end: " << form1->Label3->Caption().toStdString() << "\n";
    return out.str();
}
