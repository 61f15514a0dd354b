#pragma once

// The rating of the gauges after a transfer, in the mode stored in the
// database: Tarvelo's rating engine with the companion's options.
namespace vendrix {

// Reads the rating mode into the main window (at every start).
void SetRatingType();
// Re-rates every gauge / one gauge.
bool StartRating();
bool StartRatingArtikel(int artikelId);

} // namespace vendrix
