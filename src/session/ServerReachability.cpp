#include "session/ServerReachability.h"

bool cannotReachServer(const http::HttpError &error)
{
    if (error.kind != http::HttpError::Kind::transport)
        return false;
    switch (error.code) {
    case http::ErrorCode::cannotConnectToHost:
    case http::ErrorCode::cannotFindHost:
    case http::ErrorCode::notConnectedToInternet:
        return true;
    default:
        return false;
    }
}

bool cannotReachServer(const NetworkError &error)
{
    const auto *failure = std::get_if<http::HttpError>(&error);
    return failure && cannotReachServer(*failure);
}

namespace {
// A status that tells of the server, a gateway or the timing, not of what was asked:
// the order behind it may have been taken.
bool statusSaysNothingOfTheOrder(int status)
{
    switch (status) {
    case 408: // the server gave up waiting, maybe after reading the order
    case 409: // a request under the same key still in progress
    case 425:
    case 429:
        return true;
    default:
        return status >= 500 && status <= 599;
    }
}
}

bool outcomeUnknown(const http::HttpError &error)
{
    switch (error.kind) {
    case http::HttpError::Kind::decoding:
        return true;
    case http::HttpError::Kind::transport:
        switch (error.code) {
        case http::ErrorCode::timedOut:
        case http::ErrorCode::networkConnectionLost:
        case http::ErrorCode::dataLengthExceedsMaximum:
        case http::ErrorCode::unknown:
            return true;
        default:
            return false;
        }
    case http::HttpError::Kind::statusRejected:
        return statusSaysNothingOfTheOrder(error.code);
    case http::HttpError::Kind::encoding:
        return false;
    }
    return false;
}

bool outcomeUnknown(const NetworkError &error)
{
    const auto *failure = std::get_if<http::HttpError>(&error);
    return failure && outcomeUnknown(*failure);
}

bool refusesOrder(const NetworkError &error)
{
    const auto *failure = std::get_if<http::HttpError>(&error);
    if (!failure)
        return true; // the update-needed answer: this version's orders are not taken
    return failure->isStatusRejection() && !statusSaysNothingOfTheOrder(failure->code);
}
