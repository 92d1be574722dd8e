// The sample back office the run command starts: its login accepts the demo user's
// password or link token from its data folder and refuses anything else as the real
// server does, with a 4xx and a Spanish "msg".
#include "core/base/NetworkConfiguration.h"
#include "session/NetworkManager.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// Starts the back office program once as a child process and logs in to it over real HTTP through
// the shared NetworkManager. initTestCase picks a port, waits until the program accepts
// connections there and installs a manager that points at it. Each data row then makes one login,
// and whichever callback arrives ends the wait and leaves the outcome in local variables. The rows
// share the process and the manager, which cleanupTestCase takes down after the last one.
class TestBackofficeLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void loginChecksTheDemoUser_data();
    void loginChecksTheDemoUser();

private:
    QProcess m_backoffice;
    quint16 m_port = 0;
};

void TestBackofficeLogin::initTestCase()
{
    // Listening on port 0 makes the system choose a free port. The probe is closed again so that
    // the child process can listen on that number.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    m_port = probe.serverPort();
    probe.close();
    m_backoffice.setProgram(QStringLiteral(VELMO_BACKOFFICE_BINARY));
    m_backoffice.setArguments({QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--data"),
                               QStringLiteral(VELMO_BACKOFFICE_DATA)});
    m_backoffice.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_backoffice.start();
    QVERIFY(m_backoffice.waitForStarted(5000));
    // A started process is not yet a listening one, so each try opens a new socket and gives it
    // 200 ms, until one connects or 10 seconds have passed.
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            return socket.waitForConnected(200);
        }(),
        10000);

    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = QStringLiteral("http://127.0.0.1:%1").arg(m_port);
    const QJsonObject urls = NetworkConfiguration::loadFromBundle().urls.toJson();
    // The paths come from the bundled configuration, so only the base URL differs from what that
    // configuration says.
    for (auto it = urls.begin(); it != urls.end(); ++it)
        endpoints.paths.insert(it.key(), it.value().toString());
    NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));
}

void TestBackofficeLogin::cleanupTestCase()
{
    NetworkManager::installShared(nullptr);
    m_backoffice.kill();
    m_backoffice.waitForFinished(5000);
}

void TestBackofficeLogin::loginChecksTheDemoUser_data()
{
    QTest::addColumn<QString>("login");
    // Password and token are variants because an invalid one means "not passed at all" (nullopt
    // below), which an empty string could not express.
    QTest::addColumn<QVariant>("password");
    QTest::addColumn<QVariant>("token");
    QTest::addColumn<bool>("accepted");

    const QVariant none;
    QTest::newRow("demo password") << "demo@velmo.es" << QVariant(QStringLiteral("demo1234")) << none << true;
    QTest::newRow("address in capitals") << "Demo@Velmo.es" << QVariant(QStringLiteral("demo1234")) << none << true;
    QTest::newRow("wrong password") << "demo@velmo.es" << QVariant(QStringLiteral("demo12345")) << none << false;
    QTest::newRow("unknown user") << "nadie@velmo.es" << QVariant(QStringLiteral("demo1234")) << none << false;
    QTest::newRow("link token") << "demo@velmo.es" << none << QVariant(QStringLiteral("demo-url-token")) << true;
    QTest::newRow("wrong token") << "demo@velmo.es" << none << QVariant(QStringLiteral("otro")) << false;
    QTest::newRow("neither") << "demo@velmo.es" << none << none << false;
}

void TestBackofficeLogin::loginChecksTheDemoUser()
{
    QFETCH(QString, login);
    QFETCH(QVariant, password);
    QFETCH(QVariant, token);
    QFETCH(bool, accepted);

    bool done = false;
    bool succeeded = false;
    std::optional<QStringList> messages;
    NetworkManager::shared().login(
        login, password.isValid() ? std::optional<QString>(password.toString()) : std::nullopt,
        token.isValid() ? std::optional<QString>(token.toString()) : std::nullopt,
        [&](const LoginResult &result) {
            done = true;
            succeeded = result.token.has_value();
        },
        [&](const NetworkError &error, const std::optional<QStringList> &texts) {
            // Set before the check below, because a failing QVERIFY returns from this lambda only
            // and the wait outside still has to end.
            done = true;
            messages = texts;
            // A transport error holds no HttpError, so the pointer is null and the check fails: an
            // unreachable server does not pass as a refusal. A 401 does not pass either, though it
            // is a 4xx.
            const auto *http = std::get_if<http::HttpError>(&error);
            QVERIFY(http && http->isStatusRejection() && http->code >= 400 && http->code < 500 && http->code != 401);
        });
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    QCOMPARE(succeeded, accepted);
    if (!accepted)
        QCOMPARE(messages, (QStringList{QStringLiteral("Usuario o contraseña incorrectos.")}));
}

QTEST_GUILESS_MAIN(TestBackofficeLogin)
#include "tst_backofficelogin.moc"
