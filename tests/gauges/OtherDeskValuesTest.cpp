// The gauge's Properties and Standard-values tabs saved while another desk
// changes the same gauge: a value this desk did not change keeps the other
// desk's, one both changed is refused in words with nothing written, and
// nothing is written for a row or a gauge that is gone.
#include "GaugeTestSupport.h"

#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/GaugeList.h"
#include "masterdata/ops/Merkmale.h"

#include <QApplication>
#include <functional>

using gtest_gauges::GaugeDb;
using gtest_gauges::u;

namespace {

class OtherDeskValues : public GaugeDb {
  protected:
    void SetUp() override {
        GaugeDb::SetUp();
        App.connected = 0;
        // Gauge 2 carries Länge 150 and Werkstoff Stahl as fixed rows, and
        // one default value.
        exec(QStringLiteral("delete from artikelmerkmale where artikel_id = 2"));
        exec(QStringLiteral("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status, wert) values"
                            " (2, 1, 1, 0, '150'), (2, 2, 2, 0, 'Stahl')"));
        exec(QStringLiteral(
            "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id,"
            " sollwert, ot, ut, evaluation, mu, ezone) values (2, 1, 1, 1, 100, 10, -10, 0, 0, 0)"));
        exec(QStringLiteral("update artikel set pruefkatalog_id = 1, intern = '1' where artikel_id = 2"));
        LoadEinheitenPopup();
        w->CheckBoxIntern->setValue(true);
    }
    // The gauge as the user selects it in the main list, which shows it on every tab.
    void select(int g, const char* ident) {
        controls::ListBox* list = w->ListeListBox1;
        list->setListIndex(-1);
        const int r = rowWith(list, gaugelist::Id, QString::number(g));
        ASSERT_GE(r, 0) << ident;
        list->setListIndex(r);
        ASSERT_EQ(App.index, g);
        ASSERT_EQ(App.toolid, u(ident));
    }
    static int rowWith(const controls::ListBox* list, int column, const QString& text) {
        for (int r = 0; r < list->listCount(); ++r)
            if (list->cell(r, column) == text) return r;
        return -1;
    }
    QString joined(const QString& sql) {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QStringLiteral("<none>") : r.join('/');
    }
    static QString changed(const QString& subject) {
        return u("%1 wurde inzwischen an einem anderen Arbeitsplatz geändert. Die Änderungen wurden nicht "
                 "gespeichert."
                 " Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie Ihre Änderungen erneut vor.")
            .arg(subject);
    }
    static QString deleted(const QString& subject) {
        return u("%1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die Änderungen wurden nicht "
                 "gespeichert.")
            .arg(subject);
    }
    std::vector<std::pair<QString, QString>> boxes() const {
        std::vector<std::pair<QString, QString>> b;
        for (const auto& r : responder.shown)
            b.emplace_back(r.title, r.text);
        return b;
    }
};
TARVELO_ON_ALL_BACKENDS(OtherDeskValues);

} // namespace

