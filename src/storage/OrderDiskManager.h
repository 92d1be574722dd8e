#pragma once

#include "core/base/JSONCoders.h"
#include "core/base/JsonKeyTable.h"
#include "platform/foundation/UnfinishedWrites.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

// Each order type the store keeps names its own folder, letter for letter as the type:
//
//     template <> struct OrderTypeTraits<SaveTextileOrder> {
//         static QString folderName() { return QStringLiteral("SaveTextileOrder"); }
//     };
template <class T>
struct OrderTypeTraits;

template <class T>
concept StorableOrder = JsonRecord<T> && requires {
    { OrderTypeTraits<T>::folderName() } -> std::convertible_to<QString>;
};

class QFileInfo;
struct StoredOrderFile;

// The order files of one folder as they are now, told apart without reading them: each
// one's inode, size and modification time, the same of its creation record, and how many
// times this process's store has changed it. Every write replaces a file, so a file whose
// identity is the same lists and reads as it did.
struct OrderFolderState {
    bool listed = false; // false when the folder could not be listed
    // Order file name (extension included) and identity, in the folder's own order, which
    // is the order a listing of the folder gives them in.
    QList<std::pair<QString, QByteArray>> files;

    bool operator==(const OrderFolderState &) const = default;
};

// Orders kept on the device as files until the server has them: drafts under a name
// the user typed, selling sheets, and orders placed offline (the outbox).
//
//   <documents>/orders/<draft_orders|outbox_orders>/<order type>/<name>.qzd
//
// A file holds the order's compact JSON and nothing else. Every write goes through a
// temporary file that replaces the old one only when complete, so a crash leaves either
// the old order or the new one, never half of either. Because that replacement is a new
// file to the file system, the date an order was first saved is kept beside it, in the
// hidden folder ".created" of its order-type folder (one small file of the same name),
// and the listing reports that date: overwriting an order keeps the date the orders
// screen shows for it.
//
// The store keeps nothing in memory; every operation reads the disk anew.
class OrderDiskManager {
public:
    enum class DirectoryName { draft, outbox };

    static QString rawValue(DirectoryName directory);
    static QList<DirectoryName> allDirectoryNames() { return {DirectoryName::draft, DirectoryName::outbox}; }

    static constexpr const char *fileExtension = "qzd";
    // The name of an order placed without a connection, then "Sin enviar(1)", "Sin enviar(2)", …
    static constexpr const char *unsentOrderName = "Sin enviar";

    // The one store of the app; reaching it the first time creates the folders.
    static OrderDiskManager &shared();
    // Reaches the store on a worker thread, so that making its folders and sweeping them
    // is over before a screen needs it; one that reaches it meanwhile waits for the making.
    static void prepareSharedInBackground();

    // Creates the orders folder with its six leaf folders; existing ones and their files
    // stay as they are, but for the temporary files of writes cut short by a kill
    // (staleTemporaryFileSeconds). The app uses shared(); a test makes one to act as a
    // restart.
    OrderDiskManager();

    QString ordersDirectoryURL() const;

    // A user-typed name or a listed file name stays one plain file name inside its folder:
    // empty, ".", "..", a "/" and control characters (NUL included) are refused.
    static bool isAcceptableName(const QString &name);
    // A name that the file system keeps as typed and that shows as it reads: without a
    // lone half of a surrogate pair and without the marks that turn the text's direction.
    // Only new names are held to it: an order stored earlier under such a name still opens.
    static bool isKeptAsTyped(const QString &name);

    // The longest name (UTF-8 bytes, extension left out) under which the store saves a
    // new order. A file name has at most 255 bytes on the file systems the app runs on,
    // and the files kept beside a draft add to its name: the replacing write's temporary
    // file (".qzd.XXXXXX"), the sync's records (".qzd.accepted") and their own temporary
    // files (".qzd.accepted.XXXXXX", 20 bytes); the rest is margin. A longer name could
    // be saved but never overwritten or marked as synchronised.
    static constexpr qsizetype maximumNameLength = 200;
    // An acceptable name, kept as typed, no longer than maximumNameLength.
    static bool isAcceptableNewName(const QString &name);
    // A listed file name whose name without the extension is acceptable and fits.
    static bool fileNameFits(const QString &fileName);
    // What a screen tells the rep of a save of this thread that just failed: that the
    // device had no room and nothing was saved, when so; otherwise `otherwise`, the
    // screen's own text.
    static QString failedSaveText(const QString &otherwise);

