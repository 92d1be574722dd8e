#pragma once

#include <QString>

// The order keys an answer about their order has settled: the back office took the order
// sent under the key (a 200 whose body decodes) or refused it. A key names one intended
// placing, so no order is placed or saved under a settled key again, on any road: the
// REST client settles the key of every order request its answer speaks of (the send
// screens', the orders screen's "Enviar", the uploads of drafts: NetworkManager::
// settleOrderKey), and every holder of a key (an order's file, the order in progress, a
// form) takes the key it sends under through unsettled(), which has moved on once the key
// is settled, whoever settled it. A request whose answer said nothing of the order (none
// came, a 5xx, a body that does not decode) settles nothing: asked again, it goes under
// the same key.
//
// Kept on the disk with the orders, one small file per key, so that a key settled before a
// restart stays settled. Any thread.
namespace SettledOrderKeys {

void settle(const QString &key);
bool isSettled(const QString &key);

// `key` while no answer has settled it; after that the first of the keys made from it for
// `purpose` (OrderKey::derived with `purpose` and " 1", " 2", …) that none has settled:
// the holder's next intended placing, the same at every reading until an answer settles
// it in turn. Holders that share a key give purposes of their own, so that once it is
// settled each moves on to a placing of its own.
QString unsettled(const QString &key, const QString &purpose);

}
