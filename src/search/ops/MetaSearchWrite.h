#pragma once

#include "core/StatementGroup.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace metasearch {

// Adds the statements that replace a gauge's index rows by the sixteen texts.
void addRewrite(StatementGroup& group, int artikelId, const QStringList& texts);
// The same for many gauges at once (a gauge id with its sixteen texts each),
// in a few statements.
void addRewrites(StatementGroup& group, const std::vector<std::pair<int, QStringList>>& gauges);

} // namespace metasearch
