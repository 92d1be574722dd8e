#include "storage/DraftPlacingKey.h"

#include "core/base/OrderKey.h"
#include "core/base/SettledOrderKeys.h"
#include "platform/foundation/StoredSettings.h"

namespace {
// The settings names are made from the keys, so a key of any text read from a file stays
// one plain settings name.

// A draft's count of settled placings, which versions that counted them kept.
QString settledCountKey(const QString &draftKey)
{
    return QStringLiteral("settledDraftPlacings/") + OrderKey::derived(draftKey, QStringLiteral("settledPlacings"));
}

// The placing key a draft adopted from the order it was saved from.
QString adoptedKey(const QString &draftKey)
{
    return QStringLiteral("adoptedDraftPlacings/") + OrderKey::derived(draftKey, QStringLiteral("adoptedPlacing"));
}

// A placing key an order went to the outbox under.
QString outboxKey(const QString &placingKey)
{
    return QStringLiteral("outboxPlacings/") + OrderKey::derived(placingKey, QStringLiteral("outbox"));
}
}

QString DraftPlacingKey::of(const QString &draftKey)
{
    const QString adopted = StoredSettings::value(adoptedKey(draftKey)).toString();
    if (!adopted.isEmpty() && !SettledOrderKeys::isSettled(adopted))
        return adopted;
    const int counted = StoredSettings::value(settledCountKey(draftKey), 0).toInt();
    // The first placing keeps the key it always had, so an answer lost before any was
    // settled is still asked again under its key; a draft whose placings were counted
    // goes on from the count.
    const QString first = counted <= 0 ? OrderKey::derived(draftKey, QStringLiteral("sendToPrint"))
                                       : OrderKey::derived(draftKey, QStringLiteral("sendToPrint %1").arg(counted));
    return SettledOrderKeys::unsettled(first, QStringLiteral("draft placing"));
}

void DraftPlacingKey::adopt(const QString &draftKey, const QString &placingKey)
{
    if (draftKey.isEmpty() || placingKey.isEmpty())
        return;
    if (StoredSettings::value(outboxKey(placingKey)).toBool() || SettledOrderKeys::isSettled(placingKey)) {
        StoredSettings::remove(adoptedKey(draftKey));
        return;
    }
    StoredSettings::setValue(adoptedKey(draftKey), placingKey);
}

void DraftPlacingKey::noteKeptInOutbox(const QString &placingKey)
{
    if (!placingKey.isEmpty())
        StoredSettings::setValue(outboxKey(placingKey), true);
}
