#pragma once

#include <QString>
#include <optional>

// Whether a gauge's own rows still match its master data, and bringing its
// default values up to date.

// Adds the catalogue's missing steps to the gauge's default values and drops
// the rows whose catalogue no longer lists their step, in one statement group
// whose reads of the gauge, the catalogue's positions and the gauge's rows
// are locking reads. katalogRead and internRead are the gauge's catalogue as
// the window read it: when another desk changed it since, or deleted the
// gauge (ident names it), nothing is written and the stop box says so
// (false). Nothing for a gauge without an own catalogue (no update applies),
// else whether the group stood.
std::optional<bool> AlignVorgabewerte(int artikelId, int katalogRead, bool internRead, const QString& ident);

// True when the gauge holds exactly one default value for every position of
// the catalogue and no others for it.
bool checkpmckatalog(int artikelId, int pruefkatalogId);
// True when the gauge holds exactly one fixed characteristic for every
// characteristic of its type and no others.
bool checkpmproperties(int artikelId, int artikelartId);
