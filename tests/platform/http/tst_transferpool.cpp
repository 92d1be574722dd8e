// The pool of kept-alive connections the pictures and requests come over, against the back-office
// peer and, for what that peer cannot send (chunked bodies, interim answers, a body
// that ends with the connection, a connection dropped between answers), a server of
// scripted bytes on 127.0.0.1.
#include "backofficepeer/BackofficePeer.h"
#include "platform/http/TransferPool.h"
#include "support/LoopbackProxy.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <optional>

using namespace http;
using namespace std::chrono_literals;

// Drives a TransferPool against servers on the loopback address and checks each answer from both
// ends: what the completion received, and how many requests and connections the server saw. The
// pool and the servers share one thread, so nothing moves until a QTRY macro or a wait runs the
// event loop. Each test scripts its server first, starts its downloads through the slot helper,
// waits for the slots to fill and only then reads the counts. A fresh back-office peer and a clean
// proxy environment for each row keep one row's counts and settings out of the next.
Q_DECLARE_METATYPE(ScriptedAnswer)
using ProxyEnvironment = QList<QPair<QByteArray, QByteArray>>;

namespace {

// Answers each request (a header ending in an empty line) with the next scripted
// reply; the last one repeats. A reply may close the connection after its bytes, or
// close it instead of answering.
class RawPeer : public QObject {
public:
    // With empty bytes and closeAfter set, the connection is dropped without an answer. With empty
    // bytes and closeAfter unset, the client is left waiting on an open connection.
    struct Reply {
        QByteArray bytes;
        bool closeAfter = false;
    };

