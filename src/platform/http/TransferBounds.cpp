#include "platform/http/TransferBounds.h"

#include <QNetworkReply>
#include <QTimer>

#include <algorithm>

namespace http {

std::shared_ptr<const TransferOverrun> boundTransfer(QNetworkReply *reply, const TransferLimits &limits)
{
    auto overrun = std::make_shared<TransferOverrun>();
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, overrun] {
        overrun->timedOut = true;
        reply->abort();
    });
    deadline->start(limits.totalTimeout);

    const qint64 maximum = limits.maximumBodySize;
    auto refuseOversize = [reply, overrun, maximum](qint64 size) {
        if (size > maximum && !overrun->tooLarge) {
            overrun->tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuseOversize] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            refuseOversize(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [refuseOversize](qint64 received, qint64 total) { refuseOversize(std::max(received, total)); });
    return overrun;
}

bool arrivedWhole(const QNetworkReply &reply, const TransferOverrun &overrun)
{
    return !overrun.any() && reply.error() == QNetworkReply::NoError;
}

} // namespace http
