#include "storage/DraftSyncRecords.h"

#include "model/orders/SaveBrochuresOrder.h"
#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/OwnerLock.h"
#include "platform/foundation/PrivateFiles.h"
#include "storage/StoredOrderKey.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <QtDebug>

using Dir = OrderDiskManager::DirectoryName;

namespace {
const char *lockSuffix = ".lock";
const char *attemptSuffix = ".attempt";
const char *acceptedSuffix = ".accepted";
const char *sentSuffix = ".sent";

// A lock file already tells other processes; inside this one a set says it without
// relying on how the lock file treats its own process.
QMutex &claimsMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString> &claimedKeys()
{
    static QSet<QString> keys;
    return keys;
}
}

DraftSyncRecords::Claim::Claim(QString fileName, QString key, std::unique_ptr<OwnerLock::Lock> lock)
    : m_fileName(std::move(fileName)), m_key(std::move(key)), m_lock(std::move(lock))
{
}

DraftSyncRecords::Claim::~Claim()
{
    m_lock.reset();
    QMutexLocker lock(&claimsMutex());
    claimedKeys().remove(m_key);
}

DraftSyncRecords::DraftSyncRecords(const OrderDiskManager &store)
    : DraftSyncRecords(store, OrderTypeTraits<SaveBrochuresOrder>::folderName())
{
}

DraftSyncRecords::DraftSyncRecords(const OrderDiskManager &store, QString typeFolder)
    : m_store(store), m_typeFolder(std::move(typeFolder))
{
}

QString DraftSyncRecords::draftsFolder() const
{
    return m_store.typeFolderPath(Dir::draft, m_typeFolder);
}

QString DraftSyncRecords::recordsFolder() const
{
    return QDir(draftsFolder()).filePath(OrderDiskManager::syncRecordsFolderName());
}

QString DraftSyncRecords::recordPath(const QString &fileName, const char *suffix) const
{
    return QDir(recordsFolder()).filePath(fileName + QLatin1String(suffix));
}

std::unique_ptr<DraftSyncRecords::Claim> DraftSyncRecords::claim(const QString &fileName) const
{
    // A draft whose name leaves no room for its records could be sent but never marked
    // as sent: it would go again at every run.
    if (!OrderDiskManager::fileNameFits(fileName))
        return nullptr;
    const QString key = recordPath(fileName, lockSuffix);
    QMutexLocker guard(&claimsMutex());
    if (claimedKeys().contains(key))
        return nullptr;
    PrivateFiles::makeFolder(recordsFolder());
    // Only a gone owner frees the draft (a dead process, or a lock left empty by a
    // kill at its making), never the age of its upload.
    int error = QLockFile::NoError;
    auto lock = OwnerLock::take(key, &error);
    // A folder that cannot hold the lock must not stop the upload; without one only
    // this process is kept from sending the draft twice.
    if (!lock && error != QLockFile::PermissionError)
        return nullptr;
    claimedKeys().insert(key);
    return std::unique_ptr<Claim>(new Claim(fileName, key, std::move(lock)));
}

std::optional<QString> DraftSyncRecords::renameOverlongDraft(const QString &fileName) const
{
    return m_store.renameOverlongOrder<SaveBrochuresOrder>(fileName, Dir::draft);
}

bool DraftSyncRecords::writeRecord(const QString &fileName, const char *suffix, const QJsonObject &content) const
{
    if (!PrivateFiles::makeFolder(recordsFolder()))
        return false;
    CheckedWrite::Options options;
    options.permissions = PrivateFiles::fileMode;
    return bool(CheckedWrite::write(recordPath(fileName, suffix), QJsonDocument(content).toJson(QJsonDocument::Compact),
                                    options));
}

std::optional<QJsonObject> DraftSyncRecords::readRecord(const QString &fileName, const char *suffix) const
{
    QFile file(recordPath(fileName, suffix));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(4096));
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

void DraftSyncRecords::recordAttempt(const QString &fileName, const QDateTime &when) const
{
    if (!OrderDiskManager::isAcceptableName(fileName))
        return;
    writeRecord(fileName, attemptSuffix, {{QStringLiteral("lastAttempt"), when.toUTC().toString(Qt::ISODateWithMs)}});
}

