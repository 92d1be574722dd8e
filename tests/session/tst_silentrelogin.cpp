// The silent re-login as the app wires it: the REST client with the token refresh
// installed, the remembered login in the real keychain, the back office on 127.0.0.1.
#include "backofficepeer/BackofficePeer.h"
#include "session/AuthManager.h"
#include "core/base/NetworkConfiguration.h"
#include "session/NetworkManager.h"
#include "session/TokenRefreshInstall.h"
#include "session/TokenRefresher.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "support/CredentialsAnswers.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {
const QString loginPath = QStringLiteral("/api/login");
const QString claimPath = QStringLiteral("/api/claim");
using Pairs = QList<QPair<QString, QString>>;
}

class TestSilentRelogin : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void a401LogsInAgainAndRepeatsWithTheNewToken_data();
    void a401LogsInAgainAndRepeatsWithTheNewToken();
    void requestsRefusedTogetherShareOneLogin();
    void onlyTheTokensAccountLogsInAgain_data();
    void onlyTheTokensAccountLogsInAgain();
    void theSharedClientLogsInAgainWithTheSharedStore();
    void nothingOfAnEndedSessionGoesOutAgain_data();
    void nothingOfAnEndedSessionGoesOutAgain();

private:
    BackofficePeer m_peer;
    std::shared_ptr<SecretServiceKeychain> m_store;
    QString m_server;
    std::unique_ptr<AuthManager> m_auth;
    std::unique_ptr<NetworkManager> m_client;
};

void TestSilentRelogin::init()
{
    if (!m_peer.port())
        QVERIFY(m_peer.start());
    m_peer.clearScripts();
    m_peer.clearRequests();
    // The claim is accepted only with the token the re-login hands out.
    m_peer.setFallback([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path != claimPath)
            return std::nullopt;
        if (request.header("Authorization") == QByteArray("Bearer fresh"))
            return ScriptedAnswer::json(200, "{\"msg\":\"Reclamaci\\u00f3n registrada.\"}");
        return ScriptedAnswer::json(401, "{\"msg\":\"Sesi\\u00f3n caducada\"}");
    });

    m_store = std::make_shared<SecretServiceKeychain>();
    // A server of its own per test, so no item of another run is seen.
    m_server = m_peer.baseAddress() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_auth = std::make_unique<AuthManager>(m_store, [this] { return m_server; });

    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = m_peer.baseAddress();
    endpoints.paths = {{QStringLiteral("loginURL"), loginPath}, {QStringLiteral("claimOrder"), claimPath}};
    m_client = std::make_unique<NetworkManager>(endpoints);
    m_client->setAccessToken(QStringLiteral("expired"));
    installTokenRefresh(*m_client, *m_auth);
}

void TestSilentRelogin::cleanup()
{
    m_client.reset();
    KeychainAnswers::remove(*m_store, m_server);
    m_auth.reset();
}

void TestSilentRelogin::a401LogsInAgainAndRepeatsWithTheNewToken_data()
{
    QTest::addColumn<bool>("credentialsStored");
    QTest::addColumn<int>("loginStatus");
    QTest::addColumn<QByteArray>("loginAnswer");
    // The paths and bearer tokens of the requests, in the order the peer received them.
    QTest::addColumn<QStringList>("wire");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("tokenAfter");

    const QString claimExpired = claimPath + QStringLiteral(" Bearer expired");
    const QString login = loginPath + QStringLiteral(" Bearer expired");
    const QStringList refused{QStringLiteral("Sesión caducada")};

    QTest::newRow("new token") << true << 200 << QByteArray("{\"msg\":\"ok\",\"token\":\"fresh\"}")
                               << QStringList{claimExpired, login, claimPath + QStringLiteral(" Bearer fresh")}
                               << true << QStringList() << "fresh";
    QTest::newRow("answer without token") << true << 200 << QByteArray("{\"msg\":\"ok\"}")
                                          << QStringList{claimExpired, login} << false << refused << "expired";
    QTest::newRow("login refused") << true << 422 << QByteArray("{\"msg\":\"no\",\"errors\":{}}")
                                   << QStringList{claimExpired, login} << false << refused << "expired";
    // The re-login's own 401 must not wait for itself: it fails the refresh.
    QTest::newRow("login itself 401") << true << 401 << QByteArray("{\"msg\":\"no\"}")
                                      << QStringList{claimExpired, login} << false << refused << "expired";
    QTest::newRow("nothing stored") << false << 200 << QByteArray("{\"msg\":\"ok\",\"token\":\"fresh\"}")
                                    << QStringList{claimExpired} << false << refused << "expired";
}

