// A new user's road: a calibration step made in "Erweiterte Optionen", a
// catalogue with steps, hints and references made in "Prüfkataloge
// verwalten", a new gauge given the catalogue on the Edit tab, and a later
// change of a step's hint reaching the gauge's default values.
#include "GaugeTestSupport.h"

#include "masterdata/WindowKataloge.h"
#include "masterdata/WindowPref1.h"

#include <QCoreApplication>

using gtest_gauges::GaugeDb;
using gtest_gauges::u;

namespace {

class CatalogueRoad : public GaugeDb {
  protected:
    void TearDown() override {
        WindowKataloge::get()->close();
        WindowPref1::get()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GaugeDb::TearDown();
    }
};
TARVELO_ON_ALL_BACKENDS(CatalogueRoad);

TEST_P(CatalogueRoad, ANewGaugeTakesItsDefaultValuesFromTheNewCatalogue) {
    WindowPref1* options = WindowPref1::get();
    options->TestposEditField1->setText(u("Gewinde prüfen"));
    options->PushAddTestpos->click(); // kind "-"
    WindowKataloge::get()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    App.testintern = 1;
    showWindowKataloge();
    WindowKataloge* k = WindowKataloge::get();
    k->EditField1Katalogname->setText(u("Gewindelehren"));
    k->EditField1KatalogNotes->setText(u("für Lehren"));
    k->PushAddKatalog->click();
    const int katalog = App.newmaxkatalog;
    for (int r = 0; r < k->ListBoxKatalog->listCount(); ++r)
        if (k->ListBoxKatalog->cell(r, 1) == u("Gewindelehren")) k->ListBoxKatalog->setListIndex(r);
    ASSERT_EQ(k->pruefkatalog_id, katalog);
    ASSERT_TRUE(k->PushAddKatalogpos->isEnabled());
    ASSERT_TRUE(k->PopupMenuPruefPos->setText(u("Gewinde prüfen")));
    k->EditFieldref->setText(QStringLiteral("GL-"));
    k->PushAddKatalogpos->click();
    ASSERT_TRUE(k->PopupMenuPruefPos->setText(u("Sichtprüfung")));
    k->PushAddKatalogpos->click();
    // A hint is given to the first step afterwards.
    k->ListBoxKatalogpos->setListIndex(0); // name order: Gewinde prüfen
    k->EditFieldHints->setText(u("Gut- und Ausschussseite"));
    k->PushEditKatalogpos->click();
    EXPECT_EQ(rows("select pos, mark, hinweistext, pmtypref from pruefkatalogpos where pruefkatalog_id = ?"
                   " order by pos",
                   {katalog}),
              (QStringList{u("1|-|Gut- und Ausschussseite|GL-"), u("2|X||")}))
        << "the reference typed belongs to its own step only";
    k->PushButton7->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(responder.shown.empty()) << shownTexts().join("; ").toStdString();

    // The Edit tab offers the catalogue at once.
    fillTab(u("GL-1"), u("M2"), u("Dreherei"), u("Lehrring"), u("Gewindelehren"), true);
    App.editbutton = 2;
    w->PushButtonAdd_Action();
    const QString gauge = column("select artikel_id from artikel where ident_nr = 'GL-1'").value(0);
    ASSERT_FALSE(gauge.isEmpty()) << shownTexts().join("; ").toStdString();
    EXPECT_EQ(
        rows("select artikel.pruefkatalog_id, vorgabewerte.pruefkatalog_id, hinweistext from artikel,"
             " vorgabewerte where artikel.artikel_id = ? and vorgabewerte.artikel_id = artikel.artikel_id"
             " order by hinweistext",
             {gauge.toInt()}),
        (QStringList{QStringLiteral("%1|%1|").arg(katalog),
                     QStringLiteral("%1|%1|Gut- und Ausschussseite").arg(katalog)}));

    // A later change of the step reaches the gauge's default values.
    showWindowKataloge();
    k = WindowKataloge::get();
    for (int r = 0; r < k->ListBoxKatalog->listCount(); ++r)
        if (k->ListBoxKatalog->cell(r, 1) == u("Gewindelehren")) k->ListBoxKatalog->setListIndex(r);
    EXPECT_FALSE(k->PushDeleteKatalog->isEnabled()) << "a gauge uses it now";
    k->ListBoxKatalogpos->setListIndex(0);
    k->EditFieldHints->setText(u("nur Gutseite"));
    k->EditFieldref->setText(QStringLiteral("GL-2"));
    k->PushEditKatalogpos->click();
    EXPECT_EQ(
        rows("select hinweistext, pmtypref from vorgabewerte where artikel_id = ? and pruefkatalog_id = ?"
             " order by hinweistext",
             {gauge.toInt(), katalog}),
        (QStringList{u("|"), u("nur Gutseite|GL-2")}));
}

} // namespace
