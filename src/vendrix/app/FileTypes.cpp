#include "vendrix/app/FileTypes.h"

namespace vendrix::FileTypes {

// ".html" twice and no ".htm": the set as the program has always registered it.
const FileType pTextHtml{QStringLiteral("text/html"), QStringLiteral(".html;.html"), QStringLiteral("TEXT"),
                         QStringLiteral("????")};
const FileType pLList{QStringLiteral("LList"), QStringLiteral(".ll"), QStringLiteral("????"),
                      QStringLiteral("????")};
const FileType pDATa{QStringLiteral("DATa"), QStringLiteral(".dat"), QStringLiteral("TEXT"), QStringLiteral("????")};
const FileType pRAZ{QStringLiteral("RAZ"), QStringLiteral(".pmv"), QStringLiteral("TEXT"), QStringLiteral("????")};
const FileType pPDF{QStringLiteral("application/pdf"), QStringLiteral(".pdf"), QStringLiteral("TEXT"),
                    QStringLiteral("????")};
const FileType pApplicationXXml{QStringLiteral("application/x-xml"), QStringLiteral(".xml;.trvxml"),
                                QStringLiteral("XXml"), QStringLiteral("xxml")};

std::array<const FileType*, 6> all() {
    return {&pTextHtml, &pLList, &pDATa, &pRAZ, &pPDF, &pApplicationXXml};
}

const FileType* byName(const QString& name) {
    for (const FileType* t : all())
        if (t->name == name) return t;
    return nullptr;
}

const FileType* accepted(const QString& fileName, std::initializer_list<const FileType*> types) {
    for (const FileType* t : types)
        if (t->matches(fileName)) return t;
    return nullptr;
}

} // namespace vendrix::FileTypes
