// Review tries of the Standard-values and Properties tabs: a column the
// stored row holds as NULL, and a value another desk gave another spelling.
#include "GaugeTestSupport.h"

#include "gauges/ops/GaugeRecords.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/GaugeList.h"
#include "masterdata/ops/Merkmale.h"

#include <QApplication>

using gtest_gauges::GaugeDb;
using gtest_gauges::u;

namespace {

class ReviewValues : public GaugeDb {
  protected:
    void SetUp() override {
        GaugeDb::SetUp();
        App.connected = 0;
        exec(QStringLiteral("delete from artikelmerkmale where artikel_id = 2"));
        exec(QStringLiteral("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status, wert) values"
                            " (2, 1, 1, 0, '150'), (2, 2, 2, 0, 'Stahl')"));
        LoadEinheitenPopup();
        w->CheckBoxIntern->setValue(true);
    }
    void select(int g, const char* ident) {
        controls::ListBox* list = w->ListeListBox1;
        list->setListIndex(-1);
        const int r = rowWith(list, gaugelist::Id, QString::number(g));
        ASSERT_GE(r, 0) << ident;
        list->setListIndex(r);
        ASSERT_EQ(App.index, g);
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
    std::vector<std::pair<QString, QString>> boxes() const {
        std::vector<std::pair<QString, QString>> b;
        for (const auto& r : responder.shown)
            b.emplace_back(r.title, r.text);
        return b;
    }
};
TARVELO_ON_ALL_BACKENDS(ReviewValues);

} // namespace

// Gauge 1's step 2 holds no uncertainty zone (NULL, as every step the
// catalogue's alignment adds). The tab shows it as the popup's first entry;
// the user changes nothing there.
TEST_P(ReviewValues, AStepWithoutAZoneSavedUnchangedWritesNothing) {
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
TEST_P(ReviewValues, AStepWithoutAZoneKeepsTheZoneAnotherDeskGave) {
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
TEST_P(ReviewValues, APropertyAnotherDeskRespeltIsNoLongerTheOneShown) {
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
                                    "gespeichert.")}}));
    EXPECT_EQ(
        joined(QStringLiteral("select wert from artikelmerkmale where artikel_id = 2 and merkmal_id = 1")),
        QStringLiteral("150.0"));
}
