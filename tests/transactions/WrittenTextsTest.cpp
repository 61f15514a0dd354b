// Every text a transaction writes passes the same check as a gauge's: a
// character the server cannot hold, or a text longer than its column, is
// refused in our words naming the field, and nothing of the transaction is
// written.
#include "TransactionTestSupport.h"
#include "support/OneStepDialogs.h"

#include "core/KeyedUpdate.h"
#include "core/StatementGroup.h"
#include "core/TextFit.h"
#include "transactions/OneStepDialogWindows.h"

#include <QApplication>

#include <functional>

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

class WrittenTexts : public TransactionDb {
  protected:
    void TearDown() override {
        if (OneStepDialog* d = openOneStep()) d->close();
        TransactionDb::TearDown();
    }
    // Gauge 3 (PM-ÄÖ) in use, selected in the main window.
    void selectGaugeInUse() {
        exec(QStringLiteral("update artikel set status_id = 1, vorgangart_id = 10 where artikel_id = 3"));
        App.index = 3;
        App.toolid = u("PM-ÄÖ");
        App.pmidentnr = App.toolid;
        App.statuspm = 1;
        w->indextext->setText(QStringLiteral("3"));
    }
    // Locks the selected gauge through its dialog with the remark typed.
    void lockWithRemark(const QString& remark) {
        w->Toolbar11_Action(w->Toolbar11->TBLock);
        OneStepDialog* d = openOneStep();
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->TextArea1, nullptr);
        d->TextArea1->setText(remark);
        d->PushButton1->click();
        d->close();
    }
};
TARVELO_ON_ALL_BACKENDS(WrittenTexts);

TEST_P(WrittenTexts, TheLockDialogsRemarkIsStoredAsTypedOrRefusedWhole) {
    const bool server = kind != 0;
    const QString longRemark(70000, QLatin1Char('r'));
    const struct Case {
        const char* name;
        QString remark;
        bool fitsFile, fitsServer;
        QString refusal; // the stop box's text, where refused
    } cases[] = {
        {"umlauts and the euro sign", u("Prüfung ÄÖÜß € ‰ „gut“"), true, true, {}},
        {"an emoji", u("emoji 😀"), true, false,
         u("Das Feld „Notizen“ enthält das Zeichen „😀“ (U+1F600), das die Datenbank nicht speichern kann. "
           "Bitte ersetzen Sie es; es wurde nichts gespeichert.")},
        {"Polish letters", u("łódź"), true, false,
         u("Das Feld „Notizen“ enthält das Zeichen „ł“ (U+0142), das die Datenbank nicht speichern kann. "
           "Bitte ersetzen Sie es; es wurde nichts gespeichert.")},
        // U+0080..U+009F are control characters, not the code page's "€" and its neighbours.
        {"a C1 control", u("Wert \u0080 \u0093"), true, false,
         u("Das Feld „Notizen“ enthält das Zeichen „\u0080“ (U+0080), das die Datenbank nicht speichern "
           "kann. Bitte ersetzen Sie es; es wurde nichts gespeichert.")},
        {"a zero-width space", u("a\u200Bb"), true, false,
         u("Das Feld „Notizen“ enthält das Zeichen „\u200B“ (U+200B), das die Datenbank nicht speichern "
           "kann. Bitte ersetzen Sie es; es wurde nichts gespeichert.")},
        {"a remark of 70,000 characters", longRemark, false, false,
         u("Das Feld „Notizen“ ist mit 70000 Zeichen zu lang: Die Datenbank nimmt höchstens 65535 Zeichen "
           "auf. Es wurde nichts gespeichert.")},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        selectGaugeInUse();
        const int transactions = count(QStringLiteral("vorgang"));
        const QStringList journal = undoRows(3, "undo_id, neu_vorgang_id");
        const QString before = gauge(3, "vorgang_id, status_id, vorgangart_id");
        responder.shown.clear();
        lockWithRemark(tc.remark);
        const bool fits = server ? tc.fitsServer : tc.fitsFile;
        if (fits) {
            ASSERT_EQ(gauge(3, "status_id, vorgangart_id"), "2|5") << shownTexts().join('\n').toStdString();
            const int id = gauge(3, "vorgang_id").toInt();
            // Read back as another desk reads it: exactly as typed.
            EXPECT_EQ(one(QStringLiteral("select notes from vorgang where vorgang_id = ?"), {id}), tc.remark);
            continue;
        }
        ASSERT_FALSE(responder.shown.empty());
        EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
        EXPECT_EQ(responder.shown[0].title, "Eingabefehler");
        EXPECT_EQ(responder.shown[0].text, tc.refusal);
        EXPECT_EQ(responder.shown.size(), 1u) << shownTexts().join('\n').toStdString();
        EXPECT_EQ(count(QStringLiteral("vorgang")), transactions);
        EXPECT_EQ(undoRows(3, "undo_id, neu_vorgang_id"), journal);
        EXPECT_EQ(gauge(3, "vorgang_id, status_id, vorgangart_id"), before);
    }
}

