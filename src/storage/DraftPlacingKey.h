#pragma once

#include <QString>

// The key of placing an order kept as a draft. The draft's own key is that of its save in
// the cloud, another order, so its placing goes under a key made from it: the same for
// "Enviar" on its row and for the order opened from it with "Editar", before and after a
// restart, so that a placing whose answer was lost, asked again either way, is the same
// order. Once an answer settles a placing under that key, the draft's next placing is
// another order and takes the next key made from the draft's.
namespace DraftPlacingKey {
QString of(const QString &draftKey);
// A placing under of(draftKey) has been taken or refused by an answer.
void settle(const QString &draftKey);
}
