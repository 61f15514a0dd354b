#pragma once

#include <QHash>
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

// How a row's ident shows in the transfer list after a check.
struct ListMarks {
    bool italic = false;
    bool bold = false;
    bool underline = false;
    bool operator==(const ListMarks&) const = default;
};

struct CheckOutcome {
    bool completed = false; // ran every pass to its end
    QString message;        // why it stopped, when it did
    // The marks of the rows checked, by data_id: set again on the list
    // after it has been reloaded (markTransferList).
    QHash<int, ListMarks> marks;
};
// The passes of one variant over this installation's staged rows, the
// variant's count passes included; no widgets besides the transfer list's
// marks. Called inside a job's Event_Run: giveWay runs once per row.
CheckOutcome runCheckPasses(CheckVariant variant, const std::function<void()>& giveWay = {});

// Sets the marks of a check on the rows of the transfer list (found by their
// data_id); rows the check did not mark are shown plain.
void markTransferList(const CheckOutcome& outcome);

// The six outcome counts of this installation's staged rows into
// App.countpm0..5; false (counters untouched) when a count failed.
bool GenerateStatus(CheckVariant variant);

// The interval a staged row is given: the gauge's own positive interval;
// without one a positive listed interval stays, else the type's, the one of
// the type found by name, the lab's value, 12 months.
int settledInterval(int gauge, int listed, int type, int typeByName, int staged);

} // namespace vendrix
