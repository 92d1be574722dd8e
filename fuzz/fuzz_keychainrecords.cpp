// What the keychain gives back, which another program of the user may have written or
// a damaged keyring may hold: the store's envelope around every item, and the two
// records inside the app's items (the remembered login, the session's tokens).
#include "FuzzRecords.h"

#include "session/AuthCredentials.h"
#include "session/SessionTokens.h"
#include "platform/keychain/SecretServiceKeychain.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<InternetPasswordItem> item = SecretServiceKeychain::openEnvelope(bytes)) {
        // An item read back is stored again as the same item.
        const std::optional<InternetPasswordItem> again =
            SecretServiceKeychain::openEnvelope(SecretServiceKeychain::envelope(item->account, item->data));
        VELMO_FUZZ_CHECK(again == item);
        (void)fuzz_records::checkDecode<AuthCredentials>(item->data);
        (void)fuzz_records::checkDecode<SessionTokens>(item->data);
    }
    (void)fuzz_records::checkDecode<AuthCredentials>(bytes);
    (void)fuzz_records::checkDecode<SessionTokens>(bytes);
    return 0;
}
