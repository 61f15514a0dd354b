// The four lists of the main window paint every second row in the colour of
// Tarvelo's list theme, read from Tarvelo's preferences file at start.
#include "vendrix/VendrixTestSupport.h"

#include "controls/ListBox.h"
#include "controls/Screenshots.h"
#include "controls/TabPanel.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Fenster1.h"

#include <QApplication>
#include <QFile>
#include <QTreeView>

using vendrix::App;
using vendrix::Fenster1;

namespace {

// Events handled in one round may post others, hence several rounds. processEvents() alone does
// not deliver deleteLater() requests made outside a running event loop, so those are sent
// explicitly at the end.
void flush() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Must return void, because ASSERT_TRUE leaves through a bare return. A failure here, called from
// SetUp, makes GoogleTest skip the test body but still run TearDown.
void writeTarveloPreferences(const QByteArray& userpref) {
    QFile f(vtest::prefsFile("Tarvelo.preferences"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<?xml version=\"1.0\"?><ROOT><GENERAL><PRODUCTNAME>Tarvelo</PRODUCTNAME><VERSION>3.9.3</VERSION>"
            "</GENERAL><USERPREF><NETWORKDB>0</NETWORKDB>" +
            userpref + "</USERPREF></ROOT>\n");
}

// One case of the suite: the preferences to write and what the lists must then show.
struct Theme {
    const char* name;
    QByteArray userpref;
    bool painted;
    // With painted false this is the colour that must not appear in the rows.
    QColor colour;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const Theme& t, std::ostream* os) {
    *os << t.name;
}

class VendrixRowPainting : public ::testing::TestWithParam<Theme> {
  protected:
    // The preferences have to be on disk before the test body first calls Fenster1::get().
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        db = std::make_unique<vtest::Database>(trvdb::BackendKind::SqliteFile);
        writeTarveloPreferences(GetParam().userpref);
    }
    void TearDown() override {
        if (Fenster1::isOpen()) Fenster1::get()->close();
        flush();
        // Only after the window is closed and pending deletions have been delivered does the
        // database go.
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    }
    controls::RecordingResponder responder;
    // Declared after responder, so it is destroyed first and never outlives the object it points
    // to.
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

TEST_P(VendrixRowPainting, EvenRowsOfEveryListFollowTheTheme) {
    const Theme& theme = GetParam();
    Fenster1* w = Fenster1::get();
    flush();
    ASSERT_EQ(w->connected, 1) << vtest::texts(responder).join('|').toStdString();
    const struct {
        controls::ListBox* list;
        int page;
    } lists[] = {{w->ListBox1, 0}, {w->ListBox4, 1}, {w->ListBox2, 2}, {w->ListBox3, 2}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list->objectName().toStdString());
        // The list's page has to be in front before its rows are measured and grabbed.
        w->TabPanel1->setValue(l.page);
        QStringList cells;
        for (int c = 0; c < l.list->columnCount(); ++c)
            cells << QStringLiteral("x");
        l.list->deleteAllRows();
        for (int r = 0; r < 4; ++r)
            l.list->addRow(cells);
        l.list->setListIndex(2); // a selected even row keeps the list's highlight
        flush();
        QTreeView* view = l.list->treeWidget();
        const QImage shot = view->viewport()->grab().toImage();
        for (int row = 0; row < 4; ++row) {
            // Inside a shown column whatever the list's widths: halfway across.
            const QRect r = view->visualRect(l.list->rowIndex(row));
            const int x = view->viewport()->width() / 2;
            const QColor middle = shot.pixelColor(x, r.center().y());
            // QRect::bottom() is top + height - 1, so this is the last pixel line still inside the
            // row.
            const QColor bottom = shot.pixelColor(x, r.bottom());
            // For a painted theme, rows 0 to 3 give true, false, false, false: row 2 is even but
            // selected. For N4 all four are false.
            const bool striped = theme.painted && row % 2 == 0 && row != 2;
            if (striped)
                EXPECT_EQ(middle, theme.colour) << row;
            else
                EXPECT_NE(middle, theme.colour) << row;
            EXPECT_NE(bottom, theme.colour) << "the bottom line stays clear, row " << row;
        }
        if (l.list == w->ListBox1)
            ctltest::saveShot(w->grab(), QStringLiteral("vendrix-rows-%1.png").arg(theme.name));
    }
    // A list of one row paints it.
    w->TabPanel1->setValue(0);
    w->ListBox1->deleteAllRows();
    w->ListBox1->addRow({QStringLiteral("P-1")});
    flush();
    QTreeView* view = w->ListBox1->treeWidget();
    const QRect r = view->visualRect(w->ListBox1->rowIndex(0));
    // Compares two booleans, so one line serves both outcomes: the pixel must match for the Y
    // themes and differ for N4.
    EXPECT_EQ(view->viewport()->grab().toImage().pixelColor(r.right() - 3, r.center().y()) == theme.colour,
              theme.painted);
}

// Y9 expects the same colour as Y1, and N4 repeats Y4's value with the theme switched off. The
// names become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Themes, VendrixRowPainting,
    ::testing::Values(Theme{"Y4", "<LSTBOXCTHEME>Y</LSTBOXCTHEME><LSTBOXCVALUE>4</LSTBOXCVALUE>", true,
                            QColor(225, 210, 210)},
                      Theme{"Y1", "<LSTBOXCTHEME>Y</LSTBOXCTHEME><LSTBOXCVALUE>1</LSTBOXCVALUE>", true,
                            QColor(210, 225, 210)},
                      Theme{"Y9", "<LSTBOXCTHEME>Y</LSTBOXCTHEME><LSTBOXCVALUE>9</LSTBOXCVALUE>", true,
                            QColor(210, 225, 210)},
                      Theme{"N4", "<LSTBOXCTHEME>N</LSTBOXCTHEME><LSTBOXCVALUE>4</LSTBOXCVALUE>", false,
                            QColor(225, 210, 210)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
