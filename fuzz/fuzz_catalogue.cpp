// The catalogue decoder against Qt's parser: the quick scan of the bytes, where it takes
// the document on, must give Qt's tree exactly, and the records read straight from the
// bytes must be those read from Qt's tree, with the same error where there is one.
#include "FuzzCheck.h"

#include "core/base/JSONCoders.h"
#include "core/base/JsonKeyTable.h"
#include "model/catalogue/ApplicationInformation.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    JsonTree tree;
    if (tree.parse(bytes)) {
        QJsonParseError error{};
        const QJsonDocument qt = QJsonDocument::fromJson(bytes, &error);
        VELMO_FUZZ_CHECK(error.error == QJsonParseError::NoError);
        const QJsonValue scanned = tree.toJsonValue(tree.root());
        VELMO_FUZZ_CHECK(scanned.isObject() || scanned.isArray());
        const QJsonDocument fromScan = scanned.isObject() ? QJsonDocument(scanned.toObject())
                                                          : QJsonDocument(scanned.toArray());
        // Written out, so that an integer and a double of one value tell apart.
        VELMO_FUZZ_CHECK(fromScan.toJson(QJsonDocument::Compact) == qt.toJson(QJsonDocument::Compact));
    }

    const auto fromBytes = ApplicationInformation::decode(bytes);
    const auto parsed = parseJSON(bytes);
    if (!parsed.ok()) {
        VELMO_FUZZ_CHECK(!fromBytes.ok());
        return 0;
    }
    const auto fromTree = decodeJsonValue<ApplicationInformation>(*parsed);
    VELMO_FUZZ_CHECK(fromBytes.ok() == fromTree.ok());
    if (fromTree.ok()) {
        VELMO_FUZZ_CHECK(*fromBytes == *fromTree);
        VELMO_FUZZ_CHECK(fromBytes->encode() == fromTree->encode());
    } else {
        VELMO_FUZZ_CHECK(fromBytes.error().path == fromTree.error().path);
        VELMO_FUZZ_CHECK(fromBytes.error().reason == fromTree.error().reason);
    }
    return 0;
}
