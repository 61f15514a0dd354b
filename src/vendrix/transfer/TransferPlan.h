#pragma once

#include "vendrix/transfer/Transfer.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// What a transfer of the staged rows will do, known before it starts: one
// decision per row, which "Prüfen" shows and "Übertragen" books by.
namespace vendrix {

// Decides for each staged row of a transfer of `input` whether it is booked,
// and why not. The check and the transfer ask the same object the same
// question, so the check never passes a row the transfer refuses, and both
// say why in the same words.
class RowDecider {
  public:
    explicit RowDecider(TransferInput input);

    // Reads what spans this installation's staged rows: how often the file
    // names each row's gauge, the gauges to create whose file names no
    // manufacturer, the generic catalogue. False when a query failed.
    bool begin();

    // Why the transfer does not book `row`: every cause, in the program's
    // language; empty for a row it books. A row the transfer takes on (empty
    // here without `withReads`) may still be refused by its staged results
    // and header, which the booking reads: `withReads` reads them here too.
    // Throws the missing object when a query failed. Given `notice`, a row
    // it books leaves there what the user is told of it first (a row its
    // file gives no verdict for); empty when there is nothing to tell.
    QString refusal(const StagedRow& row, bool withReads, QString* notice = nullptr) const;

    // The generic catalogue's position the row is booked on; 0 for its own steps.
    int genericPosition(const StagedRow& row) const;

    const TransferInput& input() const { return input_; }

  private:
    // What begin() reads of every staged row and value; false when a query failed.
    bool readSpans(const StagedRead& read);
    // The causes a row is refused for by its own columns and files.
    QStringList ownCauses(const StagedRow& row) const;
    // Which rows' certificates the certificate folder's disk does not hold,
    // with those of the rows before them; false when a query failed.
    bool measureCertificates();

    TransferInput input_;
    // The rows whose certificate finds no room, with the words.
    QHash<int, QString> noRoom_;
    // Each row's data_id with the number of rows of its ident.
    QHash<int, int> idents_;
    // The rows whose ident fits two or more stored gauges but for white space, with the words.
    QHash<int, QString> alike_;
    QSet<int> makerless_;
    // The causes of rows with a line of their file not read, by data_id.
    QHash<int, QStringList> unread_;
    QSet<int> identUnread_; // rows whose unread lines include the one naming the gauge
    // The gauge type each row's file names, by data_id.
    QHash<int, QString> typeNames_;
    int genericKatalog_ = 0;
    int genericPosition_ = 0;
};

// Causes one after the other: a sentence, then the next; a cause without its
// full stop, then "; ".
QString joinedCauses(const QStringList& causes);

// What a transfer of `input` does with this installation's staged rows.
struct RowDecisions {
    // The rows it refuses, each data_id with its cause, in the order staged.
    std::vector<std::pair<int, QString>> refused;
    // The rows it books of which the user is told first, each with the words.
    std::vector<std::pair<int, QString>> noticed;
    int booked = 0;  // rows of gauges the database has, booked
    int created = 0; // rows of gauges it creates and books
    // Rows of gauges meant for outside calibration that are not in state Extern.
    int notExternal = 0;
};
// Nothing when a query failed.
std::optional<RowDecisions> decideRows(const TransferInput& input);

// What a row whose file gives no verdict is told: how it is booked unless corrected.
QString noVerdictText();
// Why a row whose ident the file does not give is not booked; `identLineUnread`
// whether a line of its block that held the ident key was not read.
QString noIdentText(bool identLineUnread);

// This installation's staged rows that a transfer of `input` would book and
// that carry no certificate of their own: the rows the question before the
// transfer is about. A row it refuses (the ones "Prüfen" shows red) is not
// counted; -1 when a query failed.
int rowsToBookWithoutCertificate(const TransferInput& input);

} // namespace vendrix