    // With `tls`, over TLS with the certificate of tests/data/tls.
    bool start(const std::optional<QSslConfiguration> &tls = std::nullopt)
    {
        // Must run before url(), which reads the port from the server made here. The plain and the
        // TLS server share the code below because QSslServer is a QTcpServer.
        if (tls) {
            auto *secure = new QSslServer(this);
            secure->setSslConfiguration(*tls);
            m_server.reset(secure);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        // Handed over once connected (for TLS, once the handshake is over).
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several waiting sockets, so the queue is emptied each time.
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                ++m_connections;
                // A request header may come in pieces, so each connection gathers its bytes in a
                // buffer of its own. The handler's capture keeps the buffer alive for as long as
                // the socket's connection to it lasts.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    qsizetype end;
                    // Two headers may arrive in one read, and each gets its reply. Only the header
                    // is removed, 4 being the length of the empty line's "\r\n\r\n", so a request
                    // with a body would leave that body in front of the next header.
                    while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
                        buffer->remove(0, end + 4);
                        ++m_requests;
                        // Replies are taken off the list until one is left, and that one stays.
                        // With A, B and C scripted, the requests get A, B, C, C and so on. With
                        // nothing scripted, value(0) gives an empty Reply and the request goes
                        // unanswered.
                        const Reply reply = m_replies.size() > 1 ? m_replies.takeFirst() : m_replies.value(0);
                        socket->write(reply.bytes);
                        // disconnectFromHost() sends the bytes still waiting to be written before
                        // it closes, so the reply goes out whole. Headers left in the buffer after
                        // it get no answer.
                        if (reply.closeAfter) {
                            socket->disconnectFromHost();
                            return;
                        }
                    }
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free one, so tests running side by side do not collide.
        return m_server->listen(QHostAddress::LocalHost, 0);
    }
    void script(QList<Reply> replies) { m_replies = std::move(replies); }
    QUrl url(const QString &path = QStringLiteral("/p.png")) const
    {
        // The server's own type tells the scheme, so there is no separate flag to keep in step
        // with start().
        const bool secure = qobject_cast<QSslServer *>(m_server.get()) != nullptr;
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(secure ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(m_server->serverPort())
                        .arg(path));
    }
    // A connection counts once it is handed over, so over TLS a failed handshake adds nothing
    // here.
    int connections() const { return m_connections; }
    int requests() const { return m_requests; }

private:
    std::unique_ptr<QTcpServer> m_server;
    QList<Reply> m_replies;
    int m_connections = 0;
    int m_requests = 0;
};

// The length lets the client know where the body ends without the connection closing, which is
// what makes reuse possible. answer("picture") announces 7 bytes.
QByteArray answer(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A file that cannot be opened gives empty bytes. The certificate or key made from them is then
// null, which securePicturesAreVerified checks before it starts its server.
QByteArray readTestFile(const QString &name)
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/tls/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// Qt Test runs init() and cleanup() around every row of a test with a _data function, not just
// around the test, so each row starts with a peer that has recorded nothing.
class TestTransferPool : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectionsAreKeptAliveAndAtMostSixAtOnce();
    void answerBodies_data();
    void answerBodies();
    void brokenAnswersFailAndThePoolGoesOn_data();
    void brokenAnswersFailAndThePoolGoesOn();
    void redirects_data();
    void redirects();
    void aConnectionDroppedAsTheRequestGoesIsRetriedOnce_data();
    void aConnectionDroppedAsTheRequestGoesIsRetriedOnce();
    void anUnreachableHostFailsEveryDownload();
    void abortAllEndsEveryDownloadAtOnce();
    void aSendCountsAsUnderWayUntilItsCompletionHasReturned_data();
    void aSendCountsAsUnderWayUntilItsCompletionHasReturned();
    void securePicturesAreVerified_data();
    void securePicturesAreVerified();
    void everyRequestGoesThroughTheSystemsProxy_data();
    void everyRequestGoesThroughTheSystemsProxy();

private:
    // Starts a download whose answer lands in the returned slot.
    std::shared_ptr<std::optional<TransferPool::Answer>> get(TransferPool &pool, const QUrl &url)
    {
        // The slot is shared with the completion, so a check that fails and leaves the test early
        // cannot leave the completion writing to a variable that is gone. An empty optional means
        // not completed yet. A failed download fills the slot too, with arrived false.
        auto slot = std::make_shared<std::optional<TransferPool::Answer>>();
        pool.get(url, [slot](TransferPool::Answer answer) { *slot = std::move(answer); });
        return slot;
    }

    std::unique_ptr<BackofficePeer> m_peer;
};

namespace {
// Both spellings are listed because the proxy test sets either one, and one left over would send
// another test's requests elsewhere.
const char *const proxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"};
}

void TestTransferPool::init()
{
    // Whatever the machine running the tests says, each test decides.
    for (const char *name : proxyVariables)
        qunsetenv(name);
    m_peer = std::make_unique<BackofficePeer>();
    QVERIFY(m_peer->start());
}

void TestTransferPool::cleanup()
{
    // Cleared here as well as in init(), since a failed check returns from the test at once and
    // would leave its proxy settings in the process.
    for (const char *name : proxyVariables)
        qunsetenv(name);
    m_peer.reset();
}

void TestTransferPool::connectionsAreKeptAliveAndAtMostSixAtOnce()
{
    // The body repeats the path, so an answer handed to the wrong download shows up. The delay of
    // 40 ms keeps connections busy, so twenty downloads need all six and the rest have to queue.
    m_peer->setFallback([](const RecordedRequest &request) {
        return ScriptedAnswer::of(200, request.path.toUtf8(), "image/png", 40);
    });
    TransferPool pool;
    QList<std::shared_ptr<std::optional<TransferPool::Answer>>> answers;
    int mostOpen = 0;
    for (int i = 0; i < 20; ++i)
        answers.append(get(pool, m_peer->url(QStringLiteral("/images/%1.png").arg(i))));
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(answers.cbegin(), answers.cend(),
                                         [&](const auto &a) {
                                             // The count is sampled inside the polling condition.
                                             // all_of stops at the first download without an
                                             // answer, so every poll takes at least one sample
                                             // while any is outstanding.
                                             mostOpen = std::max(mostOpen, pool.openConnections());
                                             return a->has_value();
                                         }),
                             10000);
    for (int i = 0; i < 20; ++i) {
        QVERIFY(answers.at(i)->value().arrived);
        QCOMPARE(answers.at(i)->value().status, 200);
        QCOMPARE(answers.at(i)->value().body, QStringLiteral("/images/%1.png").arg(i).toUtf8());
    }
    // Three views of the same limit: six are still open after the last answer, the samples never
    // rose above six, and the server itself never held more at one time.
    QCOMPARE(pool.openConnections(), 6);
    QCOMPARE(mostOpen, 6);
    QCOMPARE(m_peer->mostConnectionsAtOnce(), 6);

