// The Edit tab's save and add against another desk that deletes the gauge or
// a popup's entry and adds a new one under the same id (as an older program
// gives ids); and the gauge just added as the tab shows it in a stored search.
#include "GaugeTestSupport.h"

#include "mainwindow/NavigationTree.h"

#include <QSignalBlocker>

using gtest_gauges::kSaveQuestion;
using gtest_gauges::u;

namespace {

QString deletedMeanwhile(const QString& ident) {
    return u("Das Prüfmittel %1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die Änderungen "
             "wurden nicht gespeichert.")
        .arg(ident);
}

class IdGivenAgain : public gtest_gauges::EditTabDb {
  protected:
    // The other desk deletes gauge 3 and adds NEU-3 with its id.
    void replaceGauge3() {
        elsewhere(u("delete from artikel where artikel_id = 3"));
        elsewhere(u("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, hersteller_id,"
                    " kostenstelle_id, intervall, status_id) values (3, 'NEU-3', 'Neu', 2, 9, 6, 3, 1)"));
    }
    void pressNew() {
        controls::RecordingResponder answers;
        controls::ScopedResponder scope(&answers);
        w->PushButtonModify->click();
    }
    static bool offers(const controls::PopupMenu* p, const QString& text) {
        for (int r = 0; r < p->listCount(); ++r)
            if (p->list(r) == text) return true;
        return false;
    }
};
TARVELO_ON_ALL_BACKENDS(IdGivenAgain);

// A shows PM-ÄÖ and types; while the question stands, B replaces it by NEU-3.
TEST_P(IdGivenAgain, TheEditTabsSaveLandsOnNoOtherGaugeUnderTheShownId) {
    selectGauge(3);
    w->EditierenEditField3->setText(u("Zweitname A"));
    const QStringList boxes = save([&] { replaceGauge3(); });
    EXPECT_EQ(boxes, (QStringList{u(kSaveQuestion), deletedMeanwhile(u("PM-ÄÖ"))}));
    EXPECT_EQ(gaugeRow(3, "ident_nr, benennung2, datum_geaendert, user_geaendert"), u("NEU-3|||"));
    // The tab no longer offers A's typing for the id.
    EXPECT_EQ(w->EditierenEditField3->text(), QString());
    EXPECT_NE(w->EditierenEditField1->text(), u("PM-ÄÖ"));
}

// A popup's entry deleted, or deleted and given again to another entry,
// while the question stands: the add (its manufacturer) and the save (its
// catalogue, the popup the Edit tab lets the user change) are refused in
// words, nothing is written, and the popup no longer offers the entry.
TEST_P(IdGivenAgain, AnEntryGoneOrReplacedSinceThePopupWasFilledIsRefused) {
    const struct {
        const char* what;
        bool add;
        bool replaced;
    } cases[] = {
        {"add, deleted", true, false},
        {"add, replaced", true, true},
        {"edit, deleted", false, false},
        {"edit, replaced", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(u("delete from hersteller where hersteller_id = 7"));
        exec(u("insert into hersteller (hersteller_id, benennung1, status_id) values (7, 'M2', '1')"));
        exec(u("delete from pruefkatalog where pruefkatalog_id = 2"));
        exec(u("insert into pruefkatalog (pruefkatalog_id, benennung1, intern, status_id)"
               " values (2, 'Bügel', '1', '1')"));
        // The popups as this desk filled them before the other desk's change.
        LoadHerstellerPopup();
        LoadKatalogPopup(1);
        App.editbutton = 0;
        selectGauge(2);
        selectGauge(1);
        const char* table = c.add ? "hersteller" : "pruefkatalog";
        const char* idColumn = c.add ? "hersteller_id" : "pruefkatalog_id";
        const int id = c.add ? 7 : 2;
        const QString name = c.add ? u("M2") : u("Bügel");
        controls::PopupMenu* popup = c.add ? w->PopupMenuHersteller : w->PopupMenuPruefkatalog;
        if (c.add) {
            pressNew();
            fillTab(u("KO-1"), u("M2"), u("Dreherei"), u("Messschieber"), QString(), true);
        } else {
            ASSERT_TRUE(popup->setText(name));
        }
        const QString before = gaugeRow(1, "hersteller_id, pruefkatalog_id, datum_geaendert");
        const int gauges = count("artikel");
        const QStringList boxes = save([&] {
            elsewhere(u("delete from %1 where %2 = %3").arg(table, idColumn).arg(id));
            if (c.replaced)
                elsewhere(u("insert into %1 (%2, benennung1, status_id%3) values (%4, 'Anderer', '1'%5)")
                              .arg(table, idColumn, c.add ? QString() : u(", intern"))
                              .arg(id)
                              .arg(c.add ? QString() : u(", '1'")));
        });
        ASSERT_EQ(boxes.size(), 2) << boxes.join(" / ").toStdString();
        EXPECT_EQ(boxes.back(), c.add ? u("Den gewählten Hersteller gibt es nicht mehr")
                                      : u("Den gewählten Prüfkatalog gibt es nicht mehr"));
        EXPECT_EQ(count("artikel"), gauges);
        EXPECT_EQ(count("artikel", u("ident_nr = 'KO-1'")), 0);
        EXPECT_EQ(gaugeRow(1, "hersteller_id, pruefkatalog_id, datum_geaendert"), before);
        EXPECT_FALSE(offers(popup, name));
    }
}

// "Neu" offers the entries as the database holds them, not as the popups
// were filled when the database was opened.
TEST_P(IdGivenAgain, NewOffersTheEntriesTheDatabaseHoldsNow) {
    selectGauge(1);
    elsewhere(u("delete from hersteller where hersteller_id = 7"));
    elsewhere(u("insert into hersteller (hersteller_id, benennung1, status_id) values (11, 'M5', '1')"));
    pressNew();
    EXPECT_FALSE(offers(w->PopupMenuHersteller, u("M2")));
    EXPECT_TRUE(offers(w->PopupMenuHersteller, u("M5")));
}

// A stored search lists PM-001 and PM-002 but not a copy named KOPIE-1: after
// "Duplizieren" and "Speichern" the tab shows the copy, and the next save
// lands on it, never on the list's first gauge.
TEST_P(IdGivenAgain, AfterACopyInAStoredSearchTheTabShowsTheCopy) {
    App.stationkey = QStringLiteral("S1");
    exec(u("insert into customfind (customfind_id, stationkey, benennung1, code, code10, code11, status_id,"
           " due_id) values (1, 'S1', 'Alle PM', '1000', '00', 'PM-', 1, 0)"));
    selectGauge(2);
    App.selecttype = 11;
    App.customfinditem = u("Alle PM");
    w->ListBox1->AddHRow(u("Alle PM"));
    {
        const QSignalBlocker quiet(w->ListBox1);
        w->ListBox1->setListIndex(w->ListBox1->listCount() - 1);
    }
    {
        controls::RecordingResponder answers;
        controls::ScopedResponder scope(&answers);
        w->PushButtonDuplicate->click();
    }
    w->EditierenEditField1->setText(u("KOPIE-1"));
    const QStringList first = save();
    ASSERT_EQ(first.size(), 1) << first.join(" / ").toStdString();
    controls::waitForAllJobs(20000);
    const QStringList ids = column(u("select artikel_id from artikel where ident_nr = 'KOPIE-1'"));
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(App.index, ids.first().toInt());
    EXPECT_EQ(w->EditierenEditField1->text(), u("KOPIE-1"));
    const QString others = gaugeRow(1, "notes, datum_geaendert") + gaugeRow(2, "notes, datum_geaendert");
    w->EditierenEditField4->setText(u("Notiz der Kopie"));
    save();
    controls::waitForAllJobs(20000);
    EXPECT_EQ(gaugeRow(1, "notes, datum_geaendert") + gaugeRow(2, "notes, datum_geaendert"), others);
    EXPECT_EQ(gaugeRow(ids.first().toInt(), "notes"), u("Notiz der Kopie"));
    App.selecttype = 10;
}

} // namespace
