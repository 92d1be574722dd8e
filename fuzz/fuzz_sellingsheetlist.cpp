// The answer of the sent selling sheets: the wrapper around the list as well as the
// sheets in it.
#include "FuzzRecords.h"

#include "model/orders/SellingSheetOrder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)fuzz_records::checkDecode<SellingSheetOrderListResponse>(bytes);
    return 0;
}
