#pragma once

// The preview of the selected gauge or of the gauge list.
void showVorschau();
