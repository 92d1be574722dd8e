#pragma once

// The enumerations that catalogue records hold: the app-wide kinds of the core, and
// the price columns of a menu (shared with the brochure order records through the core).

#include "core/base/ApplicationKinds.h"
#include "core/base/PriceType.h"
