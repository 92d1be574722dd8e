#pragma once

#include <QString>

// The key of placing an order kept as a draft. The draft's own key is that of its save in
// the cloud, another order, so its placing goes under a key made from it: the same for
// "Enviar" on its row and for the order opened from it with "Editar", before and after a
// restart, so that a placing whose answer was lost, asked again either way, is the same
// order. Once an answer settles a placing under that key, on whatever road it went
// (SettledOrderKeys), the draft's next placing is another order and takes the next key.
namespace DraftPlacingKey {
QString of(const QString &draftKey);

// "Guardar como" has just kept the order in progress, whose placing goes under
// `placingKey`, as the draft `draftKey`: until a placing under that key is settled, the
// draft's placing is that same order (of(draftKey) gives `placingKey`), so a placing
// from the send screen whose answer was lost, asked again from the draft after a
// restart, is taken once. A placing the outbox keeps (noteKeptInOutbox) is the outbox
// file's: a draft kept after it is another placing, under a key of its own.
void adopt(const QString &draftKey, const QString &placingKey);
// An order went to the outbox under `placingKey`.
void noteKeptInOutbox(const QString &placingKey);
}
