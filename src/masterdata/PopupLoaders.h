#pragma once

// Internal test steps of the test-catalogue window
// (WindowKataloge.PopupMenuPruefPos) after an empty row, tagged. A failed
// query ends it with "Keine Daten gefunden:LoadTestposPopup".
void LoadTestposPopup();
