#pragma once

#include "session/NetworkManager.h"

#include <QByteArray>

#include <functional>
#include <optional>

class AppSingleton;
struct ApplicationInformation;

// The catalogue request of the home screen's refresh (GET of "appInformationURL" through
// the client's session, with its headers and retry hook). Its answer is megabytes of JSON,
// so it is decoded on a worker, straight from its bytes, with the values and error texts
// of any other answer; only the outcome reaches the main thread, through the callbacks
// (called there, exactly one of them). `keep`, when given, runs on that worker with the
// bytes as received and their decoding before `success` is called: the session stores
// the bytes there. `held`, when given, runs on that worker first and may answer with a
// decoding of those very bytes that is held already, which is then taken instead of
// decoding them again.
using KeepReceivedCatalogue = std::function<void(const QByteArray &body, const ApplicationInformation &decoded)>;
using HeldCatalogue = std::function<std::optional<ApplicationInformation>(const QByteArray &body)>;
void downloadCatalogue(NetworkManager &client, NetworkManager::Success<ApplicationInformation> success,
                       NetworkManager::Failure failure, KeepReceivedCatalogue keep = {}, HeldCatalogue held = {});

// What the download keeps of its answer for `session`, made on the main thread when the
// request is sent and called on the worker: the bytes as received become the stored
// catalogue file (written on the session writer; the call returns once they are on disk)
// and count as the file's content from then on, so neither a focus loss nor the quit
// encodes the catalogue again. The login answer of the time the request was sent is
// written beside it (without its tokens), so an app killed right after a login still
// opens offline. The catalogue's copy is seen to on the writer after the call returns.
KeepReceivedCatalogue receivedCatalogueKeeper(AppSingleton &session);
// The catalogue `session` holds as its file's content, for a download whose bytes are the
// file's own (a start with the remembered login downloads the catalogue it stored the
// time before): megabytes of JSON not decoded a second time. Only a value decoded from the
// file as it is now counts (read at launch, or the download written to it), never one the
// session encoded into it; the file and the bytes are compared on the session writer.
HeldCatalogue storedCatalogueDecoding(AppSingleton &session);
// Makes a downloaded catalogue the session's; the one it replaces is released on a worker.
void adoptDownloadedCatalogue(AppSingleton &session, const ApplicationInformation &catalogue);
