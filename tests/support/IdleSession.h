#pragma once

// What a server holds open for the program's session while the program
// waits for the user, as another client reads it.

#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "db/Connection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace idlesession {

// The program's own loop with nothing to do, so that it sleeps as between
// two moves of the user.
inline void goIdle() {
    QObject context;
    bool woke = false;
    QTimer::singleShot(50, &context, [&] { woke = true; });
    controls::runTheProgramLoopUntil([&] { return woke; });
}

// The session's id on the server, read on the connection itself; the read is
// ended at once, so it holds nothing.
inline int sessionOf(trvdb::Connection& c) {
    trvdb::Cursor cur = c.query(QStringLiteral("select connection_id()"));
    const int id = cur.isNil() || cur.eof() ? 0 : cur.integer(1);
    cur.close();
    EXPECT_TRUE(c.endIdleReads());
    return id;
}

// Whether the session is inside a transaction, as the server tells the
// session itself. The engine's list of transactions (innodb_trx) is no
// witness: InnoDB refreshes it only once nobody has read it for a tenth of a
// second, so a probe that polls it, or any other client polling it, keeps
// seeing a transaction that ended long before. A select of a variable
// begins none.
inline int inTransaction(trvdb::Connection& program) {
    trvdb::Cursor cur = program.query(QStringLiteral("select @@in_transaction"));
    const int n = cur.isNil() || cur.eof() ? -1 : cur.integer(1);
    cur.close();
    return n;
}

// Whether the session holds a transaction once the program is idle: no job
// runs and its loop sleeps. A handler that ran in the loop's last turn may
// have read since it last slept, or queued a job (a list reloaded after a
// run): the jobs are let end and the loop sleep again (a few times at most)
// before the answer is taken.
inline int openTransactionsOnceIdle(trvdb::Connection& program) {
    int n = -1;
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(controls::waitForAllJobs(20000));
        goIdle();
        n = inTransaction(program);
        if (n == 0) break;
    }
    return n;
}

// What the engine lists of the session's transaction, for a failure's
// message: whether it wrote, since when, and its last statement (the list
// may be a tenth of a second old or older, see above).
inline std::string describedTransactions(trvdb::Connection& observer, int session) {
    trvdb::Cursor cur = observer.query(
        QStringLiteral("select t.trx_state, t.trx_started, now(), t.trx_rows_modified, t.trx_rows_locked, "
                       "t.trx_tables_in_use, coalesce(t.trx_query, ''), p.command, coalesce(p.info, '') "
                       "from information_schema.innodb_trx t left join information_schema.processlist p "
                       "on p.id = t.trx_mysql_thread_id where t.trx_mysql_thread_id = ?"),
        {session});
    QStringList rows;
    while (!cur.isNil() && !cur.eof()) {
        QStringList cells;
        for (int i = 1; i <= 9; ++i)
            cells << cur.text(i);
        rows << cells.join(QStringLiteral(" | "));
        cur.moveNext();
    }
    cur.close();
    observer.endIdleReads();
    return QStringLiteral("open on the server (state | started | now | rows modified | rows locked | tables "
                          "in use | query | command | info): %1")
        .arg(rows.isEmpty() ? QStringLiteral("none") : rows.join(QStringLiteral("; ")))
        .toStdString();
}

// Runs `open` with a real box for the first question it asks: once the box
// waits for the person, `meanwhile` runs (another desk's work), and then the
// button of that caption is clicked. Later boxes go to `responder` again.
// The box's text; empty when none was shown.
inline QString whileTheBoxWaits(controls::DialogResponder* responder, const std::function<void()>& open,
                                const std::function<void()>& meanwhile, const QString& button) {
    // A test that closed a program's window left its quit pending, and the
    // box would end at once: one turn of the application's own loop takes it
    // away, as a new start would.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    QString text;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (seen || !box || !box->isVisible()) return;
        seen = true;
        poll.stop();
        text = box->text();
        controls::setDialogResponder(responder);
        meanwhile();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString() << " on " << text.toStdString();
        box->reject();
    });
    poll.start(20);
    controls::setDialogResponder(nullptr);
    open();
    controls::setDialogResponder(responder);
    return text;
}

} // namespace idlesession
