#pragma once

#include <QString>

// The installation key: marks the stored searches and undo-journal rows this
// installation writes, and selects them again. Kept in the preferences folder
// so it survives restarts and stays apart for each user's installation.
namespace station {

inline constexpr const char* KeyFileName = "Tarvelo.station";

// Reads the key from the preferences folder, making and storing a new one on
// the first call of an installation. Never empty.
QString loadOrCreateKey();

} // namespace station

// Sets core().stationkey once at start.
void LoadStationKey();
