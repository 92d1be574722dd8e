// The background task requests file, which any program of the user can write (and the
// headless run writes beside the app): a file that reads is kept and written again with
// every change, so what the scheduler writes must read back as the same requests.
#include "FuzzCheck.h"

#include "platform/background/BackgroundTaskRequest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString problem;
    const std::optional<QList<BackgroundTaskRequest>> read = BackgroundTaskRequests::read(bytes, &problem);
    if (!read) {
        // A file set aside as damaged is logged with why.
        VELMO_FUZZ_CHECK(!problem.isEmpty());
        return 0;
    }
    for (const BackgroundTaskRequest &request : *read) {
        VELMO_FUZZ_CHECK(!request.identifier.isEmpty());
        VELMO_FUZZ_CHECK(!request.earliestBeginDate || request.earliestBeginDate->isValid());
    }
    const QByteArray written = BackgroundTaskRequests::text(*read);
    QString again;
    const std::optional<QList<BackgroundTaskRequest>> reread = BackgroundTaskRequests::read(written, &again);
    VELMO_FUZZ_CHECK(reread.has_value());
    VELMO_FUZZ_CHECK(*reread == *read);
    VELMO_FUZZ_CHECK(BackgroundTaskRequests::text(*reread) == written);
    return 0;
}
