#pragma once

// The fill moved to a library of its own, which both programs link.
#include "listfill/ListFill.h"
