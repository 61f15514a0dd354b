#pragma once

#include <QString>

// Decabase-4 transfer files:
// stand-ins until they are built; each says so in the log.
namespace vendrix {

void OpenDecabaseDAT();
bool OpenDecabaseDATDrop(const QString& file);

} // namespace vendrix
