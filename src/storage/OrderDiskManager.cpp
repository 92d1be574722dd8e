#include "storage/OrderDiskManager.h"

#include "core/base/AppFormatter.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/UnfinishedWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {
// The hidden folder, inside each order-type folder, that keeps each order's first-save date.
const QString creationRecordsFolder = QStringLiteral(".created");
const char *creationDateKey = "creationDate";

// Whether the last save or overwrite of an order on this thread failed for lack of room:
// the screens' saves answer only true or false.
thread_local bool lastSaveLackedRoom = false;

std::function<bool(const QString &)> &beforeCommitHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

// How many times this process's store has changed each order file (its creation record
// with it), whatever the outcome, each counted once it is over. A folder's state carries
// the count: two changes within one tick of the file system's clock that leave a file
// with the same size (an inode freed by one can be given to the next) still tell apart.
std::mutex changesMutex;
QHash<QString, quint64> &changesByPath()
{
    static QHash<QString, quint64> changes;
    return changes;
}

class CountedChange {
public:
    explicit CountedChange(QString orderPath, QString otherPath = {})
        : m_orderPath(std::move(orderPath)), m_otherPath(std::move(otherPath))
    {
    }
    CountedChange(const CountedChange &) = delete;
    CountedChange &operator=(const CountedChange &) = delete;
    ~CountedChange()
    {
        const std::lock_guard<std::mutex> lock(changesMutex);
        ++changesByPath()[m_orderPath];
        if (!m_otherPath.isEmpty())
            ++changesByPath()[m_otherPath];
    }

private:
    QString m_orderPath;
    QString m_otherPath;
};

void logFailure(const QString &path, const QString &error)
{
    qInfo().noquote() << QStringLiteral("Error occurred when serializing file \"%1\": \"%2\".")
                             .arg(QUrl::fromLocalFile(path).toString(), error);
}

bool existsAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString creationRecordPath(const QString &orderPath)
{
    const QFileInfo info(orderPath);
    return info.dir().filePath(creationRecordsFolder + QLatin1Char('/') + info.fileName());
}

// What the file system knows of a file's creation; an overwrite replaces the file, so
// this is only right for files that were never overwritten (or have no record).
QDateTime fileSystemCreationDate(const QFileInfo &info)
{
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}
}

QString OrderDiskManager::rawValue(DirectoryName directory)
{
    switch (directory) {
    case DirectoryName::draft:
        return QStringLiteral("draft_orders");
    case DirectoryName::outbox:
        return QStringLiteral("outbox_orders");
    }
    return {};
}

QStringList OrderDiskManager::orderTypeFolders()
{
    return {QStringLiteral("SellingSheetOrder"), QStringLiteral("SaveBrochuresOrder"),
            QStringLiteral("SaveTextileOrder")};
}

OrderDiskManager &OrderDiskManager::shared()
{
    static OrderDiskManager instance;
    return instance;
}

void OrderDiskManager::prepareSharedInBackground()
{
    GlobalQueue::start([] { shared(); });
}

OrderDiskManager::OrderDiskManager()
{
    // A folder that cannot be made shows later as failed saves and empty listings; the
    // app goes on either way.
    // The orders hold customers' data: no one but the user may look in.
    PrivateFiles::makeFolder(ordersDirectoryURL());
    for (DirectoryName directory : allDirectoryNames()) {
        const QString directoryPath = QDir(ordersDirectoryURL()).filePath(rawValue(directory));
        PrivateFiles::makeFolder(directoryPath);
        for (const QString &typeFolder : orderTypeFolders()) {
            const QString typePath = QDir(directoryPath).filePath(typeFolder);
            PrivateFiles::makeFolder(typePath);
            sweepStaleTemporaryFiles(typePath);
            sweepStaleTemporaryFiles(QDir(typePath).filePath(creationRecordsFolder));
            sweepStaleTemporaryFiles(QDir(typePath).filePath(syncRecordsFolderName()));
        }
    }
}

void OrderDiskManager::sweepStaleTemporaryFiles(const QString &folderPath)
{
    // Only what is written here: orders (they end in the extension) and their records;
    // never a lock.
    UnfinishedWrites::sweep(folderPath, [](const QString &fileName) {
        return fileName.endsWith(QLatin1Char('.') + QLatin1String(fileExtension))
            || fileName.endsWith(QLatin1String(".attempt")) || fileName.endsWith(QLatin1String(".accepted"));
    });
}

QString OrderDiskManager::ordersDirectoryURL() const
{
    // The folders are made when the store is; every file path passes here, and a listing
    // of the orders screen reads hundreds of files.
    return QDir(AppPaths::documentsLocation()).filePath(QStringLiteral("orders"));
}

