#pragma once

// The list window and the spreadsheet export of the gauge list.
void showListenausgabe();
void exportasxls();
