#pragma once

// What the flow benchmarks share: the back-office peer on a thread of its own (so the
// app's main thread and a curl process can both reach it), a clock, curl as the
// yardstick, and the one-line report each figure prints.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class BackofficePeer;
struct RecordedRequest;
struct ScriptedAnswer;

class PeerOnThread {
public:
    using Answer = std::function<std::optional<ScriptedAnswer>(const RecordedRequest &)>;
    // Every request gets `answer` (it runs on the peer's thread).
    explicit PeerOnThread(Answer answer);
    ~PeerOnThread();

    bool isListening() const { return m_port != 0; }
    QString baseAddress() const;
    int requestCount() const { return m_requests.load(); }
    void resetRequestCount() { m_requests = 0; }

private:
    QThread m_thread;
    BackofficePeer *m_peer = nullptr;
    quint16 m_port = 0;
    std::atomic<int> m_requests{0};
};

// Runs the event loop until `done` holds or `timeoutMs` passes; false on time-out.
bool spinUntil(const std::function<bool()> &done, int timeoutMs);

// Runs curl with a config file of `config` lines, turning the event loop meanwhile; the
// wall time in ms, nothing on failure.
std::optional<double> timedCurl(const QStringList &arguments, const QByteArray &config);

// The yardstick of a chain upload: curl posting `order` to `url` `orders` times in
// sequence, in one curl run.
std::optional<double> curlChain(const QString &url, const QByteArray &order, int orders);

// The yardstick of a picture refresh: curl fetching `urls` into `folder`, six at a time.
std::optional<double> curlImages(const QList<QUrl> &urls, const QString &folder);

// "figure | yardstick | ratio | target" on one line, the target a ratio or a bound in ms.
void printRow(const QString &what, double figureMs, const QString &yardstickName, double yardstickMs,
              double targetRatio);
