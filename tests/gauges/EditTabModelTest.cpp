// Two desks on the Edit tab of the same gauges, in random steps from a
// seed: this desk through its own window (the main list, the fields, the
// arrows, "Speichern" and its question, and the lock, cost centre and check
// dialogs left open while the other desk goes on), the other desk a program
// of its own that stays up for the run, which also moves gauges to another
// cost centre, deletes gauges and adds new ones, now and then as an older
// version adds them (the largest id + 1, so that the id of a gauge deleted is
// given again). On the single-user file the other desk is another program on
// the same file. A model of what each desk was shown and what is stored
// decides what every save and booking must do; after each step the rows (read
// as another desk reads them), the boxes and the tab are held against it.
//   TARVELO_MODEL_SEED repeats a run, TARVELO_MODEL_STEPS makes it longer.
#include "GaugeTestSupport.h"
#include "support/OneStepDialogs.h"

#include "mainwindow/GaugeList.h"
#include "mainwindow/Menu.h"
#include "transactions/DialogKSTWechsel.h"
#include "transactions/OneStepDialogWindows.h"
#include "transactions/wizzard1.h"
#include "transactions/wizzard12.h"

#include <QApplication>
#include <QPointer>

#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <array>
#include <atomic>
#include <iostream>
#include <map>
#include <optional>
#include <set>

using gtest_gauges::GaugeDb;
using gtest_gauges::u;

namespace {

// Compared whole with the box a refused save shows, so a changed word, comma or space in the
// program's text must be changed here too. %1 is filled with the ident the tab showed when the
// gauge was read.
const char* const kChanged =
    "Das Prüfmittel %1 wurde inzwischen an einem anderen Arbeitsplatz geändert. Die "
    "Änderungen wurden nicht gespeichert."
    " Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie Ihre Änderungen erneut vor.";
// Expected also when the id exists again but now belongs to a gauge with another ident: for the
// user of this tab, the gauge shown is gone either way.
const char* const kDeleted = "Das Prüfmittel %1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die "
                             "Änderungen wurden nicht gespeichert.";
// Checked at both desks: against the note box of this desk's save and against the boxes field in
// the other desk's answer line.
const char* const kNothing = "Es wurde nichts geändert. Es gibt nichts zu speichern.";
// Has no place for an ident, so it is compared as it stands, and with the first stop box of a
// refused booking.
const char* const kBookingGone = "Das Prüfmittel wurde inzwischen an einem anderen Arbeitsplatz gelöscht. "
                                 "Der Vorgang wurde nicht gespeichert.";
// %2 is the cost centre the gauge stands on now, not the one the user chose and not the one the
// dialog opened with.
const char* const kMovedMeanwhile =
    "Das Prüfmittel %1 steht inzwischen auf der Kostenstelle \"%2\". Der Vorgang "
    "wurde nicht gespeichert. Angezeigt wird jetzt das Prüfmittel, wie es gespeichert ist; bitte führen Sie "
    "den Vorgang bei Bedarf erneut aus.";
// The other desk's move must answer with this text as its one box; a second box would be joined on
// with " | " and fail the comparison.
const char* const kMoved = "Prüfmittel erfolgreich umgebucht";

// The fields both desks change: Notizen, Benennung2, Intervall.
enum Field { Notes, Name2, Interval };
// The size of the arrays that Field indexes. A further field needs its entry in kColumns,
// kCommands and kPool, its place in storedValues and tabValues, a branch in change, and a command
// the desk driver understands.
constexpr int kFields = 3;
using Values = std::array<QString, kFields>;
// Column names in the order of Field, for the lines of the trail. storedValues spells out its own
// select, in the same order.
const char* const kColumns[kFields] = {"notes", "benennung2", "intervall"};
// The verbs the desk driver's serve loop reads, in the order of Field; sent as for example
// "interval 5 24".
const char* const kCommands[kFields] = {"note", "name2", "interval"};
// Values both desks type, so that they meet on the same ones.
const char* const kPool[kFields][4] = {{"Notiz A", "Notiz B", "Notiz äß", ""},
                                       {"Zweitname A", "Zweitname B", "Zweit Ö", ""},
                                       {"6", "12", "24", "36"}};

// For the trail and the failure texts. The three values go in with one arg call, so a value that
// itself held "%2" would not be filled by the next one.
QString describe(const Values& v) {
    return QStringLiteral("notes '%1', name2 '%2', interval '%3'").arg(v[Notes], v[Name2], v[Interval]);
}

// The other desk: the desk driver serving one command a line until told to
// quit; it is ended with the test, however that ends.
class OtherDeskProcess {
  public:
    // True once the process runs, which does not yet tell that it reached the database; a desk
    // that fails there is noticed by the first ask. The driver insists on four arguments, hence
    // the "0", which serve does not use.
    bool start(trvdb::BackendKind kind, const QString& database) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The driver creates a QApplication and real windows; the offscreen platform lets it do so
        // without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p_.setProcessEnvironment(env);
        // Error output goes to a file of its own, so that standard output carries nothing but
        // answer lines and errors() can still quote it after the desk has hung or ended.
        errors_ = testenv::freshDir(QStringLiteral("model-desk")) + QStringLiteral("/stderr.txt");
        p_.setStandardErrorFile(errors_);
        p_.start(QStringLiteral(TARVELO_DESK_DRIVER), {kind == trvdb::BackendKind::Odbc         ? "odbc"
                                                       : kind == trvdb::BackendKind::SqliteFile ? "sqlite"
                                                                                                : "mysql",
                                                       database, "serve", "0"});
        return p_.waitForStarted(30000);
    }
    // "quit" lets the driver leave its loop and return from main. A desk that has not ended after
    // ten seconds is killed, and waited for again so that no running process is left when the
    // QProcess member is destroyed.
    ~OtherDeskProcess() {
        if (p_.state() == QProcess::NotRunning) return;
        p_.write("quit\n");
        if (!p_.waitForFinished(10000)) {
            p_.kill();
            p_.waitForFinished(10000);
        }
    }
    // The desk's answer line, or nothing when it gave none within the time.
    std::optional<QString> ask(const QString& command) {
        // One command is one line, so the text sent must hold no line break: the driver would take
        // the rest as a second command and the answers would be out of step from then on.
        p_.write((command + QLatin1Char('\n')).toUtf8());
        // Below the hang watch's minute, so that a desk that hangs is named.
        const QDeadlineTimer deadline(45000);
        // Asks for a whole line before looking at the process, so an answer written just before
        // the desk ended is still taken, and half an answer is left in the buffer until its line
        // break has come.
        while (!p_.canReadLine()) {
            // A late answer would be read as the answer to the next command. The callers therefore
            // end the run when they get nothing here, rather than ask again.
            if (p_.state() != QProcess::Running || deadline.hasExpired()) return std::nullopt;
            // Returns early when data arrives; otherwise the state and the deadline are looked at
            // again after half a second.
            p_.waitForReadyRead(500);
        }
        // readLine keeps the line break, which is cut off. The tabs stay: field 0 is the status, 1
        // to 3 are the notes, second name and interval the other desk was shown, and 4 holds the
        // boxes.
        QByteArray line = p_.readLine();
        line.chop(1);
        return QString::fromUtf8(line);
    }
    // The end of the desk's error output for a failure text, at most 3000 bytes; empty when the
    // file cannot be opened.
    QString errors() const {
        QFile f(errors_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(3000)) : QString();
    }

  private:
    QProcess p_;
    QString errors_;
};

// What the model believes is stored for one gauge. The steps change it when a save or booking is
// expected to stand, and checkRows then holds it against the database, taking over the stored
// values when they differ so that one finding is not repeated at each later step.
struct Gauge {
    QString ident;
    Values stored;
    bool deletable = false; // no transaction but its creation
    // 1 is in use and 2 is locked, as confirmBooking expects them after an unlock and a lock.
    // Moves and checks are tried on gauges with 1.
    int status = 0;
    int costCentre = 0;
};

// The transaction windows this desk leaves open across the other desk's steps.
enum class Booking { Lock, Unlock, Move, Check };
// Indexed by int(Booking), so the order must follow the enum. Used in the trail, the tally and the
// findings; held as UTF-8 because of "Prüfung".
const char* const kBookingNames[] = {"Sperren", "Entsperren", "KS-Wechsel", "Prüfung"};