    // The next downloads go over the connections already open.
    for (int i = 0; i < 5; ++i) {
        auto again = get(pool, m_peer->url(QStringLiteral("/images/again.png")));
        QTRY_VERIFY_WITH_TIMEOUT(again->has_value(), 5000);
        QVERIFY(again->value().arrived);
    }
    // Five more downloads bring the requests to 25 while the accepted connections stay at 6, so
    // none of the five opened a new one.
    QCOMPARE(m_peer->connectionsAccepted(), 6);
    QCOMPARE(m_peer->requests().size(), 25);
    QCOMPARE(m_peer->requests().first().header("Host"), m_peer->url().authority().toUtf8());
}

void TestTransferPool::answerBodies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // False is for rows where the connection ends with the answer. answerBodies() also uses it to
    // have the raw peer close after its bytes.
    QTest::addColumn<bool>("reused"); // the next download goes over the same connection

    QTest::newRow("length") << answer("picture") << 200 << QByteArray("picture") << true;
    QTest::newRow("header names in any case")
        << QByteArray("HTTP/1.1 200 OK\r\ncontent-LENGTH: 3\r\nX-Other: a:b\r\n\r\nabc") << 200 << QByteArray("abc")
        << true;
    // The chunks of 4 and 3 bytes join to "picture", with neither the extension nor the trailer in
    // the body. The trailer has to be read to its empty line, or its bytes would stand in front of
    // the second round's answer on the same connection.
    QTest::newRow("chunked, with an extension and a trailer")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;name=x\r\npict\r\n3\r\nure\r\n0\r\n"
                      "Checksum: 1\r\n\r\n")
        << 200 << QByteArray("picture") << true;
    // With neither a length nor chunks, only the closing marks the end of the body, so here a
    // closed connection is a complete answer and not a failure.
    QTest::newRow("until the connection ends")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: image/png\r\n\r\npicture") << 200 << QByteArray("picture")
        << false;
    // The 100 must be passed over and the answer after it delivered. Taking it for the final one
    // would give status 100 and leave the real answer to the next download.
    QTest::newRow("an interim answer first")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") + answer("picture") << 200 << QByteArray("picture") << true;
    // A 204 has no body by definition, so it is complete at its empty line. Waiting for a length
    // or for the connection to close would hang, as the raw peer keeps it open.
    QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << 204 << QByteArray() << true;
    QTest::newRow("the server closes it") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1\r\n\r\nx")
                                          << 200 << QByteArray("x") << false;
    QTest::newRow("not found") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno") << 404
                               << QByteArray("no") << true;
}

void TestTransferPool::answerBodies()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, reused);

    RawPeer raw;
    QVERIFY(raw.start());
    const bool endsWithConnection = !reused;
    raw.script({RawPeer::Reply{reply, endsWithConnection}});
    TransferPool pool;
    // The second round shows what the first left behind: unread bytes would spoil its answer, and
    // the connection count tells whether it was reused.
    for (int round = 0; round < 2; ++round) {
        auto got = get(pool, raw.url());
        QTRY_VERIFY_WITH_TIMEOUT(got->has_value(), 5000);
        QVERIFY2(got->value().arrived, qPrintable(got->value().error));
        QCOMPARE(got->value().status, status);
        QCOMPARE(got->value().body, body);
    }
    QCOMPARE(raw.requests(), 2);
    QCOMPARE(raw.connections(), reused ? 1 : 2);
}

