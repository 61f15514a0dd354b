#pragma once

#include "core/Boxes.h"
#include "core/LoopWaits.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "transactions/ops/Journal.h"
#include "transactions/ops/ShownGauge.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace transactions {

// The moment the transactions read; tests install a fixed one. An empty
// clock is the computer's local time.
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);
QDateTime now();

// YYYY-MM-DD
QString dateText(const QDate& date);

// The two time stamps of one reading of the clock.
struct Stamp {
    QDateTime moment;
    QString date;     // YYYY-MM-DD
    QString dateTime; // YYYY-MM-DD  hh:mm (two blanks)
};
Stamp stampNow();

// What a gauge row holds before a transaction.
struct GaugeState {
    int vorgangId = 0;
    int vorgangartId = 0;
    int statusId = 0;
    int kostenstelleId = 0;
    int score = 0;
    QString nextkal;
    QString ident;
    // The due date is no text at all (not an empty one).
    bool nextkalNull = false;
    // The user of the gauge's current transaction (its holder when issued);
    // read where the window showed one.
    std::optional<int> holderId;
};

// The name of a gauge state as the user knows it.
QString stateName(int statusId);

// The words of a transaction refused because the gauge's state changed at
// another desk (Recorder::refuseState), for a change of state made without
// a Recorder; they say the gauge is now shown as stored.
QString stateRefusalText(const QString& ident, int statusId);

// A window's wait for other desks naming the gauge `ident` (none where empty).
waits::NamedRecord namedGauge(const QString& ident);

// The common steps of one transaction on one gauge: everything is read
// first, then the journal row, the transaction row and the gauge change go
// into one statement group, so nothing stays unless all of it stood.
class Recorder {
  public:
    Recorder(ShownGauge shown, bool testsCursors);
    // Releases the gauge's row when the group never ran.
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    int artikelId() const { return shown_.artikelId; }
    const ShownGauge& shown() const { return shown_; }
    const Stamp& stamp() const { return stamp_; }
    const Queries& queries() const { return queries_; }
    StatementGroup& group() { return group_; }

    // The next transaction id, read now; kept for the rows below.
    int readNewVorgangId(int queryNumber = 0);
    int newVorgangId() const { return n_; }

    // The gauge's row; a gauge that is gone is a missing object. On the
    // servers the row stays locked until the group ends, so another desk's
    // transaction on the gauge waits and then reads this one's result; the
    // file is held by one program alone.
    // The row is compared with what the window showed (matchShown).
    GaugeState readGauge(int queryNumber = 0);
    // The locked row against the window's reading: another ident is another
    // gauge (GaugeGone); a shown cost centre or holder the row no longer
    // holds is refused in words (GaugeChanged). Every transaction's read of
    // its gauge comes through here.
    void matchShown(const GaugeState& row);
    // The clause that locks a row read for this group (empty on the file).
    QString lockRow();
    // The gauge's present state forbids the transaction: a stop box naming
    // the gauge and its state, nothing written. Always false.
    bool refuseState(const QString& ident, int statusId);
    // The same refusal where the caller's dialog tells it in its own words:
    // no box here, the list still shows the gauge as stored. Always false.
    bool refuseStateTold();

    // The journal row for this transaction (gauge and new id filled in).
    void addJournal(journal::Entry entry, const journal::QueryNumbers& numbers = {});
    void addDropJournal() { journal::addDropGauge(group_, shown_.artikelId); }

    // The transaction row. dateOnly: vorgangdatum holds the date alone.
    void addVorgang(int kind, const QString& notes, int userId, std::optional<int> kostenstelleId = {},
                    bool dateOnly = false);

    // The gauge row: kind, change date and user, new transaction, the state
    // where one is given, and further columns.
    using Columns = std::vector<std::pair<QString, QVariant>>;
    void addGaugeUpdate(int kind, std::optional<int> statusId, const Columns& more = {});

    // Runs the group with the gauge's search-index rows (when the database
    // keeps them); true when it stood.
    bool run();
    // Asks the windows for the main list again, this gauge selected in it
    // (the core's selectGauge, then reloadList).
    void refresh() const;
    // run(), and refresh() when the group stood.
    bool commit();

  private:
    ShownGauge shown_;
    // A wait for other desks meanwhile names the gauge.
    waits::NamedRecord named_;
    Stamp stamp_;
    Queries queries_;
    StatementGroup group_;
    int n_ = 0;
    int idQuery_ = 0;
    bool locked_ = false;
    bool ran_ = false;
};

// The gauge a transaction reads was deleted at another desk meanwhile: a
// gauge changed meanwhile, told so, not a missing object of the program.
class GaugeGone : public trvdb::NilObjectException {
  public:
    explicit GaugeGone(int artikelId)
        : trvdb::NilObjectException(QStringLiteral("gauge %1 is gone").arg(artikelId)),
          artikelId_(artikelId) {}
    int artikelId() const { return artikelId_; }

  private:
    int artikelId_;
};

// The gauge holds a value other than the one its window showed (another
// desk moved it or gave it to another user): nothing written, told in words.
class GaugeChanged : public std::runtime_error {
  public:
    GaugeChanged(int artikelId, const QString& text)
        : std::runtime_error("gauge changed"), artikelId_(artikelId), text_(text) {}
    int artikelId() const { return artikelId_; }
    const QString& text() const { return text_; }

  private:
    int artikelId_;
    QString text_;
};

// Whether the last transaction was refused because another desk changed its
// gauge's state or deleted the gauge since the window showed it. The main
// list has then been reloaded to show the gauge as it stands; the window
// that asked keeps what was typed but no longer offers its OK.
bool refusedForAnotherDesk();
// The same where the gauge was gone or another gauge held its id (the stop
// box has told it then).
bool refusedAsGone();

// The stop box of a transaction whose gauge another desk deleted meanwhile.
void refuseGone();

// After a refusal told outside guarded: the list selects the gauge and is
// read again, and every window shows it as stored (otherdesk::showAsStored;
// a negative id names a gauge that is gone).
void showRefusedAsStored(int gaugeId);

// Runs a transaction under its failure handling: a tested query without a
// cursor shows the "Error NIL Cursor" stop box with the operation's name and
// the query's number, any other missing object "Keine Daten gefunden:" and
// the name; every other failure ends it quietly. False after any failure.
// A transaction in which nothing was typed names its refusals itself.
bool guarded(const QString& name, const std::function<bool()>& body,
             const newids::RetryWords* notDone = nullptr);

// Whether a master-data row the transaction names (a user, an inspector, a
// cost centre) is still there; another desk may have deleted it since the
// dialog was filled. On a server the read holds the row until the group's
// commit (a delete waits); when the row is gone the reads are ended, so no lock stays.
bool stillThere(const Queries& q, const char* table, const char* column, const QVariant& key);

using ::deEn;
using ::showNote;
using ::showStop;

} // namespace transactions