// Holds the model, the findings and the steps of both desks. A step predicts its result from
// alive, shown and typed, acts through the real windows or the desk driver, compares the result
// and then brings the model up to date. What the model knows of the tab (current, shownIdent,
// shown, shownCostCentre) changes when the tab is read, not when the other desk writes; the gap
// between the two is what is tested.
class EditTabModel : public GaugeDb {
  protected:
    // The base fixture comes first, since the window and the responder used here are its own.
    void SetUp() override {
        GaugeDb::SetUp();
        App.connected = 0;
        // More gauges with only their creation, so that the other desk may
        // delete some and enough stay; added as a user adds them.
        for (int i = 1; i <= 6; ++i) {
            // This button is "Neu" and empties the tab; PushButtonAdd below is "Speichern".
            w->PushButtonModify->click();
            // The even ones, M-2, M-4 and M-6, get a catalogue and the odd ones none, so that the
            // check wizard later meets gauges that can be checked and gauges that cannot.
            fillTab(QStringLiteral("M-%1").arg(i), u("M1"), u("Dreherei"), u("Messschieber"),
                    i % 2 == 0 ? u("Katalog Ä") : QString(), true);
            // Emptied just before the save so that the loop below judges this save's boxes alone.
            // The save's question is expected; a note or stop box ends the set-up, as the test
            // could not count on its gauges.
            responder.shown.clear();
            w->PushButtonAdd->click();
            for (const auto& r : responder.shown)
                ASSERT_EQ(r.kind, controls::DialogKind::Question) << r.text.toStdString();
        }
        // Lists the gauges just added. The load runs as a job, so it is waited for before the test
        // reads the list or the tab.
        LoadListePopupMenu1();
        controls::waitForAllJobs(20000);
    }

    // ---- the model ---------------------------------------------------------
    std::map<int, Gauge> alive;
    // Ids whose gauge was deleted and which no living gauge has now. checkRows demands that no row
    // names them, so an id given again must be taken out first.
    std::set<int> gone;
    std::set<int> given; // every id a gauge had in the run
    // 0 when the tab shows no gauge. It may be an id that is no longer in alive: the tab goes on
    // showing a gauge the other desk has deleted until this desk saves, books or selects again.
    int current = 0;     // the gauge this desk's tab shows
    Values shown;        // what the tab showed at its last read or save
    // Needed beside the id, because an older version gives the id of a deleted gauge again; the
    // ident then tells the two gauges apart.
    QString shownIdent;  // and the ident it showed
    int shownCostCentre = 0;
    // Equal to shown until change() types something. The difference between the two is what a save
    // has to write.
    Values typed; // what its fields hold now
    // In the form the stamps of the rows are stored in, for comparison with the date before the
    // "|" in stamp().
    QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    // ---- findings ----------------------------------------------------------
    unsigned seed = 0;
    // The test's loop counts in this member, so that note, report and stop can name the step
    // without being handed it.
    int step = 0;
    // The last 14 lines, oldest first; printed with each failure to show how the desks got there.
    QStringList trail;
    // Findings by kind. Those past the third are counted here for the summary but not printed as
    // failures of their own.
    std::map<QString, int> found;
    std::map<QString, int> tally; // what the run did, for its summary
    // Set by stop() and read by the loop. Steps that call others look at it as well, so that they
    // do not go on in a window whose state the model has lost.
    bool fatal = false;

    // Mostly called before the step acts, so that a failure within the step finds its own line,
    // with the expected result, at the end of the trail.
    void note(const QString& line) {
        trail.push_back(QStringLiteral("%1: %2").arg(step).arg(line));
        if (trail.size() > 14) trail.pop_front();
    }
    // For a wrong result after which the run can go on: the test fails but is not left. Three
    // failures of a kind are printed, which keeps one recurring fault from burying the others.
    void report(const QString& kind, const QString& what) {
        if (++found[kind] > 3) return;
        ADD_FAILURE() << "[" << kind.toStdString() << "] step " << step << " (seed " << seed
                      << "): " << what.toStdString() << "\nthe steps before:\n"
                      << trail.join(QLatin1Char('\n')).toStdString();
    }
    // For a state the model cannot follow, such as a dialog that did not open or a desk that gave
    // no answer. It returns to its caller, so the caller has to leave its step itself.
    void stop(const QString& what) {
        fatal = true;
        ADD_FAILURE() << "step " << step << " (seed " << seed << "): " << what.toStdString()
                      << "\nthe steps before:\n"
                      << trail.join(QLatin1Char('\n')).toStdString();
    }

    // ---- the rows, as another desk reads them ------------------------------
    // Every gauge's row, search-index rows, default values and transactions.
    std::map<int, QStringList> snapshot() {
        // Rows by gauge id, each as its columns joined with "|". The id is taken from the first
        // column, so each select must begin with artikel_id: "12|3|7" is filed under 12.
        std::map<int, QStringList> s;
        const auto add = [&](const char* sql) {
            for (const QString& r : rows(QString::fromLatin1(sql)))
                s[r.section(QLatin1Char('|'), 0, 0).toInt()] << r;
        };
        // The change date and user are among the columns, so a refused save that merely stamped
        // the row anew still shows up as having written.
        add("select artikel_id, ident_nr, benennung1, benennung2, notes, intervall, hersteller_id,"
            " kostenstelle_id, artikelart_id, pruefkatalog_id, intern, mastergage, status_id, nextkal,"
            " datum_geaendert, user_geaendert from artikel order by artikel_id");
        add("select artikel_id, metadata_id, metadata from metasearch order by artikel_id, metadata_id");
        add("select artikel_id, pruefkatalog_id, pruefpos_id, sollwert, ot, ut from vorgabewerte"
            " order by artikel_id, pruefpos_id");
        add("select artikel_id, vorgang_id, vorgangart_id from vorgang order by artikel_id, vorgang_id");
        // The literal 'undo' at the end marks a journal row. checkRows finds these rows by it;
        // without the mark they would look like the three numbers of a transaction row.
        add("select artikel_id, undo_id, neu_vorgang_id, 'undo' from vorgangundo order by artikel_id, "
            "undo_id");
        // Costs, and the check positions below, are filed under their gauge by way of the
        // transaction they belong to.
        add("select v.artikel_id, k.kosten_id, k.vorgang_id from kosten k join vorgang v"
            " on v.vorgang_id = k.vorgang_id order by v.artikel_id, k.kosten_id");
        add("select v.artikel_id, p.vorgang_id, p.pruefpos_id from vorgangpos p join vorgang v"
            " on v.vorgang_id = p.vorgang_id order by v.artikel_id, p.vorgang_id, p.pruefpos_id");
        return s;
    }
    // The rows a step took away (-) and wrote (+).
    static QString changes(const std::map<int, QStringList>& before,
                           const std::map<int, QStringList>& after) {
        // Stays empty when nothing changed, which is how the callers test that a refusal wrote
        // nothing. An altered row appears twice: an interval going from 6 to 24 gives a "-" line
        // with the old row and a "+" line with the new one. The order of the rows does not count
        // here.
        QString text;
        const auto lacking = [&](const std::map<int, QStringList>& from, const std::map<int, QStringList>& in,
                                 const char* sign) {
            for (const auto& [id, rs] : from)
                for (const QString& r : rs)
                    if (!in.count(id) || !in.at(id).contains(r))
                        text += QStringLiteral("\n  %1 %2").arg(QString::fromLatin1(sign), r);
        };
        lacking(before, after, "-");
        lacking(after, before, "+");
        return text;
    }
    // Read past the model and both windows. The columns stand in the order of Field. Without a row
    // the three values are empty, which checkRows then reports as a difference from a gauge that
    // holds an interval.
    Values storedValues(int g) {
        const QStringList r = rows(
            QStringLiteral("select notes, benennung2, intervall from artikel where artikel_id = ?"), {g});
        if (r.size() != 1) return {};
        return {r[0].section('|', 0, 0), r[0].section('|', 1, 1), r[0].section('|', 2, 2)};
    }
    // Date and user as one text such as "2024-05-06|desk"; empty when the gauge has no row.
    QString stamp(int g) {
        const QStringList r = rows(
            QStringLiteral("select datum_geaendert, user_geaendert from artikel where artikel_id = ?"), {g});
        return r.value(0);
    }

