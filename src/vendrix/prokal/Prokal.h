#pragma once

#include <QString>

// Prokal export files:
// stand-ins until they are built; each says so in the log.
namespace vendrix {

void OpenProkalPMV();
bool OpenProkalPMVDrop(const QString& file);

} // namespace vendrix
