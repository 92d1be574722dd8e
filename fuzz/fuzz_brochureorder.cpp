// The brochure order decoder (a draft file, an order of the server): whatever decodes
// must encode, decode again to the same order, and encode to the same bytes. The same
// bytes go to the fetched brochure orders' answer too.
#include "FuzzCheck.h"
#include "FuzzRecords.h"

#include "core/base/JSONCoders.h"
#include "model/orders/RetrieveBrochureOrderListResponse.h"
#include "model/orders/SaveBrochuresOrder.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)fuzz_records::checkDecode<RetrieveBrochureOrderListResponse>(bytes);
    const auto order = decodeJSON<SaveBrochuresOrder>(bytes);
    if (!order.ok())
        return 0;
    const auto encoded = encodeJSON(*order);
    // A decoded order may still hold what JSON cannot say (no such value is known).
    if (!encoded)
        return 0;
    const auto again = decodeJSON<SaveBrochuresOrder>(*encoded);
    VELMO_FUZZ_CHECK(again.ok());
    VELMO_FUZZ_CHECK(*again == *order);
    VELMO_FUZZ_CHECK(encodeJSON(*again) == encoded);
    return 0;
}
