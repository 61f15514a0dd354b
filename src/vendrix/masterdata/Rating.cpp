#include "vendrix/masterdata/Rating.h"

#include "core/Log.h"

namespace vendrix {

void SetRatingType() {
    logNotBuilt("SetRatingType");
}

bool StartRating() {
    logNotBuilt("StartRating");
    return false;
}

bool StartRatingArtikel(int) {
    logNotBuilt("StartRatingArtikel");
    return false;
}

} // namespace vendrix
