#pragma once

#include <QString>

namespace controls {

// How two texts compare in a list's sort (-1, 0, 1): as their case-folded
// forms do, without folding while both are plain ASCII up to where they differ.
int foldedCompare(const QString& a, const QString& b);

} // namespace controls
