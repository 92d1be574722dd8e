/*
 * Writes a ready order into the shared editing state, through its own select and add calls for the
 * brand, article and font, and directly for the customer and text. The customer is replaced whole,
 * so fields not set here go back to their defaults.
 */
#include "TextileSampleOrder.h"

#include "textile/editing/TextileIntermediateData.h"

void TextileSampleOrder::fillCompleteOrder()
{
    auto state = TextileIntermediateData::shared();
    state->selectBrand(1);
    state->addItem(2, 1);
    fillCustomerAndFont();
}

void TextileSampleOrder::fillCustomerAndFont()
{
    auto state = TextileIntermediateData::shared();
    SaveTextileOrder::Customer customer;
    customer.orvo = QStringLiteral("C-77");
    customer.name = QStringLiteral("Bar Pepe");
    customer.contactName = QStringLiteral("Pepe");
    customer.email = QStringLiteral("pepe@bar.es");
    customer.telephone = QStringLiteral("600100200");
    state->customer = customer;
    state->customizedText = QStringLiteral("Bar Pepe");
    state->selectTypography(1);
}