TEST_P(WrittenTexts, AGroupRunOnTheConnectionRefusesBeforeItSendsAnything) {
    const bool server = kind != 0;
    const int before = count(QStringLiteral("vorgang"));
    // A many-row insert: the misfit is in its second row.
    StatementGroup group(kind);
    group.add(QStringLiteral("update artikel set notes = ? where artikel_id = 3"), {u("schon geändert")});
    group.add(
        QStringLiteral("insert into vorgang (vorgang_id, artikel_id, notes) values (?, ?, ?), (?, ?, ?)"),
        {9001, 3, u("gut"), 9002, 3, server ? u("ß ł") : QString(70000, QLatin1Char('x'))});
    trvdb::DbError error;
    EXPECT_FALSE(group.tryRun(&error));
    EXPECT_TRUE(textfit::isRefusal(error));
    EXPECT_TRUE(error.message.startsWith(u("Das Feld „Notizen“"))) << error.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("vorgang")), before);
    EXPECT_NE(gauge(3, "notes"), u("schon geändert"));

    // As the group's caller tells it: our stop box, not a database error.
    responder.shown.clear();
    EXPECT_FALSE(newids::reportRefused(kind, error));
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].title, "Eingabefehler");
    EXPECT_EQ(responder.shown[0].text, error.message);
}

// A text of a keyed update, many rows in one statement, is held against its
// column as the same text in an update of its row alone: refused in the
// same words, nothing of the group written.
TEST_P(WrittenTexts, AKeyedUpdatesTextIsRefusedAsASingleUpdatesIs) {
    const QString misfit = kind != 0 ? u("ß ł") : QString(70000, QLatin1Char('x'));
    const QString notes = gauge(3, "notes");
    trvdb::DbError single;
    {
        StatementGroup group(kind);
        group.add(QStringLiteral("update artikel set notes = ? where artikel_id = ?"), {misfit, 3});
        ASSERT_FALSE(group.tryRun(&single));
        ASSERT_TRUE(textfit::isRefusal(single));
    }
    const struct Case {
        const char* name;
        std::function<void(StatementGroup&)> build;
    } cases[] = {
        {"the misfit in the second row",
         [&](StatementGroup& g) {
             keyedupdate::KeyedUpdate k(QStringLiteral("artikel"), QStringLiteral("artikel_id"),
                                        {QStringLiteral("benennung2"), QStringLiteral("notes")});
             k.add(1, {QVariant(u("gut")), QVariant(u("auch gut"))});
             k.add(3, {QVariant(u("gut")), QVariant(misfit)});
             k.addTo(g);
         }},
        {"after a row set to null and one left as it is",
         [&](StatementGroup& g) {
             keyedupdate::KeyedUpdate k(QStringLiteral("artikel"), QStringLiteral("artikel_id"),
                                        {QStringLiteral("notes")});
             k.add(1, {QVariant()});
             k.add(2, {std::nullopt});
             k.add(3, {QVariant(misfit)});
             k.addTo(g);
         }},
        {"rows found by another column, under a condition",
         [&](StatementGroup& g) {
             keyedupdate::KeyedUpdate k(QStringLiteral("artikel"), QStringLiteral("ident_nr"),
                                        {QStringLiteral("notes")}, QStringLiteral(" and intern = ?"),
                                        {QStringLiteral("0")});
             k.foundBy(QStringLiteral("artikel_id"));
             k.add(u("PM-ÄÖ"), {QVariant(misfit)}, 3);
             k.addTo(g);
         }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        StatementGroup group(kind);
        tc.build(group);
        trvdb::DbError error;
        EXPECT_FALSE(group.tryRun(&error));
        EXPECT_TRUE(textfit::isRefusal(error));
        EXPECT_EQ(error.message, single.message);
        EXPECT_EQ(gauge(3, "notes"), notes);
        EXPECT_NE(gauge(1, "notes"), QStringLiteral("auch gut"));
    }
    // The same rows with texts that fit are written, each to its own row.
    StatementGroup fits(kind);
    keyedupdate::KeyedUpdate k(QStringLiteral("artikel"), QStringLiteral("ident_nr"),
                               {QStringLiteral("notes")});
    k.foundBy(QStringLiteral("artikel_id"));
    k.add(u("PM-ÄÖ"), {QVariant(u("passt"))}, 3);
    k.add(u("PM-ÄÖ"), {QVariant(u("anderes Prüfmittel"))}, 1);
    k.addTo(fits);
    trvdb::DbError error;
    ASSERT_TRUE(fits.tryRun(&error)) << error.message.toStdString();
    EXPECT_EQ(gauge(3, "notes"), u("passt"));
    EXPECT_NE(gauge(1, "notes"), u("anderes Prüfmittel"));
}

// A load sends one insert text thousands of times: each sending is checked
// on its own texts, and the field is named in the language of that moment.
TEST_P(WrittenTexts, AStatementSentAgainIsCheckedOnItsOwnTexts) {
    const QString insert =
        QStringLiteral("insert into vorgang (vorgang_id, artikel_id, notes) values (?, ?, ?), (?, ?, ?)");
    const QString misfit = kind != 0 ? u("ß ł") : QString(70000, QLatin1Char('x'));
    trvdb::DbError error;
    StatementGroup fits(kind);
    fits.add(insert, {9001, 3, u("gut"), 9002, 3, u("auch gut")});
    ASSERT_TRUE(fits.tryRun(&error)) << error.message.toStdString();
    const int before = count(QStringLiteral("vorgang"));
    for (const int language : {0, 1}) {
        App.sprachversion = language;
        StatementGroup again(kind);
        again.add(insert, {9003 + 2 * language, 3, u("gut"), 9004 + 2 * language, 3, misfit});
        EXPECT_FALSE(again.tryRun(&error));
        EXPECT_TRUE(textfit::isRefusal(error));
        EXPECT_TRUE(error.message.startsWith(language == 0 ? u("Das Feld „Notizen“")
                                                           : QStringLiteral("The field \"Notes\"")))
            << error.message.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("vorgang")), before);
}

} // namespace