std::optional<QDateTime> DraftSyncRecords::lastAttempt(const QString &fileName) const
{
    if (!OrderDiskManager::isAcceptableName(fileName))
        return std::nullopt;
    const auto record = readRecord(fileName, attemptSuffix);
    if (!record)
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(record->value(QStringLiteral("lastAttempt")).toString(), Qt::ISODateWithMs);
    return when.isValid() ? std::optional(when) : std::nullopt;
}

std::optional<qint64> DraftSyncRecords::acceptedIdentifier(const QString &fileName) const
{
    if (!OrderDiskManager::isAcceptableName(fileName))
        return std::nullopt;
    const auto record = readRecord(fileName, acceptedSuffix);
    if (!record)
        return std::nullopt;
    const QJsonValue id = record->value(QStringLiteral("orderId"));
    if (!id.isDouble())
        return std::nullopt;
    // Records kept before they named their draft's key have none: they are read as then.
    if (const QJsonValue key = record->value(QStringLiteral("key")); !key.isUndefined()) {
        const std::optional<QString> current = draftKey(fileName);
        if (!current || key.toString() != *current)
            return std::nullopt;
    }
    return qint64(id.toDouble());
}

std::optional<QString> DraftSyncRecords::draftKey(const QString &fileName) const
{
    const auto draft = m_store.loadOrder<SaveBrochuresOrder>(fileName, Dir::draft);
    if (!draft)
        return std::nullopt;
    return storedOrderKey(*draft, Dir::draft, fileName);
}

bool DraftSyncRecords::recordUnconfirmed(const QString &fileName, const QString &key, const QDateTime &when) const
{
    if (!OrderDiskManager::isAcceptableName(fileName))
        return false;
    return writeRecord(fileName, sentSuffix,
                {{QStringLiteral("key"), key}, {QStringLiteral("sentAt"), when.toUTC().toString(Qt::ISODateWithMs)}});
}

bool DraftSyncRecords::isUnconfirmed(const QString &fileName, const QString &key) const
{
    if (!OrderDiskManager::isAcceptableName(fileName))
        return false;
    const auto record = readRecord(fileName, sentSuffix);
    return record && !key.isEmpty() && record->value(QStringLiteral("key")).toString() == key;
}

void DraftSyncRecords::settle(const QString &fileName) const
{
    if (OrderDiskManager::isAcceptableName(fileName))
        QFile::remove(recordPath(fileName, sentSuffix));
}

bool DraftSyncRecords::markSynced(const QString &fileName, qint64 orderIdentifier) const
{
    if (!OrderDiskManager::isAcceptableName(fileName))
        return false;
    // The server's number settles an upload that had no answer.
    settle(fileName);
    const QString acceptedPath = recordPath(fileName, acceptedSuffix);
    if (!QFileInfo::exists(QDir(draftsFolder()).filePath(fileName))) {
        // Deleted meanwhile: nothing is left that could be sent again.
        QFile::remove(acceptedPath);
        return false;
    }
    auto current = m_store.loadOrder<SaveBrochuresOrder>(fileName, Dir::draft);
    // Kept aside first, under the key of the draft as it is: should the rewrite fail, or
    // the app stop in between, the next run still knows the server has this draft, and
    // no later draft of the same name takes its number.
    QJsonObject accepted{{QStringLiteral("orderId"), orderIdentifier}};
    if (current)
        accepted.insert(QStringLiteral("key"), storedOrderKey(*current, Dir::draft, fileName));
    if (!writeRecord(fileName, acceptedSuffix, accepted))
        qInfo().noquote() << QStringLiteral("The order id of the draft \"%1\" could not be kept aside").arg(fileName);
    if (!current) {
        qInfo().noquote() << QStringLiteral("The draft \"%1\" could not be read again to take its order id").arg(fileName);
        return false;
    }
    current->orderIdentifier = orderIdentifier;
    if (!m_store.overwriteOrder(*current, fileName, Dir::draft))
        return false;
    QFile::remove(acceptedPath);
    return true;
}

bool DraftSyncRecords::forget(const QString &fileName) const
{
    if (!OrderDiskManager::isAcceptableName(fileName))
        return true;
    bool forgotten = true;
    for (const char *suffix : {attemptSuffix, acceptedSuffix, sentSuffix}) {
        const QString path = recordPath(fileName, suffix);
        if (QFile::exists(path) && !QFile::remove(path)) {
            qInfo().noquote() << QStringLiteral("The record \"%1\" of the draft \"%2\" could not be removed")
                                     .arg(QLatin1String(suffix), fileName);
            forgotten = false;
        }
    }
    return forgotten;
}
