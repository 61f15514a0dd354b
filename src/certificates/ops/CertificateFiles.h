#pragma once

#include <QString>

// Moves a scrapped gauge's certificate file into the archive folder.
QString copyksfiletoarchivefolder(int artikelId);
