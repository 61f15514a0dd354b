// Review tries of the master-data windows' "Ändern": another spelling of a
// number another desk stored, the file left free on every road that writes
// nothing, a second click after a save, and a NULL column.
#include "MaintenanceTest.h"

#include <QApplication>

using namespace mdtest;

namespace {

class ReviewMasterData : public MaintenanceDb {
  protected:
    QString stored(const QString& sql) { return queryText(sql); }
    // A write on a connection of its own, as the other program or another
    // desk makes it: it goes in only when no group holds the file.
    void otherDeskWrites(const char* what) {
        EXPECT_TRUE(otherDesk().execute(
            QStringLiteral("update hersteller set benennung1 = benennung1 where hersteller_id = 7")))
            << what;
    }
    static void click(controls::PushButton* b) {
        ASSERT_TRUE(b->isEnabled());
        clickButton(b);
    }
};
TARVELO_ON_ALL_BACKENDS(ReviewMasterData);

} // namespace

// Cost centre 2 is named "150"; this desk is shown that and types "151".
// Meanwhile another desk corrects the name to "0150". The name this desk
// writes is no longer the one it was shown: refused in words, the other
// desk's name stands.
TEST_P(ReviewMasterData, ANameAnotherDeskGaveAnotherSpellingOfTheNumberIsNotWrittenOver) {
    exec(QStringLiteral("update kostenstelle set benennung1 = '150' where kostenstelle_id = 2"));
    closeWindows();
    WindowPref* w = WindowPref::get();
    choose(w->KSTListBox1, 2);
    ASSERT_EQ(w->EditField1KST->text(), QStringLiteral("150"));
    w->EditField1KST->setText(QStringLiteral("151"));
    ASSERT_TRUE(otherDesk().execute(
        QStringLiteral("update kostenstelle set benennung1 = '0150' where kostenstelle_id = 2")));
    responder.shown.clear();
    click(w->PushEditKst);
    EXPECT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Stop, u("Kostenstellendaten ändern"),
                                          u("Die Kostenstelle 150 wurde inzwischen an einem anderen "
                                            "Arbeitsplatz geändert. Die Änderungen wurden nicht gespeichert."
                                            " Angezeigt wird jetzt der gespeicherte Stand; bitte nehmen Sie "
                                            "Ihre Änderungen erneut vor.")}}));
    EXPECT_EQ(stored(QStringLiteral("select benennung1 from kostenstelle where kostenstelle_id = 2")),
              QStringLiteral("0150"));
}

// Every end of a manufacturer's "Ändern" leaves the file free for the
// other program, and the window then shows the row as it stands.
TEST_P(ReviewMasterData, EveryRoadThatWritesNothingLeavesTheFileFree) {
    WindowPref* w = WindowPref::get();
    const auto notes = [&] {
        return stored(
            QStringLiteral("select coalesce(notes, '<null>') from hersteller where hersteller_id = 9"));
    };

    // Nothing changed.
    choose(w->HerstellerListBox1, 9);
    responder.shown.clear();
    click(w->PushEditHersteller);
    EXPECT_EQ(boxes(), (std::vector<Box>{{controls::DialogKind::Note, u("Herstellerdaten ändern"),
                                          u("Es wurde nichts geändert. Es gibt nichts zu speichern.")}}));
    otherDeskWrites("after nothing to save");

    // The value this desk types, stored by another desk already.
    choose(w->HerstellerListBox1, 9);
    w->EditField2Hersteller->setText(u("Gleich"));
    ASSERT_TRUE(otherDesk().execute(
        QStringLiteral("update hersteller set notes = 'Gleich' where hersteller_id = 9")));
    responder.shown.clear();
    click(w->PushEditHersteller);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    otherDeskWrites("after the same value");

    // Changed meanwhile: refused.
    choose(w->HerstellerListBox1, 9);
    w->EditField2Hersteller->setText(u("von hier"));
    ASSERT_TRUE(otherDesk().execute(
        QStringLiteral("update hersteller set notes = 'von dort' where hersteller_id = 9")));
    responder.shown.clear();
    click(w->PushEditHersteller);
    EXPECT_EQ(boxes().size(), 1u) << shownTexts().join('|').toStdString();
    otherDeskWrites("after a refusal");
    EXPECT_EQ(notes(), u("von dort"));

    // A second click after a save that stood: the fields are empty, no row
    // the user can see is written.
    choose(w->HerstellerListBox1, 9);
    w->EditField2Hersteller->setText(u("Zweimal"));
    responder.shown.clear();
    click(w->PushEditHersteller);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(notes(), u("Zweimal"));
    responder.shown.clear();
    if (w->PushEditHersteller->isEnabled()) clickButton(w->PushEditHersteller);
    EXPECT_EQ(notes(), u("Zweimal")) << shownTexts().join('|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("select benennung1 from hersteller where hersteller_id = 9")),
              u("Größ AG"));
    otherDeskWrites("after a second click");

    // Deleted meanwhile: refused.
    choose(w->HerstellerListBox1, 9);
    w->EditField2Hersteller->setText(u("weg"));
    ASSERT_TRUE(otherDesk().execute(QStringLiteral("delete from hersteller where hersteller_id = 9")));
    responder.shown.clear();
    click(w->PushEditHersteller);
    EXPECT_EQ(boxes().size(), 1u) << shownTexts().join('|').toStdString();
    otherDeskWrites("after a deleted row");
    EXPECT_EQ(w->EditField2Hersteller->text(), QString());
}

// A manufacturer without notes (NULL, shown empty): a new name leaves the
// notes NULL.
TEST_P(ReviewMasterData, ANullColumnShownEmptyIsNotWritten) {
    WindowPref* w = WindowPref::get();
    choose(w->HerstellerListBox1, 3);
    w->EditField1Hersteller->setText(u("M1 neu"));
    responder.shown.clear();
    click(w->PushEditHersteller);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("select benennung1 from hersteller where hersteller_id = 3")),
              u("M1 neu"));
    EXPECT_EQ(
        stored(QStringLiteral("select coalesce(notes, '<null>') from hersteller where hersteller_id = 3")),
        u("<null>"));
}
