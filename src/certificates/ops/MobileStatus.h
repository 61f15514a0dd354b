#pragma once

// The mobile status of the gauges. Not built yet: each only logs.

// Marks one gauge for the mobile device.
void MobileAddItem(int artikelId);
// Takes every gauge off the mobile device.
void startClassMobileResetAll();
// Marks the gauges of the list for the mobile device.
void startClassMobileAddList();
