#pragma once

#include "core/StatementGroup.h"
#include "db/Cursor.h"

#include <functional>
#include <utility>
#include <vector>

// The ratings of calibration check transactions (kinds 8 and 9) and gauges: whole
// percentages, 100 the best. A counted position (rating_yn 1) is worth 11
// points; it loses 11 when it failed ("-" or outside its tolerance) and up to
// 10 by the share of its tolerance that its deviation uses. A measured
// position without a usable measured value is not counted at all, so a step
// that was never measured cannot raise a rating.

// Rating flags of the test-step results (each one committed statement).
void UpdateRatingVorgangPos(int vorgangId, int pruefposId, int flag);
void ResetratingVorgangPos(int vorgangId);
// The same from the measured-values window, which shows the check of the
// gauge artikelId (ident as it read it): under a lock the gauge must still
// carry that ident and the check be its own, else nothing is written and the
// stop box says which of the two is gone. True when written.
bool UpdateRatingVorgangPos(int vorgangId, int pruefposId, int flag, int artikelId, const QString& ident);
bool ResetratingVorgangPos(int vorgangId, int artikelId, const QString& ident);
void ResetratingExceptions();

// Rates one gauge again in the mode core().ratingtype: its checks, its rating
// and average, the mode in trv_version row 5 and its index rows 15 and 16. A
// failed query ends it with "Keine Daten gefunden:startratingitem".
void startratingitem(int artikelId);
// The gauge rating alone: the latest rated check's rating and the rounded
// mean of the rated checks' ratings, both none for a gauge without a rated
// check. A failed query throws trvdb::NilObjectException.
void startratingitem1(int artikelId);

// Rates every check and every gauge in the foreground with the rating's
// progress window open (core().hooks.ratingProgress), then stores the mode. A
// failed query closes the window and throws trvdb::NilObjectException to the
// caller.
void StartRating();
// The gauge rating of every gauge.
void StartRatingArtikel();

namespace rating {

// To the nearest whole number, halves up (every value rounded here is >= 0).
int roundHalfUp(double x);

// The points of one transaction: the sum of lost points and the maximum.
struct Points {
    int lost = 0;
    int maximum = 0;
};

// The positions of checks, as (vorgang_id, sollwert, istwert, mark, ot, ut,
// rating_yn, artikel_id), restricted by the condition that follows "and " (over the
// columns of vorgang).
QString positionsQuery(const QString& condition);

// One position as the transaction rating reads it: the texts of its
// sollwert, istwert, mark, ot and ut, and whether it counts (rating_yn 1).
struct Position {
    QString soll, ist, mark, ot, ut;
    bool counted = true;
};

// Adds one position: the one formula of every stored rating, the check
// wizards' included.
void addPosition(Points& points, const Position& position, int mode);

// Adds the position the cursor of positionsQuery() stands on. everyPosition
// counts it whatever its rating_yn (the companion's rating of all checks).
void addPosition(Points& points, const trvdb::Cursor& position, int mode, bool everyPosition = false);

// The rating of a transaction, or -1 when no position counted.
int transactionRating(const Points& points);

struct TransactionRating {
    int vorgangId;
    int rating;
    int artikelId;
};

// Reads a cursor of positionsQuery() and gives each check with a counted
// position its rating, by ascending id; rowsRead, when given, gets the
// number of rows read.
std::vector<TransactionRating> transactionRatings(trvdb::Cursor& positions, int mode, int* rowsRead = nullptr,
                                                  bool everyPosition = false);

// The statements that store a transaction's rating: in the transaction and in
// the gauge whose calibration transaction it is (with ownGaugeOnly, only when
// that is the transaction's own gauge).
void addRatingWrites(StatementGroup& group, const TransactionRating& t, bool ownGaugeOnly);
// The same for many checks at once, each rating going to the check's own
// gauge only, in a few statements of many rows.
void addRatingWrites(StatementGroup& group, const std::vector<TransactionRating>& ratings);

// Walks the ids of a table (transactions or gauges) from the smallest to the
// largest in ranges [first, last]; step handles one range and says how many
// rows it met, so that each range holds about target rows however sparse the
// ids are. between runs after each range. With stepMs, a range whose work
// took longer than that makes the next one narrower, and one whose work took
// less than half of it and met no more than target rows the next one wider,
// so a step holds the window only briefly and commits no more often than its
// work asks; its work is its time less its commits beside the loop
// (searchops::commitNanoseconds), which on the file wait for the disk as
// long for a few rows as for many; no narrower than narrowest ids.
// A failed query throws trvdb::NilObjectException; a step whose retries
// gave out beside other desks' locks, WalkLeft.
enum class Table { Transactions, Gauges };
void walkRanges(Table table, int target, const std::function<int(int first, int last)>& step,
                const std::function<void()>& between, qint64 stepMs = 0, qint64 narrowest = 1);

// A walk stopped at the range from first on, whose step gave out beside
// other desks' locks (searchops::StepLeft): that range and every later one
// keep what they held.
struct WalkLeft {
    Table table;
    int first;
    // The step waited for the other program's lock on the file, not for desks.
    bool otherProgram = false;
};

// What a run tells when it stops so: which part of it is left, from which
// gauge and for how many (firstId a gauge's id, or a check's for
// Transactions), and that the next run completes it. mode: the mode was
// not stored; rowsOnly: only the index rows are left.
enum class Left { Checks, Gauges, Mode, IndexRows };
// otherProgram: the other program's lock on the file stopped it, not desks.
QString leftText(Left what, int firstId, bool otherProgram = false);
// The same for one gauge (its rating or its index rows after an undo).
QString leftTextOfGauge(int artikelId);

// Called, when set, in each range's group of rateTransactions (Transactions)
// and rateGauges (Gauges) between its reads and its writes: tests hold a
// range there.
std::function<void(Table)>& afterRangeRead();

// Rates the checks whose ids lie in [first, last]; one committed group. Its
// reads lock the rows they read on a server up to the group's commit. The
// rating goes to the check's own gauge when the check is its calibration
// transaction (the gauge pass then rewrites every gauge's rating). Returns the
// number of positions read. everyPosition as for addPosition. With beside,
// the reads and the group go beside the window's loop as
// searchops::stepBesideTheLoop sends them.
int rateTransactions(int first, int last, int mode, bool everyPosition = false, bool beside = false);

// The gauge pass over the gauges whose ids lie in [first, last]: rating (of
// the latest rated check) and average (of the rated checks), both none when
// no check has a rating; with
// jobFields also kalib_vorgangid (the latest check) and "admin" for empty
// creator and changer names. One committed group. Returns the number of
// gauges. Its reads lock the gauges and checks on a server up to the
// group's commit. beside as for rateTransactions.
int rateGauges(int first, int last, bool jobFields, bool beside = false);

// Stores the mode in trv_version row 5; beside as for rateTransactions.
void storeMode(int mode, bool beside = false);

// The mode stored in trv_version row 5. Throws trvdb::NilObjectException.
int storedMode();

} // namespace rating
