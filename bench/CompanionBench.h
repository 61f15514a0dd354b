#pragma once

// What the companion's benchmarks share: its connection to the inventory,
// recording what it sends, and the checks that a load ran as a user's runs.
#include "Harness.h"
#include "Inventory.h"

#include "controls/TestResponder.h"
#include "vendrix/app/Application.h"

#include <QFile>

namespace bench {

inline void useCompanionRecording() {
    if (benchinventory::onServer()) {
        vendrix::App.netdb = 2;
        vendrix::App.db2 = recordingConnection();
    } else {
        vendrix::App.netdb = 0;
        vendrix::App.db = recordingConnection();
    }
}

inline void writeLabFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        benchinventory::die(QStringLiteral("cannot write the file"));
}

// A load that said anything did not run as a user's load runs; the lists it
// fills are missing here, as no window is open.
inline void dieIfTheLoadSpoke(const controls::RecordingResponder& responder) {
    for (const auto& said : responder.shown)
        if (!said.text.contains(QLatin1String("Loadlistbox"), Qt::CaseInsensitive))
            benchinventory::die(QStringLiteral("the load said: ") + said.text);
}

} // namespace bench
