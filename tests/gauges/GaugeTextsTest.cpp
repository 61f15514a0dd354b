// Texts of the Edit tab that a back-end cannot hold as typed.
#include "GaugeTestSupport.h"

#include "db/Encoding.h"
#include "mainwindow/GaugeEditTab.h"

#include <QSignalSpy>

using gtest_gauges::GaugeDb;
using gtest_gauges::u;

// Checks what becomes of texts typed on the Edit tab that the database cannot take unchanged:
// characters outside the code page, texts longer than the column, and idents that differ only in
// case or blanks. The first test calls the character check alone; the others run once per back-end
// through the whole add. Those fill the tab with fillTab, set App.editbutton to 2 and call AddPM
// directly, then compare its result with the boxes in responder.shown and the rows in artikel. The
// responder's list is emptied before an add whose boxes are counted, since it keeps growing
// otherwise.
TEST(Cp1252, FirstCharacterOutsideTheCodePage) {
    // An expected 0 means that the whole text fits, as for € and ‰, which lie beyond Latin-1 but
    // inside the code page. The last literal is split because "\x1ab" would be read as one longer
    // hex escape.
    const struct {
        const char* text;
        char32_t expected;
    } cases[] = {{"P-ÄÖÜß€‰", 0},
                 {"", 0},
                 {"EMO-😀", U'😀'},
                 {"R 10 Ω", U'Ω'},
                 {"量規", U'量'},
                 {"a\x1a"
                  "b",
                  0}};
    for (const auto& c : cases)
        EXPECT_EQ(trvdb::firstNotInCp1252(u(c.text)), c.expected) << c.text;
}

class GaugeTexts : public GaugeDb {};
TARVELO_ON_ALL_BACKENDS(GaugeTexts);

TEST_P(GaugeTexts, TextsTheServerCannotHoldAreRefusedBeforeAnyWrite) {
    const bool server = kind != 0;
    const int before = count("artikel");
    const struct {
        const char* ident;
        const char* notes;
        const char* de;
    } cases[] = {
        {"EMO-😀", "", "Das Feld „Ident-Nr.“ enthält das Zeichen „😀“ (U+1F600)"},
        {"R-1", "10 Ω", "Das Feld „Notizen“ enthält das Zeichen „Ω“ (U+03A9)"},
    };
    // Counts the adds that stood, so one final check serves both kinds: before + 2 where kind is
    // 0, before + 0 on a server.
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ident);
        responder.shown.clear();
        fillTab(u(c.ident), u("M2"), u("Dreherei"), u("Messschieber"), QString(), true);
        // fillTab leaves the notes alone, so they are set in each round, to empty as well.
        w->EditierenEditField4->setText(u(c.notes));
        App.editbutton = 2;
        EXPECT_EQ(AddPM(), !server);
        if (server) {
            ASSERT_EQ(responder.shown.size(), 1u);
            EXPECT_TRUE(responder.shown[0].text.startsWith(u(c.de))) << responder.shown[0].text.toStdString();
        } else {
            EXPECT_TRUE(responder.shown.empty());
            ++stored;
            // The file keeps every character as typed.
            EXPECT_EQ(column("select notes from artikel where ident_nr = ?", {u(c.ident)}),
                      QStringList{u(c.notes)});
        }
    }
    EXPECT_EQ(count("artikel"), before + stored);
}

TEST_P(GaugeTexts, TextsLongerThanTheColumnAreRefusedOnEveryBackEnd) {
    // A line field takes what the column holds and says so when a paste is cut.
    QSignalSpy cut(w->EditierenEditField2, &QLineEdit::inputRejected);
    w->EditierenEditField2->setEnabled(true);
    w->EditierenEditField2->clear();
    // insert() edits as a paste does: of the 65545 characters offered, 65535 stay and
    // inputRejected reports the rest.
    w->EditierenEditField2->insert(QString(schema::TextColumnChars + 10, QLatin1Char('b')));
    EXPECT_EQ(w->EditierenEditField2->text().size(), schema::TextColumnChars);
    EXPECT_GE(cut.count(), 1);

    const int before = count("artikel");
    fillTab(QStringLiteral("LONG-1"), u("M2"), u("Dreherei"), u("Messschieber"), QString(), true);
    // Replaces the 65535 letters left from above, so that the notes are the only text too long.
    w->EditierenEditField2->setText(QStringLiteral("Bügel"));
    w->EditierenEditField4->setText(QString(schema::TextColumnChars + 1, QLatin1Char('n')));
    App.editbutton = 2;
    responder.shown.clear();
    EXPECT_FALSE(AddPM());
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(responder.shown[0].text.startsWith(u("Das Feld „Notizen“ ist mit 65536 Zeichen zu lang: Die "
                                                     "Datenbank nimmt höchstens 65535 Zeichen auf.")))
        << responder.shown[0].text.toStdString();
    EXPECT_EQ(count("artikel"), before);

    // What the column holds is stored whole.
    w->EditierenEditField4->setText(QString(schema::TextColumnChars, QLatin1Char('n')));
    responder.shown.clear();
    // Relies on the refused add having left the tab's other fields and App.editbutton as they
    // were; only the notes are set again.
    EXPECT_TRUE(AddPM());
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_EQ(column("select length(notes) from artikel where ident_nr = 'LONG-1'"),
              QStringList{QString::number(schema::TextColumnChars)});
}

// One rule for idents on every back-end: the server's collation, under which
// letter case and trailing blanks do not count.
TEST_P(GaugeTexts, IdentsCompareAlikeOnEveryBackEnd) {
    // Added rows stay for the later rounds, so no pair may match an ident of an earlier one.
    const struct {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"P-ABC", "p-abc", true}, {"P-x", "P-x ", true},  {"Q-1 ", "q-1", true},
        {"R-1", "R-2", false},    {"S-x", " S-x", false}, {"T-x", "T-x.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        fillTab(u(c.first), u("M2"), u("Dreherei"), u("Messschieber"), QString(), true);
        App.editbutton = 2;
        responder.shown.clear();
        // Without the first row stored, the second add would prove nothing about the comparison.
        ASSERT_TRUE(AddPM());
        fillTab(u(c.second), u("M2"), u("Dreherei"), u("Messschieber"), QString(), true);
        App.editbutton = 2;
        EXPECT_EQ(AddPM(), !c.same);
        if (c.same) {
            ASSERT_EQ(responder.shown.size(), 1u);
            // The box quotes the ident as just typed, "p-abc", not the stored "P-ABC".
            EXPECT_EQ(responder.shown[0].text,
                      u("Das Prüfmittel %1 ist bereits vorhanden. Bitte geben Sie eine andere Ident-Nr. ein.")
                          .arg(u(c.second)));
        }
        // The key holds the same rule when the check is passed by.
        {
            trvdb::TransactionGuard g(*conn); // left without its commit: a row that got in goes again
            // Refused in either case: for a same pair the first row holds the ident, otherwise the
            // second add has just stored it. Each round uses id 9000, so a row left behind would
            // make the next insert fail on its id instead.
            EXPECT_FALSE(
                g.execute("insert into artikel (artikel_id, ident_nr) values (9000, ?)", {u(c.second)}));
        }
    }
}
