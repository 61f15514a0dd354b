// The kinds of files TarveloVendrix handles, and what the desktop is told of them.
#include "vendrix/app/FileTypes.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace FT = vendrix::FileTypes;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The path is relative to the source tree. A file that can't be opened gives a null string, which
// the caller's isEmpty() check catches.
QString read(const char* path) {
    QFile f(QStringLiteral(TARVELO_SOURCE_DIR "/") + QLatin1String(path));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(VendrixFileTypes, TheSixRecordsInTheirOrder) {
    // Columns are name, extensions, macType and macCreator. The order of the rows counts too,
    // since row i is compared with all()[i].
    const char* const table[][4] = {
        {"text/html", ".html;.html", "TEXT", "????"},
        {"LList", ".ll", "????", "????"},
        {"DATa", ".dat", "TEXT", "????"},
        {"RAZ", ".pmv", "TEXT", "????"},
        {"application/pdf", ".pdf", "TEXT", "????"},
        {"application/x-xml", ".xml;.trvxml", "XXml", "xxml"},
    };
    const auto all = FT::all();
    // Must stop the test on a mismatch, because the loop below indexes the table by all()'s size.
    ASSERT_EQ(all.size(), std::size(table));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(table[i][0]);
        EXPECT_EQ(all[i]->name, u(table[i][0]));
        EXPECT_EQ(all[i]->extensions, u(table[i][1]));
        EXPECT_EQ(all[i]->macType, u(table[i][2]));
        EXPECT_EQ(all[i]->macCreator, u(table[i][3]));
        // Compares pointers: the lookup has to return the very record all() lists, not an equal
        // copy.
        EXPECT_EQ(FT::byName(u(table[i][0])), all[i]);
    }
    EXPECT_EQ(FT::byName(u("llist")), nullptr) << "names are compared exactly";
}

TEST(VendrixFileTypes, AFileCountsAsTheTypeItsNameEndsIn) {
    // A null type means no record may match. Case is ignored ("KS.PDF"), and the dot belongs to
    // the suffix: "treiber.dll" ends in "ll" but not in ".ll", and "pdf" has no dot at all.
    const struct {
        const char* file;
        const FileType* type;
    } cases[] = {
        {"/x/KS 1.pdf", &FT::pPDF},
        {"KS.PDF", &FT::pPDF},
        {"liste.ll", &FT::pLList},
        {"auftrag.xml", &FT::pApplicationXXml},
        {"auftrag.TRVXML", &FT::pApplicationXXml},
        {"labor.dat", &FT::pDATa},
        {"labor.pmv", &FT::pRAZ},
        {"seite.html", &FT::pTextHtml},
        {"seite.htm", nullptr},
        {"treiber.dll", nullptr},
        {"pdf", nullptr},
        {"auftrag.xml.txt", nullptr},
    };
    for (const auto& c : cases) {
        const FileType* found = nullptr;
        for (const FileType* t : FT::all())
            if (!found && t->matches(u(c.file))) found = t;
        EXPECT_EQ(found, c.type) << c.file;
    }
    // The certificate field takes two of them, in this order.
    EXPECT_EQ(FT::accepted(u("a.ll"), {&FT::pLList, &FT::pPDF}), &FT::pLList);
    EXPECT_EQ(FT::accepted(u("a.pdf"), {&FT::pLList, &FT::pPDF}), &FT::pPDF);
    // ".dat" is a known type, but only the types passed in are considered.
    EXPECT_EQ(FT::accepted(u("a.dat"), {&FT::pLList, &FT::pPDF}), nullptr);
}

// What the desktop learns from the installed files matches the table: every
// extension a user opens the program with has a glob, and the entry names its type.
TEST(VendrixFileTypes, TheDesktopFilesCarryTheTypesTheProgramOpens) {
    const QString mime = read("data/vendrix/tarvelo-vendrix-mime.xml") + read("data/tarvelo-mime.xml");
    const QString desktop = read("data/vendrix/TarveloVendrix.desktop");
    ASSERT_FALSE(mime.isEmpty());
    ASSERT_FALSE(desktop.isEmpty());
    const QString mimeTypes = QRegularExpression(u("MimeType=([^\n]*)")).match(desktop).captured(1);
    for (const FileType* t : {&FT::pLList, &FT::pDATa, &FT::pRAZ, &FT::pApplicationXXml, &FT::pPDF}) {
        for (const QString& suffix : t->suffixes()) {
            SCOPED_TRACE(suffix.toStdString());
            // Decided per suffix, not per record: ".trvxml" shares its record with ".xml" and
            // still needs a glob of its own.
            if (suffix == u".xml" || suffix == u".pdf") {
                // The desktop's own types.
                EXPECT_TRUE(
                    mimeTypes.contains(suffix == u".xml" ? u("application/xml;") : u("application/pdf;")));
                continue;
            }
            // The lookahead keeps a match inside one mime-type element, so the captured type is
            // the one that owns the glob. Elements span lines, hence the dot matching newlines.
            // The closing quote after the suffix stops ".ll" from matching a longer pattern such
            // as "*.llx".
            const QRegularExpression glob(
                u("<mime-type type=\"([^\"]+)\">(?:(?!</mime-type>).)*<glob pattern=\"\\*") +
                    QRegularExpression::escape(suffix) + u("\""),
                QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch m = glob.match(mime);
            // Without a match captured(1) would be empty, and a list ending in ";" splits into a
            // last empty entry that would equal it.
            ASSERT_TRUE(m.hasMatch());
            EXPECT_TRUE(mimeTypes.split(';').contains(m.captured(1))) << m.captured(1).toStdString();
        }
    }
}

} // namespace
