// The order list answer (every kind of order of the user, with its counters).
#include "FuzzRecords.h"

#include "model/orders/OrderList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)fuzz_records::checkDecode<OrderList>(bytes);
    return 0;
}
