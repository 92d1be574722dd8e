// The poster promotion order: its draft and outbox file.
#include "FuzzRecords.h"

#include "model/orders/PromotionOrder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)fuzz_records::checkDecode<PromotionOrder>(bytes);
    return 0;
}
