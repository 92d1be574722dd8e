// The profile answer (the user's customer record with budgets and counts).
#include "FuzzRecords.h"

#include "core/base/UserProfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)fuzz_records::checkDecode<UserProfile>(bytes);
    return 0;
}
