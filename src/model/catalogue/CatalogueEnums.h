#pragma once

// The enumerations that catalogue records hold: the app-wide kinds of the core, and
// the price columns of a menu. The price columns live with the brochure order records
// as a header-only type, so the catalogue uses them without linking that library.

#include "core/ApplicationKinds.h"
#include "model/brochure/PriceType.h"
