/*
 * Reads, replaces and deletes single files of the documents folder. Each call looks the folder up
 * afresh, and reading, writing and deleting all refuse a name that isPlainFileName rejects before
 * touching a file. Writing and deleting log why a file could not be handled, while reading stays
 * silent; without a folder all of them give up without a word.
 */
#include "session/DocumentFiles.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/UnfinishedWrites.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
// Files need no execute bit; the folder gets one in writeDocumentFile because its owner could not
// enter it otherwise.
const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString urlText(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

// Does not create the folder: a path that is empty or no directory counts as having none.
std::optional<QString> documentsFolder()
{
    const QString folder = AppPaths::documents();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

void logSerializingFailure(const QString &location, const QString &error)
{
    qInfo().noquote() << QStringLiteral("Error occurred when serializing file \"%1\": \"%2\".").arg(location, error);
}
}

std::optional<QString> documentFilePath(const QString &fileName)
{
    if (!isPlainFileName(fileName))
        return std::nullopt;
    const auto folder = documentsFolder();
    if (!folder)
        return std::nullopt;
    return *folder + QLatin1Char('/') + fileName;
}

bool writeDocumentFile(const QString &fileName, const std::optional<QByteArray> &bytes, const QString &encodingError)
{
    const auto folder = documentsFolder();
    if (!folder)
        return false;
    if (!isPlainFileName(fileName)) {
        logSerializingFailure(fileName, QStringLiteral("not a plain file name"));
        return false;
    }
    const QString path = *folder + QLatin1Char('/') + fileName;
    // The session files' folder holds them and the orders: the user's alone.
    QFile::setPermissions(*folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Checked after folder and name so the log can give the file's address; a file already there
    // stays as it was. Empty bytes are a value and would be written as an empty file.
    if (!bytes) {
        logSerializingFailure(urlText(path), encodingError);
        return false;
    }
    CheckedWrite::Options options;
    options.permissions = ownerOnly;
    const CheckedWrite::Outcome written = CheckedWrite::write(path, *bytes, options);
    if (!written)
        logSerializingFailure(urlText(path), written.error);
    return bool(written);
}

std::optional<QByteArray> readDocumentFile(const QString &fileName)
{
    const auto path = documentFilePath(fileName);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives empty bytes, not nothing; it is the decoding in loadDocumentJSON that
    // then finds no value.
    return file.readAll();
}

bool deleteDocumentFile(const QString &fileName)
{
    const auto folder = documentsFolder();
    if (!folder)
        return false;
    // A refused name is kept bare for the log only: its error is set first, so neither the file
    // check nor the removal sees it.
    const QString path = isPlainFileName(fileName) ? *folder + QLatin1Char('/') + fileName : fileName;
    QString error;
    if (!isPlainFileName(fileName))
        error = QStringLiteral("not a plain file name");
    else if (!QFileInfo(path).isFile())
        error = QStringLiteral("no such file");
    else {
        QFile file(path);
        if (file.remove())
            return true;
        error = file.errorString();
    }
    qInfo().noquote() << QStringLiteral("Error occurred when deleting file \"%1\": \"%2\".")
                             .arg(isPlainFileName(fileName) ? urlText(path) : fileName, error);
    return false;
}

void sweepUnfinishedDocumentWrites(const QStringList &fileNames, bool soleWriter)
{
    // The filter keeps the sweep to leftovers of the listed names.
    if (const auto folder = documentsFolder())
        UnfinishedWrites::sweep(*folder, [&fileNames](const QString &fileName) { return fileNames.contains(fileName); },
                                soleWriter ? UnfinishedWrites::Writers::thisProcessAlone
                                           : UnfinishedWrites::Writers::anyProcess);
}
