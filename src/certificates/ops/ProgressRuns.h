#pragma once

#include <QtGlobal>

// The gauge list's fills and the lists that share its progress window
// (Status0) count themselves here, below the windows that run them.
namespace listload {

// Every fill of the gauge list (the loads and the searches) takes a ticket
// when it starts; only the newest ticket writes rows, status and selection.
quint64 claimGaugeList();
bool ownsGaugeList(quint64 ticket);

// Fills that show the progress window count themselves in while they run;
// leaving says whether to close it: the newest has ended or none is left.
void enterProgressRun();
bool leaveProgressRun(quint64 ticket);

} // namespace listload
