// The push registration file, which any program of the user can write: what does not
// read as a whole registration is none, and a registration the client keeps reads back
// as it was.
#include "FuzzCheck.h"

#include "platform/push/PushClient.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<PushClient::Registration> read = PushClient::readRegistration(bytes);
    if (!read)
        return 0;
    VELMO_FUZZ_CHECK(!read->registrationToken.isEmpty());
    VELMO_FUZZ_CHECK(read->deviceToken.size() == 32);
    const std::optional<PushClient::Registration> again =
        PushClient::readRegistration(PushClient::registrationText(*read));
    VELMO_FUZZ_CHECK(again == read);
    return 0;
}