// "Speichern" of the fixed characteristics: the row this desk edited.
TEST_P(OtherDeskValues, APropertiesSaveWritesOnlyTheValuesTypedOntoTheGaugeAsItStands) {
    const auto values = [&] {
        return joined(QStringLiteral("select merkmal_id, wert from artikelmerkmale where artikel_id = 2"
                                     " order by merkmal_id"));
    };
    const auto type = [&](const char* merkmal, const char* value) {
        select(2, "PM-002");
        controls::ListBox* l = w->ListBoxprop1;
        const int r = rowWith(l, 1, u(merkmal));
        ASSERT_GE(r, 0) << merkmal;
        // What the cell editor leaves when the user has typed.
        l->setCell(r, 2, u(value));
    };
    const auto save = [&] {
        responder.shown.clear();
        ASSERT_TRUE(w->pushsaveMerkmale->isEnabled());
        w->pushsaveMerkmale->click();
    };
    const auto otherDeskSaves = [&](int merkmal, const char* name, const char* read, const char* typed) {
        atOtherDesk([&] {
            EXPECT_TRUE(
                masterdata::saveMerkmalValues(2, u("PM-002"), {{merkmal, u(name), u(read), u(typed)}}));
        });
    };

    // Another value: both stand.
    type("Länge", "151");
    otherDeskSaves(2, "Werkstoff", "Stahl", "Guss");
    save();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(values(), u("1|151/2|Guss"));

    // The same value: refused, the other desk's stands and is shown.
    type("Länge", "153");
    otherDeskSaves(1, "Länge", "151", "152");
    save();
    EXPECT_EQ(boxes(), (std::vector<std::pair<QString, QString>>{
                           {u("Merkmale"), changed(u("Das Merkmal Länge des Prüfmittels PM-002"))}}));
    EXPECT_EQ(values(), u("1|152/2|Guss"));
    EXPECT_EQ(w->ListBoxprop1->cell(rowWith(w->ListBoxprop1, 1, u("Länge")), 2), u("152"));

    // Typed again in the list the refusal showed: judged against it, it stands.
    w->ListBoxprop1->setCell(rowWith(w->ListBoxprop1, 1, u("Länge")), 2, u("153"));
    save();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(values(), u("1|153/2|Guss"));

    // Saved unchanged: nothing is written, and the user is told.
    save();
    EXPECT_EQ(boxes(), (std::vector<std::pair<QString, QString>>{
                           {u("Merkmale"), u("Es wurde nichts geändert. Es gibt nichts zu speichern.")}}));
    EXPECT_EQ(values(), u("1|153/2|Guss"));

    // The value another desk stored already as this desk writes it: no conflict.
    type("Werkstoff", "Messing");
    otherDeskSaves(2, "Werkstoff", "Guss", "Messing");
    save();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(values(), u("1|153/2|Messing"));

    // The gauge deleted: nothing is written under its id.
    type("Werkstoff", "Holz");
    atOtherDesk([&] { EXPECT_TRUE(DeletePM(2)); });
    save();
    EXPECT_EQ(boxes(), (std::vector<std::pair<QString, QString>>{
                           {u("Merkmale"), deleted(u("Das Prüfmittel PM-002"))}}));
    EXPECT_EQ(values(), QStringLiteral("<none>"));
}

// "Speichern" of a step's default values, and "Aktualisieren".
TEST_P(OtherDeskValues, AStepsSaveWritesOnlyTheValuesTypedOntoTheRowAsItStands) {
    const auto stored = [&](int g, int step) {
        return joined(QStringLiteral("select sollwert, ot, ut, mu from vorgabewerte where artikel_id = %1"
                                     " and pruefpos_id = %2")
                          .arg(g)
                          .arg(step));
    };
    const auto chooseStep = [&](int g, const char* ident, int step) {
        select(g, ident);
        controls::ListBox* l = w->VorgabewerteListBox1;
        l->setListIndex(rowWith(l, 8, QString::number(step)));
        ASSERT_GE(l->listIndex(), 0);
        ASSERT_TRUE(w->VorgabeEditField1->isEnabled());
    };
    const auto save = [&] {
        responder.shown.clear();
        w->VorgabePushButton1->click();
    };
    // The other desk saves one column of a step.
    const auto otherDeskSaves = [&](int g, int step, const char* ident, const char* column, qint64 read,
                                    qint64 typed) {
        atOtherDesk([&] {
            EXPECT_TRUE(EditVorgabewerte(g, step,
                                         {{.column = QString::fromLatin1(column),
                                           .read = read,
                                           .typed = typed,
                                           .changed = std::nullopt}},
                                         u(ident), u("Zylinder")));
        });
    };
    using Boxes = std::vector<std::pair<QString, QString>>;

    // Another value: both stand. Gauge 1's step 1 is 500 +20 / -20, mu 3.
    chooseStep(1, "PM-001", 1);
    w->VorgabeEditField1->setText(QStringLiteral("0,006"));
    otherDeskSaves(1, 1, "PM-001", "mu", 3, 7);
    save();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(stored(1, 1), u("600|20|-20|7"));

    // The same value: refused, the other desk's stands.
    chooseStep(1, "PM-001", 1);
    w->VorgabeEditField1->setText(QStringLiteral("0,008"));
    otherDeskSaves(1, 1, "PM-001", "sollwert", 600, 700);
    save();
    EXPECT_EQ(boxes(),
              (Boxes{{u("Vorgabewerte"), changed(u("Die Prüfposition Zylinder des Prüfmittels PM-001"))}}));
    EXPECT_EQ(stored(1, 1), u("700|20|-20|7"));

    // The step's row gone with the catalogue's step: not written again.
    chooseStep(1, "PM-001", 2);
    w->VorgabeEditField2->setText(QStringLiteral("0,03"));
    atOtherDesk([&] {
        trvdb::DbError error;
        ASSERT_TRUE(trvdb::executeAlone(*App.connectionFor(App.netdb),
                                        QStringLiteral("delete from pruefkatalogpos where pruefkatalog_id = 1"
                                                       " and pruefpos_id = 2"),
                                        {}, &error));
        EXPECT_EQ(AlignVorgabewerte(1, 1, true, u("PM-001")), std::optional<bool>(true));
    });
    save();
    EXPECT_EQ(boxes(),
              (Boxes{{u("Vorgabewerte"), deleted(u("Die Prüfposition Bohrung des Prüfmittels PM-001"))}}));
    EXPECT_EQ(stored(1, 2), QStringLiteral("<none>"));

    // The gauge deleted: nothing is written under its id.
    chooseStep(2, "PM-002", 1);
    w->VorgabeEditField1->setText(QStringLiteral("0,002"));
    atOtherDesk([&] { EXPECT_TRUE(DeletePM(2)); });
    save();
    EXPECT_EQ(boxes(), (Boxes{{u("Vorgabewerte"), deleted(u("Das Prüfmittel PM-002"))}}));
    EXPECT_EQ(stored(2, 1), QStringLiteral("<none>"));
}

