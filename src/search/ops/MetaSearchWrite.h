#pragma once

#include "core/StatementGroup.h"

#include <QStringList>

namespace metasearch {

// Adds the statements that replace a gauge's index rows by the sixteen texts.
void addRewrite(StatementGroup& group, int artikelId, const QStringList& texts);

} // namespace metasearch
