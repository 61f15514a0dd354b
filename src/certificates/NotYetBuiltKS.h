#pragma once

#include <QString>

// The certificate-file window and the mobile status; not built yet.
void showWindowKS();
void MobileAddItem(int artikelId);
void startClassMobileResetAll();
void startClassMobileAddList();
// Moves a scrapped gauge's certificate file into the archive folder.
QString copyksfiletoarchivefolder(int artikelId);
