/*
 * Gives the benchmarks a back-office peer and a curl yardstick that run beside the app.
 * PeerOnThread hands the peer's creation and deletion over to its own thread, and the benchmark
 * reads back only the port and an atomic request count. curlChain and curlImages turn their work
 * into curl config text, which timedCurl writes to a temporary file and times as a single process.
 * That wait goes through spinUntil, so the calling thread's event loop keeps turning. printRow
 * then sets a figure against its yardstick.
 */
#include "BenchSupport.h"

#include "support/BackofficePeer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>

PeerOnThread::PeerOnThread(Answer answer)
{
    m_thread.setObjectName(QStringLiteral("BackofficePeer"));
    m_thread.start();
    // An object living on the new thread makes the lambda run there, so the peer belongs to that
    // thread. The blocking connection holds the constructor until the lambda is done, so m_port is
    // settled before the caller can read it.
    QObject context;
    context.moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        &context,
        [this, answer = std::move(answer)] {
            m_peer = new BackofficePeer;
            m_peer->setFallback([this, answer](const RecordedRequest &request) {
                ++m_requests;
                return answer(request);
            });
            // When the start fails, m_port stays 0, which isListening() reports as false.
            if (m_peer->start())
                m_port = m_peer->port();
        },
        Qt::BlockingQueuedConnection);
}

PeerOnThread::~PeerOnThread()
{
    // The peer must be deleted on its own thread while that thread's loop still runs, so this
    // comes before quit() and wait().
    QObject context;
    context.moveToThread(&m_thread);
    QMetaObject::invokeMethod(&context, [this] { delete m_peer; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString PeerOnThread::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The loop sleeps until something happens, as the app's own event loop does. The
    // timed processEvents() never waits (it drops WaitForMoreEvents): polling with it
    // kept a core busy, which the app, the peer and curl then had to share. The tick
    // bounds the wait for a condition that another thread changes.
    QTimer tick;
    tick.start(5);
    // The condition is tested before the clock, so one that already holds gives true even with a
    // time-out of 0.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

std::optional<double> timedCurl(const QStringList &arguments, const QByteArray &config)
{
    QTemporaryFile file;
    // The flush puts the lines on disk before curl opens the file by name. The file lives until
    // this function returns, after the wait for curl.
    if (!file.open() || file.write(config) != config.size() || !file.flush())
        return std::nullopt;
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), QStringList(arguments) << QStringLiteral("-K") << file.fileName());
    // The event loop turns meanwhile, so work of the app's own (a refresh) goes on beside.
    const bool ended = spinUntil([&curl] { return curl.state() == QProcess::NotRunning; }, 300000);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    if (!ended || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return std::nullopt;
    }
    return elapsed;
}

void printRow(const QString &what, double figureMs, const QString &yardstickName, double yardstickMs,
              double targetRatio)
{
    // A figure of 30 ms against a yardstick of 20 ms gives 1.50×, which still passes a target of
    // 1.5. A yardstick of zero or less gives 0 instead of dividing.
    const double ratio = yardstickMs > 0 ? figureMs / yardstickMs : 0.0;
    std::printf("| %s | %.1f ms | %s %.1f ms | %.2f× | ≤ %.1f× %s |\n", qPrintable(what), figureMs,
                qPrintable(yardstickName), yardstickMs, ratio, targetRatio, ratio <= targetRatio ? "ok" : "OVER");
    std::fflush(stdout);
}

std::optional<double> curlChain(const QString &url, const QByteArray &order, int orders)
{
    // An order that isn't a JSON object becomes an empty one here, so the body then holds only the
    // file name.
    QJsonObject body = QJsonDocument::fromJson(order).object();
    body.insert(QStringLiteral("fileName"), QStringLiteral("Pedido"));
    QTemporaryFile bodyFile;
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (!bodyFile.open() || bodyFile.write(bytes) != bytes.size() || !bodyFile.flush())
        return std::nullopt;
    QByteArray config;
    for (int i = 0; i < orders; ++i) {
        // "next" separates transfers and starts a fresh set of options, so each block repeats its
        // own. Three orders give two separators.
        if (i > 0)
            config += "next\n";
        config += "url = \"" + url.toUtf8() + "\"\n";
        config += "data-binary = \"@" + bodyFile.fileName().toUtf8() + "\"\n";
        config += "header = \"Content-Type: application/json\"\n";
        config += "header = \"Authorization: Bearer \"\n";
        config += "output = \"/dev/null\"\n";
    }
    return timedCurl({QStringLiteral("-sS"), QStringLiteral("--fail")}, config);
}

std::optional<double> curlImages(const QList<QUrl> &urls, const QString &folder)
{
    QByteArray config;
    int n = 0;
    // Pictures are saved as 0, 1, 2 and so on, in the order of `urls`, whichever finishes first.
    for (const QUrl &url : urls) {
        config += "url = \"" + url.toString().toUtf8() + "\"\n";
        config += "output = \"" + folder.toUtf8() + "/" + QByteArray::number(n++) + "\"\n";
    }
    return timedCurl({QStringLiteral("-sS"), QStringLiteral("--fail"), QStringLiteral("--parallel"),
                      QStringLiteral("--parallel-max"), QStringLiteral("6")},
                     config);
}
