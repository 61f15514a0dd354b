// Texts typed into the master-data windows are stored as typed or refused
// whole: a server cannot hold characters outside Windows-1252, and no
// back-end holds more than a text column's characters.
#include "MaintenanceTest.h"

#include "mainwindow/Window1.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <functional>

using namespace mdtest;

namespace {

class MasterDataTexts : public MaintenanceDb {
  protected:
    bool onServer() const { return kind == 1 || kind == 2; }
    // The window opened as the menu opens it, the tab shown.
    static WindowPref* open(int tab) {
        Window1::get()->_ExtrasVerwaltung_Action();
        auto* w = WindowPref::get();
        QApplication::setActiveWindow(w);
        w->TabPanel1->setValue(tab);
        return w;
    }
};

struct TypedText {
    const char* what;
    int tab;
    std::function<QWidget*(WindowPref*)> field;
    std::function<QAbstractButton*(WindowPref*)> add;
    QString typed;
    const char* caption;
    QString character; // the refused character on a server
    const char *table, *column;
};

// On a server the text is refused naming the field and the character, the
// field keeps it and nothing is written; the file keeps it as typed.
TEST_P(MasterDataTexts, CharactersOutsideTheServersCodePageAreRefusedWhole) {
    const QChar zwsp(0x200B);
    const TypedText cases[] = {
        {"user name", 0, [](WindowPref* w) { return w->EditField1User; },
         [](WindowPref* w) { return w->PushAddUser; }, u("Łódź"), "Name", u("Ł"), "user", "name1"},
        {"maker notes", 1, [](WindowPref* w) { return w->EditField2Hersteller; },
         [](WindowPref* w) { return w->PushAddHersteller; }, u("Halle 3 \xF0\x9F\x98\x80"), "Notizen",
         u("\xF0\x9F\x98\x80"), "hersteller", "notes"},
        {"cost centre", 2, [](WindowPref* w) { return w->EditField1KST; },
         [](WindowPref* w) { return w->PushAddKst; }, QStringLiteral("K") + zwsp + QStringLiteral("900"),
         "Kostenstelle", QString(zwsp), "kostenstelle", "benennung1"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        responder.shown.clear();
        auto* w = open(tc.tab);
        if (tc.tab == 1) {
            w->EditField1Hersteller->setFocus();
            QTest::keyClicks(w->EditField1Hersteller, QStringLiteral("Maker 3"));
        }
        const QString count = QStringLiteral("select count(*) from %1").arg(QLatin1String(tc.table));
        const int before = queryInt(count);
        // Pasted, as such characters mostly arrive.
        QApplication::clipboard()->setText(tc.typed);
        QWidget* field = tc.field(w);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        clickButton(tc.add(w));
        const QString text = field->property("plainText").isValid() ? field->property("plainText").toString()
                                                                    : field->property("text").toString();
        if (onServer()) {
            ASSERT_EQ(responder.shown.size(), 1u);
            const QString box = responder.shown.front().text;
            EXPECT_TRUE(box.contains(QLatin1String(tc.caption)) && box.contains(tc.character))
                << box.toStdString();
            EXPECT_EQ(text, tc.typed) << "the typed text stays for mending";
            EXPECT_EQ(queryInt(count), before);
        } else {
            EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
            EXPECT_EQ(
                queryInt(count + QStringLiteral(" where %1 = ?").arg(QLatin1String(tc.column)), {tc.typed}),
                1);
        }
        closeWindows();
    }
}

// A pasted text is kept whole by the field, and one longer than a text
// column is refused with the limit on every back-end instead of being cut.
TEST_P(MasterDataTexts, ALongerTextThanTheColumnIsRefusedWithItsLimit) {
    auto* w = open(0);
    const QString name(100000, QLatin1Char('n'));
    QApplication::clipboard()->setText(name);
    w->EditField1User->setFocus();
    QTest::keyClick(w->EditField1User, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(w->EditField1User->text().size(), 100000);
    clickButton(w->PushAddUser);
    ASSERT_EQ(responder.shown.size(), 1u);
    const QString box = responder.shown.front().text;
    EXPECT_TRUE(box.contains(QLatin1String("Name")) && box.contains(QLatin1String("100000")) &&
                box.contains(QString::number(schema::TextColumnChars)))
        << box.toStdString();
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from user where name1 like 'nnn%'")), 0);
    EXPECT_EQ(w->EditField1User->text(), name);

    // At the limit it is stored whole.
    responder.shown.clear();
    w->EditField1User->setText(name.left(schema::TextColumnChars));
    clickButton(w->PushAddUser);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").left(300).toStdString();
    EXPECT_EQ(queryInt(QStringLiteral("select length(name1) from user where name1 like 'nnn%'")),
              schema::TextColumnChars);
}

TARVELO_ON_ALL_BACKENDS(MasterDataTexts);

} // namespace
