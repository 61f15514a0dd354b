#pragma once

#include <QString>

#include <functional>

// The staged-row checks: one engine, one row of differences per variant.
namespace vendrix {

// The check of the "Prüfen" button; done(stood) runs when the job has ended.
void startClassCheckForErrors1(std::function<void(bool stood)> done = {});
// The check of "Status Prüfen" and of the end of a TRVXML import.
void startClassCheckForErrors(std::function<void(bool stood)> done = {});

// Which check runs: "Prüfen", "Status Prüfen", the one at the end of a
// Decabase load, the one at the end of a Prokal load.
enum class CheckVariant { Pruefen, StatusPruefen, Decabase, Prokal };

struct CheckOutcome {
    bool completed = false;  // ran every pass to its end
    QString message;         // why it stopped, when it did
};
// The passes of one variant over this installation's staged rows, the
// variant's count passes included; no widgets besides the transfer list's
// marks. Called inside a job's Event_Run: giveWay runs once per row.
CheckOutcome runCheckPasses(CheckVariant variant, const std::function<void()>& giveWay = {});

// The six outcome counts of this installation's staged rows into
// App.countpm0..5; false (counters untouched) when a count failed.
bool GenerateStatus(CheckVariant variant);

} // namespace vendrix
