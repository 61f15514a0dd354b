// What the Edit tab tells as the user types and saves: a text cut at what
// its column holds, the interval typed, a copy that keeps its source's
// ident, and a gauge without a due date or a catalogue.
#include "GaugeTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

using gtest_gauges::kSaveQuestion;
using gtest_gauges::u;

namespace {

const char* const kCutNote = "„Benennung2“: Das Feld nimmt höchstens 65535 Zeichen auf; der Text wurde dort "
                             "abgeschnitten.";
const char* const kCutQuestion = "Möchten Sie die Änderungen wirklich sichern?\n\nDer Text im Feld "
                                 "„Benennung2“ wurde nach 65535 Zeichen abgeschnitten; gespeichert wird nur "
                                 "der gekürzte Text.";
const char* const kIntervalWords = "Bitte geben Sie das Kalibrierintervall als ganze Zahl von 0 bis 999 "
                                   "Monaten ein.";
const char* const kIntervalNote =
    "Die Änderungen des Kalibrierintervalls berücksichtigt die nächsten Prüfung.";

class EditTabWords : public gtest_gauges::EditTabDb {
  protected:
    // The field's text replaced as a user does it: all selected, typed over,
    // and the field left with Tab.
    static void typeOver(QLineEdit* field, const QString& text) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // A paste at the end of the field's text.
    static void pasteAtEnd(QLineEdit* field, const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    // A real click on "Speichern"; the boxes it showed, answered from `answers`
    // (then with their default button).
    QStringList clickSave(std::initializer_list<int> answers = {}) {
        controls::RecordingResponder boxes;
        for (int a : answers)
            boxes.queueAnswer(a);
        {
            controls::ScopedResponder scope(&boxes);
            EXPECT_TRUE(w->PushButtonAdd->isEnabled());
            QTest::mouseClick(w->PushButtonAdd, Qt::LeftButton);
            controls::waitForAllJobs(20000);
        }
        return boxes.texts();
    }
    QColor base(const QWidget* field) const { return field->palette().color(QPalette::Base); }
    const QColor plain = QPalette().color(QPalette::Base);
};
TARVELO_ON_ALL_BACKENDS(EditTabWords);

// A paste beyond what the column holds: the field keeps the words until the
// user acts on it, and the save says so before it writes; cancelled,
// nothing is written; answered OK, the cut text is stored knowingly.
TEST_P(EditTabWords, ATextCutAtTheColumnsLimitIsToldUntilSavedOrShortened) {
    selectGauge(2);
    ASSERT_TRUE(w->EditierenEditField3->isEnabled());
    typeOver(w->EditierenEditField3, QString());
    pasteAtEnd(w->EditierenEditField3, QString(schema::TextColumnChars + 10, QLatin1Char('b')));
    ASSERT_EQ(w->EditierenEditField3->text().size(), schema::TextColumnChars);
    EXPECT_EQ(w->EditierenCutNote->text(), u(kCutNote));
    EXPECT_NE(base(w->EditierenEditField3), plain);
    // Leaving the field, or a keystroke the full field does not take, keeps it.
    QTest::keyClick(w->EditierenEditField3, Qt::Key_Tab);
    QTest::keyClicks(w->EditierenEditField3, QStringLiteral("x"));
    EXPECT_EQ(w->EditierenCutNote->text(), u(kCutNote));

    EXPECT_EQ(clickSave({1}), QStringList{u(kCutQuestion)});
    EXPECT_EQ(gaugeRow(2, "coalesce(benennung2, '')"), QString());
    EXPECT_EQ(w->EditierenCutNote->text(), u(kCutNote)) << "a cancelled save keeps the words";

    EXPECT_EQ(clickSave(), QStringList{u(kCutQuestion)});
    EXPECT_EQ(gaugeRow(2, "benennung2"), QString(schema::TextColumnChars, QLatin1Char('b')));
    // The tab shows the gauge as stored: the cut is told no more.
    EXPECT_TRUE(w->EditierenCutNote->text().isEmpty());
    EXPECT_EQ(base(w->EditierenEditField3), plain);
}

// Both names cut at once: one note names them, whole in its place.
TEST_P(EditTabWords, TwoCutFieldsAreToldInOneWholeNote) {
    selectGauge(2);
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(w->EditierenEditField2), static_cast<QLineEdit*>(w->EditierenEditField3)}) {
        typeOver(field, QString());
        pasteAtEnd(field, QString(schema::TextColumnChars + 1, QLatin1Char('c')));
    }
    EXPECT_EQ(w->EditierenCutNote->text(), u("„Benennung1“, „Benennung2“: Die Felder nehmen höchstens 65535 "
                                             "Zeichen auf; die Texte wurden dort abgeschnitten."));
    const QLabel* label = w->EditierenCutNote;
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the note is cut at its foot";
}