    // ---- this desk's window ------------------------------------------------
    Values tabValues() const {
        // The numbers of the edit fields do not follow Field: 4 holds the notes, 3 the second name
        // and 8 the interval.
        return {w->EditierenEditField4->text(), w->EditierenEditField3->text(),
                w->EditierenEditField8->text()};
    }
    // A gauge the other desk added is missing from the list until it is loaded again, so a first
    // search without success loads it and looks once more. The load may select another gauge, so
    // the tab cannot be relied on afterwards unless a row is clicked. -1 when the second look
    // fails too.
    int listRow(int g) {
        for (int pass = 0; pass < 2; ++pass) {
            for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
                if (w->ListeListBox1->cell(r, gaugelist::Id).toInt() == g) return r;
            LoadListePopupMenu1();
            controls::waitForAllJobs(20000);
        }
        return -1;
    }
    // Jobs are waited for on both sides of the click: before it, since a list load still running
    // could replace the rows between finding one and selecting it; after it, so that the tab is
    // filled when the caller reads it.
    bool click(int g) {
        controls::waitForAllJobs(20000);
        const int row = listRow(g);
        if (row < 0) {
            stop(QStringLiteral("gauge %1 is not listed").arg(g));
            return false;
        }
        w->ListeListBox1->setListIndex(row);
        controls::waitForAllJobs(20000);
        return true;
    }
    // The tab against the gauge's row as it stands.
    void expectTabShowsRow(const QString& after) {
        // The columns are selected in the same order as the tab's fields are joined below; a
        // column added to one needs its field at the same place in the other.
        const QStringList row =
            rows(QStringLiteral("select a.ident_nr, a.benennung1, a.benennung2, a.notes, a.intervall,"
                                " a.datum_geaendert, a.user_geaendert, k.benennung1 from artikel a"
                                " join kostenstelle k on k.kostenstelle_id = a.kostenstelle_id"
                                " where a.artikel_id = ?"),
                 {current});
        const QString tab = QStringList{w->EditierenEditField1->text(), w->EditierenEditField2->text(),
                                        w->EditierenEditField3->text(), w->EditierenEditField4->text(),
                                        w->EditierenEditField8->text(), w->EditierenEditField6->text(),
                                        w->EditierenEditUser->text(),   w->PopupMenuKST->text()}
                                .join('|');
        // Compared as a list of one row, so a gauge that has no row any more is reported too, and
        // not passed over.
        if (row != QStringList{tab})
            report(QStringLiteral("tab"), QStringLiteral("after %1 the tab shows [%2], the row is [%3]")
                                              .arg(after, tab, row.join('/')));
    }
    // What this desk reads from now on: the tab as it shows the gauge.
    void takeTab() {
        // Call it after expectTabShowsRow: a wrong tab is reported first, and the model then goes
        // on from what the tab really shows, as its user would. With typed set to shown, a save
        // right after this has nothing to save.
        shownIdent = w->EditierenEditField1->text();
        // The id kept as the popup row's tag, not the name, so that it can be compared with the
        // cost centre in Gauge.
        shownCostCentre = w->PopupMenuKST->rowTag(w->PopupMenuKST->listIndex()).toInt();
        shown = tabValues();
        typed = shown;
    }

    // ---- the steps ---------------------------------------------------------
    void select(int g, bool again, QRandomGenerator& random) {
        // A click on the row already selected reads nothing again, so the selection has to leave
        // the gauge before it can come back to it.
        if (again) {
            // Another gauge first, as a user clicks back onto a row.
            std::vector<int> others = aliveIds();
            // Without this the detour could pick the gauge itself, and the tab would keep what it
            // read earlier.
            std::erase(others, g);
            if (!click(others[random.bounded(int(others.size()))])) return;
        }
        note(QStringLiteral("A %1 %2").arg(again ? "reselects" : "selects", alive[g].ident));
        if (!click(g)) return;
        // App.index is the id of the gauge the window works on. If it differs, everything the
        // model says of the tab would be about another gauge, so the run ends.
        if (App.index != g)
            return stop(QStringLiteral("the list selected gauge %1, not %2").arg(App.index).arg(g));
        current = g;
        expectTabShowsRow(again ? QStringLiteral("a reselect") : QStringLiteral("a select"));
        takeTab();
    }

    void change(QRandomGenerator& random) {
        // One field is altered per step; several changed fields in one save come from several of
        // these steps in a row.
        const int f = random.bounded(kFields);
        const int how = random.bounded(6);
        if (f == Interval && how == 0) {
            // The arrows work out the new interval themselves, so it may be one that is not in
            // kPool.
            w->LittleArrows1->upButton()->click();
        } else if (f == Interval && how == 1) {
            w->LittleArrows1->downButton()->click();
        } else {
            // Now and then back to what the tab showed.
            QString v = u(kPool[f][random.bounded(4)]);
            // Typing the shown value back makes the field unchanged again, even if the other desk
            // has stored something else meanwhile; the save must then leave that value alone. A
            // pool value equal to the shown one is drawn once more, and may still come out the
            // same.
            if (how == 2)
                v = shown[f];
            else if (v == shown[f])
                v = u(kPool[f][random.bounded(4)]);
            if (f == Notes)
                w->EditierenEditField4->setText(v);
            else
                (f == Name2 ? w->EditierenEditField3 : w->EditierenEditField8)->setText(v);
        }
        // Read back from the tab rather than taken from v, since the arrow buttons set a value
        // this method does not know.
        typed = tabValues();
        note(QStringLiteral("A types: %1").arg(describe(typed)));
    }

    // The order must match names[] in save, which is indexed with it. StoodOrNothing is for a save
    // whose changes the other desk has already stored with the same values: the program may write
    // them again or say that there is nothing to save.
    enum class Outcome { Stood, Refused, Deleted, Nothing, StoodOrNothing };

    // What this desk's save must do, from what the tab showed, what it holds
    // and what is stored.
    Outcome expectedSave(std::set<int>& changedFields) const {
        // Deleted, or another gauge stored under its id since.
        if (!alive.count(current) || alive.at(current).ident != shownIdent) return Outcome::Deleted;
        // The cost centre moves only by its transaction: a move since the tab
        // read the gauge refuses the save, whatever it changes.
        if (alive.at(current).costCentre != shownCostCentre) return Outcome::Refused;
        // Field by field, for an interval shown as 12 that the other desk has set to 24: typed 6
        // is refused, since 24 would be overwritten unseen; typed 24 agrees with the row; still 12
        // counts as untouched, so 24 stays and the save may stand for other fields.
        const Values& stored = alive.at(current).stored;
        bool allStored = true;
        for (int f = 0; f < kFields; ++f) {
            if (typed[f] == shown[f]) continue;
            // Entered before the test for a refusal, so after Refused the set can be incomplete.
            // save reads it where the save stands, when the loop has run through all fields.
            changedFields.insert(f);
            // Another desk's value that this desk was not shown.
            if (stored[f] != shown[f] && stored[f] != typed[f]) return Outcome::Refused;
            // Stays true while each changed field already holds in the row what was typed here;
            // one field that differs makes it a save that must write.
            allStored = allStored && stored[f] == typed[f];
        }
        if (changedFields.empty()) return Outcome::Nothing;
        return allStored ? Outcome::StoodOrNothing : Outcome::Stood;
    }

