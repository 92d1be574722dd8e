#include "storage/DraftPlacingKey.h"

#include "core/base/OrderKey.h"
#include "platform/foundation/StoredSettings.h"

#include <QStringList>

namespace {
// The settings names are made from the keys, so a key of any text read from a file stays
// one plain settings name.

// A draft's count of settled placings.
QString settledCountKey(const QString &draftKey)
{
    return QStringLiteral("settledDraftPlacings/") + OrderKey::derived(draftKey, QStringLiteral("settledPlacings"));
}

// The placing key a draft adopted from the order it was saved from.
QString adoptedKey(const QString &draftKey)
{
    return QStringLiteral("adoptedDraftPlacings/") + OrderKey::derived(draftKey, QStringLiteral("adoptedPlacing"));
}

// The drafts that adopted a placing key, so that its settling reaches them all.
QString adoptersKey(const QString &placingKey)
{
    return QStringLiteral("draftPlacingAdopters/") + OrderKey::derived(placingKey, QStringLiteral("adopters"));
}
}

QString DraftPlacingKey::of(const QString &draftKey)
{
    const QString adopted = StoredSettings::value(adoptedKey(draftKey)).toString();
    if (!adopted.isEmpty())
        return adopted;
    const int settled = StoredSettings::value(settledCountKey(draftKey), 0).toInt();
    // The first placing keeps the key it always had, so an answer lost before this
    // count existed is still asked again under its key.
    if (settled <= 0)
        return OrderKey::derived(draftKey, QStringLiteral("sendToPrint"));
    return OrderKey::derived(draftKey, QStringLiteral("sendToPrint %1").arg(settled));
}

void DraftPlacingKey::settle(const QString &draftKey)
{
    StoredSettings::remove(adoptedKey(draftKey));
    const QString key = settledCountKey(draftKey);
    StoredSettings::setValue(key, StoredSettings::value(key, 0).toInt() + 1);
}

void DraftPlacingKey::adopt(const QString &draftKey, const QString &placingKey)
{
    if (draftKey.isEmpty() || placingKey.isEmpty())
        return;
    QStringList adopters = StoredSettings::value(adoptersKey(placingKey)).toStringList();
    if (!adopters.contains(draftKey))
        adopters.append(draftKey);
    StoredSettings::setValue(adoptersKey(placingKey), adopters);
    StoredSettings::setValue(adoptedKey(draftKey), placingKey);
}

void DraftPlacingKey::settlePlacing(const QString &placingKey)
{
    const QString key = adoptersKey(placingKey);
    const QStringList adopters = StoredSettings::value(key).toStringList();
    for (const QString &draftKey : adopters) {
        // Only a draft that still waits on this placing: one saved over since adopted
        // another key.
        if (StoredSettings::value(adoptedKey(draftKey)).toString() == placingKey)
            settle(draftKey);
    }
    if (!adopters.isEmpty())
        StoredSettings::remove(key);
}
