#pragma once

// "E-Mail erstellen" from the main window's menu.
void showWindowEmail();
