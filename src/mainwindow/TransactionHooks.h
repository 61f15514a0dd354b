#pragma once

// Fills the core's hooks the transactions ask for afterwards: the list
// loaded again (and the gauge to select in it), the selected gauge's state
// forgotten; and the gauge shown, for the wizards. Hooks already filled stay
// as they are.
void installTransactionHooks();