namespace {
// The marks that turn the direction of the text after them: a name holding one shows in
// a list otherwise than it sorts and than its file is named ("pedido\u202Egpj.exe").
bool isBidirectionalControl(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
}

bool OrderDiskManager::isAcceptableName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool OrderDiskManager::isKeptAsTyped(const QString &name)
{
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return isBidirectionalControl(c.unicode()); }))
        return false;
    // A lone half of a surrogate pair has no UTF-8 form: the file would be saved under
    // another name than the one typed, and never found again under this one.
    return QString::fromUtf8(name.toUtf8()) == name;
}

bool OrderDiskManager::isAcceptableNewName(const QString &name)
{
    return isAcceptableName(name) && isKeptAsTyped(name) && name.toUtf8().size() <= maximumNameLength;
}

bool OrderDiskManager::fileNameFits(const QString &fileName)
{
    const QString suffix = QLatin1Char('.') + QLatin1String(fileExtension);
    const QString name = fileName.endsWith(suffix) ? fileName.chopped(suffix.size()) : fileName;
    return isAcceptableName(name) && name.toUtf8().size() <= maximumNameLength;
}

QString OrderDiskManager::failedSaveText(const QString &otherwise)
{
    if (lastSaveLackedRoom)
        return QStringLiteral("No hay espacio suficiente en el dispositivo. El pedido no se ha guardado.");
    return otherwise;
}

void OrderDiskManager::setBeforeCommitHookForTesting(std::function<bool(const QString &)> hook)
{
    beforeCommitHook() = std::move(hook);
}

QString OrderDiskManager::typeFolderPath(DirectoryName directory, const QString &typeFolder) const
{
    return QDir(ordersDirectoryURL()).filePath(rawValue(directory) + QLatin1Char('/') + typeFolder);
}

void OrderDiskManager::forgetSyncRecords(const QString &orderPath)
{
    // Only what describes the order itself: an upload lock belongs to the upload
    // that holds it and goes when that upload ends.
    const QFileInfo info(orderPath);
    const QDir records(info.dir().filePath(syncRecordsFolderName()));
    if (!records.exists())
        return;
    for (const QString &suffix : {QStringLiteral(".attempt"), QStringLiteral(".accepted")})
        QFile::remove(records.filePath(info.fileName() + suffix));
}

std::optional<QString> OrderDiskManager::filePath(const QString &fileName, DirectoryName directory,
                                                  const QString &typeFolder) const
{
    if (!isAcceptableName(fileName))
        return std::nullopt;
    return QDir(typeFolderPath(directory, typeFolder)).filePath(fileName);
}

bool OrderDiskManager::write(const QString &path, const QByteArray &data) const
{
    const CountedChange counted(path);
    CheckedWrite::Options options;
    options.permissions = PrivateFiles::fileMode;
    if (const auto &hook = beforeCommitHook())
        options.beforeCommit = [&hook, &path] { return hook(path); };
    const CheckedWrite::Outcome written = CheckedWrite::write(path, data, options);
    lastSaveLackedRoom = written.noRoom;
    if (!written)
        logFailure(path, written.error);
    return bool(written);
}