    void save(const std::map<int, QStringList>& before) {
        std::set<int> changedFields;
        // Worked out before the click, which may fill the tab with another state or even another
        // gauge. The ident is copied for the same reason: the boxes name the gauge that was shown
        // when the save began.
        const Outcome expected = expectedSave(changedFields);
        const QString ident = shownIdent;
        const char* const names[] = {"stands", "is refused", "is refused as deleted", "has nothing to save",
                                     "stands or has nothing to save"};
        note(QStringLiteral("A saves %1 (shown %2; typed %3; stored %4): it %5")
                 .arg(ident, describe(shown), describe(typed),
                      expected == Outcome::Deleted ? QStringLiteral("gone") : describe(alive[current].stored),
                      QString::fromLatin1(names[int(expected)])));
        // Refusals and deletions that have a second cause are counted apart, so the summary shows
        // whether the run reached a gauge replaced under its id and a gauge moved meanwhile.
        ++tally[QStringLiteral("A's saves: it ") + QString::fromLatin1(names[int(expected)]) +
                (expected == Outcome::Deleted && alive.count(current)
                     ? QStringLiteral(", another gauge under its id")
                 : expected == Outcome::Refused && alive.at(current).costCentre != shownCostCentre
                     ? QStringLiteral(", moved meanwhile")
                     : QString())];
        responder.shown.clear();
        if (!w->PushButtonAdd->isEnabled()) return stop(QStringLiteral("\"Speichern\" is not offered"));
        w->PushButtonAdd->click();
        controls::waitForAllJobs(20000);
        QStringList stops, notes, others;
        bool asked = false;
        // Sorted by kind, so that the question does not count as a result and each outcome can say
        // which kinds it allows.
        for (const auto& r : responder.shown) {
            if (r.kind == controls::DialogKind::Question)
                asked = true;
            else
                (r.kind == controls::DialogKind::Stop   ? stops
                 : r.kind == controls::DialogKind::Note ? notes
                                                        : others)
                    << r.text;
        }
        // The question is expected before the outcome is known, and so even of a save that is then
        // refused or has nothing to save.
        if (!asked) report(QStringLiteral("question"), QStringLiteral("the save asked nothing"));
        const QString boxes = QStringList{stops + notes + others}.join(QStringLiteral(" / "));
        const bool saidNothing = notes == QStringList{u(kNothing)} && stops.isEmpty();
        // Compared with the snapshot from before the step. The other desk acts only when asked, so
        // a difference here was written by this save.
        const QString wrote = changes(before, snapshot());
        // Demands exactly the wanted texts. A surplus box fails it as much as a missing one.
        auto expectBoxes = [&](const QStringList& wanted, const QString& words) {
            if (stops + notes + others != wanted)
                report(QStringLiteral("boxes"),
                       QStringLiteral("a save that %1 showed [%2]").arg(words, boxes));
        };
        switch (expected) {
        case Outcome::Deleted:
            expectBoxes({u(kDeleted).arg(ident)}, QStringLiteral("finds its gauge deleted"));
            if (!wrote.isEmpty())
                report(QStringLiteral("refusal wrote"), QStringLiteral("the refused save wrote:") + wrote);
            // The list is loaded again; the gauge it selects, if any, is shown.
            current = w->EditierenEditField1->text().isEmpty() ? 0 : App.index;
            // An empty tab. shown and typed keep their old values, which does no harm: with
            // current at 0 the loop turns this desk's next step into a select, which reads them
            // anew.
            if (current == 0) return;
            // Asks for the id alone, so a new gauge stored under the deleted one's id may be shown
            // here.
            if (!alive.count(current))
                return report(QStringLiteral("tab"),
                              QStringLiteral("the tab still offers the deleted gauge"));
            note(QStringLiteral("A is shown %1").arg(alive[current].ident));
            expectTabShowsRow(QStringLiteral("a save refused for a deleted gauge"));
            takeTab();
            return;
        case Outcome::Refused:
            // The refusal promises that the tab now shows the stored state. After the switch the
            // tab is held to that and taken as read, so what was typed is dropped and the same
            // change typed again can stand.
            expectBoxes({u(kChanged).arg(ident)}, QStringLiteral("meets another desk's value"));
            if (!wrote.isEmpty())
                report(QStringLiteral("refusal wrote"), QStringLiteral("the refused save wrote:") + wrote);
            break;
        case Outcome::Nothing:
            expectBoxes({u(kNothing)}, QStringLiteral("changes nothing"));
            if (!wrote.isEmpty())
                report(QStringLiteral("nothing wrote"),
                       QStringLiteral("a save with nothing changed wrote:") + wrote);
            // The tab stays as it was, or shows the gauge as it stands.
            if (tabValues() != typed) {
                // Reached when the save changed what the fields hold. If they are as they were,
                // shown is left alone: the user has seen nothing new, and a later save is still
                // judged by the older state.
                expectTabShowsRow(QStringLiteral("a save with nothing to save"));
                takeTab();
            }
            return;
        case Outcome::StoodOrNothing:
        case Outcome::Stood:
            // A save that stands shows no box but its question. The one exception is the note that
            // there is nothing to save, where the other desk had stored the same values already.
            if (!stops.isEmpty() || !others.isEmpty() ||
                (!notes.isEmpty() && !(expected == Outcome::StoodOrNothing && saidNothing)))
                report(QStringLiteral("boxes"), QStringLiteral("a save that stands showed [%1]").arg(boxes));
            // Just the changed fields are taken over. The others may hold newer values of the
            // other desk, which this save must leave as they are.
            for (int f : changedFields)
                alive[current].stored[f] = typed[f];
            // Asked of a save that wrote something; one that found its values already stored may
            // rightly leave the other desk's stamp. "tester" is this desk's user and "desk" the
            // one the driver sets.
            if (!wrote.isEmpty() && stamp(current) != today + QStringLiteral("|tester"))
                report(QStringLiteral("stamp"), QStringLiteral("the save stamped [%1]").arg(stamp(current)));
            if (expected == Outcome::StoodOrNothing && saidNothing && !wrote.isEmpty())
                report(QStringLiteral("nothing wrote"),
                       QStringLiteral("the save said nothing to save and wrote:") + wrote);
            break;
        }
        // Reached after Refused and after a save that stood: in both the tab must show the row as
        // it is now stored.
        expectTabShowsRow(QStringLiteral("a save"));
        takeTab();
    }

