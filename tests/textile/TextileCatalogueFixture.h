#pragma once

// A small textile catalogue of our own, installed into a fresh session with the plain
// textile section open, for the editing state's tests.
//
//   article  brand format gender colour size
//   11       1     1      1      1      S
//   12       1     1      1      1      M
//   13       1     1      1      2      S
//   14       1     2      1      1      M
//   21       2     1      1      1      S
//   sizes: L (id 1, position 3), S (id 2, position 1), M (id 3, position 2)
//   fonts: 1 "DejaVuSans" (position 2), 2 "Lobster-Regular" (position 1)

#include "model/catalogue/Textile.h"

namespace TextileCatalogueFixture {
Textile textile();
Textile::Item article(qint64 identifier, qint64 brand, qint64 format, qint64 gender, qint64 color, qint64 size);
// A fresh session holding `textile` (a catalogue without textile part when null).
void installSession(const Textile *textile, bool withApplicationType = true);
}