    // New file `name`.qzd; false when anything exists there, the name is longer than
    // maximumNameLength or the write fails.
    template <StorableOrder T>
    bool saveOrder(const QString &name, const T &order, DirectoryName directory) const
    {
        const auto data = encodeJSON(order);
        return saveData(name, data, directory, OrderTypeTraits<T>::folderName());
    }

    // Replaces existing file `fileName` (extension included); false when there is none.
    template <StorableOrder T>
    bool overwriteOrder(const T &order, const QString &fileName, DirectoryName directory) const
    {
        const auto data = encodeJSON(order);
        return overwriteData(fileName, data, directory, OrderTypeTraits<T>::folderName());
    }

    // An order saved under a name longer than maximumNameLength, before names were
    // limited, moved once under a name within the limit: the start of its name (cut
    // at a whole letter), followed by "(1)", "(2)", … when that is taken. Its content
    // and its creation date stay. The new file name (extension included); nothing when
    // the name fits already, the file is missing or could not be moved (another
    // process moved it first, for one).
    template <StorableOrder T>
    std::optional<QString> renameOverlongOrder(const QString &fileName, DirectoryName directory) const
    {
        return renameOverlong(fileName, directory, OrderTypeTraits<T>::folderName());
    }

    template <StorableOrder T>
    bool orderExists(const QString &name, DirectoryName directory) const
    {
        return isReadableFile(name, directory, OrderTypeTraits<T>::folderName());
    }

    // Nothing when the file is missing, unreadable or not an order of this type; the
    // file stays as it is either way.
    template <StorableOrder T>
    std::optional<T> loadOrder(const QString &fileName, DirectoryName directory) const
    {
        const auto data = loadData(fileName, directory, OrderTypeTraits<T>::folderName());
        if (!data)
            return std::nullopt;
        return decodeJSON<T>(*data).toOptional();
    }

    // The ".qzd" files of one folder, unsorted, with the directory and both dates.
    template <StorableOrder T>
    QList<StoredOrderFile> listOrderFiles(DirectoryName directory) const
    {
        return listFiles(directory, OrderTypeTraits<T>::folderName());
    }

    template <StorableOrder T>
    bool deleteOrder(const QString &fileName, DirectoryName directory) const
    {
        return deleteFile(fileName, directory, OrderTypeTraits<T>::folderName());
    }

    // The first of "Sin enviar", "Sin enviar(1)", "Sin enviar(2)", … under which nothing
    // lies in the folder, so a gap left by a deleted order is filled first.
    template <StorableOrder T>
    QString firstFreeName(const QString &baseName, DirectoryName directory) const
    {
        return firstFreeName(baseName, directory, OrderTypeTraits<T>::folderName());
    }

    // Saves an order placed without a connection in the outbox under the first free
    // unsent-order name; the name used (without extension), or nothing when it failed.
    template <StorableOrder T>
    std::optional<QString> saveUnsentOrder(const T &order) const
    {
        const auto data = encodeJSON(order);
        return saveUnderFirstFreeName(QString::fromLatin1(unsentOrderName), data, DirectoryName::outbox,
                                      OrderTypeTraits<T>::folderName());
    }

    // Stores `order` as a new file named after `now` ("yyyy-MM-dd-HH-mm-ss", through the
    // shared date formatter, which keeps that format afterwards); the file name with its
    // extension, or the empty text when nothing was written. A name already taken (a
    // second store within the same second) is refused, never replaced.
    template <StorableOrder T>
    QString saveOrderNamedByDate(const T &order, DirectoryName directory,
                                 const QDateTime &now = QDateTime::currentDateTime()) const
    {
        const QString stamp = dateStamp(now);
        if (stamp.isEmpty() || !saveOrder(stamp, order, directory))
            return QString();
        return withExtension(stamp);
    }
    // The name saveOrderNamedByDate gives an order stored at `date`, without extension.
    static QString dateStamp(const QDateTime &date);