std::optional<QDateTime> OrderDiskManager::recordedCreationDate(const QString &path) const
{
    QFile record(creationRecordPath(path));
    if (!record.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(record.read(4096));
    const QDateTime date = QDateTime::fromString(document.object().value(QLatin1String(creationDateKey)).toString(),
                                                 Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QDateTime OrderDiskManager::creationDate(const QFileInfo &order) const
{
    // The file system's date only without a record: working it out costs a conversion
    // to local time, for every file of a listing.
    if (std::optional<QDateTime> recorded = recordedCreationDate(order.filePath()))
        return *recorded;
    return fileSystemCreationDate(order);
}

bool OrderDiskManager::recordCreationDate(const QString &path, const QDateTime &date) const
{
    const CountedChange counted(path);
    const QString recordPath = creationRecordPath(path);
    if (!PrivateFiles::makeFolder(QFileInfo(recordPath).absolutePath()))
        return false;
    QJsonObject object;
    object.insert(QLatin1String(creationDateKey), date.toUTC().toString(Qt::ISODateWithMs));
    CheckedWrite::Options options;
    options.permissions = PrivateFiles::fileMode;
    return bool(CheckedWrite::write(recordPath, QJsonDocument(object).toJson(QJsonDocument::Compact), options));
}

bool OrderDiskManager::saveData(const QString &name, const std::optional<QByteArray> &data,
                                DirectoryName directory, const QString &typeFolder) const
{
    lastSaveLackedRoom = false;
    if (!isAcceptableNewName(name)) {
        if (isAcceptableName(name) && isKeptAsTyped(name))
            qInfo().noquote() << QStringLiteral("An order is not saved under a name longer than %1 bytes")
                                     .arg(maximumNameLength);
        return false;
    }
    const auto path = filePath(withExtension(name), directory, typeFolder);
    if (!path || existsAt(*path))
        return false;
    if (!data) {
        logFailure(*path, QStringLiteral("the order cannot be encoded as JSON"));
        return false;
    }
    // A record left by an order that once had this name must not date the new one,
    // even when the new record cannot be written.
    QFile::remove(creationRecordPath(*path));
    forgetSyncRecords(*path);
    if (!write(*path, *data))
        return false;
    recordCreationDate(*path, fileSystemCreationDate(QFileInfo(*path)));
    return true;
}

bool OrderDiskManager::overwriteData(const QString &fileName, const std::optional<QByteArray> &data,
                                     DirectoryName directory, const QString &typeFolder) const
{
    lastSaveLackedRoom = false;
    const auto path = filePath(fileName, directory, typeFolder);
    if (!path || !existsAt(*path))
        return false;
    if (!data) {
        logFailure(*path, QStringLiteral("the order cannot be encoded as JSON"));
        return false;
    }
    if (!QFileInfo(*path).isFile()) {
        logFailure(*path, QStringLiteral("not a file"));
        return false;
    }
    // The first-save date is secured before the file is replaced, so a crash in between
    // cannot lose it.
    if (!recordedCreationDate(*path))
        recordCreationDate(*path, fileSystemCreationDate(QFileInfo(*path)));
    return write(*path, *data);
}

bool OrderDiskManager::isReadableFile(const QString &name, DirectoryName directory,
                                      const QString &typeFolder) const
{
    if (!isAcceptableName(name))
        return false;
    const auto path = filePath(withExtension(name), directory, typeFolder);
    if (!path)
        return false;
    const QFileInfo info(*path);
    return info.exists() && info.isReadable();
}

std::optional<QByteArray> OrderDiskManager::loadData(const QString &fileName, DirectoryName directory,
                                                     const QString &typeFolder) const
{
    const auto path = filePath(fileName, directory, typeFolder);
    if (!path)
        return std::nullopt;
    const QFileInfo info(*path);
    if (!info.isFile() || !info.isReadable())
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QList<StoredOrderFile> OrderDiskManager::listFiles(DirectoryName directory, const QString &typeFolder) const
{
    const QDir folder(typeFolderPath(directory, typeFolder));
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    QList<StoredOrderFile> files;
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || QStringView(name).mid(dot + 1) != QLatin1String(fileExtension))
            continue;
        const QDateTime created = creationDate(entry);
        files.append(StoredOrderFile{name, directory, created, entry.lastModified()});
    }
    return files;
}

namespace {
struct EntryIdentity {
    qint64 fields[5] = {};
};

// Hands each entry of `path`, in the folder's own order, to `take` with what identifies
// it now; false when the folder cannot be opened (a missing one is empty when
// `missingIsEmpty`).
template <class Take>
bool listEntries(const QString &path, bool missingIsEmpty, Take take)
{
    DIR *folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder)
        return missingIsEmpty && errno == ENOENT;
    const int descriptor = ::dirfd(folder);
    while (const dirent *entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // One that goes between the listing and its stat is listed with zeros: the next
        // state, without it, differs anyway.
        struct stat info = {};
        if (::fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            info = {};
        take(QByteArray(entry->d_name),
             EntryIdentity{{qint64(info.st_ino), qint64(info.st_size), qint64(info.st_mode),
                            qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)}});
    }
    ::closedir(folder);
    return true;
}
}

OrderFolderState OrderDiskManager::folderState(DirectoryName directory, const QString &typeFolder) const
{
    const QString folder = typeFolderPath(directory, typeFolder);
    // The counts are taken before the listing: a change that ends during it makes the
    // next state differ.
    QHash<QString, quint64> changes;
    {
        const std::lock_guard<std::mutex> lock(changesMutex);
        changes = changesByPath();
    }
    const QByteArray extension = QByteArray(".") + fileExtension;
    QList<std::pair<QByteArray, EntryIdentity>> files;
    QHash<QByteArray, EntryIdentity> records;
    OrderFolderState state;
    if (!listEntries(folder, false,
                     [&](QByteArray name, const EntryIdentity &identity) {
                         if (name.endsWith(extension))
                             files.append({std::move(name), identity});
                     })
        || !listEntries(QDir(folder).filePath(creationRecordsFolder), true,
                        [&](QByteArray name, const EntryIdentity &identity) { records.insert(name, identity); }))
        return state;
    state.listed = true;
    state.files.reserve(files.size());
    for (const auto &[encodedName, file] : std::as_const(files)) {
        const QString name = QFile::decodeName(encodedName);
        const quint64 changed = changes.value(QDir(folder).filePath(name));
        const EntryIdentity record = records.value(encodedName);
        QByteArray identity;
        identity.reserve(int(2 * sizeof(EntryIdentity) + sizeof changed));
        identity.append(reinterpret_cast<const char *>(file.fields), sizeof file.fields);
        identity.append(reinterpret_cast<const char *>(record.fields), sizeof record.fields);
        identity.append(reinterpret_cast<const char *>(&changed), sizeof changed);
        state.files.append({name, identity});
    }
    return state;
}

std::optional<StoredOrderFile> OrderDiskManager::listedFile(const QString &fileName, DirectoryName directory,
                                                            const QString &typeFolder) const
{
    const auto path = filePath(fileName, directory, typeFolder);
    if (!path)
        return std::nullopt;
    const QFileInfo entry(*path);
    if (!entry.isFile() || entry.suffix() != QLatin1String(fileExtension))
        return std::nullopt;
    const QDateTime created = creationDate(entry);
    return StoredOrderFile{fileName, directory, created, entry.lastModified()};
}

bool OrderDiskManager::deleteFile(const QString &fileName, DirectoryName directory, const QString &typeFolder) const
{
    const auto path = filePath(fileName, directory, typeFolder);
    if (!path)
        return false;
    const CountedChange counted(*path);
    const QFileInfo info(*path);
    if (!info.isFile() || !QFileInfo(info.absolutePath()).isWritable())
        return false;
    if (!QFile::remove(*path))
        return false;
    QFile::remove(creationRecordPath(*path));
    forgetSyncRecords(*path);
    return true;
}

QString OrderDiskManager::firstFreeName(const QString &baseName, DirectoryName directory,
                                        const QString &typeFolder) const
{
    if (!isAcceptableName(baseName))
        return {};
    QString name = baseName;
    for (int number = 1; ; ++number) {
        // A base name near the limit has no free numbered name to give.
        if (!isAcceptableNewName(name))
            return {};
        const auto path = filePath(withExtension(name), directory, typeFolder);
        if (path && !existsAt(*path))
            return name;
        name = QStringLiteral("%1(%2)").arg(baseName).arg(number);
    }
}

std::optional<QString> OrderDiskManager::saveUnderFirstFreeName(const QString &baseName,
                                                                const std::optional<QByteArray> &data,
                                                                DirectoryName directory,
                                                                const QString &typeFolder) const
{
    const QString name = firstFreeName(baseName, directory, typeFolder);
    if (name.isEmpty() || !saveData(name, data, directory, typeFolder))
        return std::nullopt;
    return name;
}

std::optional<QString> OrderDiskManager::renameOverlong(const QString &fileName, DirectoryName directory,
                                                        const QString &typeFolder) const
{
    if (fileNameFits(fileName) || !isAcceptableName(fileName))
        return std::nullopt;
    const auto oldPath = filePath(fileName, directory, typeFolder);
    if (!oldPath || !QFileInfo(*oldPath).isFile())
        return std::nullopt;
    const QString suffix = QLatin1Char('.') + QLatin1String(fileExtension);
    QString base = fileName.endsWith(suffix) ? fileName.chopped(suffix.size()) : fileName;
    // Room for a number in parentheses should the cut name be taken already.
    const qsizetype room = maximumNameLength - 8;
    while (!base.isEmpty() && base.toUtf8().size() > room)
        base.chop(base.size() >= 2 && base.back().isLowSurrogate() ? 2 : 1);
    const QString newName = firstFreeName(base, directory, typeFolder);
    if (newName.isEmpty())
        return std::nullopt;
    const QString newPath = QDir(typeFolderPath(directory, typeFolder)).filePath(withExtension(newName));
    const CountedChange counted(*oldPath, newPath);

    // The date goes to the new name first: should the app stop before the move, the
    // record of an unused name is dropped by the next save under it.
    const QDateTime created = creationDate(QFileInfo(*oldPath));
    QFile::remove(creationRecordPath(newPath));
    forgetSyncRecords(newPath);
    recordCreationDate(newPath, created);
    // Never over a file: a rename that finds the name taken (by another process meanwhile) fails.
    if (!QFile::rename(*oldPath, newPath)) {
        qInfo().noquote() << QStringLiteral("The order \"%1\" could not be renamed to \"%2\"").arg(fileName, newName);
        return std::nullopt;
    }
    QFile::remove(creationRecordPath(*oldPath));
    qInfo().noquote() << QStringLiteral("The order \"%1\" had too long a name; it is now \"%2\"").arg(fileName, newName);
    return withExtension(newName);
}

QString OrderDiskManager::dateStamp(const QDateTime &date)
{
    DateFormatter &formatter = AppFormatter::shared().genericDateFormatter;
    formatter.setDateFormat(QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    return formatter.string(date);
}
