#include "core/base/SettledOrderKeys.h"

#include "core/base/OrderKey.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/PrivateFiles.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace {
// The keys settled in this process whose record could not be written: settled all the
// same for as long as the app runs.
struct Unwritten {
    QMutex mutex;
    QSet<QString> keys;
};

Unwritten &unwritten()
{
    static Unwritten instance;
    return instance;
}

// Inside the orders folder (OrderDiskManager::ordersDirectoryURL), hidden, so that the
// records go and come with the orders of their account.
QString recordsFolder()
{
    return QDir(AppPaths::documentsLocation()).filePath(QStringLiteral("orders/.settledKeys"));
}

// The record of `key`: a name made from it, so a key of any text read from a file stays
// one plain file name in the folder.
QString recordPath(const QString &key)
{
    return recordsFolder() + QLatin1Char('/') + OrderKey::derived(key, QStringLiteral("settled"));
}
}

namespace SettledOrderKeys {

void settle(const QString &key)
{
    if (key.isEmpty() || isSettled(key))
        return;
    PrivateFiles::makeFolder(recordsFolder());
    // The key itself, for whoever reads the folder; what counts is that the file is there.
    if (const CheckedWrite::Outcome written = CheckedWrite::write(recordPath(key), key.toUtf8()); !written) {
        qInfo().noquote() << QStringLiteral("A settled order key could not be kept: %1").arg(written.error);
        Unwritten &kept = unwritten();
        const QMutexLocker lock(&kept.mutex);
        kept.keys.insert(key);
    }
}

bool isSettled(const QString &key)
{
    if (key.isEmpty())
        return false;
    if (QFileInfo::exists(recordPath(key)))
        return true;
    Unwritten &kept = unwritten();
    const QMutexLocker lock(&kept.mutex);
    return kept.keys.contains(key);
}

QString unsettled(const QString &key, const QString &purpose)
{
    QString candidate = key;
    for (int next = 1; isSettled(candidate); ++next)
        candidate = OrderKey::derived(key, purpose + QLatin1Char(' ') + QString::number(next));
    return candidate;
}

}