void TestTransferPool::brokenAnswersFailAndThePoolGoesOn_data()
{
    QTest::addColumn<ScriptedAnswer>("broken");
    QTest::addColumn<QByteArray>("raw"); // sent by the raw peer instead, when not empty

    // Four times the limit of 1024 bytes that the test sets on the body.
    const QByteArray big(4096, 'x');
    QTest::newRow("cut mid-body") << ScriptedAnswer::cutAfter(ScriptedAnswer::of(200, big, "image/png"), 100) << QByteArray();
    QTest::newRow("announced too large") << ScriptedAnswer::of(200, big, "image/png") << QByteArray();
    // The answer is held back 2000 ms against a silence limit of 300 ms, so the pool has to give
    // up first.
    QTest::newRow("silent too long") << ScriptedAnswer::of(200, "x", "image/png", 2000) << QByteArray();
    // Chunk sizes are hexadecimal: 2000 announces 8192 bytes, well over the limit of 1024, while
    // only 4096 are sent.
    QTest::newRow("chunks too large")
        << ScriptedAnswer{} << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2000\r\n") + big;
    QTest::newRow("not http") << ScriptedAnswer{} << QByteArray("SSH-2.0-OpenSSH\r\n\r\n");
    QTest::newRow("a bad length") << ScriptedAnswer{} << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\n");
    // 70 KiB of one header field with no line end. The raw peer keeps the connection open, so the
    // failure has to come from the pool and not from a close.
    QTest::newRow("a header without end") << ScriptedAnswer{} << "HTTP/1.1 200 OK\r\nX: " + QByteArray(70 * 1024, 'a');
    QTest::newRow("a trailer without end")
        << ScriptedAnswer{}
        << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\nX: " + QByteArray(70 * 1024, 'a');
}

void TestTransferPool::brokenAnswersFailAndThePoolGoesOn()
{
    QFETCH(ScriptedAnswer, broken);
    QFETCH(QByteArray, raw);

    TransferPool::Options options;
    options.limits.maximumBodySize = 1024;
    options.silenceTimeout = 300ms;
    TransferPool pool(options);
    RawPeer rawPeer;
    QUrl url = m_peer->url(QStringLiteral("/images/broken.png"));
    if (!raw.isEmpty()) {
        QVERIFY(rawPeer.start());
        rawPeer.script({RawPeer::Reply{raw, false}});
        url = rawPeer.url();
    } else {
        m_peer->script(QStringLiteral("/images/broken.png"), broken);
    }
    auto got = get(pool, url);
    QTRY_VERIFY_WITH_TIMEOUT(got->has_value(), 5000);
    QVERIFY(!got->value().arrived);
    QVERIFY(!got->value().error.isEmpty());
    // After a broken answer nobody can tell where the next one would begin, so the connection must
    // be closed and not kept for reuse.
    QCOMPARE(pool.openConnections(), 0);

    // A sound answer after it comes as usual.
    m_peer->script(QStringLiteral("/images/sound.png"), ScriptedAnswer::of(200, "ok", "image/png"));
    auto sound = get(pool, m_peer->url(QStringLiteral("/images/sound.png")));
    QTRY_VERIFY_WITH_TIMEOUT(sound->has_value(), 5000);
    QVERIFY(sound->value().arrived);
    QCOMPARE(sound->value().body, QByteArray("ok"));
}

void TestTransferPool::redirects_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("arrives");
    QTest::addColumn<int>("requests");

    // Two requests: the one redirected and the one to the new address.
    QTest::newRow("relative") << QByteArray("/images/there.png") << true << 2;
    QTest::newRow("absolute") << QByteArray("PEER/images/there.png") << true << 2;
    // The first request plus one for each redirect followed. The redirect after the last one
    // allowed ends the download as failed.
    QTest::newRow("to itself for ever") << QByteArray("/images/here.png") << false << TransferPool::maximumRedirects + 1;
    // Only the first request goes out. A server must not be able to point a download at a local
    // file.
    QTest::newRow("to a file") << QByteArray("file:///etc/passwd") << false << 1;
}

void TestTransferPool::redirects()
{
    QFETCH(QByteArray, location);
    QFETCH(bool, arrives);
    QFETCH(int, requests);

    // The peer's port is known only at run time, so the row holds a placeholder. The other rows do
    // not contain it and pass unchanged.
    location.replace("PEER", m_peer->baseAddress().toUtf8());
    m_peer->script(QStringLiteral("/images/here.png"),
                   ScriptedAnswer::withHeader(ScriptedAnswer::of(302, {}, "text/plain"), "Location", location));
    m_peer->script(QStringLiteral("/images/there.png"), ScriptedAnswer::of(200, "there", "image/png"));
    TransferPool pool;
    auto got = get(pool, m_peer->url(QStringLiteral("/images/here.png")));
    QTRY_VERIFY_WITH_TIMEOUT(got->has_value(), 5000);
    QCOMPARE(got->value().arrived, arrives);
    if (arrives)
        QCOMPARE(got->value().body, QByteArray("there"));
    QCOMPARE(m_peer->requests().size(), requests);
}

