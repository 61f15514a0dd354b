#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The transfer of the staged rows into the gauge database: each staged row
// of this installation becomes an external calibration (kind 8) of its gauge,
// the gauge created first where it is missing. Each row stands or falls in
// one statement group; the rows that fail are named at the end.
namespace vendrix {

// One staged row as the transfer reads it.
struct StagedRow {
    QString pmidentnr, kostenstelletext, pruefkatalogtext;
    int data_id = 0, pm_id = 0, pmtyp_id = 0, kst_id = 0, pruefkatalog_id = 0, intervall = 0;
    QString auftrag;
    int extern_ = 0, status_id = 0;
    QString kalib_schein, ksfilepfad;
};

// The lab's header of one staged row.
struct ResultHeader {
    QDate pruefdatum;
    QString pruefdatumText; // as the lab wrote it
    QString kalnummer, seite, pruefentscheid, pruefer;
    int befund_id = 0;
};

// Reads a lab's test date: "15.10.2020", "15.10.20", "2020-10-15" (an
// invalid date when it is none of them).
QDate readTestDate(const QString& text);

// What became of one staged row.
struct RowOutcome {
    enum Kind { Booked, Created, Refused } kind = Refused;
    QString why; // German or English, for a refused row
    // Refused by the database (or a text it would change): the box's title
    // to tell the user at once; empty for a row refused by its own data.
    QString boxTitle;
};

// One row of the list of what went wrong: the ident and the cause.
struct RowNote {
    QString ident;
    QString why;
};

// What the window hands the transfer when it starts: the staged rows are the
// rest of its truth. Nothing is read from a control while it runs.
struct TransferInput {
    int importType = 0;
    // Expert mode with the generic external catalogue: every row is booked
    // on it, with one attribute position.
    bool generic = false;
    // "Nicht vorhandene Prüfmittel neu anlegen": a gauge the database lacks
    // is created; off, its row is refused and says so.
    bool createMissing = true;
    // Outside expert mode a missing gauge's row tells the user to add the
    // gauge first; the transfer keeps to what the row says and creates none.
    bool expertMode = true;
    // The header's test date (for rows of a TRVXML file) and order number
    // (for rows without their own).
    QString testDate;
    QString orderNumber;
};

// What became of a whole transfer.
struct TransferOutcome {
    // False when nothing could be tried (no generic catalogue, no rows read).
    bool completed = false;
    int total = 0, booked = 0, created = 0, refused = 0;
    // The rows not transferred, and certificates not copied, with reasons:
    // as lines "ident: why" and as rows.
    QStringList failures;
    std::vector<RowNote> notes;
    // The rows that are not to be booked: those "Prüfen" refuses by their
    // own columns, all of them from the start, and those the booking
    // refused so far, each with its cause.
    std::vector<RowNote> notToBook;
};

// The main window's line after a transfer: "erfolgreich" only when every
// row stood, how many of how many when some did, else that none was.
QString transferStatusText(bool stood, int transferred, int total);
// What a row booked by an earlier press says.
QString bookedRowText();

// One transfer: its input, and the generic catalogue's ids once looked up.
class TransferRun {
  public:
    explicit TransferRun(TransferInput input);

    // The generic external catalogue, its one position and the link between
    // them, each made when missing; true when all three are there.
    bool CheckforGeneric();
    int CTDpkatid = 0;
    int CTDpposid = 0;
    int CTDppkatid = 0;

    // Transfers one staged row (the gauge made first where the row asks for
    // it), on the generic catalogue when the input or the row's own
    // catalogue asks for it.
    RowOutcome transferRow(const StagedRow& row);

    // Every staged row of this installation, each row's own staged
    // certificate copied into the folder before its booking names it (the
    // row booked without one, and named, where it was not copied; the copy
    // of a row that fell removed again). progress(done, total) after each
    // row; giveWay between rows; copying(name, done, total) while a long
    // certificate is copied, and with done == total at its end.
    TransferOutcome
    run(const std::function<void(int done, int total)>& progress = {},
        const std::function<void()>& giveWay = {},
        const std::function<void(const QString& name, qint64 done, qint64 total)>& copying = {});

    const TransferInput& input() const { return input_; }
    // What run() has done so far: also where the program's end stopped it.
    const TransferOutcome& sofar() const { return live_; }

  private:
    // Looks the generic catalogue up once; a failed query throws the missing object.
    void lookUpGeneric();
    // Whether the generic catalogue could be looked up (a failed query: no).
    bool genericLookedUp();

    TransferInput input_;
    // The generic catalogue and its position, looked up at the first row.
    int genericKatalog_ = -1;
    int genericPosition_ = 0;
    TransferOutcome live_;
};

// Why a staged row fits neither the known-gauge nor the new-gauge case: each
// cause, in the program's language. `typeName` is the gauge type its file
// names, if any.
QString whyNotTransferable(const StagedRow& row, bool generic, const QString& typeName = {});

// The staged rows of this installation, in the order they were staged.
std::vector<StagedRow> readStagedRows();

} // namespace vendrix
