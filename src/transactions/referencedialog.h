#pragma once

// The reference-gauge choice; writes into the remark field of the check
// step that App.referencedlg names.
void showReferencedialog();
