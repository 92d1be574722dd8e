/*
 * Reduces a request's error variant to the fields an alert shows.
 */
#include "app/shared/RequestErrors.h"

RequestErrorInfo requestErrorInfo(const NetworkError &error)
{
    // An error of another kind leaves this as it was constructed.
    RequestErrorInfo info;
    if (const auto *update = std::get_if<ServerResponseError>(&error)) {
        info.localizedDescription = update->errorMessage;
        info.updateNeeded = UpdateNeeded{update->errorMessage, update->updateLink};
    } else if (const auto *failure = std::get_if<http::HttpError>(&error)) {
        // An HTTP error without a description falls back to its general text form.
        info.localizedDescription = failure->description.isEmpty() ? failure->toString() : failure->description;
    }
    return info;
}
