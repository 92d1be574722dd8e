// The activation order (its draft and outbox file) and the user's activation quotas.
#include "FuzzRecords.h"

#include "model/orders/ActivationOrder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)fuzz_records::checkDecode<ActivationOrder>(bytes);
    (void)fuzz_records::checkDecode<ActivationsUserQuota>(bytes);
    return 0;
}
