// The rating columns of an older database that made them NOT NULL: the
// connection's upgrade lets them be empty and keeps every value, on every
// back-end.
#include "core/RatingColumns.h"
#include "core/CompanionTables.h"
#include "db/Connection.h"
#include "support/AppDatabase.h"

#include <gtest/gtest.h>

namespace {

// The same test body runs on the file and on the servers. rows() takes a picture of the table to
// compare before and after the upgrade, and stands() tries one statement against the constraints.
class RatingColumns : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override { openDatabase(QStringLiteral("ratingcols")); }

    // Kind 0 is the SQLite file; the other kinds understand "alter table ... modify", which SQLite
    // lacks.
    bool server() const { return kind != 0; }

    // NULL is written out as a word so that an emptied rating differs from a 0: row 1 reads
    // 1|PM-1|0|0 at first and 1|PM-1|NULL|NULL later. A failed query gives "<nil>", which cannot
    // pass for an empty table.
    QString rows() {
        trvdb::Cursor c = conn->query(QStringLiteral(
            "select artikel_id, ident_nr, rating, ratingavg from artikel order by artikel_id"));
        if (c.isNil()) return QStringLiteral("<nil>");
        QStringList texts;
        for (; !c.eof(); c.moveNext()) {
            QStringList cells;
            for (int f = 1; f <= 4; ++f)
                cells << (c.isNull(f) ? QStringLiteral("NULL") : c.text(f));
            texts << cells.join('|');
        }
        return texts.join(',');
    }
    // The error is dropped, so a refusal is just false. A statement that succeeds keeps its
    // effect, and later rows() calls count on that.
    bool stands(const QString& sql) {
        trvdb::DbError error;
        return trvdb::executeAlone(*conn, sql, {}, &error);
    }
};

TARVELO_ON_ALL_BACKENDS(RatingColumns);

TEST_P(RatingColumns, AnOlderNotNullRatingColumnMayBeEmptyAfterTheConnectionsUpgrade) {
    if (server()) {
        // Emptied first, so that no row with a NULL stands in the way of the new NOT NULL and ids
        // 1, 2 and 5 are free for the inserts below.
        exec(QStringLiteral("delete from artikel"));
        exec(QStringLiteral("delete from vorgang"));
        exec(QStringLiteral("alter table artikel modify rating int not null default 0"));
        exec(QStringLiteral("alter table artikel modify ratingavg int not null"));
        exec(QStringLiteral("alter table vorgang modify rating int not null default 0"));
        // The counterpart: a NOT NULL the upgrade must leave in place, tried again at the end.
        exec(QStringLiteral("alter table artikel modify ident_nr varchar(40) not null"));
    } else {
        // An older file's own table statement, with a constraint that stays.
        exec(QStringLiteral("drop table artikel"));
        // The constraint is spelled in several ways: a quoted name, mixed case with a default, and
        // an "on conflict" clause. The upgrade has to cope with them all while keeping ident_nr's
        // NOT NULL and the check on notes.
        exec(QStringLiteral("create table artikel (artikel_id integer primary key, ident_nr varchar NOT NULL,"
                            " \"rating\" integer Not Null default 0, ratingavg integer not null on conflict"
                            " abort, notes varchar check (length(notes) < 100), nextkal varchar)"));
        exec(QStringLiteral("drop table vorgang"));
        exec(QStringLiteral("create table vorgang (vorgang_id integer primary key, artikel_id integer,"
                            " vorgangart_id integer, rating integer not null)"));
    }
    exec(QStringLiteral("insert into artikel (artikel_id, ident_nr, rating, ratingavg) values"
                        " (1, 'PM-1', 0, 0), (2, 'PM-2', 77, 81)"));
    exec(QStringLiteral(
        "insert into vorgang (vorgang_id, artikel_id, vorgangart_id, rating) values (5, 2, 9, 77)"));
    // Shows the constraint is really in force; without this the updates after the upgrade would
    // prove nothing.
    ASSERT_FALSE(stands(QStringLiteral("update artikel set rating = null where artikel_id = 1")));
    const QString before = rows();
    ASSERT_EQ(before, QStringLiteral("1|PM-1|0|0,2|PM-2|77|81"));

    schema::addMissingCompanionTables(*conn);
    // Row 1 holds zeros on purpose: a rating of 0 must stay 0 and not turn into NULL.
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(
        stands(QStringLiteral("update artikel set rating = null, ratingavg = null where artikel_id = 1")));
    EXPECT_TRUE(stands(QStringLiteral("update vorgang set rating = null where vorgang_id = 5")));
    EXPECT_EQ(rows(), QStringLiteral("1|PM-1|NULL|NULL,2|PM-2|77|81"));
    // Only the rating columns lost their constraint.
    EXPECT_FALSE(stands(QStringLiteral("update artikel set ident_nr = null where artikel_id = 2")));
    if (!server()) {
        // 120 characters break the check of fewer than 100, so the refusal shows the check
        // outlived the upgrade. The text is put into the statement itself because stands() binds
        // no values.
        EXPECT_FALSE(stands(
            QStringLiteral("update artikel set notes = ? where artikel_id = 2")
                .replace(QStringLiteral("?"), QStringLiteral("'%1'").arg(QString(120, QLatin1Char('x'))))));
        // SQLite answers with the single row "ok" when the file's structure is sound.
        trvdb::Cursor check = conn->query(QStringLiteral("pragma integrity_check"));
        ASSERT_FALSE(check.isNil());
        EXPECT_EQ(check.text(1), QStringLiteral("ok"));
    }
    // A second connection check finds nothing to do and changes nothing.
    EXPECT_TRUE(schema::allowUnratedRows(*conn));
    EXPECT_EQ(rows(), QStringLiteral("1|PM-1|NULL|NULL,2|PM-2|77|81"));
    EXPECT_TRUE(shownTexts().isEmpty());
}

} // namespace
