// The small answers and error bodies of the server: every one of them is tried on the
// same bytes.
#include "FuzzRecords.h"

#include "session/NetworkResponses.h"
#include "session/SearchMapsResponse.h"
#include "model/orders/GenericOrderResponse.h"
#include "model/orders/PriceRecommendationResponse.h"
#include "model/orders/SaveBrochuresOrderResponse.h"

#include <cstddef>
#include <cstdint>

// Each decoder gets the same bytes independently, so one rejecting them does not stop the next.
// The results are dropped because checkDecode itself aborts on a broken invariant.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The explicit size keeps zero bytes inside the input, and the array owns a copy of
    // libFuzzer's buffer.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    using namespace fuzz_records;
    (void)checkDecode<SimpleResponse>(bytes);
    (void)checkDecode<MessageResponse>(bytes);
    (void)checkDecode<ValidationErrorsResponse>(bytes);
    (void)checkDecode<OutdatedVersionErrorResponse>(bytes);
    (void)checkDecode<DemandBrandQrErrorResponse>(bytes);
    (void)checkDecode<GenericOrderResponse>(bytes);
    (void)checkDecode<SearchMapsResponse>(bytes);
    (void)checkDecode<SaveBrochuresOrderResponse>(bytes);
    (void)checkDecode<SaveBrochuresOrderActivationResponse>(bytes);
    (void)checkDecode<PriceRecommendationResponse>(bytes);
    // Input that no decoder accepts ends here too.
    return 0;
}
