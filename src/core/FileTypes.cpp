/*
 * Keeps the known file types and derives both the name test and the dialog pattern from each one's
 * extension text, going through suffixes(), where the any-name mark and an empty text both come
 * out as an empty list.
 */
#include "core/FileTypes.h"

QStringList FileType::suffixes() const {
    // Split as it stands, the mark would become an ending that ordinary names lack, and would show
    // as "**.*" in a dialog.
    if (extensions == QLatin1String("*.*")) return {};
    return extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool FileType::matches(const QString& fileName) const {
    for (const QString& s : suffixes())
        if (fileName.endsWith(s, Qt::CaseInsensitive)) return true;
    return false;
}

QString FileType::dialogFilter(const QString& label) const {
    QStringList patterns;
    for (const QString& s : suffixes())
        patterns << QLatin1Char('*') + s;
    // Without suffixes every name is offered; pExcel with the label "Tables" gives "Tables (*.xl
    // *.xls)".
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace FileTypes {

const FileType pText{QStringLiteral("text"), QString(), QStringLiteral("TEXT"), QStringLiteral("R*ch")};
const FileType pAny{QStringLiteral("any"), QStringLiteral("*.*"), QStringLiteral("????"),
                    QStringLiteral("????")};
const FileType pLList{QStringLiteral("LList"), QStringLiteral(".ll"), QStringLiteral("????"),
                      QStringLiteral("????")};
const FileType pApplicationPdf{QStringLiteral("application/pdf"), QStringLiteral(".pdf"),
                               QStringLiteral("PDF "), QStringLiteral("CARO")};
const FileType pExcel{QStringLiteral("excel"), QStringLiteral(".xl;.xls"), QStringLiteral("XLS"),
                      QStringLiteral("XCEL")};

std::array<const FileType*, 5> all() {
    return {&pText, &pAny, &pLList, &pApplicationPdf, &pExcel};
}

const FileType* byFileName(const QString& fileName) {
    // The first match in the order of all() wins.
    for (const FileType* t : all())
        if (t->matches(fileName)) return t;
    return nullptr;
}

} // namespace FileTypes
