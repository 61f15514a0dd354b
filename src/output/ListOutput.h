#pragma once

// The preview, the list output and the spreadsheet export of the gauge list.
void showVorschau();
void showListenausgabe();
void exportasxls();
