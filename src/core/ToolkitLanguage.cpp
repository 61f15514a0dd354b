#include "core/ToolkitLanguage.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void useToolkitLanguage(int sprachversion) {
    // One translator for the whole run, replaced on a change of language.
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // English is the toolkit's own language: no file needed.
    if (sprachversion != 0) return;
    auto* t = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(QStringLiteral("qtbase_de"), folder)) {
        logLine(QStringLiteral("no German translation of the toolkit's dialogs in %1").arg(folder));
        delete t;
        return;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
}
