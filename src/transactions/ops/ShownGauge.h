#pragma once

#include <QString>
#include <optional>

namespace transactions {

// The gauge as a window showed it: its id with its ident (an id may have
// been given again to another gauge since), and the values its booking
// writes from where the window showed them.
struct ShownGauge {
    int artikelId = 0;
    QString ident;
    // The cost centre a change moves the gauge from.
    std::optional<int> kostenstelleId;
    // The user a return takes the gauge back from; 0 for none.
    std::optional<int> holderId;
};

} // namespace transactions