void TestTransferPool::aConnectionDroppedAsTheRequestGoesIsRetriedOnce_data()
{
    QTest::addColumn<bool>("freshOneAnswers");
    QTest::newRow("the fresh connection answers") << true;
    QTest::newRow("the fresh connection drops too") << false;
}

void TestTransferPool::aConnectionDroppedAsTheRequestGoesIsRetriedOnce()
{
    QFETCH(bool, freshOneAnswers);

    // The first answer keeps the connection; the server drops it when the next request
    // comes, as a server does with a kept-alive connection it has just timed out.
    RawPeer raw;
    QVERIFY(raw.start());
    const RawPeer::Reply drop{QByteArray(), true};
    // Request 1 gets "first", request 2 is dropped on the kept connection, and request 3 comes on
    // a fresh one. When that drops too, the last reply repeats, so a further retry would be
    // dropped as well and would raise the count.
    raw.script({RawPeer::Reply{answer("first"), false}, drop,
                freshOneAnswers ? RawPeer::Reply{answer("second"), false} : drop});
    TransferPool pool;
    auto first = get(pool, raw.url());
    QTRY_VERIFY_WITH_TIMEOUT(first->has_value(), 5000);
    QVERIFY(first->value().arrived);

    auto second = get(pool, raw.url());
    QTRY_VERIFY_WITH_TIMEOUT(second->has_value(), 5000);
    QCOMPARE(second->value().arrived, freshOneAnswers);
    if (freshOneAnswers)
        QCOMPARE(second->value().body, QByteArray("second"));
    // One request for the first download and two for the second, over the old connection and a
    // single fresh one. A second retry would make it 4 requests and 3 connections.
    QCOMPARE(raw.requests(), 3);
    QCOMPARE(raw.connections(), 2);
}

void TestTransferPool::anUnreachableHostFailsEveryDownload()
{
    quint16 closedPort = 0;
    {
        // Listening and then closing gives a port that was free a moment ago, so connecting to it
        // is refused at once and does not have to time out.
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        closedPort = taken.serverPort();
    }
    TransferPool pool;
    QList<std::shared_ptr<std::optional<TransferPool::Answer>>> answers;
    // Ten is more than the six connections a host gets, so the downloads still queued have to fail
    // too and not wait for a connection that never opens.
    for (int i = 0; i < 10; ++i)
        answers.append(get(pool, QUrl(QStringLiteral("http://127.0.0.1:%1/p%2.png").arg(closedPort).arg(i))));
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(answers.cbegin(), answers.cend(), [](const auto &a) { return a->has_value(); }),
                             10000);
    for (const auto &got : std::as_const(answers))
        QVERIFY(!got->value().arrived);
    QTRY_COMPARE_WITH_TIMEOUT(pool.openConnections(), 0, 5000);

    auto notHttp = get(pool, QUrl(QStringLiteral("ftp://127.0.0.1/p.png")));
    // Checked without running the event loop: an address that is not http completes inside get(),
    // before it returns.
    QVERIFY(notHttp->has_value());
    QVERIFY(!notHttp->value().arrived);
}

void TestTransferPool::abortAllEndsEveryDownloadAtOnce()
{
    m_peer->setFallback([](const RecordedRequest &) { return ScriptedAnswer::of(200, "late", "image/png", 3000); });
    TransferPool pool;
    QList<std::shared_ptr<std::optional<TransferPool::Answer>>> answers;
    for (int i = 0; i < 10; ++i)
        answers.append(get(pool, m_peer->url(QStringLiteral("/images/slow%1.png").arg(i))));
    // Waits until every connection carries a request, so that abortAll() meets both downloads
    // under way and downloads still queued.
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->requests().size(), TransferPool::connectionsPerHost, 5000);
    pool.abortAll();
    // No event loop runs in between, so every completion must have been called from within
    // abortAll().
    for (const auto &got : std::as_const(answers)) {
        QVERIFY(got->has_value());
        QVERIFY(!got->value().arrived);
    }
    QCOMPARE(pool.openConnections(), 0);
    QTest::qWait(100);
    // The short wait gives a queued download the chance to start after all. The count must not
    // move, as the four never sent were ended too.
    QCOMPARE(m_peer->requests().size(), TransferPool::connectionsPerHost);
}

