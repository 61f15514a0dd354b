#pragma once

#include <QString>
#include <optional>

// Characteristics of single gauges: the Properties tab's fixed and variable
// lists. Every loader gives way to the background jobs once per row.

// Fixed list (status 0): load, align with the gauge type App.artikelartpm,
// save the typed values. Gives whether the gauge holds exactly its type's
// characteristics, nothing when that could not be read.
std::optional<bool> LoadArtikelMerkmaleF(int artikelId);
void UpdateArtikelMerkmaleF(int artikelId);
void EditPMMerkmale(int artikelId);

// Variable list (status 1).
void LoadArtikelMerkmaleV(int artikelId);
void addMerkmalV(int artikelId, const QString& ident, int merkmalId, int typ, const QString& name);
void DeleteMerkmalV(int artikelId, int merkmalId);
void EditPMMerkmaleV(int artikelId);