// Each save of a step is judged against the row the tab showed: after a
// save the tab shows the row as it stands, a second save keeps what another
// desk stored meanwhile, and a save that changes nothing writes nothing.
TEST_P(OtherDeskValues, EachSaveOfAStepIsJudgedAgainstTheRowTheTabShowed) {
    const auto stored = [&] {
        return joined(QStringLiteral("select sollwert, ot, ut, mu from vorgabewerte where artikel_id = 1"
                                     " and pruefpos_id = 1"));
    };
    // The step chosen again on the tab, its list as the last save left it.
    const auto pick = [&] {
        controls::ListBox* l = w->VorgabewerteListBox1;
        l->setListIndex(-1);
        l->setListIndex(rowWith(l, 8, QStringLiteral("1")));
        ASSERT_GE(l->listIndex(), 0);
        ASSERT_TRUE(w->VorgabeEditField1->isEnabled());
    };
    const auto save = [&] {
        responder.shown.clear();
        w->VorgabePushButton1->click();
    };
    const auto otherDeskSaves = [&](const char* column, qint64 read, qint64 typed) {
        atOtherDesk([&] {
            EXPECT_TRUE(EditVorgabewerte(1, 1,
                                         {{.column = QString::fromLatin1(column),
                                           .read = read,
                                           .typed = typed,
                                           .changed = std::nullopt}},
                                         u("PM-001"), u("Zylinder")));
        });
    };
    using Boxes = std::vector<std::pair<QString, QString>>;
    select(1, "PM-001");

    // Nothing changed: nothing is written, and the user is told.
    pick();
    save();
    EXPECT_EQ(boxes(),
              (Boxes{{u("Vorgabewerte"), u("Es wurde nichts geändert. Es gibt nichts zu speichern.")}}));
    EXPECT_EQ(stored(), u("500|20|-20|3"));

    // The first save stands; another desk then stores another uncertainty.
    pick();
    w->VorgabeEditField1->setText(QStringLiteral("0,006"));
    save();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    otherDeskSaves("mu", 3, 9);

    // The tab still shows the uncertainty it read; the second save writes
    // only the tolerance typed and keeps the other desk's uncertainty.
    pick();
    EXPECT_EQ(w->EditFieldMU->text(), QStringLiteral(".00003"));
    w->VorgabeEditField2->setText(QStringLiteral("0,0003"));
    save();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(stored(), u("600|30|-20|9"));
    pick();
    EXPECT_EQ(w->EditFieldMU->text(), QStringLiteral(".00009"));
    EXPECT_EQ(w->VorgabeEditField2->text(), QStringLiteral(".00030"));

    // The value this desk writes, stored by another desk already: no conflict.
    w->VorgabeEditField3->setText(QStringLiteral("-0,0004"));
    otherDeskSaves("ut", -20, -40);
    save();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(stored(), u("600|30|-40|9"));

    // Refused: the tab shows the other desk's value, and the next save is
    // judged against it.
    pick();
    w->VorgabeEditField1->setText(QStringLiteral("0,007"));
    otherDeskSaves("sollwert", 600, 800);
    save();
    EXPECT_EQ(boxes(),
              (Boxes{{u("Vorgabewerte"), changed(u("Die Prüfposition Zylinder des Prüfmittels PM-001"))}}));
    pick();
    EXPECT_EQ(w->VorgabeEditField1->text(), QStringLiteral(".00800"));
    w->VorgabeEditField1->setText(QStringLiteral("0,007"));
    save();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(stored(), u("700|30|-40|9"));
}