    bool otherDeskSaves(OtherDeskProcess& desk, QRandomGenerator& random, int& target,
                        const std::map<int, QStringList>& before) {
        const std::vector<int> ids = aliveIds();
        // About seven times in ten the gauge in this desk's tab is taken, and otherwise one drawn
        // from all, since the two desks must meet on the same gauge for a refusal to come about.
        const int g =
            alive.count(current) && random.bounded(10) < 7 ? current : ids[random.bounded(int(ids.size()))];
        const int f = random.bounded(kFields);
        // Often what this desk has typed and not saved yet.
        const QString v = g == current && typed[f] != shown[f] && random.bounded(2) == 0
                              ? typed[f]
                              : u(kPool[f][random.bounded(4)]);
        // Names the gauge whose rows may change in this step; checkRows holds the rows of the
        // others to the snapshot from before.
        target = g;
        Gauge& gauge = alive[g];
        // The driver selects the gauge afresh before it types, so its save compares with the
        // stored value. The stored value typed again must therefore answer "nothing", whatever
        // this desk has typed.
        const bool same = gauge.stored[f] == v;
        note(QStringLiteral("B saves %1 '%2' on %3: it %4")
                 .arg(QString::fromLatin1(kColumns[f]), v, gauge.ident,
                      same ? QStringLiteral("has nothing to save") : QStringLiteral("stands")));
        // The text is the rest of the line, so it may hold blanks. For an empty value the line
        // ends in a blank, and the driver reads an empty text.
        const std::optional<QString> answer =
            desk.ask(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(kCommands[f])).arg(g).arg(v));
        if (!answer) {
            stop(QStringLiteral("the other desk gave no answer: %1").arg(desk.errors()));
            return false;
        }
        ++tally[same ? QStringLiteral("B's saves: it has nothing to save")
                     : QStringLiteral("B's saves: it stands")];
        // "refused" is let through here although it is wrong: it is reported below and the run
        // goes on. Any other word means the command was not carried out as asked, and ends the
        // run.
        const QString status = answer->section('\t', 0, 0);
        if (status != QLatin1String("stood") && status != QLatin1String("nothing") &&
            status != QLatin1String("refused")) {
            stop(QStringLiteral("the other desk answered '%1': %2").arg(*answer, desk.errors()));
            return false;
        }
        const QString wrote = changes(before, snapshot());
        const QString boxes = answer->section('\t', 4);
        const Values bShown{answer->section('\t', 1, 1), answer->section('\t', 2, 2),
                            answer->section('\t', 3, 3)};
        // The other desk has just read the gauge, so what its tab showed must be the stored
        // values, among them those this desk saved before.
        if (bShown != gauge.stored)
            report(QStringLiteral("tab"),
                   QStringLiteral("the other desk's tab showed %1 of %2, the row is %3")
                       .arg(describe(bShown), gauge.ident, describe(gauge.stored)));
        if (same) {
            if (status != QLatin1String("nothing") || boxes != u(kNothing))
                report(
                    QStringLiteral("boxes"),
                    QStringLiteral("the other desk's save of the stored value answered '%1'").arg(*answer));
            if (!wrote.isEmpty())
                report(QStringLiteral("nothing wrote"),
                       QStringLiteral("the other desk's save of the stored value wrote:") + wrote);
        } else {
            if (status != QLatin1String("stood") || !boxes.isEmpty())
                report(QStringLiteral("boxes"),
                       QStringLiteral("the other desk's save answered '%1'").arg(*answer));
            // Taken over even when the answer was wrong. checkRows then finds the difference and
            // sets the model back to what is stored.
            gauge.stored[f] = v;
            if (stamp(g) != today + QStringLiteral("|desk"))
                report(QStringLiteral("stamp"),
                       QStringLiteral("the other desk's save stamped [%1]").arg(stamp(g)));
        }
        return true;
    }

    // Sparingly, and so that gauges stay: often the one this desk shows.
    bool otherDeskDeletesOne(OtherDeskProcess& desk, QRandomGenerator& random, int& target) {
        std::vector<int> deletable;
        for (const auto& [id, gauge] : alive)
            if (gauge.deletable) deletable.push_back(id);
        // With nothing to delete, or with four gauges or fewer, the step does nothing and counts
        // as done. target stays 0, so no gauge's rows may change.
        if (deletable.empty() || alive.size() <= 4) return true;
        // Or the newest, whose id an older version gives again.
        const int newest = aliveIds().back();
        // A third of the time the gauge in the tab, a third the newest and otherwise any deletable
        // one. When the wanted gauge cannot be deleted, the choice falls through to the last case.
        const int how = random.bounded(3);
        const int g = how == 0 && alive.count(current) && alive[current].deletable ? current
                      : how == 1 && alive[newest].deletable
                          ? newest
                          : deletable[random.bounded(int(deletable.size()))];
        target = g;
        return otherDeskDeletes(desk, g);
    }

    bool otherDeskDeletes(OtherDeskProcess& desk, int g) {
        note(QStringLiteral("B deletes %1").arg(alive[g].ident));
        const std::optional<QString> answer = desk.ask(QStringLiteral("delete %1").arg(g));
        if (!answer) {
            stop(QStringLiteral("the other desk gave no answer: %1").arg(desk.errors()));
            return false;
        }
        // A delete that was refused is reported, and the gauge stays in the model as it stays in
        // the database; the run goes on.
        if (answer->section('\t', 0, 0) != QLatin1String("stood")) {
            report(QStringLiteral("delete"),
                   QStringLiteral("the other desk's delete answered '%1'").arg(*answer));
            return true;
        }
        ++tally[QStringLiteral("B's deletes")];
        // Worked out while g is still in alive, as its id has to be compared with the largest one.
        // With the ids 7, 8 and 9, deleting 9 sets it, and an older version's next add then gives
        // 9 again.
        newestDeleted = g == aliveIds().back();
        alive.erase(g);
        gone.insert(g);
        return true;
    }

    // "KS-Wechsel" at the other desk, often of the gauge whose change this
    // desk has left open; only a gauge in use can be moved.
    bool otherDeskMoves(OtherDeskProcess& desk, QRandomGenerator& random, int& target) {
        std::vector<int> inUse;
        for (const auto& [id, gauge] : alive)
            if (gauge.status == 1) inUse.push_back(id);
        if (inUse.empty()) return true;
        const auto movable = [&](int id) { return alive.count(id) && alive.at(id).status == 1; };
        const int how = random.bounded(3);
        // With a window open, two times in three its gauge is moved, so that a cost centre change
        // confirmed later starts from a place the gauge has left. Otherwise the gauge in the tab
        // is tried, and then any that is in use.
        const int g = open && how != 0 && movable(open->id) ? open->id
                      : how == 0 && movable(current)        ? current
                                                            : inUse[random.bounded(int(inUse.size()))];
        target = g;
        Gauge& gauge = alive[g];
        const int to = otherCostCentre(gauge.costCentre);
        note(QStringLiteral("B moves %1 to %2").arg(gauge.ident, costCentreName(to)));
        // Counted before the command, so that the check below can ask for exactly one transaction
        // more.
        const int transactions = count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = ?"), {g});
        const std::optional<QString> answer =
            desk.ask(QStringLiteral("move %1 %2").arg(g).arg(costCentreName(to)));
        if (!answer) {
            stop(QStringLiteral("the other desk gave no answer: %1").arg(desk.errors()));
            return false;
        }
        ++tally[QStringLiteral("B's cost centre changes")];
        if (answer->section('\t', 0, 0) != QLatin1String("stood") || answer->section('\t', 4) != u(kMoved))
            report(QStringLiteral("move"),
                   QStringLiteral("the other desk's change of %1 answered '%2'").arg(gauge.ident, *answer));
        // Joined on the transaction the gauge itself points to, so this reads its last one: the
        // move must be both stored and entered in the gauge's row.
        const QStringList wrote = rows(
            QStringLiteral(
                "select v.vorgangart_id, a.kostenstelle_id from vorgang v join artikel a"
                " on a.artikel_id = v.artikel_id where a.artikel_id = ? and a.vorgang_id = v.vorgang_id"),
            {g});
        // 6 is the transaction type of a cost centre change. A gauge moved from cost centre 6 to 2
        // must give "6|2": first the type, then where it stands now.
        if (wrote != QStringList{QStringLiteral("6|%1").arg(to)} ||
            count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = ?"), {g}) != transactions + 1)
            report(
                QStringLiteral("move"),
                QStringLiteral("the other desk's change of %1 left [%2]").arg(gauge.ident, wrote.join('/')));
        gauge.costCentre = to;
        // It now has a transaction besides its creation, so the other desk must no longer pick it
        // for a delete.
        gauge.deletable = false;
        return true;
    }

    // Swaps 2 and 6 and sends any other cost centre to 2, so the result differs from where the
    // gauge stands and a move is a real change.
    static int otherCostCentre(int id) { return id == 2 ? 6 : 2; }
    QString costCentreName(int id) {
        // The dialogs, the command to the other desk and the refusal text use the name, while the
        // model keeps the id.
        return rows(QStringLiteral("select benennung1 from kostenstelle where kostenstelle_id = ?"), {id})
            .value(0);
    }

    // ---- the transaction windows -------------------------------------------
    // What the open window showed when it opened.
    struct Open {
        Booking kind;
        int id = 0;
        // Kept with the id, so that confirmBooking can tell the gauge the window was opened on
        // from a later one under the same id.
        QString ident;
        int moveTo = 0;   // the cost centre chosen
        int moveFrom = 0; // and the one it showed the gauge on
    };
    // Set while a window is open. Until confirmBooking empties it, the loop lets this desk do
    // nothing but confirm, while the other desk goes on.
    std::optional<Open> open;
    // Counts up and is not set back, so that no ident comes twice in a run. The model relies on
    // that to recognise a gauge replaced under its id.
    int added = 0;
    bool newestDeleted = false; // the last delete took the largest id

    void gaugeFromRow(int id) {
        const QStringList r = rows(
            QStringLiteral("select ident_nr, status_id, kostenstelle_id from artikel where artikel_id = ?"),
            {id});
        if (r.size() != 1) return stop(QStringLiteral("gauge %1 cannot be read").arg(id));
        // Type 10 is the creation, so a gauge without any other transaction may be deleted. This
        // also covers a gauge added as an older version adds it, which has no transaction row at
        // all.
        alive[id] = Gauge{r[0].section('|', 0, 0), storedValues(id),
                          count(QStringLiteral("vorgang"),
                                QStringLiteral("artikel_id = ? and vorgangart_id <> 10"), {id}) == 0,
                          r[0].section('|', 1, 1).toInt(), r[0].section('|', 2, 2).toInt()};
        given.insert(id);
    }

    QAction* menuItem(const char* name) {
        // The items are enabled or disabled for the current gauge by this call; without it the
        // state of an earlier gauge would be read. A missing and a disabled item both give null.
        w->Event_EnableMenuItems();
        QAction* item = Menu::get()->item(QString::fromLatin1(name));
        return item && item->isEnabled() ? item : nullptr;
    }

    // The gauge's menu opens a window on the gauge the tab shows; it stays
    // open across the other desk's steps.
    void openBooking(QRandomGenerator& random) {
        // The caller has made sure that current is in alive; at() would throw otherwise. This is
        // the record now under the id, which need not be the gauge the tab shows.
        const Gauge& g = alive.at(current);
        // The window opens on the gauge the tab shows, which may be gone by
        // now with another gauge under its id.
        Open o{Booking::Lock, current, shownIdent, 0};
        const bool replaced = g.ident != shownIdent;
        const int choice = random.bounded(3);
        // A gauge that is not in use gets the lock dialog whatever was drawn, since moves and
        // checks are tried on gauges in use.
        if (choice == 0 || g.status != 1) {
            o.kind = g.status == 2 ? Booking::Unlock : Booking::Lock;
            QAction* item = menuItem("PruefmittelSperrung");
            if (!item) return stop(QStringLiteral("\"Sperren/Entsperren\" is not offered"));
            item->trigger();
            OneStepDialog* d = openOneStep();
            if (!d) return stop(QStringLiteral("\"Sperren/Entsperren\" opened no dialog"));
            // The dialog must name the gauge the tab showed, written as "<ident>". Its button is
            // not checked for a replaced gauge, because o.kind was then derived from the status of
            // the new record and not from the one shown.
            const QString asked = d->StaticText2->text();
            if (!asked.contains(QLatin1Char('<') + shownIdent + QLatin1Char('>')) ||
                (!replaced &&
                 d->PushButton1->text() != u(o.kind == Booking::Lock ? "Sperren" : "Entsperren")))
                report(QStringLiteral("dialog"), QStringLiteral("the dialog on %1 asks [%2] with [%3]")
                                                     .arg(shownIdent, asked, d->PushButton1->text()));
        } else if (choice == 1) {
            o.kind = Booking::Move;
            QAction* item = menuItem("PruefmittelKSTWechsel");
            if (!item) return stop(QStringLiteral("\"Kostenstellenwechsel\" is not offered"));
            item->trigger();
            DialogKSTWechsel* d = DialogKSTWechsel::get();
            if (!d->isVisible()) return stop(QStringLiteral("\"Kostenstellenwechsel\" opened no dialog"));
            // From the cost centre the tab showed, which another desk may
            // have changed since.
            o.moveFrom = shownCostCentre;
            // Chosen from what the tab showed. If it showed 2 and the gauge has since been moved
            // to 6, the window goes from 2 to 6, and confirmBooking expects a refusal although the
            // gauge already stands on 6.
            o.moveTo = otherCostCentre(shownCostCentre);
            if (!replaced && d->Statickst->text() != costCentreName(shownCostCentre))
                report(QStringLiteral("dialog"),
                       QStringLiteral("the cost centre change of %1 shows it on [%2]")
                           .arg(shownIdent, d->Statickst->text()));
            if (!d->PopupMenuKST->setText(costCentreName(o.moveTo)))
                return stop(QStringLiteral("the cost centre is not offered"));
        } else {
            o.kind = Booking::Check;
            QAction* item = menuItem("PruefmittelBearbeiten");
            if (!item) return stop(QStringLiteral("\"Wizard...\" is not offered"));
            item->trigger();
            wizzard1* first = wizzard1::current();
            if (!first) return stop(QStringLiteral("\"Wizard...\" opened no wizard"));
            if (!first->RadioTest->isEnabled()) {
                // No check for this gauge (no catalogue of its own): the wizard is left.
                first->ButtonAbbruch->click();
                // Left without setting open, so the loop goes on with ordinary steps.
                note(QStringLiteral("A's wizard offers no check for %1").arg(shownIdent));
                ++tally[QStringLiteral("A's wizards without a check")];
                return;
            }
            first->RadioTest->click();
            first->ButtonWeiter->click();
            wizzard12* check = wizzard12::current();
            if (!check) return stop(QStringLiteral("\"Weiter >\" opened no check step"));
            if (check->statictoolid->text() != shownIdent)
                report(QStringLiteral("dialog"), QStringLiteral("the check step of %1 names [%2]")
                                                     .arg(shownIdent, check->statictoolid->text()));
            // Every measured step given a value, the finding and the inspector
            // chosen, the pages looked through.
            for (int r = 0; r < check->TestIntListBox1->listCount(); ++r) {
                // Selects the position, types its value and presses the button that takes it over,
                // one position after the other.
                check->TestIntListBox1->setListIndex(r);
                check->EditField4->setText(QStringLiteral("0"));
                check->PushButton1->click();
            }
            for (int page = 1; page < 3; ++page)
                check->TabPanel1->setValue(page);
            if (!check->PopupMenu1->setText(u("Einsatzfähig")) ||
                !check->PopupMenu2->setText(u("Prüfer Weiß")))
                return stop(QStringLiteral("the check step lacks its finding or inspector"));
        }
        note(QStringLiteral("A opens %1 on %2")
                 .arg(QString::fromUtf8(kBookingNames[int(o.kind)]), shownIdent));
        // Set last, so that a return on the way leaves the model without an open window.
        open = o;
    }

    // "Sperren", "OK" or the check's "OK" pressed on the window left open.
    void confirmBooking(const std::map<int, QStringList>& before) {
        // Emptied before anything else: whatever way this method is left, the window counts as
        // confirmed and is not confirmed a second time.
        const Open o = *std::exchange(open, std::nullopt);
        // The gauge the window showed is still the record under its id.
        const bool same = alive.count(o.id) && alive.at(o.id).ident == o.ident;
        // A change from a cost centre the gauge is no longer on.
        const bool moved = same && o.kind == Booking::Move && alive.at(o.id).costCentre != o.moveFrom;
        const QString name = QString::fromUtf8(kBookingNames[int(o.kind)]);
        note(QStringLiteral("A confirms %1 on %2: it %3")
                 .arg(name, o.ident,
                      same && !moved ? QStringLiteral("lands")
                      : moved        ? QStringLiteral("is refused, moved meanwhile")
                                     : QStringLiteral("is refused")));
        ++tally[QStringLiteral("A's bookings (%1): it %2")
                    .arg(name, moved               ? "is refused, moved meanwhile"
                               : same              ? "lands"
                               : alive.count(o.id) ? "is refused, another gauge under its id"
                                                   : "is refused, deleted")];
        // Counted by id, before the click. For a booking that lands, the count must be one higher
        // afterwards.
        const int transactions = count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = ?"), {o.id});
        responder.shown.clear();
        bool closed = false;
        QString movedFrom;
        if (o.kind == Booking::Check) {
            wizzard12* check = wizzard12::current();
            if (!check) return stop(QStringLiteral("the check step is gone"));
            check->ButtonOK->click();
            // A window closed with a deferred delete is still there until that event is delivered,
            // and no event loop runs between the clicks of the test. Sent here so that current()
            // tells whether the check step closed.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            closed = wizzard12::current() == nullptr;
            if (!closed) wizzard12::current()->PushButton2->click();
        } else if (o.kind == Booking::Move) {
            DialogKSTWechsel* d = DialogKSTWechsel::get();
            d->ButtonOK->click();
            closed = !d->isVisible();
            // Read before the deferred deletes are sent below, after which a dialog that closed
            // may no longer exist, and before "Abbrechen" ends one that stayed open.
            movedFrom = d->Statickst->text();
            if (!closed) d->PushButton2->click();
        } else {
            // Guarded, because the dialog may delete itself during the click; the pointer then
            // reads as null, which counts as closed.
            const QPointer<OneStepDialog> d = openOneStep();
            if (!d) return stop(QStringLiteral("the dialog is gone"));
            d->PushButton1->click();
            closed = !d || !d->isVisible();
            if (!closed) d->PushButton2->click();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        controls::waitForAllJobs(20000);
        // A refused question (Sperren, Entsperren) and the check close, asked
        // of a state that no longer stands; the cost-centre change stays,
        // showing the gauge as stored.
        const bool closesRefused =
            o.kind == Booking::Lock || o.kind == Booking::Unlock || o.kind == Booking::Check;
        QStringList stops;
        for (const auto& r : responder.shown)
            if (r.kind == controls::DialogKind::Stop) stops << r.text;
        const std::map<int, QStringList> after = snapshot();
        // Just a cost centre change can be refused this way, so the dialog has to stay open and
        // show the gauge's present place, which lets the user confirm the move anew from there.
        if (moved) {
            const QString where = costCentreName(alive.at(o.id).costCentre);
            if (stops != QStringList{u(kMovedMeanwhile).arg(o.ident, where)})
                report(QStringLiteral("boxes"), QStringLiteral("%1 on %2 moved meanwhile showed [%3]")
                                                    .arg(name, o.ident, stops.join(QStringLiteral(" / "))));
            if (closed != closesRefused)
                report(QStringLiteral("dialog"),
                       QString::fromLatin1(closed ? "the refused %1 closed" : "the refused %1 stayed open")
                           .arg(name));
            // Before "Abbrechen": the dialog shows where the gauge stands now.
            if (const QString from = movedFrom; from != where)
                report(QStringLiteral("dialog"),
                       QStringLiteral("the refused %1 on %2 shows it on [%3], it stands on [%4]")
                           .arg(name, o.ident, from, where));
            if (const QString wrote = changes(before, after); !wrote.isEmpty())
                report(QStringLiteral("refusal wrote"),
                       QStringLiteral("the refused %1 on %2 wrote:").arg(name, o.ident) + wrote);
        } else if (!same) {
            // The gauge was deleted, or another now has its id. In both cases the booking must say
            // that the gauge is gone and must not land on the new one.
            if (stops.value(0) != u(kBookingGone))
                report(QStringLiteral("boxes"), QStringLiteral("%1 on %2 replaced or deleted showed [%3]")
                                                    .arg(name, o.ident, stops.join(QStringLiteral(" / "))));
            if (closed != closesRefused)
                report(QStringLiteral("dialog"),
                       QString::fromLatin1(closed ? "the refused %1 closed" : "the refused %1 stayed open")
                           .arg(name));
            if (const QString wrote = changes(before, after); !wrote.isEmpty())
                report(QStringLiteral("refusal wrote"),
                       QStringLiteral("the refused %1 on %2 wrote:").arg(name, o.ident) + wrote);
        } else {
            if (!stops.isEmpty() || !closed)
                report(QStringLiteral("boxes"),
                       QStringLiteral("%1 on %2 showed [%3]%4")
                           .arg(name, o.ident, stops.join(QStringLiteral(" / ")),
                                closed ? QString() : QStringLiteral(" and stayed open")));
            // The transaction types as stored: 5 lock, 7 unlock, 6 cost centre change and 9 check.
            const int kind = o.kind == Booking::Lock     ? 5
                             : o.kind == Booking::Unlock ? 7
                             : o.kind == Booking::Move   ? 6
                                                         : 9;
            Gauge& g = alive[o.id];
            const int status = o.kind == Booking::Lock ? 2 : o.kind == Booking::Unlock ? 1 : g.status;
            const int costCentre = o.kind == Booking::Move ? o.moveTo : g.costCentre;
            const QStringList wrote =
                rows(QStringLiteral("select v.vorgangart_id, a.ident_nr, a.status_id, a.kostenstelle_id"
                                    " from vorgang v join artikel a on a.artikel_id = v.artikel_id"
                                    " where a.artikel_id = ? and a.vorgang_id = v.vorgang_id"),
                     {o.id});
            // Locking M-2 on cost centre 2 must leave "5|M-2|2|2": type, ident, status and cost
            // centre. An unlock sets the status to 1; a check leaves status and cost centre as
            // they were.
            const QString wanted =
                QStringLiteral("%1|%2|%3|%4").arg(kind).arg(o.ident).arg(status).arg(costCentre);
            if (wrote != QStringList{wanted})
                report(QStringLiteral("booking"), QStringLiteral("%1 on %2 left [%3], not [%4]")
                                                      .arg(name, o.ident, wrote.join('/'), wanted));
            // Catches a booking stored twice, which the gauge's last transaction alone would not
            // show.
            if (const int n = count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = ?"), {o.id});
                n != transactions + 1)
                report(QStringLiteral("booking"), QStringLiteral("%1 on %2 left %3 transactions, not %4")
                                                      .arg(name, o.ident)
                                                      .arg(n)
                                                      .arg(transactions + 1));
            g.status = status;
            g.costCentre = costCentre;
            g.deletable = false;
        }
        // The list may have been loaded again; the tab shows the gauge it selects.
        if (w->EditierenEditField1->text().isEmpty()) {
            current = 0;
            return;
        }
        // A reload of the list may have selected another gauge, so the id is taken from the window
        // and not from the booking.
        current = App.index;
        if (!alive.count(current))
            return report(QStringLiteral("tab"),
                          QStringLiteral("after %1 the tab shows a deleted gauge").arg(name));
        expectTabShowsRow(QStringLiteral("a booking"));
        takeTab();
    }

    bool otherDeskAdds(OtherDeskProcess& desk, bool asOlderVersion, int& target) {
        const QString ident = QStringLiteral("NEU-%1").arg(++added);
        const std::vector<int> ids = aliveIds();
        // Read before the add, since the new gauge would otherwise be the largest itself.
        const QStringList largest = rows(QStringLiteral("select max(artikel_id) from artikel"));
        note(QStringLiteral("B adds %1%2").arg(ident, asOlderVersion ? " as an older version" : ""));
        const std::optional<QString> answer =
            desk.ask(QStringLiteral("%1 %2").arg(asOlderVersion ? "addold" : "add", ident));
        if (!answer) {
            stop(QStringLiteral("the other desk gave no answer: %1").arg(desk.errors()));
            return false;
        }
        // Ends the run, unlike a refused save: the ident is new, so nothing can rightly stand in
        // the way of the add.
        if (answer->section('\t', 0, 0) != QLatin1String("stood")) {
            stop(QStringLiteral("the other desk's add answered '%1': %2").arg(*answer, desk.errors()));
            return false;
        }
        const QStringList id =
            rows(QStringLiteral("select artikel_id from artikel where ident_nr = ?"), {ident});
        if (id.size() != 1) {
            stop(QStringLiteral("%1 is stored %2 times").arg(ident).arg(id.size()));
            return false;
        }
        target = id[0].toInt();
        // Must be asked before gaugeFromRow, which enters the id in given.
        const bool again = given.count(target) > 0;
        ++tally[asOlderVersion ? (again ? QStringLiteral("B's adds as an older version: an id given again")
                                        : QStringLiteral("B's adds as an older version: a new id"))
                               : QStringLiteral("B's adds")];
        // The older version's way is the largest id + 1: with 9 deleted and 8 the largest left it
        // must be 9 again. This makes sure that the run really brings about ids given again.
        if (asOlderVersion && target != largest.value(0).toInt() + 1)
            report(QStringLiteral("add"), QStringLiteral("the older version's add took id %1").arg(target));
        // The present version's add must take an id that no gauge of the run has had, even when
        // the largest one was just deleted.
        if (!asOlderVersion && again)
            report(QStringLiteral("id given again"),
                   QStringLiteral("%1 was given id %2, which a deleted gauge had").arg(ident).arg(target));
        newestDeleted = false;
        // The id has a living gauge again; left in gone, its rows would be reported as remains of
        // the deleted one.
        gone.erase(target);
        gaugeFromRow(target);
        note(QStringLiteral("%1 is gauge %2%3").arg(ident).arg(target).arg(again ? " (given again)" : ""));
        return true;
    }

    std::vector<int> aliveIds() const {
        // In ascending order, as the map is sorted by id, so back() is the newest gauge by id.
        // Callers that use back() need at least one gauge.
        std::vector<int> ids;
        for (const auto& [id, gauge] : alive)
            ids.push_back(id);
        return ids;
    }

    // After every step: each gauge holds what the model says, the rows of
    // no other gauge changed, and no row names a gauge that is gone.
    void checkRows(const std::map<int, QStringList>& before, const std::map<int, QStringList>& after,
                   int target) {
        // The undo journal keeps its last rows: a booking over them takes
        // the oldest away, whichever gauge it names.
        std::map<int, QString> journal;
        // Gathers the journal rows of all gauges by undo_id, which is their second column, so the
        // first entry of the map is the oldest row.
        for (const auto& [id, rs] : before)
            for (const QString& r : rs)
                if (r.endsWith(QLatin1String("|undo"))) journal[r.section('|', 1, 1).toInt()] = r;
        // With 50 rows or fewer no row has to give way, and a journal row that disappears is then
        // a finding.
        const QString oldest = journal.size() > 50 ? journal.begin()->second : QString();
        // Each entry is copied, since the oldest journal row may be taken out of what is expected
        // without touching the snapshot.
        for (auto [id, rowsBefore] : before) {
            if (id == target) continue;
            const auto it = after.find(id);
            // Forgiven when it is really gone. If it is still there it stays in the expectation,
            // as the lists are compared whole.
            if (!oldest.isEmpty() && (it == after.end() || !it->second.contains(oldest)))
                rowsBefore.removeOne(oldest);
            // The journal row was all the gauge had, so its disappearance from the second snapshot
            // is in order.
            if (rowsBefore.isEmpty() && it == after.end()) continue;
            if (it == after.end() || it->second != rowsBefore)
                report(QStringLiteral("other rows"),
                       QStringLiteral("the rows of gauge %1 changed:").arg(id) +
                           changes({{id, rowsBefore}}, it == after.end()
                                                           ? std::map<int, QStringList>{}
                                                           : std::map<int, QStringList>{{id, it->second}}));
        }
        for (auto& [id, gauge] : alive) {
            // Asked of the living gauges including the target, whose rows the loop above left out.
            const Values stored = storedValues(id);
            if (stored != gauge.stored) {
                report(QStringLiteral("stored values"),
                       QStringLiteral("%1 holds %2, the model %3")
                           .arg(gauge.ident, describe(stored), describe(gauge.stored)));
                gauge.stored = stored; // go on from what is stored
            }
            const QString standing = QStringLiteral("%1|%2").arg(gauge.status).arg(gauge.costCentre);
            const QStringList row = rows(
                QStringLiteral("select status_id, kostenstelle_id from artikel where artikel_id = ?"), {id});
            if (row != QStringList{standing}) {
                report(QStringLiteral("stored values"),
                       QStringLiteral("%1 stands as [%2] (status|cost centre), the model [%3]")
                           .arg(gauge.ident, row.join('/'), standing));
                // Go on from the stored state, so that a later booking is not judged by the same
                // difference again.
                gauge.status = row.value(0).section('|', 0, 0).toInt();
                gauge.costCentre = row.value(0).section('|', 1, 1).toInt();
            }
        }
        for (int g : gone)
            for (const char* table : {"artikel", "vorgang", "vorgabewerte", "metasearch", "artikelmerkmale"})
                if (const int n = count(QString::fromLatin1(table), QStringLiteral("artikel_id = ?"), {g});
                    n != 0)
                    report(QStringLiteral("gone"), QStringLiteral("%1 rows of %2 name the deleted gauge %3")
                                                       .arg(n)
                                                       .arg(QString::fromLatin1(table))
                                                       .arg(g));
    }

    static int setting(const char* name, int fallback) {
        // Unset and empty both give the fallback. A text that is not a number gives 0, so for
        // TARVELO_MODEL_STEPS no step is run.
        const QByteArray v = qgetenv(name);
        return v.isEmpty() ? fallback : v.toInt();
    }
};
// The servers and the single-user file carry prefixes of their own, so that either can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Servers, EditTabModel,
                         ::testing::Values(trvdb::BackendKind::Odbc, trvdb::BackendKind::Mysql),
                         testenv::backendName);
