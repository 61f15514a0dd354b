#pragma once

// The highest resident memory a step reaches above where it starts: the
// freed heap goes back to the system first, so that the step cannot hide its
// growth in memory freed before it, and the kernel's peak mark is reset.
#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace bench {

// A "VmRSS:" or "VmHWM:" figure of /proc/self/status in MB.
inline double statusMB(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ')[0].toDouble() / 1024.0;
    return 0;
}

template <class Step> double peakAboveStartMB(Step&& step) {
    malloc_trim(0);
    {
        QFile marks(QStringLiteral("/proc/self/clear_refs"));
        if (marks.open(QIODevice::WriteOnly)) marks.write("5");
    }
    const double start = statusMB("VmRSS:");
    step();
    return statusMB("VmHWM:") - start;
}

} // namespace bench
