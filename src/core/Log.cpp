#include "core/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtDebug>

QString logFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/Tarvelo.log");
}

void logLine(const QString& line) {
    const QString stamped = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line;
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
