#pragma once

// Opens the return dialog when the selected gauge (App.index) is issued, the
// issue dialog otherwise; nothing after a failed test, which has said so.
void openIssueOrReturn();
