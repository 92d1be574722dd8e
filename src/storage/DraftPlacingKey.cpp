#include "storage/DraftPlacingKey.h"

#include "core/base/OrderKey.h"
#include "platform/foundation/StoredSettings.h"

namespace {
// The settings key of a draft's count of settled placings: made from the draft's key, so a
// key of any text read from a file stays one plain settings name.
QString settledCountKey(const QString &draftKey)
{
    return QStringLiteral("settledDraftPlacings/") + OrderKey::derived(draftKey, QStringLiteral("settledPlacings"));
}
}

QString DraftPlacingKey::of(const QString &draftKey)
{
    const int settled = StoredSettings::value(settledCountKey(draftKey), 0).toInt();
    // The first placing keeps the key it always had, so an answer lost before this
    // count existed is still asked again under its key.
    if (settled <= 0)
        return OrderKey::derived(draftKey, QStringLiteral("sendToPrint"));
    return OrderKey::derived(draftKey, QStringLiteral("sendToPrint %1").arg(settled));
}

void DraftPlacingKey::settle(const QString &draftKey)
{
    const QString key = settledCountKey(draftKey);
    StoredSettings::setValue(key, StoredSettings::value(key, 0).toInt() + 1);
}