// "Aktualisieren" is decided on the catalogue the tab showed.
TEST_P(OtherDeskValues, AnUpdateOfTheStepsIsRefusedWhenTheCatalogueChangedMeanwhile) {
    // Catalogue 1 has gained step 4: gauge 1's steps are not current.
    exec(QStringLiteral("insert into pruefkatalogpos (pruefkatalog_id, pruefpos_id, pos) values (1, 4, 20)"));
    const auto held = [&](int g) {
        return joined(
            QStringLiteral("select pruefkatalog_id, pruefpos_id from vorgabewerte where artikel_id = %1"
                           " order by pruefkatalog_id, pruefpos_id")
                .arg(g));
    };
    const auto update = [&] {
        ASSERT_TRUE(w->VorgabePushButton11->isEnabled());
        responder.shown.clear();
        responder.queueAnswer(0);
        w->VorgabePushButton11->click();
    };
    const QString title = u("Prüfpositionen aktualisieren");

    // Another desk gives the gauge another catalogue.
    select(1, "PM-001");
    atOtherDesk([&] {
        trvdb::DbError error;
        ASSERT_TRUE(trvdb::executeAlone(
            *App.connectionFor(App.netdb),
            QStringLiteral("update artikel set pruefkatalog_id = 2 where artikel_id = 1"), {}, &error));
    });
    update();
    ASSERT_EQ(responder.shown.size(), 2u) << shownTexts().join('|').toStdString();
    EXPECT_EQ(boxes()[1], (std::pair{title, changed(u("Das Prüfmittel PM-001"))}));
    EXPECT_EQ(held(1), u("1|1/1|2"));
    // The tab shows the steps as they stand, the other desk's change among them.
    exec(QStringLiteral("update artikel set pruefkatalog_id = 1 where artikel_id = 1"));
    select(1, "PM-001");
    atOtherDesk([&] {
        trvdb::DbError error;
        ASSERT_TRUE(trvdb::executeAlone(
            *App.connectionFor(App.netdb),
            QStringLiteral("update vorgabewerte set sollwert = 800 where artikel_id = 1 and pruefpos_id = 1"),
            {}, &error));
        ASSERT_TRUE(trvdb::executeAlone(
            *App.connectionFor(App.netdb),
            QStringLiteral("update artikel set pruefkatalog_id = 2 where artikel_id = 1"), {}, &error));
    });
    update();
    ASSERT_EQ(responder.shown.size(), 2u) << shownTexts().join('|').toStdString();
    EXPECT_EQ(boxes()[1], (std::pair{title, changed(u("Das Prüfmittel PM-001"))}));
    {
        const controls::ListBox* l = w->VorgabewerteListBox1;
        const int r = rowWith(l, 8, QStringLiteral("1"));
        ASSERT_GE(r, 0);
        EXPECT_EQ(l->cell(r, 2), QStringLiteral(".00800"));
    }

    // The catalogue as shown: the step goes in.
    exec(QStringLiteral("update artikel set pruefkatalog_id = 1 where artikel_id = 1"));
    select(1, "PM-001");
    update();
    EXPECT_EQ(responder.shown.size(), 1u) << shownTexts().join('|').toStdString();
    EXPECT_EQ(held(1), u("1|1/1|2/1|4"));

    // The gauge deleted meanwhile: no row is written under its id.
    exec(QStringLiteral("insert into pruefkatalogpos (pruefkatalog_id, pruefpos_id, pos) values (1, 6, 21)"));
    select(2, "PM-002");
    atOtherDesk([&] { EXPECT_TRUE(DeletePM(2)); });
    update();
    ASSERT_EQ(responder.shown.size(), 2u) << shownTexts().join('|').toStdString();
    EXPECT_EQ(boxes()[1], (std::pair{title, deleted(u("Das Prüfmittel PM-002"))}));
    EXPECT_EQ(held(2), QStringLiteral("<none>"));
}

