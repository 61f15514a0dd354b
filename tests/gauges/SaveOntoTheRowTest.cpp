// The Edit tab's "Speichern" while another desk changes the same gauge on the
// server: between this desk's reading of the gauge and its save's write,
// another desk (a program of its own) saves a note, a second name or an
// interval, books a cost-centre change, chooses another catalogue or deletes
// the gauge. What the other desk committed stands; where this desk's save
// would write over it (or over the gauge's catalogue, cost centre or
// existence) the save writes nothing and says so.
#include "GaugeTestSupport.h"

#include "mainwindow/GaugeList.h"
#include "transactions/DialogKSTWechsel.h"
#include "transactions/OneStepDialogs.h"
#include "transactions/wizzard14.h"

#include <QProcess>
#include <functional>
#include <utility>

using gtest_gauges::GaugeDb;
using gtest_gauges::MeanwhileResponder;
using gtest_gauges::u;

namespace {

struct Case {
    int gauge;
    const char* other; // the desk driver's command
    // What this desk does on the Edit tab before "Speichern".
    std::function<void(Window1*)> mine;
    // The stop box this desk reads; empty: the save stands.
    const char* refusal;
    // Columns of the gauge row and what they hold afterwards.
    const char* columns;
    const char* expected;
};

const char* const kChanged =
    "Das Prüfmittel %1 wurde inzwischen an einem anderen Arbeitsplatz geändert. Die "
    "Änderungen wurden nicht gespeichert."
    " Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie Ihre Änderungen erneut vor.";
const char* const kDeleted = "Das Prüfmittel %1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die "
                             "Änderungen wurden nicht gespeichert.";

void typeNote(Window1* w) {
    w->EditierenEditField4->setText(QStringLiteral("Notiz A"));
}
void typeName2(Window1* w) {
    w->EditierenEditField3->setText(QStringLiteral("Zweitname A"));
}

class SaveOntoTheRow : public GaugeDb {
  protected:
    // Another desk's change, by the program's own window in a process of its own.
    void otherDesk(const char* what, int gauge) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TARVELO_DESK_DRIVER),
                {GetParam() == trvdb::BackendKind::Odbc ? "odbc" : "mysql", db->backend->name(),
                 QString::fromLatin1(what), QString::number(gauge)});
        ASSERT_TRUE(p.waitForFinished(120000)) << "the other desk waits: a lock of this desk is held";
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().right(2000).toStdString();
        ASSERT_TRUE(out.startsWith(QLatin1String("stood 1"))) << out.toStdString();
    }
    // "Löschen" of the selected gauge while another desk does `meanwhile`
    // during its question (the list by ident number, which the delete loads
    // again); the boxes that told the user, each as its title and text.
    QStringList deleteWhile(const std::function<void()>& meanwhile) {
        MeanwhileResponder answers;
        answers.meanwhile = meanwhile;
        App.selecttype = 1;
        App.findtype = 1;
        {
            controls::ScopedResponder scope(&answers);
            w->PushButtonDelete->click();
            controls::waitForAllJobs(20000);
        }
        EXPECT_FALSE(answers.meanwhile) << "no question was asked";
        QStringList told;
        for (const auto& r : answers.shown)
            if (r.kind != controls::DialogKind::Question) told << r.title + u(": ") + r.text;
        return told;
    }
    void run(const Case& tc) {
        selectGauge(tc.gauge);
        const QString ident = w->EditierenEditField1->text();
        tc.mine(w);
        MeanwhileResponder answers;
        answers.meanwhile = [&] { otherDesk(tc.other, tc.gauge); };
        {
            controls::ScopedResponder scope(&answers);
            ASSERT_TRUE(w->PushButtonAdd->isEnabled());
            w->PushButtonAdd->click();
        }
        ASSERT_FALSE(answers.meanwhile) << "no question was asked";
        QStringList stops;
        for (const auto& r : answers.shown)
            if (r.kind == controls::DialogKind::Stop) stops << r.text;
        if (*tc.refusal)
            EXPECT_EQ(stops, QStringList{u(tc.refusal).arg(ident)});
        else
            EXPECT_TRUE(stops.isEmpty()) << stops.join(" / ").toStdString();
        if (*tc.columns) {
            EXPECT_EQ(rows(QStringLiteral("select %1 from artikel where artikel_id = ?").arg(tc.columns),
                           {tc.gauge}),
                      QStringList{u(tc.expected)});
        }
    }
};
INSTANTIATE_TEST_SUITE_P(Servers, SaveOntoTheRow,
                         ::testing::Values(trvdb::BackendKind::Odbc, trvdb::BackendKind::Mysql),
                         testenv::backendName);

} // namespace

