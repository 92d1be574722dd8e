/*
 * Builds the catalogue's GET and sends it through the client's session; decoding, keeping and the
 * choice of callback are left to the handler it passes along.
 */
#include "session/CatalogueDownload.h"

#include "session/AnswerOnWorker.h"
#include "model/catalogue/ApplicationInformation.h"

void downloadCatalogue(NetworkManager &client, NetworkManager::Success<ApplicationInformation> success,
                       NetworkManager::Failure failure, KeepReceivedCatalogue keep, HeldCatalogue held)
{
    http::HttpRequest request;
    request.url = QUrl(client.endpoints().address(QStringLiteral("appInformationURL")));
    request.method = http::Method::get;
    // A 204, for one, would bring no catalogue to decode, so it must not count as success.
    request.acceptableStatusCodes = {200};
    // Megabytes for a large catalogue: the one answer that needs a file's room.
    request.maximumBodySize = http::maximumFileBodySize;
    client.sessionManager()->send(request, answerDecodedOnWorker<ApplicationInformation>(
                                               std::move(success), std::move(failure), std::move(keep),
                                               std::move(held)));
}
