#pragma once

// The order types the order store keeps, each in the folder named after it.

#include "model/orders/SaveBrochuresOrder.h"
#include "model/orders/SellingSheetOrder.h"
#include "storage/OrderDiskManager.h"

template <>
struct OrderTypeTraits<SaveBrochuresOrder> {
    static QString folderName() { return QStringLiteral("SaveBrochuresOrder"); }
};

template <>
struct OrderTypeTraits<SellingSheetOrder> {
    static QString folderName() { return QStringLiteral("SellingSheetOrder"); }
};

// The textile order record arrives with the textile section; until then the store
// keeps its folder ready and simply has no typed operations for it.
#if __has_include("model/orders/SaveTextileOrder.h")
#include "model/orders/SaveTextileOrder.h"
#define VELMO_STORES_TEXTILE_ORDERS 1

template <>
struct OrderTypeTraits<SaveTextileOrder> {
    static QString folderName() { return QStringLiteral("SaveTextileOrder"); }
};
#endif
