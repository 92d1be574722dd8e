// The textile order: its draft and outbox file, the server's answer to it, and a sent
// order fetched again (which becomes a new order to place).
#include "FuzzRecords.h"

#include "model/orders/SaveTextileOrder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)fuzz_records::checkDecode<SaveTextileOrder>(bytes);
    (void)fuzz_records::checkDecode<SaveTextileOrderResponse>(bytes);
    if (const auto fetched = fuzz_records::checkDecode<RetrieveTextileOrderResponse>(bytes)) {
        const SaveTextileOrder again = fetched->asSaveTextileOrder();
        if (const auto encoded = encodeJSON(again)) {
            const auto decoded = decodeJSON<SaveTextileOrder>(*encoded);
            VELMO_FUZZ_CHECK(decoded.ok());
        }
    }
    return 0;
}
