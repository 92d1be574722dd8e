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
