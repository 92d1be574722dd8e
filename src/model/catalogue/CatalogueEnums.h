#pragma once

// The enumerations that catalogue records hold: the app-wide kinds of the core, and
// the price columns of a menu. The price columns live in the core base as a header-only
// type, so the catalogue and the order records share them without linking each other.

#include "core/ApplicationKinds.h"
#include "core/PriceType.h"
