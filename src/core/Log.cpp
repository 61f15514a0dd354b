#include "core/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtDebug>

QString logFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/Tarvelo.log");
}

namespace {

QString withoutValues(const QString& line) {
    // A server's duplicate-key refusal quotes the value that clashed (an
    // ident, a name the user typed): the log keeps the key's name alone. The
    // key's name comes last in the refusal, so a quote inside the value
    // cannot end it early.
    static const QRegularExpression duplicate(QStringLiteral("Duplicate entry '.*' for key '([^']*)'"),
                                              QRegularExpression::DotMatchesEverythingOption);
    QString out = line;
    out.replace(duplicate, QStringLiteral("a row with the same value for key '\\1' exists already"));
    return out;
}

} // namespace

void logLine(const QString& line) {
    const QString stamped =
        QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + withoutValues(line);
    qWarning().noquote() << stamped;
    const QString path = logFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    const bool fresh = !f.exists();
    if (f.open(QIODevice::Append | QIODevice::Text)) f.write(stamped.toUtf8() + '\n');
    // The log names files and databases: for the user alone.
    if (fresh) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void logNotBuilt(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
