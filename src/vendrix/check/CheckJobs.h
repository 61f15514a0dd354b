#pragma once

#include "vendrix/check/Checks.h"
#include "vendrix/transfer/Transfer.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

// The check jobs of the window: they run the engine on the window's import
// type and show its outcome in the transfer list and the reports.
namespace vendrix {

// The check of the "Prüfen" button; done(stood) runs when the job has ended.
void startClassCheckForErrors1(std::function<void(bool stood)> done = {});
// The check of "Status Prüfen" and of the end of a TRVXML import.
void startClassCheckForErrors(std::function<void(bool stood)> done = {});
// The same after an import that wrote its rows as the check's passes leave
// them (`checked`, their outcome): the counts, the list and the report.
void startStatusOfCheckedRows(CheckOutcome checked, std::function<void(bool stood)> done = {});

// After a load whose check or build did not finish: "Übertragen" off,
// "Prüfen" on, and the notice of what failed (why: the failure, if known).
void sayLoadCheckUnfinished(const QString& why);
// What stands of a load whose connection was lost: its rows stored or not.
QString lostLoadStands(bool stored);

// Sets the marks of a check on the rows of the transfer list (found by their
// data_id); rows the check did not mark are shown plain.
void markTransferList(const CheckOutcome& outcome);

// What a transfer takes from the program and the open window now: the
// check decides each row on it, the transfer books by it.
TransferInput transferInputNow();

// Marks the rows of the transfer list that the transfer would refuse, as the
// transfer decides it (the ident shows red, the transfer's own words in its
// cell's tag), and answers them, ident and cause, for the report. A row it
// books of which the user is told first (its file gives no verdict) keeps
// the words in the tag of NoticeColumn (the ident shows in noticeColour())
// and in DialogStatus::noticed.
std::vector<std::pair<QString, QString>> markNotReady();
// The cell of a transfer-list row whose tag holds such a notice.
constexpr int NoticeColumn = 1;

// After a transfer: the rows it booked lose the check's marks (red, notice),
// shown as any booked row.
void unmarkBookedRows();

// The status line of the selected row `row` when the check marked it: its
// cause in red, or its notice, in place of what the row's own data would promise.
void sayCheckedCause(int row);

// Reloads the transfer list keeping each row's marks; the row changedDataId
// (a correction) gets the marks of what is stored for it now.
void reloadTransferListKeepingMarks(int changedDataId);

} // namespace vendrix
