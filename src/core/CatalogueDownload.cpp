#include "core/CatalogueDownload.h"

#include "model/catalogue/ApplicationInformation.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/MainThread.h"

#include <QThreadPool>

void downloadCatalogue(NetworkManager &client, NetworkManager::Success<ApplicationInformation> success,
                       NetworkManager::Failure failure, KeepReceivedCatalogue keep)
{
    using Response = http::DataResponse<ApplicationInformation>;
    auto decode = [](const QByteArray &body) -> std::variant<ApplicationInformation, QString> {
        auto decoded = ApplicationInformation::decode(body);
        if (decoded.ok())
            return std::move(decoded).value();
        return decoded.error().toString();
    };
    auto done = [success = std::move(success), failure = std::move(failure), keep = std::move(keep),
                 decode](const http::RawResponse &raw) {
        if (raw.error) {
            NetworkManager::handleResponse<ApplicationInformation>(
                http::decodeResponse<ApplicationInformation>(raw, decode), success, failure);
            return;
        }
        // Decoding megabytes here would freeze the window for most of a second.
        QThreadPool::globalInstance()->start([raw = raw, success, failure, keep, decode]() mutable {
            auto response = std::make_shared<Response>(http::decodeResponse<ApplicationInformation>(raw, decode));
            if (response->succeeded()) {
                if (keep)
                    keep(raw.body.value_or(QByteArray()), response->value());
                // A decoded answer needs its bytes no longer.
                response->body.reset();
                raw.body.reset();
                // The bytes and the decode's scratch are freed in this worker's arena,
                // among the catalogue's records.
                returnFreedMemoryToSystem();
            }
            dispatchToMain([response, success, failure] {
                NetworkManager::handleResponse<ApplicationInformation>(*response, success, failure);
            });
        });
    };
    http::HttpRequest request;
    request.url = QUrl(client.endpoints().address(QStringLiteral("appInformationURL")));
    request.method = http::Method::get;
    request.acceptableStatusCodes = {200};
    // Megabytes for a large catalogue: the one answer that needs a file's room.
    request.maximumBodySize = http::maximumFileBodySize;
    client.sessionManager()->send(request, std::move(done));
}
