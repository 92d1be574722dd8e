#pragma once

#include "model/catalogue/ActivationsInformation.h"
#include "model/orders/ActivationOrder.h"

#include <QList>
#include <QString>

// What keeps an activation order from going: the event form's problems, one sentence a
// line, in a fixed order; the empty text when the order may be sent. `order` is the form
// saved into it (its hours are the time buttons' titles, "-" for none chosen);
// `attributes` the fields of the activation type, of which the required ones must hold
// a value. An emptied field is as missing as one never typed into: a related activation
// keeps the keys of the previous order with empty values.
QString activationOrderErrors(const ActivationOrder &order,
                              const QList<ActivationsInformation::Definition::ActivationInformation::Attribute> &attributes);
