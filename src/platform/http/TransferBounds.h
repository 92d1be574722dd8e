#pragma once

#include "platform/http/HttpTypes.h"

#include <chrono>

namespace http {

// The bounds of one plain download (a document, a picture, a font): a file's size and
// the REST answers' total time, so that no server can fill the memory or keep a
// transfer going for ever by sending a byte now and then. TransferPool holds to them as
// the bytes arrive.
struct TransferLimits {
    qint64 maximumBodySize = maximumFileBodySize;
    std::chrono::milliseconds totalTimeout = SessionConfiguration{}.totalTimeout;
};

} // namespace http