void TestTransferPool::aSendCountsAsUnderWayUntilItsCompletionHasReturned_data()
{
    QTest::addColumn<int>("orders");
    QTest::addColumn<QString>("ending");
    // How often the watcher is told that no send is under way any more. A refused send never
    // counts as under way, so it brings no call.
    QTest::addColumn<int>("resumes");

    QTest::newRow("answered") << 1 << "answer" << 1;
    // Each sent from the previous one's completion: one stretch under way, one resume.
    QTest::newRow("a chain of three") << 3 << "answer" << 1;
    QTest::newRow("not an http address") << 1 << "refused" << 0;
    QTest::newRow("aborted") << 1 << "abort" << 1;
    QTest::newRow("the pool destroyed under it") << 1 << "destroy" << 1;
}

void TestTransferPool::aSendCountsAsUnderWayUntilItsCompletionHasReturned()
{
    QFETCH(int, orders);
    QFETCH(QString, ending);
    QFETCH(int, resumes);

    // Rows that end a send early hold the answer back 3000 ms, so it cannot arrive before the
    // abort or the destruction.
    m_peer->script(QStringLiteral("/api/raw-orders"),
                   ScriptedAnswer::json(201, "{}", ending == QLatin1String("answer") ? 0 : 3000));
    int resumed = 0;
    const OnceSendsUnderWay::Watch watch = OnceSendsUnderWay::watch([&resumed] { ++resumed; });
    QVERIFY(!OnceSendsUnderWay::any());

    auto pool = std::make_unique<TransferPool>();
    const QUrl address = ending == QLatin1String("refused") ? QUrl(QStringLiteral("ftp://127.0.0.1/api/raw-orders"))
                                                             : m_peer->url(QStringLiteral("/api/raw-orders"));
    const auto order = [address] {
        TransferPool::Request request;
        request.method = "POST";
        request.url = address;
        request.body = "{}";
        return request;
    };
    int completed = 0;
    bool underWayInEveryCompletion = true;
    // It captures itself by reference so that a completion can send the next order. A QCOMPARE
    // failing in here marks the test as failed but returns only from this lambda.
    std::function<void(TransferPool::Answer)> next = [&](TransferPool::Answer) {
        underWayInEveryCompletion = underWayInEveryCompletion && OnceSendsUnderWay::any();
        // The finished send still counts while its completion runs. The next one therefore starts
        // before the count can reach zero, and a chain of three has no gap in which the watcher
        // would be called.
        QCOMPARE(resumed, 0);
        if (++completed < orders && ending == QLatin1String("answer"))
            pool->send(order(), next);
    };
    pool->send(order(), next);
    // The refused send has already completed inside send(), so nothing is under way when it
    // returns.
    if (ending == QLatin1String("refused")) {
        QCOMPARE(completed, 1);
        QVERIFY(!OnceSendsUnderWay::any());
    } else {
        QVERIFY(OnceSendsUnderWay::any());
    }
    if (ending == QLatin1String("abort") || ending == QLatin1String("destroy")) {
        // Abort or destruction must meet a request the server already has, not one still waiting
        // to go out.
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->requests().size(), 1, 5000);
        QVERIFY(OnceSendsUnderWay::any());
        if (ending == QLatin1String("abort"))
            pool->abortAll();
        else
            pool.reset();
    }
    QTRY_COMPARE_WITH_TIMEOUT(resumed, resumes, 5000);
    QVERIFY(!OnceSendsUnderWay::any());
    if (ending != QLatin1String("refused"))
        QVERIFY(underWayInEveryCompletion);
    // Destroying the pool drops the completion without calling it, unlike abortAll(), which calls
    // it. Both still release the send, so the watcher is told either way.
    QCOMPARE(completed, ending == QLatin1String("destroy") ? 0 : orders);
    // The watcher writes to a local variable, so it must be removed before this function returns.
    OnceSendsUnderWay::unwatch(watch);
    pool.reset();
    QCOMPARE(resumed, resumes);
}

void TestTransferPool::securePicturesAreVerified_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("toPlainHttp");
    QTest::addColumn<bool>("arrives");

    QTest::newRow("a trusted server") << true << false << true;
    QTest::newRow("a server no authority vouches for") << false << false << false;
    QTest::newRow("a redirect from https to http") << true << true << false;
}

