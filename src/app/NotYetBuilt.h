#pragma once

// Operations the opening of a database calls whose own subsystems are not
// built yet. Each does nothing visible and says so in the log; the subsystem
// that builds one moves it to its own header.

void LoadHListbox();
int DCFCountCustomFindItems();
void DCFAddCustomMenuItems();
// Starts the main gauge-list loader job.
void startMainListLoad();
