#pragma once

#include <QString>

// Operations on the gauge records that other subsystems call. Not built yet:
// each only says so in the log.

// Stores a changed cost amount (whole cents as decimal text) of a cost entry
// and loads the expenses list again.
void EditBetrag(const QString& amountCents, int kostenId, int vorgangId, int artikelId);