TEST_P(EditTabWords, ACutTextShortenedByTheUserIsNoLongerTold) {
    selectGauge(2);
    typeOver(w->EditierenEditField2, QString());
    pasteAtEnd(w->EditierenEditField2, QString(schema::TextColumnChars + 1, QLatin1Char('n')));
    ASSERT_FALSE(w->EditierenCutNote->text().isEmpty());
    QTest::keyClick(w->EditierenEditField2, Qt::Key_Backspace);
    EXPECT_TRUE(w->EditierenCutNote->text().isEmpty());
    EXPECT_EQ(base(w->EditierenEditField2), plain);
    EXPECT_EQ(clickSave(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(2, "benennung1"), QString(schema::TextColumnChars - 1, QLatin1Char('n')));
}

// A stored text longer than the field (written by another program onto the
// file): marked from the moment it shows, whatever the user types; the save
// names what it loses, and a cancelled save keeps the stored text whole.
TEST_P(EditTabWords, AStoredTextLongerThanItsFieldIsToldAndNeverCutUnasked) {
    if (GetParam() != trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "a server's column holds no more";
    const QString stored = QString(65536, QLatin1Char('a')) + QString(4464, QLatin1Char('b'));
    const struct {
        const char* name;
        bool shortened; // one character taken off the field's end before the save
        const char* question;
    } rows[] = {
        {"left as shown", false,
         "Möchten Sie die Änderungen wirklich sichern?\n\nIm Feld „Benennung2“ sind 70000 Zeichen "
         "gespeichert; "
         "gesichert werden nur die ersten 65535, die letzten 4465 Zeichen gehen verloren."},
        {"shortened by one", true,
         "Möchten Sie die Änderungen wirklich sichern?\n\nIm Feld „Benennung2“ sind 70000 Zeichen "
         "gespeichert; "
         "gesichert werden nur die ersten 65534, die letzten 4466 Zeichen gehen verloren."},
    };
    const QString note =
        u("„Benennung2“: Gespeichert sind 70000 Zeichen, das Feld zeigt nur die ersten 65535. "
          "Beim Sichern geht der Rest verloren.");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(otherDesk().execute(
            QStringLiteral("update artikel set benennung1 = 'Alt', benennung2 = ? where artikel_id = 2"),
            {stored}));
        selectGauge(1); // a click on another gauge, then on this one: it shows as stored
        selectGauge(2);
        ASSERT_EQ(w->EditierenEditField3->text().size(), schema::TextColumnChars);
        EXPECT_EQ(w->EditierenCutNote->text(), note);
        EXPECT_NE(base(w->EditierenEditField3), plain);
        typeOver(w->EditierenEditField2, QStringLiteral("Neu"));
        if (row.shortened) {
            QTest::keyClick(w->EditierenEditField3, Qt::Key_End);
            QTest::keyClick(w->EditierenEditField3, Qt::Key_Backspace);
            EXPECT_EQ(w->EditierenCutNote->text(), note) << "a shorter field still lacks the stored end";
        }
        EXPECT_EQ(clickSave({1}), QStringList{u(row.question)});
        EXPECT_EQ(gaugeRow(2, "benennung1 || '|' || length(benennung2)"), QStringLiteral("Alt|70000"));

        EXPECT_EQ(clickSave(), QStringList{u(row.question)});
        const int kept = row.shortened ? 65534 : 65535;
        EXPECT_EQ(gaugeRow(2, "benennung1 || '|' || length(benennung2)"), QStringLiteral("Neu|%1").arg(kept));
        EXPECT_EQ(gaugeRow(2, "benennung2"), stored.left(kept));
        // The tab shows the gauge as stored: nothing is lacking now.
        EXPECT_TRUE(w->EditierenCutNote->text().isEmpty());
        EXPECT_EQ(base(w->EditierenEditField3), plain);
    }
}

// The interval field takes a typed number; a text it cannot take is told
// under the field at once, and the save refuses it before its question.
TEST_P(EditTabWords, TheIntervalFieldTakesATypedNumberAndTellsWhatItCannotTake) {
    selectGauge(1);
    typeOver(w->EditierenEditField8, QStringLiteral("36"));
    EXPECT_EQ(w->EditierenEditField8->text(), u("36"));
    EXPECT_EQ(w->StaticText22->text(), u(kIntervalNote));
    EXPECT_EQ(clickSave(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(1, "intervall"), u("36"));

    for (const char* typed : {"abc", "1000", "-3", "2,5", "1 2", ""}) {
        SCOPED_TRACE(typed);
        typeOver(w->EditierenEditField8, u(typed));
        EXPECT_EQ(w->EditierenEditField8->text(), u(typed));
        EXPECT_EQ(w->StaticText22->text(), u(kIntervalWords));
        EXPECT_EQ(clickSave(), QStringList{u(kIntervalWords)});
        EXPECT_EQ(gaugeRow(1, "intervall"), u("36"));
    }
    // Mended, the words go and the save stands; the arrows step from there
    // and stop at the range's ends.
    typeOver(w->EditierenEditField8, QStringLiteral("999"));
    EXPECT_EQ(w->StaticText22->text(), u(kIntervalNote));
    w->LittleArrows1->upButton()->click();
    EXPECT_EQ(w->EditierenEditField8->text(), u("999"));
    EXPECT_EQ(w->StaticText22->text(), u(kIntervalNote));
    w->LittleArrows1->downButton()->click();
    EXPECT_EQ(w->EditierenEditField8->text(), u("998"));
    EXPECT_EQ(clickSave(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(1, "intervall"), u("998"));
}

// An interval stored empty and shown so is no change of the user's: a save
// of another field stands without a word on it.
TEST_P(EditTabWords, AnIntervalStoredEmptyAndLeftSoIsNoRefusal) {
    elsewhere(QStringLiteral("update artikel set intervall = null where artikel_id = 2"));
    selectGauge(2);
    ASSERT_TRUE(w->EditierenEditField8->text().isEmpty());
    typeOver(w->EditierenEditField2, QStringLiteral("Neu benannt"));
    EXPECT_EQ(w->StaticText22->text(), u(kIntervalNote));
    EXPECT_EQ(clickSave(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(2, "benennung1"), u("Neu benannt"));
    EXPECT_EQ(gaugeRow(2, "coalesce(intervall, -1)"), u("-1"));
}

// A new gauge without a catalogue has interval 0 by rule: a typed number is
// not taken, and the field says why at once.
TEST_P(EditTabWords, ANewGaugeWithoutACatalogueSaysWhyItsIntervalStaysZero) {
    selectGauge(1);
    QTest::mouseClick(w->PushButtonModify, Qt::LeftButton);
    ASSERT_TRUE(w->PopupMenuPruefkatalog->text().isEmpty());
    typeOver(w->EditierenEditField8, QStringLiteral("36"));
    EXPECT_EQ(w->EditierenEditField8->text(), u("0"));
    EXPECT_EQ(w->StaticText22->text(), u("Ohne Prüfkatalog ist das Kalibrierintervall 0."));
    // With a catalogue the typed number stays.
    ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(u("Katalog Ä")));
    typeOver(w->EditierenEditField8, QStringLiteral("36"));
    EXPECT_EQ(w->EditierenEditField8->text(), u("36"));
    EXPECT_EQ(w->StaticText22->text(), u(kIntervalNote));
    // The entry given up, as a user does by choosing a gauge of the list.
    selectGauge(2);
    ASSERT_EQ(App.editbutton, 0);
}

// A copy that keeps its source's ident is refused before the save's
// question, as a missing ident is; nothing is written.
TEST_P(EditTabWords, ACopyKeepingItsSourcesIdentIsRefusedBeforeTheQuestion) {
    // No digits to count up: the copy is offered with its source's ident.
    struct Digits {
        int kept = App.pref_num1;
        ~Digits() { App.pref_num1 = kept; }
    } digits;
    App.pref_num1 = 0;
    selectGauge(1);
    {
        controls::RecordingResponder answers;
        controls::ScopedResponder scope(&answers);
        QTest::mouseClick(w->PushButtonDuplicate, Qt::LeftButton);
    }
    ASSERT_EQ(App.editbutton, 1);
    ASSERT_EQ(w->EditierenEditField1->text(), u("PM-001"));
    const int before = count("artikel");
    EXPECT_EQ(
        clickSave(),
        QStringList{
            u("Das Prüfmittel PM-001 ist bereits vorhanden. Bitte geben Sie eine andere Ident-Nr. ein.")});
    EXPECT_EQ(count("artikel"), before);
    // Another ident, and the copy is saved after the question.
    typeOver(w->EditierenEditField1, u("PM-001-K"));
    EXPECT_EQ(clickSave(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(count("artikel", u("ident_nr = ?"), {u("PM-001-K")}), 1);
}

// No due date is painted as none, never as overdue; and a gauge without a
// catalogue is not told that its catalogue is current.
TEST_P(EditTabWords, NoDueDateAndNoCatalogueAreShownAsNone) {
    elsewhere(u("update artikel set nextkal = '2020-01-01' where artikel_id = 3"));
    elsewhere(u("update artikel set nextkal = NULL, pruefkatalog_id = 0, intern = 1 where artikel_id = 2"));
    selectGauge(3);
    EXPECT_EQ(base(w->EditierenEditField9), QColor(255, 0, 0));
    selectGauge(2);
    EXPECT_TRUE(w->EditierenEditField9->text().isEmpty());
    EXPECT_EQ(base(w->EditierenEditField9), plain);
    ASSERT_TRUE(w->CheckBoxIntern->value());
    EXPECT_TRUE(w->StaticText45->text().isEmpty()) << w->StaticText45->text().toStdString();
    EXPECT_TRUE(w->StaticText40->text().isEmpty());
    EXPECT_FALSE(w->VorgabePushButton11->isEnabled());
    // A gauge with a catalogue is told its state.
    selectGauge(1);
    EXPECT_FALSE(w->StaticText45->text().isEmpty());
}

// A purchase price typed on the Edit tab is not saved there (it is the
// creation's cost entry): the save says where it is changed, in either
// language, whether it stores nothing else or other fields.
TEST_P(EditTabWords, ATypedPriceIsToldWhereItIsChanged) {
    const char* const priceDe = "Der Kaufpreis wird hier nicht gespeichert; Sie ändern ihn auf der Seite "
                                "„Kosten“ mit „Ändern“.";
    const char* const priceEn = "The purchase price is not saved here; it is changed on the \"Kosten\" tab "
                                "with \"Ändern\".";
    const struct {
        const char* name;
        int language;
        const char* benennung1; // typed too, when given
        QStringList told;
    } rows[] = {
        {"the price alone, German",
         0,
         nullptr,
         {u(kSaveQuestion), u(gtest_gauges::kNothingToSave) + u("\n\n") + u(priceDe)}},
        {"the price alone, English",
         1,
         nullptr,
         {u("Do you want to save changes?"),
          u("Nothing has been changed. There is nothing to save.\n\n") + u(priceEn)}},
        {"the price and a designation, German", 0, "Neu benannt", {u(kSaveQuestion), u(priceDe)}},
        {"a designation alone, English", 1, "Renamed", {u("Do you want to save changes?")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        App.sprachversion = r.language;
        selectGauge(2);
        const QString betrag = gaugeRow(2, "betrag");
        ASSERT_TRUE(w->EditFieldKosten->isEnabled());
        if (QByteArray(r.name).startsWith("the price")) typeOver(w->EditFieldKosten, u("987,65"));
        if (r.benennung1) typeOver(w->EditierenEditField2, u(r.benennung1));
        EXPECT_EQ(clickSave({0}), r.told);
        EXPECT_EQ(gaugeRow(2, "betrag"), betrag) << "the price stays the cost entry's";
        if (r.benennung1) {
            EXPECT_EQ(gaugeRow(2, "benennung1"), u(r.benennung1));
        }
    }
}

} // namespace
