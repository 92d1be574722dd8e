// The login answer: any bytes give a login result or an error saying why, never a
// crash or a sanitizer's finding.
#include "FuzzCheck.h"

#include "core/base/JSONCoders.h"
#include "core/base/LoginResult.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto result = decodeJSON<LoginResult>(bytes);
    if (!result.ok()) {
        VELMO_FUZZ_CHECK(!result.error().reason.isEmpty() || !result.error().path.isEmpty());
        return 0;
    }
    // Written out again, as the app keeps it on the device.
    (void)encodeJSON(*result);
    return 0;
}