void TestTransferPool::securePicturesAreVerified()
{
    QFETCH(bool, trusted);
    QFETCH(bool, toPlainHttp);
    QFETCH(bool, arrives);
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS backend");

    const QSslCertificate certificate(readTestFile(QStringLiteral("localhost.crt")));
    const QSslKey key(readTestFile(QStringLiteral("localhost.key")), QSsl::Rsa);
    // Without this check an unreadable certificate would make the row that expects a refusal pass
    // for the wrong reason.
    QVERIFY(!certificate.isNull() && !key.isNull());
    QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
    serving.setLocalCertificate(certificate);
    serving.setPrivateKey(key);
    RawPeer secure;
    QVERIFY(secure.start(serving));
    RawPeer plain;
    QVERIFY(plain.start());
    plain.script({RawPeer::Reply{answer("plain"), false}});
    // The plain server starts first because this redirect carries its address, whose port is known
    // only once it listens.
    secure.script({RawPeer::Reply{toPlainHttp ? "HTTP/1.1 302 Found\r\nLocation: " + plain.url().toEncoded()
                                                   + "\r\nContent-Length: 0\r\n\r\n"
                                             : answer("secure"),
                                 false}});

    // The system's own trust, with the test certificate added when it is trusted.
    TransferPool::Options options;
    if (trusted)
        options.extraCertificates = certificate.toPem();
    TransferPool pool(options);
    auto got = get(pool, secure.url());
    QTRY_VERIFY_WITH_TIMEOUT(got->has_value(), 10000);
    QVERIFY2(got->value().arrived == arrives, qPrintable(got->value().error));
    if (arrives)
        QCOMPARE(got->value().body, QByteArray("secure"));
    // The redirect must be refused before anything is sent in the clear, so a failed download is
    // not enough: the plain server must have seen no request.
    QCOMPARE(plain.requests(), 0);
}

// The environment's proxy, in either case of its names, for plain and secure requests;
// no_proxy's hosts go direct; the proxy's credentials come from its URL; a proxy that is
// down fails the request as an unreachable server does.
void TestTransferPool::everyRequestGoesThroughTheSystemsProxy_data()
{
    QTest::addColumn<bool>("secure");
    QTest::addColumn<ProxyEnvironment>("environment"); // PROXY: the proxy's URL
    QTest::addColumn<bool>("credentialsAsked"); // the proxy takes only a user of its own
    QTest::addColumn<bool>("proxyDown");
    QTest::addColumn<bool>("throughTheProxy");
    QTest::addColumn<int>("status"); // 0: no answer

    using Environment = ProxyEnvironment;
    QTest::newRow("http_proxy") << false << Environment{{"http_proxy", "PROXY"}} << false << false << true << 200;
    QTest::newRow("HTTP_PROXY") << false << Environment{{"HTTP_PROXY", "PROXY"}} << false << false << true << 200;
    QTest::newRow("without a scheme") << false << Environment{{"http_proxy", "BAREPROXY"}} << false << false << true
                                      << 200;
    QTest::newRow("https through CONNECT") << true << Environment{{"https_proxy", "PROXY"}} << false << false << true
                                           << 200;
    QTest::newRow("HTTPS_PROXY") << true << Environment{{"HTTPS_PROXY", "PROXY"}} << false << false << true << 200;
    QTest::newRow("an http proxy only, https goes direct")
        << true << Environment{{"http_proxy", "PROXY"}} << false << false << false << 200;
    QTest::newRow("no_proxy names the host")
        << false << Environment{{"http_proxy", "PROXY"}, {"no_proxy", "example.org,127.0.0.1"}} << false << false
        << false << 200;
    QTest::newRow("NO_PROXY for every host")
        << false << Environment{{"http_proxy", "PROXY"}, {"NO_PROXY", "*"}} << false << false << false << 200;
    QTest::newRow("no_proxy names another host")
        << false << Environment{{"http_proxy", "PROXY"}, {"no_proxy", "127.0.0.10,.example.org"}} << false << false
        << true << 200;
    QTest::newRow("the proxy's credentials from its URL")
        << false << Environment{{"http_proxy", "USERPROXY"}} << true << false << true << 200;
    QTest::newRow("https with the proxy's credentials")
        << true << Environment{{"https_proxy", "USERPROXY"}} << true << false << true << 200;
    // The proxy's own 407 is delivered as an arrived answer with that status, and the server
    // behind it gets no request.
    QTest::newRow("no credentials for a proxy that asks")
        << false << Environment{{"http_proxy", "PROXY"}} << true << false << true << 407;
    QTest::newRow("the proxy down") << false << Environment{{"http_proxy", "PROXY"}} << false << true << false << 0;
    QTest::newRow("the proxy down, https") << true << Environment{{"https_proxy", "PROXY"}} << false << true << false
                                           << 0;
}

