// The customer search's answer, a list of points of sale, read as the REST client reads
// it: a failure says why, and a customer found goes into the order and its file, so it
// encodes and reads back to the same text.
#include "FuzzRecords.h"

#include "model/orders/Customer.h"
#include "session/NetworkManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const JsonResult<QList<Customer>> answer = decodeAnswer<QList<Customer>>(bytes);
    if (!answer.ok()) {
        VELMO_FUZZ_CHECK(!answer.error().reason.isEmpty());
        return 0;
    }
    for (const Customer &customer : *answer) {
        const std::optional<QByteArray> encoded = encodeJSON(customer);
        if (!encoded)
            continue;
        // The scan and Qt's tree read the written customer alike, and it writes back the same.
        const std::optional<Customer> again = fuzz_records::checkDecode<Customer>(*encoded);
        VELMO_FUZZ_CHECK(again.has_value());
        VELMO_FUZZ_CHECK(encodeJSON(*again) == encoded);
    }
    return 0;
}