// "Ändern" of an amount on the Expenses tab: the tab offers an entry whose
// amount was never changed; changed or gone at another desk meanwhile, it is
// not written over.
TEST_P(OtherDeskValues, AnAmountChangedOrGoneMeanwhileIsNotWrittenOver) {
    // The Expenses tab lists an entry with its cost centre.
    exec(QStringLiteral("update kosten set kostenstelle_id = 2 where kosten_id = 3"));
    const auto open = [&] {
        select(2, "PM-002");
        controls::waitForAllJobs(20000);
        const int r = rowWith(w->KostenListBox, 8, QStringLiteral("3"));
        ASSERT_GE(r, 0);
        w->KostenListBox->setListIndex(r);
        ASSERT_TRUE(w->PushButtonEditBetrag->isEnabled());
        w->EditFieldBetrag->setText(QStringLiteral("9.99"));
        responder.shown.clear();
    };
    const auto amount = [&](int cents, int status) {
        return count("kosten", QStringLiteral("kosten_id = 3 and betrag = ? and status = ?"),
                     {cents, status});
    };

    open();
    atOtherDesk([&] { EXPECT_TRUE(StoreBetrag(QStringLiteral("700"), 3, 5, 2, u("PM-002"))); });
    w->PushButtonEditBetrag->click();
    EXPECT_EQ(boxes(),
              (std::vector<std::pair<QString, QString>>{{u("Kosten"), changed(u("Der Kosteneintrag"))}}));
    EXPECT_EQ(amount(700, 1), 1);
    EXPECT_EQ(joined(QStringLiteral("select betrag from artikel where artikel_id = 2")),
              QStringLiteral("700"));

    // Not changed meanwhile: the typed amount stands.
    exec(QStringLiteral("update kosten set status = 0 where kosten_id = 3"));
    open();
    w->PushButtonEditBetrag->click();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(amount(999, 1), 1);

    // The amount the tab shows, saved again: nothing is written, not even
    // the entry's change mark, and the user is told.
    exec(QStringLiteral("update kosten set status = 0 where kosten_id = 3"));
    open();
    w->PushButtonEditBetrag->click();
    EXPECT_EQ(boxes(), (std::vector<std::pair<QString, QString>>{
                           {u("Kosten"), u("Es wurde nichts geändert. Es gibt nichts zu speichern.")}}));
    EXPECT_EQ(amount(999, 0), 1);

    // The gauge deleted meanwhile with its cost entries.
    open();
    w->EditFieldBetrag->setText(QStringLiteral("8.88"));
    atOtherDesk([&] { EXPECT_TRUE(DeletePM(2)); });
    responder.shown.clear();
    w->PushButtonEditBetrag->click();
    EXPECT_EQ(boxes(),
              (std::vector<std::pair<QString, QString>>{{u("Kosten"), deleted(u("Das Prüfmittel PM-002"))}}));
    EXPECT_EQ(count("kosten", QStringLiteral("kosten_id = 3")), 0);
    EXPECT_EQ(joined(QStringLiteral("select count(*) from artikel where artikel_id = 2")),
              QStringLiteral("0"));
}

// Gauge 1's step 2 holds no uncertainty zone (NULL, as every step the
// catalogue's alignment adds). The tab shows it as the popup's first entry;
// the user changes nothing there.
TEST_P(OtherDeskValues, AStepWithoutAZoneSavedUnchangedWritesNothing) {
    const auto zone = [&] {
        return joined(QStringLiteral("select coalesce(ezone, -1), sollwert from vorgabewerte where"
                                     " artikel_id = 1 and pruefpos_id = 2"));
    };
    select(1, "PM-001");
    controls::ListBox* l = w->VorgabewerteListBox1;
    l->setListIndex(rowWith(l, 8, QStringLiteral("2")));
    ASSERT_GE(l->listIndex(), 0);
    ASSERT_TRUE(w->VorgabeEditField1->isEnabled());
    responder.shown.clear();
    w->VorgabePushButton1->click();
    EXPECT_EQ(boxes(),
              (std::vector<std::pair<QString, QString>>{
                  {u("Vorgabewerte"), u("Es wurde nichts geändert. Es gibt nichts zu speichern.")}}));
    EXPECT_EQ(zone(), QStringLiteral("-1|0"));
}

