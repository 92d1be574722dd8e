#pragma once

// The order types the order store keeps, each in the folder named after it.

#include "model/brochure/SaveBrochuresOrder.h"
#include "storage/OrderDiskManager.h"

template <>
struct OrderTypeTraits<SaveBrochuresOrder> {
    static QString folderName() { return QStringLiteral("SaveBrochuresOrder"); }
};
