#pragma once

#include "db/DbError.h"
#include "vendrix/check/Checks.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QElapsedTimer>
#include <QString>

#include <optional>

namespace vendrix::trvxml {
struct Document;
}

// The staging of a TRVXML file's gauges: its rows replace this
// installation's staged rows, matched with the gauges of the database.
namespace vendrix {

// Lets the event loop run now and then while an operation of the UI thread
// works through many rows (user input waits until it has ended).
class TrvGiveWay {
  public:
    void operator()();
    // Throws JobStopped after the turn once the program's end is asked.
    bool stops = false;

  private:
    QElapsedTimer timer_;
};

// Completes the staged rows from the gauges of the database by identity
// number; false (after its message) when a query failed.
bool OpenTRVXMLHelper(TrvGiveWay* giveWay = nullptr);
// Umlaut entity texts ("&auml;") turned into letters.
QString correctuml(const QString& text);
// The external test position of that name (as the reader gives it), or 0.
int TRVXMLgetpruefposid(const QString& name);

struct TrvStaging {
    // The old rows replaced by the file's, in one commit (else all kept).
    bool stood = false;
    // Every ident was looked up in the gauge database.
    bool matchedAll = false;
    // What the database refused, for the caller to tell.
    trvdb::DbError refused;
    // The check's outcome when the rows went in as it leaves them.
    std::optional<CheckOutcome> checked;
};
// Stages a read file (its path finds the certificates beside it); a refused
// statement is handed back and leaves the last load as it was. With `check`,
// each matched row is worked out as "Status Prüfen" leaves it and written
// once.
TrvStaging stageTrvXml(const trvxml::Document& doc, const QString& path, TrvGiveWay* giveWay = nullptr,
                       bool check = false);

} // namespace vendrix
