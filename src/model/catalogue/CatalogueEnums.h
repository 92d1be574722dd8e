#pragma once

// The enumerations that catalogue records hold: the app-wide kinds of the core, and
// the price columns of a menu (shared with the brochure order records through the core).

#include "core/ApplicationKinds.h"
#include "core/PriceType.h"
