#pragma once

// Small JSON files that lie directly in the app's documents folder (the stored session,
// the brochure being edited, the net prices). The name a caller passes is the file name,
// used as it stands: no extension is added. A name that is not one plain path component
// is refused, so no caller can write or read outside the folder.
//
// Files are written whole (QSaveFile) and readable by the owner only (0600): the stored
// login answer and catalogue are private to the user.

#include "core/base/JSONCoders.h"
#include "platform/foundation/PlainFileName.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The path of a documents file, or nothing without a documents folder or for a bad name.
std::optional<QString> documentFilePath(const QString &fileName);

// Writes `bytes` as the whole file. Nothing in `bytes` means the value could not be
// encoded; `encodingError` then says why. On failure it logs
// "Error occurred when serializing file "<url>": "<error>"." and answers false.
bool writeDocumentFile(const QString &fileName, const std::optional<QByteArray> &bytes,
                       const QString &encodingError = {});
std::optional<QByteArray> readDocumentFile(const QString &fileName);

// True when the file was removed; otherwise logs
// "Error occurred when deleting file "<url>": "<error>"." and answers false.
bool deleteDocumentFile(const QString &fileName);

// Removes what replacing writes of the named files left when a kill cut them short:
// the whole new bytes under "<name>.XXXXXX" (megabytes for the catalogue), which
// nothing else would ever remove. Called at start, before the files are read; by a
// process that holds the data folder (`soleWriter`: no other process writes these
// files), whatever their age.
void sweepUnfinishedDocumentWrites(const QStringList &fileNames, bool soleWriter = false);

// Encodes the value compactly (dates "dd-MM-yyyy HH:mm:ss") and replaces the file.
template <class T>
bool saveToDocuments(const T &value, const QString &fileName)
{
    return writeDocumentFile(fileName, encodeJSON(encodeJsonValue(value)),
                             QStringLiteral("the value holds a number that JSON cannot carry"));
}

// The decoded value, or nothing when the file is missing, unreadable or does not decode.
// Nothing is logged: a missing file is the normal first run.
template <class T>
std::optional<T> loadDocumentJSON(const QString &fileName)
{
    const auto bytes = readDocumentFile(fileName);
    if (!bytes)
        return std::nullopt;
    return decodeJSON<T>(*bytes).toOptional();
}
