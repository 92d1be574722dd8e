#pragma once

#include "storage/OrderDiskManager.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

#include "platform/foundation/OwnerLock.h"

// What the cloud sync keeps about each brochure draft, beside the drafts in the hidden
// folder ".sync" of their order-type folder, one small file per draft and fact:
//
//   <draft>.lock      an upload of the draft is under way (held by that upload, in
//                     this process or another: the app beside a headless run)
//   <draft>.attempt   when an upload of the draft last began, so that drafts the
//                     server keeps refusing do not stop the others from going first
//   <draft>.accepted  the order id the server gave the draft while the draft itself
//                     could not be rewritten with it yet, so it is never sent again;
//                     it names the key of the draft it was given to, and a draft of
//                     the same name with another key (a new order) never reads it
//   <draft>.sent      an upload went out and no answer said what became of it: the
//                     draft is sent, not confirmed, until an answer to a later upload
//                     under its key (the server's first answer, from a back office that
//                     honours the key) settles it; every later upload asks again under
//                     that key
//
// The draft files themselves stay exactly what they were: the order's JSON.
class DraftSyncRecords {
public:
    // Held for as long as one upload of a draft is under way; releasing it (or the
    // process ending) lets the next upload of that draft begin.
    class Claim {
    public:
        ~Claim();
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        const QString &fileName() const { return m_fileName; }

    private:
        friend class DraftSyncRecords;
        Claim(QString fileName, QString key, std::unique_ptr<OwnerLock::Lock> lock);
        QString m_fileName;
        QString m_key;
        std::unique_ptr<OwnerLock::Lock> m_lock;
    };

    // The records of the brochure drafts.
    explicit DraftSyncRecords(const OrderDiskManager &store = OrderDiskManager::shared());
    // The records of the drafts of another order type (its folder name): only the marks of
    // uploads sent, not confirmed (recordUnconfirmed, isUnconfirmed, settle) serve there.
    DraftSyncRecords(const OrderDiskManager &store, QString typeFolder);
    template <StorableOrder T>
    static DraftSyncRecords of(const OrderDiskManager &store = OrderDiskManager::shared())
    {
        return DraftSyncRecords(store, OrderTypeTraits<T>::folderName());
    }

    // The drafts' folder these records belong to.
    QString draftsFolder() const;

    // Nothing when an upload of `fileName` (extension included) is already under way,
    // or when its name is too long to keep the records (OrderDiskManager::fileNameFits).
    std::unique_ptr<Claim> claim(const QString &fileName) const;

    // A draft saved under a name too long for its records, before names were limited,
    // moved once under a name that fits (OrderDiskManager::renameOverlongOrder): the new
    // file name, or nothing when it could not be moved.
    std::optional<QString> renameOverlongDraft(const QString &fileName) const;

    void recordAttempt(const QString &fileName, const QDateTime &when = QDateTime::currentDateTimeUtc()) const;
    std::optional<QDateTime> lastAttempt(const QString &fileName) const;

    // The id kept aside for the draft `fileName` as it is now: nothing when the record
    // names another key than the draft's (it was kept for an earlier order of that name).
    std::optional<qint64> acceptedIdentifier(const QString &fileName) const;

    // The key every upload of the draft `fileName` sends (see storedOrderKey); nothing
    // when the draft cannot be read.
    std::optional<QString> draftKey(const QString &fileName) const;

    // An upload of the draft under `key` goes out, and until an answer settles it its
    // outcome is unknown (outcomeUnknown). The record names the key: a draft saved anew
    // under the same name is another order, with another key, and not this one's. False
    // when the record could not be written: the upload must not go out without it.
    bool recordUnconfirmed(const QString &fileName, const QString &key,
                           const QDateTime &when = QDateTime::currentDateTimeUtc()) const;
    bool isUnconfirmed(const QString &fileName, const QString &key) const;
    // An answer settled it: the server refused the draft, or took it without giving a
    // number (an id settles it through markSynced).
    void settle(const QString &fileName) const;

    // The server accepted the draft as order `orderIdentifier`: the draft is read again
    // and the id set on what it holds now (an edit saved while the upload ran stays),
    // then written back. Until that succeeds the id is kept aside, so the draft is not
    // sent again; a later call (the next sync run) tries the rewrite once more. False
    // when the draft could not be rewritten; a draft that is gone keeps nothing.
    bool markSynced(const QString &fileName, qint64 orderIdentifier) const;

    // Drops what was kept about the draft `fileName` (its last attempt, an accepted id
    // not yet written into it, an upload not confirmed): the file now holds another
    // order, which must not be given the old one's number. An upload lock stays with the
    // upload that holds it. A record that cannot be removed is logged; it names the old
    // order's key, so it is never read as the new one's. False when one stayed.
    bool forget(const QString &fileName) const;

private:
    QString recordsFolder() const;
    QString recordPath(const QString &fileName, const char *suffix) const;
    bool writeRecord(const QString &fileName, const char *suffix, const QJsonObject &content) const;
    std::optional<QJsonObject> readRecord(const QString &fileName, const char *suffix) const;

    const OrderDiskManager &m_store;
    QString m_typeFolder;
};
