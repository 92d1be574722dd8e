#pragma once

// Textile orders of the sample catalogue (tests/data/catalogue), written into the shared
// editing state (TextileIntermediateData::shared()), which must be open for the plain
// textile section.
namespace TextileSampleOrder {
// A cart of article 1 (2 units of M), a complete customer, a text and font 1: an order
// that passes every check of the sample catalogue.
void fillCompleteOrder();
// What the customer form holds once the user filled it: that customer, the text and font 1.
void fillCustomerAndFont();
}
