// One app per user: a second start hands its URL to the first through the local socket.
#include "app/launch/UrlSchemeServer.h"

#include "app/launch/LaunchOptions.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUuid>

class TestUrlSchemeServer : public QObject {
    Q_OBJECT

private slots:
    void init();

    void secondStartHandsItsUrlOver();
    void secondStartWithoutUrlAsksForTheWindow();
    void onlyOneInstanceListens();
    void nobodyListeningMeansNoHandOver();
    void foreignMessagesAreIgnored_data();
    void foreignMessagesAreIgnored();
    void optionsAreRead_data();
    void optionsAreRead();

private:
    // Runs the blocking hand-over of a second start on a thread of its own, while this
    // thread's loop serves the first instance.
    bool handOver(const std::optional<QUrl> &url);

    QString m_name;
};

void TestUrlSchemeServer::init()
{
    m_name = QStringLiteral("velmo-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

bool TestUrlSchemeServer::handOver(const std::optional<QUrl> &url)
{
    bool handed = false;
    QThread *second = QThread::create([&] { handed = UrlSchemeServer::handToRunningInstance(m_name, url, 3000); });
    second->start();
    if (!QTest::qWaitFor([&] { return second->isFinished(); }, 5000))
        qFatal("the hand-over did not end");
    second->wait();
    delete second;
    return handed;
}

void TestUrlSchemeServer::secondStartHandsItsUrlOver()
{
    UrlSchemeServer first(m_name);
    QVERIFY(first.listen());
    QSignalSpy received(&first, &UrlSchemeServer::urlReceived);
    const QUrl url(QStringLiteral("velmopedidos://login?login=ana@velmo.es&token=T0K"));
    QVERIFY(handOver(url));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 3000);
    QCOMPARE(received.first().first().toUrl(), url);
}

void TestUrlSchemeServer::secondStartWithoutUrlAsksForTheWindow()
{
    UrlSchemeServer first(m_name);
    QVERIFY(first.listen());
    QSignalSpy activation(&first, &UrlSchemeServer::activationRequested);
    QSignalSpy received(&first, &UrlSchemeServer::urlReceived);
    QVERIFY(handOver(std::nullopt));
    QTRY_COMPARE_WITH_TIMEOUT(activation.count(), 1, 3000);
    QCOMPARE(received.count(), 0);
}

void TestUrlSchemeServer::onlyOneInstanceListens()
{
    UrlSchemeServer first(m_name);
    QVERIFY(first.listen());
    UrlSchemeServer second(m_name);
    QVERIFY(!second.listen());
}

void TestUrlSchemeServer::nobodyListeningMeansNoHandOver()
{
    QVERIFY(!UrlSchemeServer::handToRunningInstance(m_name, QUrl(QStringLiteral("velmopedidos://x")), 200));
}

void TestUrlSchemeServer::foreignMessagesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown verb") << QByteArray("delete everything\n");
    QTest::newRow("not a URL") << QByteArray("open ::::\n");
    QTest::newRow("too long") << QByteArray("open velmopedidos://x?") + QByteArray(20000, 'a') + '\n';
}

void TestUrlSchemeServer::foreignMessagesAreIgnored()
{
    QFETCH(QByteArray, message);
    UrlSchemeServer first(m_name);
    QVERIFY(first.listen());
    QSignalSpy received(&first, &UrlSchemeServer::urlReceived);
    QLocalSocket socket;
    socket.connectToServer(m_name);
    QVERIFY(socket.waitForConnected(2000));
    socket.write(message);
    socket.flush();
    QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QLocalSocket::UnconnectedState, 3000);
    QCOMPARE(received.count(), 0);
}

void TestUrlSchemeServer::optionsAreRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("quitWhenHomePainted");
    QTest::addColumn<QString>("url");

    QTest::newRow("nothing") << QStringList{"velmo-pedidos"} << true << false << "";
    QTest::newRow("url") << QStringList{"velmo-pedidos", "velmopedidos://login?login=a&token=b"} << true << false
                         << "velmopedidos://login?login=a&token=b";
    QTest::newRow("timing hook") << QStringList{"velmo-pedidos", "--quit-when-home-painted"} << true << true << "";
    QTest::newRow("unknown option") << QStringList{"velmo-pedidos", "--frobnicate"} << false << false << "";
    QTest::newRow("not a url") << QStringList{"velmo-pedidos", "hola"} << false << false << "";
}

void TestUrlSchemeServer::optionsAreRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QFETCH(bool, quitWhenHomePainted);
    QFETCH(QString, url);
    QString error;
    const auto options = LaunchOptions::parse(arguments, &error);
    QCOMPARE(options.has_value(), valid);
    QCOMPARE(error.isEmpty(), valid);
    if (!options)
        return;
    QCOMPARE(options->quitWhenHomePainted, quitWhenHomePainted);
    QCOMPARE(options->url.value_or(QUrl()).toString(), url);
}

QTEST_GUILESS_MAIN(TestUrlSchemeServer)
#include "tst_urlschemeserver.moc"