void TestSilentRelogin::a401LogsInAgainAndRepeatsWithTheNewToken()
{
    QFETCH(bool, credentialsStored);
    QFETCH(int, loginStatus);
    QFETCH(QByteArray, loginAnswer);
    QFETCH(QStringList, wire);
    QFETCH(bool, succeeded);
    QFETCH(QStringList, messages);
    QFETCH(QString, tokenAfter);

    if (credentialsStored)
        QVERIFY(CredentialsAnswers::save(*m_auth, QStringLiteral("ana@velmo.es"),
                                         {QStringLiteral("contraseña"), QStringLiteral("old")}));
    m_peer.script(loginPath, ScriptedAnswer::json(loginStatus, loginAnswer));

    bool done = false;
    bool success = false;
    std::optional<QStringList> failureMessages;
    m_client->claimOrder(
        12, QStringLiteral("roto"),
        [&](const MessageResponse &) {
            done = true;
            success = true;
        },
        [&](const NetworkError &, const std::optional<QStringList> &m) {
            done = true;
            failureMessages = m;
        });
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);

    QStringList seen;
    for (const RecordedRequest &r : m_peer.requests())
        seen << r.path + QLatin1Char(' ') + QString::fromUtf8(r.header("Authorization").value_or(QByteArray()));
    QCOMPARE(seen, wire);
    QCOMPARE(success, succeeded);
    if (!succeeded)
        QCOMPARE(failureMessages, std::optional<QStringList>(messages));
    QCOMPARE(m_client->accessToken(), tokenAfter);

    const QList<RecordedRequest> logins = m_peer.requestsTo(loginPath);
    if (!logins.isEmpty()) {
        // The stored password logs in alone: no token in the form.
        QCOMPARE(logins.first().method, QByteArray("POST"));
        QCOMPARE(logins.first().formItems(),
                 (Pairs{{QStringLiteral("login"), QStringLiteral("ana@velmo.es")},
                        {QStringLiteral("password"), QStringLiteral("contraseña")}}));
    }
    // The same claim went out again, not a changed one.
    const QList<RecordedRequest> claims = m_peer.requestsTo(claimPath);
    for (const RecordedRequest &claim : claims)
        QCOMPARE(claim.query, claims.first().query);

    // The refresh is idle again: a later 401 starts a new round rather than waiting.
    m_peer.clearRequests();
    m_client->setAccessToken(QStringLiteral("expired"));
    done = false;
    m_client->claimOrder(
        12, QStringLiteral("roto"), [&](const MessageResponse &) { done = true; },
        [&](const NetworkError &, const std::optional<QStringList> &) { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    QCOMPARE(m_peer.requestsTo(loginPath).size(), credentialsStored ? 1 : 0);
}

// The remembered login is used only for the account the token was given to: another
// account's would send this one's requests under its token. A token no login named takes
// the remembered account.
void TestSilentRelogin::onlyTheTokensAccountLogsInAgain_data()
{
    QTest::addColumn<QString>("tokenAccount");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("tokenAccountAfter");
    QTest::newRow("the same account") << "ANA@velmo.es" << true << "ANA@velmo.es";
    QTest::newRow("another account") << "bea@velmo.es" << false << "bea@velmo.es";
    QTest::newRow("nobody named") << "" << true << "ana@velmo.es";
}

void TestSilentRelogin::onlyTheTokensAccountLogsInAgain()
{
    QFETCH(QString, tokenAccount);
    QFETCH(bool, loggedIn);
    QFETCH(QString, tokenAccountAfter);
    QVERIFY(CredentialsAnswers::save(*m_auth, QStringLiteral("ana@velmo.es"),
                                     {QStringLiteral("contraseña"), QStringLiteral("old")}));
    m_peer.script(loginPath, ScriptedAnswer::json(200, "{\"msg\":\"ok\",\"token\":\"fresh\"}"));
    m_client->setAccessTokenAccount(tokenAccount.isEmpty() ? std::nullopt : std::optional<QString>(tokenAccount));

    std::optional<bool> success;
    m_client->claimOrder(
        12, QStringLiteral("roto"), [&](const MessageResponse &) { success = true; },
        [&](const NetworkError &, const std::optional<QStringList> &) { success = false; });
    QTRY_VERIFY_WITH_TIMEOUT(success.has_value(), 10000);
    QCOMPARE(*success, loggedIn);
    QCOMPARE(m_peer.requestsTo(loginPath).size(), loggedIn ? 1 : 0);
    QCOMPARE(m_client->accessToken(), loggedIn ? QStringLiteral("fresh") : QStringLiteral("expired"));
    QCOMPARE(m_client->accessTokenAccount(), std::optional<QString>(tokenAccountAfter));
}

void TestSilentRelogin::requestsRefusedTogetherShareOneLogin()
{
    QVERIFY(CredentialsAnswers::save(*m_auth, QStringLiteral("ana@velmo.es"),
                                     {QStringLiteral("contraseña"), QString()}));
    // The login answers late, so every refusal arrives while it runs.
    m_peer.script(loginPath, ScriptedAnswer::json(200, "{\"msg\":\"ok\",\"token\":\"fresh\"}", 300));

    int succeeded = 0;
    int failed = 0;
    for (qint64 order = 1; order <= 3; ++order)
        m_client->claimOrder(
            order, QStringLiteral("roto"), [&](const MessageResponse &) { ++succeeded; },
            [&](const NetworkError &, const std::optional<QStringList> &) { ++failed; });
    QTRY_COMPARE_WITH_TIMEOUT(succeeded + failed, 3, 10000);
    QCOMPARE(succeeded, 3);
    QCOMPARE(m_peer.requestsTo(loginPath).size(), 1);

    const QList<RecordedRequest> claims = m_peer.requestsTo(claimPath);
    QCOMPARE(claims.size(), 6);
    QSet<QByteArray> refused;
    QSet<QByteArray> repeated;
    for (const RecordedRequest &claim : claims)
        (claim.header("Authorization") == QByteArray("Bearer fresh") ? repeated : refused).insert(claim.query);
    // Each claim was refused once and repeated once, with the token of the one login.
    QCOMPARE(refused.size(), 3);
    QCOMPARE(repeated, refused);
}

// The only test here that uses the process-wide objects: they read the endpoint list once,
// from the bundle folder this test points at the peer.
void TestSilentRelogin::theSharedClientLogsInAgainWithTheSharedStore()
{
    QTemporaryDir bundle;
    QVERIFY(bundle.isValid());
    NetworkConfiguration configuration;
    configuration.urls.baseURLDev = m_peer.baseAddress();
    configuration.urls.loginURL = loginPath;
    configuration.urls.claimOrder = claimPath;
    QFile plist(bundle.filePath(QStringLiteral("NetworkConfiguration.plist")));
    QVERIFY(plist.open(QIODevice::WriteOnly));
    plist.write(configuration.toPropertyList());
    plist.close();
    qputenv("VELMO_RESOURCES_DIR", QFile::encodeName(bundle.path()));
    QCOMPARE(NetworkConfiguration::loadFromBundle().urls.baseURLDev, m_peer.baseAddress());

    QVERIFY(CredentialsAnswers::save(AuthManager::shared(), QStringLiteral("ana@velmo.es"),
                                     {QStringLiteral("contraseña"), QString()}));
    m_peer.script(loginPath, ScriptedAnswer::json(200, "{\"msg\":\"ok\",\"token\":\"fresh\"}"));
    NetworkManager &client = NetworkManager::shared();
    client.setAccessToken(QStringLiteral("expired"));

    bool done = false;
    bool success = false;
    client.claimOrder(
        3, QStringLiteral("roto"),
        [&](const MessageResponse &) {
            done = true;
            success = true;
        },
        [&](const NetworkError &, const std::optional<QStringList> &) { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    CredentialsAnswers::remove(AuthManager::shared());
    qunsetenv("VELMO_RESOURCES_DIR");

    QVERIFY(success);
    QCOMPARE(m_peer.requestsTo(loginPath).size(), 1);
    QCOMPARE(m_peer.requests().last().header("Authorization"), QByteArray("Bearer fresh"));
    QCOMPARE(client.accessToken(), QStringLiteral("fresh"));
}

void TestSilentRelogin::nothingOfAnEndedSessionGoesOutAgain_data()
{
    QTest::addColumn<QString>("when");
    // The paths and bearer tokens of the requests, in the order the peer received them.
    QTest::addColumn<QStringList>("wire");
    const QString claimExpired = claimPath + QStringLiteral(" Bearer expired");
    // HTTP drops the blank that ends a header value: the client sent "Bearer ".
    QTest::newRow("before the refusal") << "before" << QStringList{claimPath + QStringLiteral(" Bearer")};
    QTest::newRow("while the keychain answers") << "keychain" << QStringList{claimExpired};
    // Her new session is not the one the refusal met.
    QTest::newRow("while the keychain answers, Ana logging in anew") << "keychain, again" << QStringList{claimExpired};
    QTest::newRow("while the re-login is under way")
        << "login" << QStringList{claimExpired, loginPath + QStringLiteral(" Bearer expired")};
    QTest::newRow("while a 419 waits to be repeated") << "419" << QStringList{claimExpired};
}

// Ana's session ends (what a logout does in the REST client) at some point of a request
// the back office refuses: with her remembered login still in the keychain, nothing logs
// in again, no new token is taken, and the request fails without going out again.
void TestSilentRelogin::nothingOfAnEndedSessionGoesOutAgain()
{
    QFETCH(QString, when);
    QFETCH(QStringList, wire);
    const QString ana = QStringLiteral("ana@velmo.es");
    const AuthCredentials remembered{QStringLiteral("contraseña"), QStringLiteral("old")};
    std::optional<bool> stored;
    const auto remember = [&](AuthManager &auth) {
        auth.saveCredentials(ana, remembered, this, [&stored](bool done) { stored = done; });
        QTRY_VERIFY_WITH_TIMEOUT(stored.has_value(), 10000);
        QVERIFY(*stored);
    };
    // A keychain that sits on its answer, as one behind an unlock prompt does.
    auto held = std::make_shared<InMemoryKeychain>();
    std::unique_ptr<AuthManager> heldAuth;
    const bool keychainHeld = when.startsWith(QLatin1String("keychain"));
    if (keychainHeld) {
        heldAuth = std::make_unique<AuthManager>(held, [this] { return m_server; });
        remember(*heldAuth);
        held->hold(true);
        m_client = std::make_unique<NetworkManager>(m_client->endpoints());
        m_client->setAccessToken(QStringLiteral("expired"));
        installTokenRefresh(*m_client, *heldAuth);
    } else {
        remember(*m_auth);
    }
    m_client->setAccessTokenAccount(ana);
    m_peer.script(loginPath, ScriptedAnswer::json(200, "{\"msg\":\"ok\",\"token\":\"fresh\"}"));
    // The session ends as the re-login reaches the back office, before its answer goes.
    QObject whileTheLoginIsAnswered;
    if (when == QLatin1String("login")) {
        connect(&m_peer, &BackofficePeer::requestReceived, &whileTheLoginIsAnswered, [this](const RecordedRequest &r) {
            if (r.path == loginPath)
                m_client->endSession();
        });
    }
    if (when == QLatin1String("419"))
        m_peer.script(claimPath, ScriptedAnswer::json(419, "{}"));
    if (when == QLatin1String("before"))
        m_client->endSession();

    std::optional<bool> success;
    m_client->claimOrder(
        12, QStringLiteral("roto"), [&](const MessageResponse &) { success = true; },
        [&](const NetworkError &, const std::optional<QStringList> &) { success = false; });
    if (keychainHeld) {
        QTRY_VERIFY_WITH_TIMEOUT(held->heldOperations() > 0, 5000);
        m_client->endSession();
        if (when == QLatin1String("keychain, again"))
            m_client->setAccessTokenAccount(ana);
        held->hold(false);
    } else if (when == QLatin1String("419")) {
        QTRY_COMPARE_WITH_TIMEOUT(m_client->requestsWaitingToRepeat(), qsizetype(1), 5000);
        m_client->endSession();
        // Failed at once, not after the wait.
        QVERIFY(success.has_value());
    }
    QTRY_VERIFY_WITH_TIMEOUT(success.has_value(), 10000);
    QVERIFY(!*success);
    QCOMPARE(m_client->requestsWaitingToRepeat(), qsizetype(0));
    QCOMPARE(m_client->accessToken(), QString());
    QCOMPARE(m_client->goesAs(ana), when == QLatin1String("keychain, again"));
    QStringList seen;
    for (const RecordedRequest &r : m_peer.requests())
        seen << r.path + QLatin1Char(' ') + QString::fromUtf8(r.header("Authorization").value_or(QByteArray()));
    QCOMPARE(seen, wire);

    // A login that names an account begins a session that goes as it again.
    m_client->setAccessTokenAccount(ana);
    QVERIFY(m_client->goesAs(ana));
}

QTEST_GUILESS_MAIN(TestSilentRelogin)
#include "tst_silentrelogin.moc"
