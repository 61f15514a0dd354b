#include "output/ExcelWriter.h"
#include "controls/ListBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

TEST(ExcelWriter, CellsKeepTheirLineAndTextsAreUtf8) {
    struct Case {
        const char* cell;
        QByteArray line; // the cell as written, with its tab and the line end
    };
    const Case cases[] = {
        {"plain", "plain\t\r"},
        {"", "\t\r"},
        {"zwei\tTeile", "zwei Teile\t\r"},
        {"Zeile 1\r\nZeile 2\nZeile 3\r", "Zeile 1  Zeile 2 Zeile 3 \t\r"},
        {"Prüfung ß €", "Pr\xC3\xBC"
                        "fung \xC3\x9F \xE2\x82\xAC\t\r"},
    };
    for (const Case& c : cases) {
        const QByteArray text = output::excelText({u("H")}, {{u(c.cell)}});
        EXPECT_EQ(text, QByteArray("H\t\r") + c.line) << c.cell;
    }
    EXPECT_EQ(output::excelText({u("A"), u("B")}, {}), QByteArray("A\tB\t\r"));
}

TEST(ExcelWriter, WritesTheChosenColumnsOfAListInItsOrder) {
    controls::ListBox list;
    list.setColumnCount(3);
    list.setHasHeading(true);
    list.setHeading(0, u("Eins"));
    list.setHeading(1, u("Zwei"));
    list.addRow({u("b"), u("1"), u("id 7")});
    list.addRow({u("a"), u("2"), u("id 8")});
    list.setSortedColumn(0);
    list.sort();
    QTemporaryDir dir;
    const QString path = dir.filePath(u("out.xls"));
    ASSERT_TRUE(output::saveAsExcelFile(list, path, 0, 1));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Eins\tZwei\t\ra\t2\t\rb\t1\t\r"));
    // The user's alone, written new or over an older file of others'.
    EXPECT_EQ(QFile::permissions(path) & 0x00ff, 0);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
    ASSERT_TRUE(output::saveAsExcelFile(list, path, 0, 1));
    EXPECT_EQ(QFile::permissions(path) & 0x00ff, 0);

    // A folder that is not there: a reason, and no file.
    QString error;
    const QString missing = dir.filePath(u("nicht da/out.xls"));
    EXPECT_FALSE(output::saveAsExcelFile(list, missing, 0, 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(ExcelWriter, WritesTheListAsItStoodWhenTheWriteBegan) {
    // The write lets the event loop turn; work that changes the list
    // meanwhile does not reach the file.
    controls::ListBox list;
    list.setColumnCount(2);
    list.setHasHeading(true);
    list.setHeading(0, u("A"));
    list.setHeading(1, u("B"));
    for (int i = 0; i < 3000; ++i)
        list.addRow({QString::number(i), u("ü")});
    QByteArray expected("A\tB\t\r");
    for (int i = 0; i < 3000; ++i)
        expected += QByteArray::number(i) + "\t\xC3\xBC\t\r";
    bool changed = false;
    QTimer::singleShot(0, &list, [&] {
        list.setCell(0, 0, u("neu"));
        list.deleteAllRows();
        list.addRow({u("x"), u("y")});
        changed = true;
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(u("out.xls"));
    // The loop turns at most every few milliseconds: the first turn is due.
    QThread::msleep(10);
    ASSERT_TRUE(output::saveAsExcelFile(list, path, 0, 1));
    EXPECT_TRUE(changed);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
}

} // namespace
