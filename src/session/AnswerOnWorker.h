#pragma once

#include "session/NetworkManager.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/MainThread.h"

#include <functional>
#include <memory>

// The answer handler of a request whose answer runs to megabytes of JSON (the catalogue,
// the order list): a 200 answer is decoded on a worker, straight from its bytes, with the
// values and error texts of any other answer, and only the outcome comes back to the main
// thread, through NetworkManager::handleResponse (exactly one callback, called there).
// `afterDecoding`, when given, runs on that worker with the bytes as received and their
// decoding, before the callbacks are called; `decodedAlready`, when given, runs there
// before the decode and may answer with a value held for those very bytes, taken then
// instead of decoding them. A failed request is handled at once, as any other: its body
// is a few bytes of messages.
template <JsonRecordOrList T>
std::function<void(const http::RawResponse &)>
answerDecodedOnWorker(NetworkManager::Success<T> success, NetworkManager::Failure failure,
                      std::function<void(const QByteArray &body, const T &decoded)> afterDecoding = {},
                      std::function<std::optional<T>(const QByteArray &body)> decodedAlready = {})
{
    using Response = http::DataResponse<T>;
    auto decode = [decodedAlready = std::move(decodedAlready)](const QByteArray &body) -> std::variant<T, QString> {
        if (decodedAlready) {
            if (std::optional<T> held = decodedAlready(body))
                return std::move(*held);
        }
        auto decoded = decodeJSON<T>(body);
        if (decoded.ok())
            return std::move(decoded).value();
        return decoded.error().toString();
    };
    return [success = std::move(success), failure = std::move(failure), afterDecoding = std::move(afterDecoding),
            decode](const http::RawResponse &raw) {
        if (raw.error) {
            NetworkManager::handleResponse<T>(http::decodeResponse<T>(raw, decode), success, failure);
            return;
        }
        // Decoding here would freeze the window for as long as the answer is large.
        GlobalQueue::start([raw = raw, success, failure, afterDecoding, decode]() mutable {
            auto response = std::make_shared<Response>(http::decodeResponse<T>(raw, decode));
            if (response->succeeded()) {
                if (afterDecoding)
                    afterDecoding(raw.body.value_or(QByteArray()), response->value());
                // A decoded answer needs its bytes no longer.
                response->body.reset();
                raw.body.reset();
                // The bytes and the decode's scratch are freed in this worker's arena,
                // among the records just made.
                returnFreedMemoryToSystem();
            }
            dispatchToMain([response, success, failure] {
                NetworkManager::handleResponse<T>(*response, success, failure);
            });
        });
    };
}
