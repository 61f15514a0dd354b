#pragma once

#include "prefs/ops/PreferencesFormat.h"
