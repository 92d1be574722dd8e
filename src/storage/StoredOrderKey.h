#pragma once

#include "core/base/OrderKey.h"
#include "core/base/SettledOrderKeys.h"
#include "storage/OrderDiskManager.h"

// The key of an order kept in the file `fileName` of `directory`: the one the file holds,
// or for a file written before orders kept keys, the one taken from the file's place and
// content (OrderKey::ofUnkeyedFile), which every reader of the unchanged file finds alike.
template <StorableOrder T>
QString storedOrderKey(const T &order, OrderDiskManager::DirectoryName directory, const QString &fileName)
{
    if (order.idempotencyKey && !order.idempotencyKey->isEmpty())
        return *order.idempotencyKey;
    const QString place = OrderTypeTraits<T>::folderName() + QLatin1Char('/')
                          + OrderDiskManager::rawValue(directory) + QLatin1Char('/') + fileName;
    return OrderKey::ofUnkeyedFile(place, encodeJSON(order).value_or(QByteArray()));
}

// The same order with that key set, as every send of a stored order carries it.
template <StorableOrder T>
T withStoredOrderKey(T order, OrderDiskManager::DirectoryName directory, const QString &fileName)
{
    order.idempotencyKey = storedOrderKey(order, directory, fileName);
    return order;
}

// The key the next save in the cloud of the draft keyed `draftKey` goes under: that key
// until an answer settles it, then the draft's next save (SettledOrderKeys::unsettled).
// The draft keeps `draftKey` in its file and its records; this is only what is sent.
inline QString cloudSaveKey(const QString &draftKey)
{
    return SettledOrderKeys::unsettled(draftKey, QStringLiteral("cloud save"));
}