// The user types a nominal value on that step; meanwhile another desk sets
// the zone. This desk never touched the zone: its save stands, the zone stays.
TEST_P(OtherDeskValues, AStepWithoutAZoneKeepsTheZoneAnotherDeskGave) {
    select(1, "PM-001");
    controls::ListBox* l = w->VorgabewerteListBox1;
    l->setListIndex(rowWith(l, 8, QStringLiteral("2")));
    ASSERT_GE(l->listIndex(), 0);
    w->VorgabeEditField1->setText(QStringLiteral("0,006"));
    atOtherDesk([&] {
        EXPECT_TRUE(EditVorgabewerte(
            1, 2,
            {{.column = QStringLiteral("ezone"), .read = QVariant(), .typed = 1, .changed = std::nullopt}},
            u("PM-001"), u("Bohrung")));
    });
    responder.shown.clear();
    w->VorgabePushButton1->click();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(joined(QStringLiteral("select coalesce(ezone, -1), sollwert from vorgabewerte where"
                                    " artikel_id = 1 and pruefpos_id = 2")),
              QStringLiteral("1|600"));
}

// Another desk corrects the property's value "150" to "150.0" (a text); this
// desk, shown "150", types "160": its save would replace a value it was never
// shown, so it is refused in words.
TEST_P(OtherDeskValues, APropertyAnotherDeskRespeltIsNoLongerTheOneShown) {
    select(2, "PM-002");
    controls::ListBox* l = w->ListBoxprop1;
    const int r = rowWith(l, 1, u("Länge"));
    ASSERT_GE(r, 0);
    l->setCell(r, 2, u("160"));
    atOtherDesk([&] {
        EXPECT_TRUE(masterdata::saveMerkmalValues(2, u("PM-002"), {{1, u("Länge"), u("150"), u("150.0")}}));
    });
    responder.shown.clear();
    ASSERT_TRUE(w->pushsaveMerkmale->isEnabled());
    w->pushsaveMerkmale->click();
    EXPECT_EQ(boxes(),
              (std::vector<std::pair<QString, QString>>{
                  {u("Merkmale"), u("Das Merkmal Länge des Prüfmittels PM-002 wurde inzwischen an einem "
                                    "anderen Arbeitsplatz geändert. Die Änderungen wurden nicht "
                                    "gespeichert."
                                    " Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie Ihre "
                                    "Änderungen erneut vor.")}}));
    EXPECT_EQ(
        joined(QStringLiteral("select wert from artikelmerkmale where artikel_id = 2 and merkmal_id = 1")),
        QStringLiteral("150.0"));
}