    // The byte-level operations under the typed ones, by order-type folder name. As in the
    // typed ones, saveData and isReadableFile take the bare name and add the extension.
    bool saveData(const QString &name, const std::optional<QByteArray> &data, DirectoryName directory,
                  const QString &typeFolder) const;
    bool overwriteData(const QString &fileName, const std::optional<QByteArray> &data, DirectoryName directory,
                       const QString &typeFolder) const;
    bool isReadableFile(const QString &name, DirectoryName directory, const QString &typeFolder) const;
    std::optional<QByteArray> loadData(const QString &fileName, DirectoryName directory,
                                       const QString &typeFolder) const;
    QList<StoredOrderFile> listFiles(DirectoryName directory, const QString &typeFolder) const;
    // What tells the folder's order files apart as they are now, without reading them.
    OrderFolderState folderState(DirectoryName directory, const QString &typeFolder) const;
    // One order file's entry as listFiles gives it; nothing when there is no such order file.
    std::optional<StoredOrderFile> listedFile(const QString &fileName, DirectoryName directory,
                                              const QString &typeFolder) const;
    bool deleteFile(const QString &fileName, DirectoryName directory, const QString &typeFolder) const;
    QString firstFreeName(const QString &baseName, DirectoryName directory, const QString &typeFolder) const;
    std::optional<QString> saveUnderFirstFreeName(const QString &baseName, const std::optional<QByteArray> &data,
                                                  DirectoryName directory, const QString &typeFolder) const;
    std::optional<QString> renameOverlong(const QString &fileName, DirectoryName directory,
                                          const QString &typeFolder) const;

    // Runs after an order's bytes are written and before they replace the file; returning
    // false abandons the write. Lets a test cut a write short exactly where a crash would.
    static void setBeforeCommitHookForTesting(std::function<bool(const QString &path)> hook);

    // The order types the store keeps, in the order their folders are made.
    static QStringList orderTypeFolders();

    // The folder of one order type in one directory (level 4 of the layout).
    QString typeFolderPath(DirectoryName directory, const QString &typeFolder) const;
    // The hidden folder, inside an order-type folder, where the cloud sync keeps what it
    // knows of each draft (DraftSyncRecords.h). A new order under a name, and deleting
    // an order, drop what was kept for an earlier order of that name.
    static QString syncRecordsFolderName() { return QStringLiteral(".sync"); }

    // A temporary file of a replacing write older than this is taken for one that a
    // killed process left behind; making a store removes those of its folders.
    static constexpr int staleTemporaryFileSeconds = UnfinishedWrites::staleAfterSeconds;

private:
    static void sweepStaleTemporaryFiles(const QString &folderPath);
    static QString withExtension(const QString &name) { return name + QLatin1Char('.') + QLatin1String(fileExtension); }
    std::optional<QString> filePath(const QString &fileName, DirectoryName directory, const QString &typeFolder) const;
    static void forgetSyncRecords(const QString &orderPath);
    bool write(const QString &path, const QByteArray &data) const;
    std::optional<QDateTime> recordedCreationDate(const QString &path) const;
    // The date the order was first saved: its record's, else the file system's.
    QDateTime creationDate(const QFileInfo &order) const;
    bool recordCreationDate(const QString &path, const QDateTime &date) const;
};

// One entry of a folder listing.
struct StoredOrderFile {
    QString fileName; // with its extension, as in the folder
    OrderDiskManager::DirectoryName directory = OrderDiskManager::DirectoryName::draft;
    QDateTime creationDate;     // when the order was first saved; an overwrite keeps it
    QDateTime modificationDate; // the last write

    bool operator==(const StoredOrderFile &) const = default;
};

Q_DECLARE_METATYPE(OrderDiskManager::DirectoryName)
