#pragma once

#include "prefs/ops/CredentialStore.h"
