#pragma once

#include "platform/http/HttpTypes.h"

#include <chrono>
#include <memory>

class QNetworkReply;

namespace http {

// The bounds of one plain download (a document, a picture, a font): a file's size and
// the REST answers' total time, so that no server can fill the memory or keep a
// transfer going for ever by sending a byte now and then.
struct TransferLimits {
    qint64 maximumBodySize = maximumFileBodySize;
    std::chrono::milliseconds totalTimeout = SessionConfiguration{}.totalTimeout;
};

// What a bounded transfer ran into; read it once the reply has finished.
struct TransferOverrun {
    bool tooLarge = false;
    bool timedOut = false;
    bool any() const { return tooLarge || timedOut; }
};

// Aborts `reply` as soon as its body (announced or received) passes the size limit,
// or when the whole transfer outlasts the total time. Call it right after starting
// the request, on the reply's thread.
std::shared_ptr<const TransferOverrun> boundTransfer(QNetworkReply *reply, const TransferLimits &limits = {});

// Whether a finished reply brought a whole body: no error of Qt's (a connection cut
// before the announced length counts as one) and no bound overrun.
bool arrivedWhole(const QNetworkReply &reply, const TransferOverrun &overrun);

} // namespace http