// On the single-user file the other desk is another program on the same file.
INSTANTIATE_TEST_SUITE_P(File, EditTabModel, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);

} // namespace

// Runs the steps drawn from the seed: a snapshot, one action of one desk, and a second snapshot
// that checkRows compares with the first and the model. A finding is reported and the run goes on;
// a state the model cannot follow ends it.
TEST_P(EditTabModel, RandomInterleavingsOfTwoDesksSaveNoValueTheDeskWasNotShown) {
    seed = unsigned(setting("TARVELO_MODEL_SEED", 111));
    const int steps = setting("TARVELO_MODEL_STEPS", 1200);
    std::cout << "model seed " << seed << " (TARVELO_MODEL_SEED repeats it), " << steps
              << " steps (TARVELO_MODEL_STEPS)" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    // The one source of chance for the steps. An additional draw anywhere shifts all choices after
    // it, so a seed repeats a run as long as the steps draw in the same order.
    QRandomGenerator random(seed);

    // The model starts from the gauges in the database, those of the fixture and the six added in
    // SetUp, and enters their ids in given.
    for (const QString& id : column(QStringLiteral("select artikel_id from artikel order by artikel_id")))
        gaugeFromRow(id.toInt());
    ASSERT_GE(alive.size(), 8u);

    // The list selects its first gauge when it loads.
    if (!w->EditierenEditField1->text().isEmpty()) {
        // Taken over like a click, so that a save before the first select is judged by what the
        // load showed.
        current = App.index;
        ASSERT_TRUE(alive.count(current)) << current;
        expectTabShowsRow(QStringLiteral("the list's load"));
        takeTab();
    }

    OtherDeskProcess desk;
    // For a server this is the database's name; for the single-user file the driver expects the
    // file's path in its place.
    ASSERT_TRUE(desk.start(GetParam(), db->backend->name()));
    // Counted up once a step. The hang watch reads it, and is given the seed as well.
    std::atomic<int> progress{0};
    testenv::HangWatch watch(progress, seed);
    QElapsedTimer clock;
    clock.start();

    for (step = 1; step <= steps && !fatal; ++step, ++progress) {
        const std::vector<int> ids = aliveIds();
        const std::map<int, QStringList> before = snapshot();
        // 0 means that no gauge's rows may change. It stays so for selecting, typing and opening a
        // window, and those steps are thereby shown to write nothing.
        int target = 0;
        int turn = random.bounded(100);
        if (open) {
            // The window is modal: this desk only confirms it, the other
            // desk goes on, often on the gauge it shows.
            const bool openOnNewest = alive.count(open->id) && alive[open->id].deletable &&
                                      open->id == aliveIds().back() && alive.size() > 4;
            // One step in four confirms, so a window stays open for about four steps on average,
            // time for the other desk to delete, move or replace its gauge.
            if (turn < 25) {
                target = open->id;
                confirmBooking(before);
            } else if (openOnNewest && turn < 45) {
                // The window's gauge deleted and at once an older version's
                // new gauge under its id: the window no longer shows the record.
                target = open->id;
                // The local added receives the new gauge's id and hides the member that counts the
                // idents. It need not be passed on: checkRows compares the gauges from before the
                // step, and of these the deleted one is the target.
                if (!otherDeskDeletes(desk, target)) break;
                int added = 0;
                if (newestDeleted && !otherDeskAdds(desk, true, added)) break;
            } else if (newestDeleted && turn < 60) {
                // Often a new gauge right after, which an older version
                // stores under the id just deleted.
                if (!otherDeskAdds(desk, random.bounded(5) < 4, target)) break;
            } else if (turn < 62) {
                if (!otherDeskSaves(desk, random, target, before)) break;
            } else if (turn < 70) {
                if (!otherDeskMoves(desk, random, target)) break;
            } else if (turn < 85) {
                if (alive.count(open->id) && alive[open->id].deletable && random.bounded(3) != 0) {
                    // The window's own gauge, two times in three while it can be deleted, so that
                    // the confirmation has to be refused.
                    target = open->id;
                    if (!otherDeskDeletes(desk, target)) break;
                    // Often at once a new gauge of an older version, under the same id.
                    int added = 0;
                    // An older version's add gives the id again when the largest one was deleted
                    // and the next lower id is still in use; hence the question to newestDeleted.
                    if (newestDeleted && random.bounded(3) != 0 && !otherDeskAdds(desk, true, added)) break;
                } else if (!otherDeskDeletesOne(desk, random, target)) {
                    break;
                }
            } else if (!otherDeskAdds(desk, random.bounded(5) < (newestDeleted ? 4 : 2), target)) {
                break;
            }
            checkRows(before, snapshot(), target);
            continue;
        }
        // Nothing to type into or save without a gauge shown.
        if (current == 0 && turn < 64) turn = 0;
        // Of 100 turns 8 select, 6 reselect, 26 type, 16 save and 8 open a window at this desk; at
        // the other 25 save, 3 move, 4 delete and 4 add. Typing outweighs saving, so a save often
        // carries several changes and the other desk has time to get in between.
        if (turn < 8) {
            // Often the newest gauge, whose id an older version gives again.
            const int g = random.bounded(2) == 0 ? ids.back() : ids[random.bounded(int(ids.size()))];
            // If the gauge drawn is already shown, it is selected by way of another one, as a
            // plain click would read nothing.
            select(g, g == current, random);
        } else if (turn < 14) {
            if (alive.count(current))
                select(current, true, random);
            else
                select(ids[random.bounded(int(ids.size()))], false, random);
        } else if (turn < 40) {
            change(random);
        } else if (turn < 56) {
            // Set before the save, which may leave another gauge in current.
            target = current;
            save(before);
        } else if (turn < 64) {
            // A window on the gauge the tab shows, with nothing typed that
            // it would not hold.
            // Often on the newest gauge, clicked first.
            if (random.bounded(2) == 0 && ids.back() != current) select(ids.back(), false, random);
            // The select above may have ended the run or filled the tab with another gauge, so all
            // three conditions are asked after it. With something typed, or a gauge already
            // deleted, the step types instead.
            if (!fatal && alive.count(current) && typed == shown)
                openBooking(random);
            else
                change(random);
        } else if (turn < 89) {
            if (!otherDeskSaves(desk, random, target, before)) break;
        } else if (turn < 92) {
            if (!otherDeskMoves(desk, random, target)) break;
        } else if (turn < 96) {
            // Often the gauge the tab shows, and at once an older version's
            // new gauge under its id: this desk's next save or booking is
            // on a gauge the tab no longer shows.
            const bool shownNewest = alive.count(current) && alive[current].deletable &&
                                     current == aliveIds().back() && alive.size() > 4;
            if (shownNewest) {
                // The gauge is deleted while the tab still shows it. Three times in four, if its
                // id was the largest, a new gauge follows at once, so that the next save here can
                // meet a foreign record under the id it holds.
                target = current;
                if (!otherDeskDeletes(desk, target)) break;
                int added = 0;
                if (newestDeleted && random.bounded(4) != 0 && !otherDeskAdds(desk, true, added)) break;
            } else if (!otherDeskDeletesOne(desk, random, target)) {
                break;
            }
        } else {
            // Four adds in five are an older version's after the largest id was deleted, otherwise
            // two in five; an id is given again in the first case.
            if (!otherDeskAdds(desk, random.bounded(5) < (newestDeleted ? 4 : 2), target)) break;
        }
        // The second snapshot is taken after the step's own checks, and the step must have brought
        // the model up to date by now.
        checkRows(before, snapshot(), target);
    }
    // A window still open is left as a user leaves it.
    if (OneStepDialog* d = openOneStep()) d->PushButton2->click();
    // The windows themselves are asked, not open: confirmBooking empties open at its start, so a
    // run stopped within it may still have a window standing.
    if (DialogKSTWechsel::get()->isVisible()) DialogKSTWechsel::get()->PushButton2->click();
    if (wizzard12* check = wizzard12::current()) check->PushButton2->click();
    watch.stop();
    // step stands one past the last step finished, also when a break left the loop in the middle
    // of a step.
    std::cout << step - 1 << " steps in " << clock.elapsed() / 1000.0 << " s on "
              << testenv::kindName(GetParam()) << std::endl;
    // Shows how often each case came about. A case missing here was not tested by this seed, even
    // though the run passed.
    for (const auto& [what, n] : tally)
        std::cout << "  " << n << " " << what.toStdString() << std::endl;
    // The full number of findings of each kind, including those past the third that were not
    // printed.
    for (const auto& [kind, n] : found)
        std::cout << "  found " << n << " x " << kind.toStdString() << std::endl;
}