TEST_P(SaveOntoTheRow, AnotherDesksNoteStandsBesideThisDesksSecondName) {
    run({1, "note", typeName2, "", "notes, benennung2", "Notiz B|Zweitname A"});
}

TEST_P(SaveOntoTheRow, AnotherDesksIntervalStandsBesideThisDesksNote) {
    run({1, "interval", typeNote, "", "notes, intervall", "Notiz A|7"});
}

TEST_P(SaveOntoTheRow, ANoteBothDesksChangedKeepsTheOtherDesksAndIsShown) {
    run({1, "note", typeNote, kChanged, "notes, benennung2", "Notiz B|"});
    // The tab shows the gauge as it stands, and saves onto that.
    EXPECT_EQ(w->EditierenEditField4->text(), QStringLiteral("Notiz B"));
    typeName2(w);
    w->PushButtonAdd->click();
    EXPECT_EQ(rows("select notes, benennung2 from artikel where artikel_id = 1"),
              QStringList{"Notiz B|Zweitname A"});
}

TEST_P(SaveOntoTheRow, ACostCentreMovedMeanwhileRefusesTheSaveAndStays) {
    run({1, "move", typeNote, kChanged, "kostenstelle_id, notes", "6|"});
    // The move is the gauge's only cost-centre change, and the tab shows it.
    EXPECT_EQ(count("vorgang", "artikel_id = 1 and vorgangart_id = 6"), 1);
    EXPECT_EQ(w->PopupMenuKST->text(), u("Qualitätssicherung"));
}

TEST_P(SaveOntoTheRow, ACatalogueChosenMeanwhileKeepsItsDefaultValues) {
    run({1, "catalogue", typeName2, kChanged, "pruefkatalog_id, intern, benennung2", "3|0|"});
    EXPECT_EQ(rows("select pruefkatalog_id, pruefpos_id, hinweistext from vorgabewerte where artikel_id = 1"),
              QStringList{u("3|7|extern 1")});
}

TEST_P(SaveOntoTheRow, AGaugeDeletedMeanwhileLeavesNoRowsUnderItsId) {
    const auto chooseCatalogue = [](Window1* w) {
        ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(u("Katalog Ä")));
        typeNote(w);
    };
    run({3, "delete", chooseCatalogue, kDeleted, "", ""});
    for (const char* table : {"artikel", "vorgabewerte", "metasearch", "vorgang"})
        EXPECT_EQ(count(QString::fromLatin1(table), QStringLiteral("artikel_id = 3")), 0) << table;
    // The tab no longer offers the gauge.
    EXPECT_TRUE(w->EditierenEditField1->text().isEmpty());
}

// "Löschen" of a gauge another desk deleted while the question stood: told
// as every transaction tells it, not as this desk's delete, and the gauge
// goes from the tab and the list.
TEST_P(SaveOntoTheRow, ADeleteOfAGaugeDeletedMeanwhileIsToldAsTheOtherDesks) {
    const QString gone = u("Das Prüfmittel wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Der "
                           "Vorgang wurde nicht gespeichert.");
    selectGauge(3);
    const QString ident = w->EditierenEditField1->text();
    ASSERT_TRUE(w->PushButtonDelete->isEnabled());
    EXPECT_EQ(deleteWhile([&] { otherDesk("delete", 3); }), QStringList{u("Vorgang nicht möglich: ") + gone});
    // The tab shows the gauge no more, whatever row the new list selected.
    EXPECT_NE(App.index, 3);
    EXPECT_NE(w->EditierenEditField1->text(), ident);
    EXPECT_GT(w->ListeListBox1->listCount(), 0) << "the list was not loaded again";
    for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
        EXPECT_NE(w->ListeListBox1->cell(r, gaugelist::Id).toInt(), 3) << "still listed";
    EXPECT_EQ(count("artikel", "artikel_id = 3"), 0);
}

