/*
 * Sorts a NetworkError by the variant alternative it holds, so the alerts get the server's message
 * and link for an update answer and the HTTP error's text otherwise.
 */
#include "app/launch/RequestErrorInfo.h"

RequestErrorInfo requestErrorInfo(const NetworkError &error)
{
    RequestErrorInfo info;
    if (const auto *update = std::get_if<ServerResponseError>(&error)) {
        info.localizedDescription = update->errorMessage;
        info.updateNeeded = UpdateNeeded{update->errorMessage, update->updateLink};
    } else {
        // std::get throws std::bad_variant_access should the variant hold neither type.
        info.localizedDescription = std::get<http::HttpError>(error).description;
        if (info.localizedDescription.isEmpty())
            info.localizedDescription = std::get<http::HttpError>(error).toString();
    }
    return info;
}

bool isServerResponseError(const NetworkError &error)
{
    return std::holds_alternative<ServerResponseError>(error);
}
