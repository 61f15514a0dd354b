// The stored search sets, on every back-end.
#include "search/ops/CustomFind.h"

#include "app/Application.h"
#include "search/DialogCustomFind.h"
#include "support/AppDatabase.h"

namespace {
QString u(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// The functions under test take the set's name from the dialog and reset its fields, so each test
// needs a live dialog beside the database. Results are checked on both sides: rows() reads the
// table itself, listNames() what the dialog shows.
class CustomFind : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("cf"));
        // The key has to be set before the dialog is created, because the dialog lists the sets of
        // this installation when it opens.
        App.stationkey = QStringLiteral("S1");
        // A set of another installation, with the name this one will use.
        exec(QStringLiteral("insert into customfind (customfind_id, stationkey, benennung1, code, status_id,"
                            " due_id) values (5, 'S2', ?, '1100', 2, 0)"),
             {u("Prüf'set")});
        d = DialogCustomFind::get();
    }
    void TearDown() override {
        // get() creates the dialog if there is none, so exists() is asked first.
        if (DialogCustomFind::exists()) delete DialogCustomFind::get();
        AppDatabaseTest::TearDown();
    }
    // Gives one string per row, the cells joined by a bar. A null cell becomes a dash and an empty
    // text stays empty, so the two can be told apart. The condition is pasted into the statement
    // as it is, so it has to be valid SQL.
    QStringList rows(const QString& where) {
        trvdb::Cursor c = conn->query(
            QStringLiteral(
                "select customfind_id, stationkey, benennung1, code, code10, code11, code20, code21,"
                " code30, code31, code40, code41, status_id, due_id from customfind where ") +
            where + QStringLiteral(" order by customfind_id"));
        EXPECT_FALSE(c.isNil());
        QStringList out;
        // The check above does not end the function, so the loop tests for a nil cursor again and
        // an unusable query gives an empty list.
        for (; !c.isNil() && !c.eof(); c.moveNext()) {
            QStringList cells;
            // Cursor columns count from 1, and 14 is the number of columns selected; both have to
            // change together.
            for (int k = 1; k <= 14; ++k)
                cells << (c.isNull(k) ? QStringLiteral("-") : c.text(k));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList listNames() const {
        QStringList out;
        for (int r = 0; r < d->ListBox1->listCount(); ++r)
            out << d->ListBox1->cell(r, 0);
        return out;
    }
    // The name travels through the dialog's entry field, as DCFAddCustomFindItems is handed just
    // the due value.
    bool create(const QString& name, int due = 0) {
        d->EditField5->setText(name);
        return DCFAddCustomFindItems(due);
    }

    DialogCustomFind* d = nullptr;
};
TARVELO_ON_ALL_BACKENDS(CustomFind);

TEST_P(CustomFind, CreateCountAndListByInstallation) {
    EXPECT_EQ(DCFCountCustomFindItems(), 0);
    // The id counts on over every installation; the name is free in this one.
    EXPECT_TRUE(create(u("Prüf'set")));
    EXPECT_TRUE(create(u("Größe 100%"), 2));
    // A new set starts with pattern 1000, code 00 on each line, null texts and state 1. The id 6
    // follows the 5 of the other installation.
    EXPECT_EQ(rows("stationkey = 'S1'"), (QStringList{u("6|S1|Prüf'set|1000|00|-|00|-|00|-|00|-|1|0"),
                                                      u("7|S1|Größe 100%|1000|00|-|00|-|00|-|00|-|1|2")}));
    EXPECT_EQ(DCFCountCustomFindItems(), 2);
    EXPECT_EQ(listNames(), (QStringList{u("Prüf'set"), u("Größe 100%")}));
    // The row is looked up by name, so the cell checks do not depend on the list order.
    const int row = listNames().indexOf(u("Größe 100%"));
    EXPECT_EQ(d->ListBox1->cell(row, 1), "1000");
    EXPECT_EQ(d->ListBox1->cell(row, 3), "");
    EXPECT_EQ(d->ListBox1->cell(row, 10), "1");
    EXPECT_EQ(d->ListBox1->cell(row, 11), "7");
    EXPECT_EQ(d->ListBox1->cell(row, 12), "2");
    EXPECT_FALSE(d->PopupMenu1->isEnabled());
    EXPECT_FALSE(d->EditField1->isEnabled());
    EXPECT_FALSE(d->PushButton2->isEnabled());
    EXPECT_TRUE(d->PushButton3->isEnabled());
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(CustomFind, ANameInUseIsRefusedInEitherLanguage) {
    ASSERT_TRUE(create(u("Prüf'set")));
    const struct {
        int language;
        const char* title;
        const char* text;
    } cases[] = {
        {0, "Benutzerdefinierte Suche", "Set Prüf'set bereits vorhanden."},
        {1, "Custom findset", "Set Prüf'set already exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        responder.shown.clear();
        App.sprachversion = c.language;
        d->EditField2->setText("x");
        d->EditField2->setEnabled(true);
        d->CheckBox2->setValue(true);
        d->PopupMenu6->setListIndex(2);
        EXPECT_FALSE(create(u("Prüf'set")));
        // Stops the test here if no box was shown, since the next lines read the first one.
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(responder.shown[0].title, u(c.title));
        EXPECT_EQ(responder.shown[0].text, u(c.text));
        EXPECT_EQ(rows("stationkey = 'S1'").size(), 1);
        // The dialog is reset as after a new set.
        EXPECT_TRUE(d->EditField5->text().isEmpty());
        EXPECT_TRUE(d->EditField2->text().isEmpty());
        EXPECT_FALSE(d->EditField2->isEnabled());
        EXPECT_FALSE(d->CheckBox2->value());
        EXPECT_EQ(d->PopupMenu6->listIndex(), 0);
    }
}

TEST_P(CustomFind, SaveAndDeleteTouchOnlyThisInstallation) {
    ASSERT_TRUE(create(u("Prüf'set")));
    EXPECT_TRUE(
        DCFAddFindItems("1101", "02", u("O'Brien"), "13", u("Größe %"), "00", "", "53", u("ß"), "3", 6, 2));
    EXPECT_EQ(rows("customfind_id = 6"),
              QStringList{u("6|S1|Prüf'set|1101|02|O'Brien|13|Größe %|00||53|ß|3|2")});
    // The set of the other installation stays as it is.
    DCFAddFindItems("1111", "11", "a", "11", "b", "11", "c", "11", "d", "4", 5, 1);
    EXPECT_EQ(rows("customfind_id = 5"), QStringList{u("5|S2|Prüf'set|1100|-|-|-|-|-|-|-|-|2|0")});
    d->EditField5->setText("x");
    d->CheckBox3->setValue(true);
    d->PushButton5->setEnabled(true);
    // Id 5 belongs to S2: the call reports success and resets the dialog, yet both rows are still
    // there.
    EXPECT_TRUE(DCFDeleteCustomFindItems(5));
    EXPECT_EQ(rows("1 = 1").size(), 2);
    EXPECT_TRUE(d->EditField5->text().isEmpty());
    EXPECT_FALSE(d->CheckBox3->value());
    EXPECT_FALSE(d->PushButton5->isEnabled());
    EXPECT_TRUE(DCFDeleteCustomFindItems(6));
    EXPECT_EQ(rows("1 = 1").size(), 1);
    EXPECT_TRUE(listNames().isEmpty());
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(CustomFind, StatusPopupInIdOrderWithTags) {
    DCFLoadStatusPopup();
    // The same states are read straight from the table as the reference for the popup's order,
    // texts and tags.
    trvdb::Cursor c =
        conn->query(QStringLiteral("select status_id, benennung1 from status order by status_id"));
    int row = 0;
    for (; !c.eof(); c.moveNext(), ++row) {
        EXPECT_EQ(d->PopupMenu9->list(row), c.text(2));
        // The tag carries the state's id, so a popup row number need not match it.
        EXPECT_EQ(d->PopupMenu9->rowTag(row).toInt(), c.integer(1));
        EXPECT_EQ(DCFReadStatusPopup(c.text(2)), c.integer(1));
    }
    EXPECT_EQ(d->PopupMenu9->listCount(), row);
    // With an empty table the loop would check nothing; this makes sure it ran.
    EXPECT_GE(row, 8);
    EXPECT_EQ(d->PopupMenu9->listIndex(), -1);
    // 0 is the answer for an empty name as well as for an unknown one.
    EXPECT_EQ(DCFReadStatusPopup(QString()), 0);
    EXPECT_EQ(DCFReadStatusPopup(u("Gibt's nicht")), 0);
}

TEST_P(CustomFind, AFailedQueryCreatesNothingAndKeepsTheEntries) {
    exec(QStringLiteral("alter table customfind rename to customfind_alt"));
    d->EditField5->setText(u("Neu"));
    EXPECT_FALSE(DCFAddCustomFindItems(0));
    // Unlike a refused name, a failed query leaves the entry in place.
    EXPECT_EQ(d->EditField5->text(), u("Neu"));
    // A failed count also gives 0; the message box is what sets it apart from having no sets.
    EXPECT_EQ(DCFCountCustomFindItems(), 0);
    DCFLoadCustomFindListbox();
    ASSERT_EQ(responder.shown.size(), 3u);
    for (const auto& box : responder.shown)
        EXPECT_EQ(box.title, "Error NIL Cursor");
    EXPECT_EQ(shownTexts(), (QStringList{"Error DCFAddCustomFindItems: Nil cursor",
                                         "Error DCFCountCustomFindItems: Nil cursor",
                                         "Error DCFLoadCustomFindItems: Nil cursor"}));
}