// Another desk deletes gauge 2 and adds NEU-002 under the same id, as an
// older program that gives an id again does; its rows of characteristics,
// default values and costs keep the same keys. Each of the tabs' saves,
// pressed on PM-002 as shown, is refused and writes nothing onto NEU-002.
TEST_P(OtherDeskValues, ASaveOnAGaugeWhoseIdWentToAnotherGaugeWritesNothing) {
    exec(QStringLiteral("update kosten set kostenstelle_id = 2 where kosten_id = 3"));
    exec(QStringLiteral("insert into merkmale (merkmal_id, benennung1, art) values (3, 'Farbe', 0)"));
    exec(QStringLiteral("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status, wert)"
                        " values (2, 3, 0, 1, 'rot')"));
    // Catalogue 1 has gained step 4: "Aktualisieren" is offered.
    exec(QStringLiteral("insert into pruefkatalogpos (pruefkatalog_id, pruefpos_id, pos) values (1, 4, 20)"));
    const QString columns = QStringLiteral(
        "benennung1, benennung2, hersteller_id, kostenstelle_id, artikelart_id, pruefkatalog_id,"
        " status_id, intern, intervall, nextkal, betrag, waehrung, vorgang_id, datum_erstellt, mastergage");
    const auto replaceGauge = [&] {
        // NEU-002 carries what PM-002 carried but its ident.
        trvdb::Params values{2, u("NEU-002")};
        for (const QString& c : columns.split(','))
            values << [&]() -> QVariant {
                const QString v =
                    column(QStringLiteral("select %1 from artikel where artikel_id = 2").arg(c)).value(0);
                return v.isEmpty() ? QVariant() : QVariant(v);
            }();
        atOtherDesk([&] {
            exec(QStringLiteral("delete from artikel where artikel_id = 2"));
            exec(QStringLiteral("insert into artikel (artikel_id, ident_nr, %1) values (?, ?%2)")
                     .arg(columns, QStringLiteral(", ?").repeated(int(values.size()) - 2)),
                 values);
        });
    };
    const auto rowsOfGauge2 = [&] {
        return joined(QStringLiteral("select ident_nr, betrag from artikel where artikel_id = 2")) + "#" +
               joined(QStringLiteral("select merkmal_id, status, wert from artikelmerkmale"
                                     " where artikel_id = 2 order by merkmal_id, status")) +
               "#" +
               joined(QStringLiteral("select pruefpos_id, sollwert from vorgabewerte where artikel_id = 2"
                                     " order by pruefpos_id")) +
               "#" + joined(QStringLiteral("select betrag, status from kosten where kosten_id = 3"));
    };
    const auto propertyRow = [&](controls::ListBox* l, const char* name) {
        const int r = rowWith(l, 1, u(name));
        EXPECT_GE(r, 0) << name;
        return r;
    };
    const struct {
        const char* what;
        const char* title;
        std::function<void()> typeAndPress;
    } cases[] = {
        {"the fixed characteristics' Speichern", "Merkmale",
         [&] {
             w->ListBoxprop1->setCell(propertyRow(w->ListBoxprop1, "Länge"), 2, u("0-150 mm"));
             replaceGauge();
             w->pushsaveMerkmale->click();
         }},
        {"the variable characteristics' Speichern", "Merkmale",
         [&] {
             w->ListBoxprop2->setCell(propertyRow(w->ListBoxprop2, "Farbe"), 2, u("blau"));
             replaceGauge();
             w->PushSaveMerkmale1->click();
         }},
        {"the variable characteristics' Löschen", "Merkmale",
         [&] {
             w->ListBoxprop2->setListIndex(propertyRow(w->ListBoxprop2, "Farbe"));
             replaceGauge();
             w->PushButton6->click();
         }},
        {"the default values' Speichern", "Vorgabewerte",
         [&] {
             controls::ListBox* l = w->VorgabewerteListBox1;
             l->setListIndex(rowWith(l, 8, QStringLiteral("1")));
             ASSERT_GE(l->listIndex(), 0);
             w->VorgabeEditField1->setText(QStringLiteral("0,00900"));
             replaceGauge();
             w->VorgabePushButton1->click();
         }},
        {"the costs' Ändern", "Kosten",
         [&] {
             controls::waitForAllJobs(20000);
             const int r = rowWith(w->KostenListBox, 8, QStringLiteral("3"));
             ASSERT_GE(r, 0);
             w->KostenListBox->setListIndex(r);
             ASSERT_TRUE(w->PushButtonEditBetrag->isEnabled());
             w->EditFieldBetrag->setText(QStringLiteral("125.50"));
             replaceGauge();
             w->PushButtonEditBetrag->click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // PM-002 again under id 2, as before each case.
        exec(QStringLiteral("update artikel set ident_nr = 'PM-002' where artikel_id = 2"));
        select(2, "PM-002");
        const QString before = rowsOfGauge2();
        responder.shown.clear();
        c.typeAndPress();
        ASSERT_FALSE(responder.shown.empty());
        EXPECT_EQ(boxes().back(), (std::pair{u(c.title), deleted(u("Das Prüfmittel PM-002"))}))
            << shownTexts().join('|').toStdString();
        EXPECT_EQ(rowsOfGauge2(), QString(before).replace(u("PM-002"), u("NEU-002")));
    }

    // "Aktualisieren" on PM-002 as shown: no step is added to NEU-002.
    exec(QStringLiteral("update artikel set ident_nr = 'PM-002' where artikel_id = 2"));
    select(2, "PM-002");
    ASSERT_TRUE(w->VorgabePushButton11->isEnabled());
    const QString before = rowsOfGauge2();
    replaceGauge();
    responder.shown.clear();
    responder.queueAnswer(0);
    w->VorgabePushButton11->click();
    ASSERT_FALSE(responder.shown.empty());
    EXPECT_EQ(boxes().back(),
              (std::pair{u("Prüfpositionen aktualisieren"), deleted(u("Das Prüfmittel PM-002"))}));
    EXPECT_EQ(rowsOfGauge2(), QString(before).replace(u("PM-002"), u("NEU-002")));
}
