/*
 * Answers two questions about a failed request: could the server not be reached at all, and might
 * it have acted although no usable reply came back. The NetworkError overloads unwrap an HttpError
 * and say false for other alternatives.
 */
#include "core/ServerReachability.h"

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

bool outcomeUnknown(const http::HttpError &error)
{
    switch (error.kind) {
    // A reply came but could not be read, so the server may already have done the work.
    case http::HttpError::Kind::decoding:
        return true;
    case http::HttpError::Kind::transport:
        // These failures can strike after the request has left; others, such as cannotFindHost,
        // count as a known outcome.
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
