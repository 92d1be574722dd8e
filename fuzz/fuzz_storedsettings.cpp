// The settings file, which any program of the user can write: the app reads it whole
// at every start and writes back what it read with each change, so a file it reads is
// one it writes, and what it writes reads back as it was written.
#include "FuzzCheck.h"

#include "platform/foundation/StoredSettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QVariantMap> read = StoredSettings::readSettingsText(bytes);
    if (!read)
        return 0;
    const QByteArray written = StoredSettings::settingsText(*read);
    const std::optional<QVariantMap> again = StoredSettings::readSettingsText(written);
    VELMO_FUZZ_CHECK(again.has_value());
    VELMO_FUZZ_CHECK(again->keys() == read->keys());
    VELMO_FUZZ_CHECK(StoredSettings::settingsText(*again) == written);
    return 0;
}