void TestTransferPool::everyRequestGoesThroughTheSystemsProxy()
{
    QFETCH(bool, secure);
    QFETCH(ProxyEnvironment, environment);
    QFETCH(bool, credentialsAsked);
    QFETCH(bool, proxyDown);
    QFETCH(bool, throughTheProxy);
    QFETCH(int, status);

    const LoopbackProxy::Credentials user{QStringLiteral("rep"), QStringLiteral("s3cret")};
    LoopbackProxy proxy;
    if (!proxy.start(credentialsAsked ? std::optional(user) : std::nullopt))
        QFAIL("tinyproxy did not start");
    for (auto [name, value] : environment) {
        // The longer placeholders go first because both end in PROXY: replacing that one first
        // would turn USERPROXY into USER followed by the plain URL. The loop works on copies, so
        // the row itself is not changed.
        value.replace("USERPROXY", proxy.url(user).toUtf8());
        value.replace("BAREPROXY", "127.0.0.1:" + QByteArray::number(proxy.port()));
        value.replace("PROXY", proxy.url().toUtf8());
        qputenv(name.constData(), value);
    }
    // Started first and stopped only now, so the environment names a real port where nothing
    // listens any more.
    if (proxyDown)
        proxy.stop();

    TransferPool::Options options;
    RawPeer tls;
    QUrl url = m_peer->url(QStringLiteral("/images/through.png"));
    m_peer->script(QStringLiteral("/images/through.png"), ScriptedAnswer::of(200, "plain", "image/png"));
    if (secure) {
        const QSslCertificate certificate(readTestFile(QStringLiteral("localhost.crt")));
        QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
        serving.setLocalCertificate(certificate);
        serving.setPrivateKey(QSslKey(readTestFile(QStringLiteral("localhost.key")), QSsl::Rsa));
        QVERIFY(tls.start(serving));
        tls.script({RawPeer::Reply{answer("secure"), false}});
        url = tls.url();
        // The test certificate has to be accepted here, or the secure rows would fail on
        // verification and say nothing about the proxy.
        options.extraCertificates = certificate.toPem();
    }
    TransferPool pool(options);
    auto got = get(pool, url);
    QTRY_VERIFY_WITH_TIMEOUT(got->has_value(), 10000);
    QCOMPARE(got->value().arrived, status != 0);
    QCOMPARE(got->value().status, status);
    // For status 0 the kind of failure counts too: a request that quietly went direct would
    // arrive, and a timeout would be another failure.
    if (status == 200)
        QCOMPARE(got->value().body, secure ? QByteArray("secure") : QByteArray("plain"));
    else if (status == 0)
        QCOMPARE(got->value().failure, TransferPool::Failure::cannotConnect);

    // The proxy logs every request it carries by the server's address and port.
    const QByteArray server = "127.0.0.1:" + QByteArray::number(url.port());
    QCOMPARE(proxy.log().contains(server), throughTheProxy);
    if (!secure) {
        const QList<RecordedRequest> requests = m_peer->requestsTo(QStringLiteral("/images/through.png"));
        QCOMPARE(requests.size(), status == 200 ? 1 : 0);
        // A proxy adds Via to plain requests it forwards, so the server can tell which way one
        // came. Through CONNECT it only passes encrypted bytes and can add nothing, so the secure
        // rows rely on its log.
        if (status == 200)
            QCOMPARE(requests.first().header("Via").value_or(QByteArray()).contains("tinyproxy"), throughTheProxy);
    } else {
        QCOMPARE(tls.requests(), status == 200 ? 1 : 0);
    }
}

QTEST_MAIN(TestTransferPool)
#include "tst_transferpool.moc"