// Another desk deleted the gauge and made a new one, which took the deleted
// gauge's id (a new gauge takes the largest id + 1): this desk's "Löschen"
// of the gauge it showed deletes nothing of the new one.
TEST_P(SaveOntoTheRow, ADeleteWhoseGaugesIdWentToAnotherDesksNewGaugeDeletesNothing) {
    selectGauge(3);
    const QString ident = w->EditierenEditField1->text();
    ASSERT_TRUE(w->PushButtonDelete->isEnabled());
    std::unique_ptr<trvdb::Connection> other = db->backend->connect();
    const QStringList told = deleteWhile([&] {
        otherDesk("delete", 3);
        trvdb::DbError error;
        ASSERT_TRUE(
            trvdb::executeAlone(*other,
                                QStringLiteral("insert into artikel (artikel_id, ident_nr, benennung1,"
                                               " status_id) values (3, ?, ?, 1)"),
                                {u("NEU-3"), u("Neu am anderen Platz")}, &error))
            << error.message.toStdString();
    });
    EXPECT_EQ(told,
              QStringList{u("Vorgang nicht möglich: Das Prüfmittel %1 wurde inzwischen an einem anderen "
                            "Arbeitsplatz gelöscht oder geändert. Es wurde nicht gelöscht.")
                              .arg(ident)});
    EXPECT_EQ(rows("select ident_nr from artikel where artikel_id = 3"), QStringList{u("NEU-3")});
    EXPECT_NE(w->EditierenEditField1->text(), ident);
}

TEST_P(SaveOntoTheRow, ACostCentreChangeOverAColleaguesMoveIsRefusedAndTheDialogShowsWhereTheGaugeStands) {
    selectGauge(1);
    showDialogKSTWechsel();
    DialogKSTWechsel* d = DialogKSTWechsel::get();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->Statickst->text(), u("Dreherei"));
    ASSERT_TRUE(d->PopupMenuKST->setText(u("Lager Süd")));
    // Moved to Qualitätssicherung at another desk while the dialog is open.
    otherDesk("move", 1);
    const QString moved = rows("select kostenstelle_id from artikel where artikel_id = 1").value(0);
    responder.shown.clear();
    d->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Das Prüfmittel PM-001 steht inzwischen auf der Kostenstelle "
                                          "\"Qualitätssicherung\". Der Vorgang wurde nicht gespeichert."
                                          " Angezeigt wird jetzt das Prüfmittel, wie es gespeichert ist; "
                                          "bitte führen Sie den Vorgang bei Bedarf erneut aus.")});
    // The colleague's move stands; nothing of this desk's is booked.
    EXPECT_EQ(
        rows("select notes from vorgang where artikel_id = 1 and vorgangart_id = 6 order by vorgang_id"),
        (QStringList{u("Von Dreherei nach Qualitätssicherung - ")}));
    EXPECT_EQ(rows("select kostenstelle_id from artikel where artikel_id = 1"), QStringList{moved});
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->Statickst->text(), u("Qualitätssicherung"));

    // The dialog now judges from where the gauge stands: Lager Süd books
    // from Qualitätssicherung.
    ASSERT_TRUE(d->ButtonOK->isEnabled());
    responder.shown.clear();
    ASSERT_TRUE(d->PopupMenuKST->setText(u("Lager Süd")));
    d->ButtonOK->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(
        rows("select notes from vorgang where artikel_id = 1 and vorgangart_id = 6 order by vorgang_id"),
        (QStringList{u("Von Dreherei nach Qualitätssicherung - "),
                     u("Von Qualitätssicherung nach Lager Süd - ")}));
}

TEST_P(SaveOntoTheRow, TheExtensionOfAGaugeDeletedMeanwhileSaysSo) {
    selectGauge(3);
    otherDesk("delete", 3);
    wizzard14* x = wizzard14::openFor(3, u("PM-ÄÖ"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->PopupMenuExtendInterval->listCount(), 0);
    responder.shown.clear();
    x->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Das Prüfmittel wurde inzwischen an einem anderen Arbeitsplatz "
                                          "gelöscht. Der Vorgang wurde nicht gespeichert.")});
    EXPECT_EQ(count("vorgang", "artikel_id = 3"), 0);
    x->close();
}
