// The endpoint configuration loader's decoding (XML or binary property list): any bytes
// give a configuration or an error for the loader's fatal message, never an abort
// inside the property-list library.
#include "FuzzCheck.h"

#include "core/base/NetworkConfiguration.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto configuration = NetworkConfiguration::fromPropertyList(bytes);
    if (!configuration.ok()) {
        VELMO_FUZZ_CHECK(!configuration.error().toString().isEmpty());
        return 0;
    }
    // Written out again, as the tests of the configuration do.
    (void)configuration->toPropertyList();
    return 0;
}
