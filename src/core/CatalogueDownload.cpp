#include "core/CatalogueDownload.h"

#include "core/AnswerOnWorker.h"
#include "model/catalogue/ApplicationInformation.h"

void downloadCatalogue(NetworkManager &client, NetworkManager::Success<ApplicationInformation> success,
                       NetworkManager::Failure failure, KeepReceivedCatalogue keep)
{
    client.sessionManager()->dataRequest(QUrl(client.endpoints().address(QStringLiteral("appInformationURL"))),
                                         http::Method::get, QVariantMap(), http::ParameterEncoding::urlMethodDependent,
                                         {200},
                                         answerDecodedOnWorker<ApplicationInformation>(std::move(success),
                                                                                       std::move(failure),
                                                                                       std::move(keep)),
                                         {});
}
