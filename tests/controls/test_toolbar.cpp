/*
 * Checks the toolbar from its item table through to its painted pixels. Each test that needs a bar
 * builds its own, so items switched on in one test do not carry over to the next, and expectations
 * rest on the first states listed in the table of the first test. Clicks are followed from the
 * widget of an item through its action to the signal of the bar, while pictures are checked both
 * at their source and on the buttons. Widgets are created throughout, so a QApplication must exist
 * before these tests run.
 */
#include "Screenshots.h"
#include "controls/Pictures.h"
#include "controls/Toolbar1.h"

#include <QApplication>
#include <QHelpEvent>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

using controls::Toolbar1;
using controls::ToolItem;

TEST(Toolbar1, ItemsNamesCaptionsTipsIconsAndFirstStates) {
    struct Row {
        const char* name;
        bool separator;
        const char* caption;
        const char* helpTag;
        bool enabled;
    };
    const Row rows[] = {
        {"TBUp", false, "Oben", "", true},
        {"TBDown", false, "Unten", "", true},
        {"ToolItem6", true, "Untitled", "", true},
        {"TBCheckout", false, "Ausgabe", "Prüfmittelausgabe", false},
        {"TBLock", false, "Sperren", "Sperrung/Entsperrung", false},
        {"TBChange", false, "KS-Wechsel", "Kostenstellenwechsel", false},
        {"TBExtern", false, "Extern", "Externe prüfen/reparieren", false},
        {"TBAuslagern", false, "Auslagern", "Prüfmittel auslagern", false},
        {"ToolItem3", true, "Untitled", "", true},
        {"TBOptions", false, "Optionen", "Benutzer, Kostenstellen, etc. verwalten", true},
        {"TBLists", false, "Listen", "Listendruck", true},
        {"ToolItem2", true, "Untitled", "", true},
        {"TBHelp", false, "Hilfe", "", true},
    };
    Toolbar1 tb;
    const QList<ToolItem*> items = tb.items();
    // The loop below indexes both lists up to 12, so a wrong size has to stop the test here.
    // Separators take a place too: 10 buttons and 3 separators make 13.
    ASSERT_EQ(items.size(), 13);
    ASSERT_EQ(tb.actions().size(), 13);
    // Must stay in the same order as rows, since one index walks both arrays and the item list.
    const ToolItem* fields[] = {tb.TBUp,     tb.TBDown,    tb.ToolItem6,   tb.TBCheckout, tb.TBLock,
                                tb.TBChange, tb.TBExtern,  tb.TBAuslagern, tb.ToolItem3,  tb.TBOptions,
                                tb.TBLists,  tb.ToolItem2, tb.TBHelp};
    int enabledButtons = 0;
    for (int i = 0; i < 13; ++i) {
        const Row& r = rows[i];
        const ToolItem* item = items[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(item, fields[i]) << "each item lives in the field of its name";
        EXPECT_EQ(tb.actions()[i], item) << "shown in table order";
        EXPECT_EQ(item->name(), r.name);
        EXPECT_EQ(item->kind(), r.separator ? ToolItem::Kind::Separator : ToolItem::Kind::Button);
        EXPECT_EQ(item->caption(), QString::fromUtf8(r.caption));
        EXPECT_EQ(item->helpTag(), QString::fromUtf8(r.helpTag));
        EXPECT_EQ(item->isEnabled(), r.enabled);
        EXPECT_EQ(item->icon().isNull(), r.separator) << "every button has its picture";
        // Separators count as enabled in the table, so they are left out here; Up, Down, Options,
        // Lists and Help remain, which gives 5.
        if (!r.separator && r.enabled) ++enabledButtons;
    }
    EXPECT_EQ(enabledButtons, 5);
}

TEST(Toolbar1, ReportsClicksOfEnabledButtonsOnly) {
    Toolbar1 tb;
    tb.show();
    QSignalSpy clicks(&tb, &Toolbar1::action);
    QStringList names;
    QObject::connect(&tb, &Toolbar1::action, [&](ToolItem* item) { names << item->name(); });
    // Clicks disabled buttons and separators as well, so the list of names also proves that these
    // stay silent.
    for (ToolItem* item : tb.items()) {
        QWidget* w = tb.widgetForAction(item);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    EXPECT_EQ(names, (QStringList{"TBUp", "TBDown", "TBOptions", "TBLists", "TBHelp"}));
    // Outside code switches a transaction button on; then its click is reported.
    tb.TBCheckout->setEnabled(true);
    QTest::mouseClick(tb.widgetForAction(tb.TBCheckout), Qt::LeftButton);
    EXPECT_EQ(names.last(), "TBCheckout");
    // Triggers the action directly, without a widget; a report would append a new last name.
    tb.ToolItem6->trigger();
    EXPECT_EQ(names.last(), "TBCheckout") << "separators never report";
}

TEST(Toolbar1, AMissingPictureLeavesAWorkingButtonWithoutIcon) {
    // Replaces the picture source for one file only, so a button beside it shows that the other
    // pictures still load.
    Toolbar1 tb(nullptr, [](const QString& file) {
        return file == "LOCK.pict" ? QPixmap() : controls::picture(file);
    });
    EXPECT_TRUE(tb.TBLock->icon().isNull());
    EXPECT_FALSE(tb.TBChange->icon().isNull());
    tb.TBLock->setEnabled(true);
    QSignalSpy clicks(&tb, &Toolbar1::action);
    tb.TBLock->trigger();
    EXPECT_EQ(clicks.count(), 1);
    // The real source also answers an unknown name with a null pixmap, the same result the
    // substitute gives for the lock.
    EXPECT_TRUE(controls::picture("no-such-picture.pct").isNull());
}

TEST(Toolbar1, PicturesAreMadeOnceAndKept) {
    const QPixmap a = controls::picture("options.pct");
    const QPixmap b = controls::picture("options.pct");
    EXPECT_FALSE(a.isNull());
    // Copies of one pixmap share a cache key, while a pixmap built anew gets another even if its
    // pixels match.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
}

TEST(Toolbar1, OnlyItemsWithAHelpTagShowATip) {
    Toolbar1 tb;
    tb.show();
    QApplication::processEvents();
    // One item without a tag and one with. Qt falls back to the action's text when no tip is set,
    // so the first could otherwise show its caption.
    for (ToolItem* item : {tb.TBUp, tb.TBOptions}) {
        QWidget* w = tb.widgetForAction(item);
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QToolTip::hideText();
        QApplication::sendEvent(w, &tip);
        // No visible tip is read as an empty text, which equals the empty tag of TBUp.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), item->helpTag())
            << item->name().toStdString();
    }
    EXPECT_EQ(tb.TBOptions->toolTip(), "Benutzer, Kostenstellen, etc. verwalten");
}

// The picture a user sees: every button fits the bar (none pushed into the
// overflow), under its caption, with its picture drawn, enabled as set.
TEST(Toolbar1, PictureShowsEveryButtonWithCaptionAndPicture) {
    Toolbar1 tb;
    tb.TBCheckout->setEnabled(true);
    tb.TBLock->setEnabled(true);
    // A narrower bar would hide buttons that do not fit, and the visibility check below would
    // fail.
    tb.resize(tb.sizeHint());
    tb.show();
    QApplication::processEvents();
    // Button geometry is compared with image pixels directly, which takes a device pixel ratio of
    // 1.
    const QImage img = tb.grab().toImage();
    ctltest::saveShot(img, "toolbar.png");
    for (ToolItem* item : tb.items()) {
        // Qt gives a separator a widget that is no QToolButton, so the cast below would yield null
        // for it.
        if (item->kind() != ToolItem::Kind::Button) continue;
        SCOPED_TRACE(item->name().toStdString());
        auto* b = qobject_cast<QToolButton*>(tb.widgetForAction(item));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(img.rect().contains(b->geometry()));
        EXPECT_EQ(b->text(), item->caption());
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_EQ(b->isEnabled(), item->isEnabled());
        // The picture's zone above the caption holds more than the background.
        const QRect zone =
            QRect(b->geometry().center().x() - 12, b->geometry().top() + 4, 24, 24) & img.rect();
        QSet<QRgb> colours;
        // The bottom and right of a QRect are inclusive: a button with its top at 2 gives rows 6
        // to 29, 24 in all. An empty zone leaves no colours and fails the check.
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                colours.insert(img.pixel(x, y));
        EXPECT_GT(colours.size(), 3);
    }
    EXPECT_TRUE(tb.TBCheckout->isEnabled());
    EXPECT_FALSE(tb.TBChange->isEnabled());
}
