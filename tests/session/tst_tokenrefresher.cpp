// The silent re-login after a 401, on the wire: an HTTP session with the refresher as its
// retry hook talks to the back-office test peer; the credentials live in the real keychain.
#include "session/TokenRefresher.h"

#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "support/KeychainSettle.h"
#include "backofficepeer/BackofficePeer.h"
#include "support/CredentialsAnswers.h"

#include <QJsonDocument>
#include <QTest>
#include <QUuid>

namespace {
const QString loginPath = QStringLiteral("/api/login");
const QString ordersPath = QStringLiteral("/api/orders");

// Puts the token held at that moment on the request it is given. Since accessToken is read anew on
// each call, a request repeated after the re-login carries the new token instead of the refused
// one.
class BearerAdapter final : public http::RequestAdapter {
public:
    QString accessToken;
    QNetworkRequest adaptRequest(const QNetworkRequest &request) override
    {
        QNetworkRequest adapted = request;
        adapted.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
        return adapted;
    }
};

// What a request's completion handler reports. sendOrder shares it with the handler, so a late
// answer still has somewhere to write when a failed check has already ended the test function.
struct Outcome {
    bool done = false;
    std::optional<int> status;
    bool succeeded = false;
};
}

class TestTokenRefresher : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void decisionsWithoutRelogin_data();
    void decisionsWithoutRelogin();
    void single401LogsInOnceAndRepeatsWithTheNewToken();
    void three401sShareOneLoginAndRepeatInArrivalOrder();
    void loginAnswerWithoutTokenFailsTheWaitingRequests();
    void withoutCredentialsTheFailureArrivesAtOnce();
    void a401AfterASuccessfulReloginFails();
    void theReloginsOwn401FailsTheRefresh();
    void slowKeychainKeepsTheRequestsWaiting();

private:
    // Sends one request to the orders path; the outcome lands in the returned slot.
    std::shared_ptr<Outcome> sendOrder(const QString &name);
    // Orders answer 200 only to the token "fresh"; everything else is refused with 401.
    void acceptOnly(const QByteArray &token);

    // Started once and kept across the tests; init() only wipes its scripts and its record of
    // requests.
    BackofficePeer m_peer;
    std::unique_ptr<http::Session> m_session;
    BearerAdapter m_adapter;
    std::unique_ptr<AuthManager> m_auth;
    std::unique_ptr<TokenRefresher> m_refresher;
    // Key of the test's keychain entry. AuthManager asks for it through a lambda, so it must be
    // set before credentials are saved or loaded.
    QString m_server;
    std::shared_ptr<SecretServiceKeychain> m_store;
    // Set only by the test with the slow keychain, and null in the others.
    std::shared_ptr<InMemoryKeychain> m_held;
};

void TestTokenRefresher::init()
{
    if (!m_peer.port())
        QVERIFY(m_peer.start());
    // The peer outlives each test, and the tests compare exact request counts, so nothing recorded
    // or scripted earlier may remain.
    m_peer.clearScripts();
    m_peer.clearRequests();
    m_store = std::make_shared<SecretServiceKeychain>();
    // A new UUID in the server address gives each test its own entry in the real keychain, apart
    // from the user's entries and those of other tests.
    m_server = m_peer.baseAddress() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_auth = std::make_unique<AuthManager>(m_store, [this] { return m_server; });
    QVERIFY(CredentialsAnswers::save(*m_auth, QStringLiteral("ana@velmo.es"),
                                     {QStringLiteral("contraseña"), QStringLiteral("old")}));

    // acceptOnly("fresh") below refuses this token, so the first order of a test gets a 401 and
    // sets the refresher going.
    m_adapter.accessToken = QStringLiteral("expired");
    m_session = std::make_unique<http::Session>(http::SessionConfiguration{});
    // The three hooks read the fixture's members when they are called, not now. That is why a test
    // can put another AuthManager into m_auth after init() and have the refresher use it.
    m_refresher = std::make_unique<TokenRefresher>(
        // As the app asks: without waiting, the answer later on this thread.
        TokenRefresher::LoadCredentials(
            [this](TokenRefresher::CredentialsDone done) { m_auth->loadCredentials(this, std::move(done)); }),
        [this](const QString &account, const QString &password, TokenRefresher::LoginDone done) {
            // The login runs on the session that has the refresher as its retrier, so a 401 to the
            // login itself comes back to the refresher too. The marker passed last goes with this
            // request only, not with the orders.
            m_session->dataRequest(m_peer.url(loginPath), http::Method::post,
                                   {{QStringLiteral("login"), account}, {QStringLiteral("password"), password}},
                                   http::ParameterEncoding::urlFormBody, {200},
                                   [done](const http::RawResponse &response) {
                                       // Each path through this handler calls done exactly once;
                                       // the waiting requests depend on that answer.
                                       if (!response.succeeded())
                                           return done(false, std::nullopt);
                                       // A missing body becomes an empty one, which parses to a
                                       // null document; its "token" is undefined, not a string,
                                       // and so counts as a failed login.
                                       const QJsonValue token = QJsonDocument::fromJson(response.body.value_or(QByteArray()))["token"];
                                       if (!token.isString())
                                           return done(false, std::nullopt);
                                       done(true, token.toString());
                                   },
                                   TokenRefresher::reloginMarker());
        },
        [this](const QString &token) { m_adapter.accessToken = token; });
    // The session gets plain pointers; the adapter and the refresher remain owned by the fixture
    // and must be there while requests run.
    m_session->setRequestAdapter(&m_adapter);
    m_session->setRequestRetrier(m_refresher.get());
    m_peer.script(loginPath, ScriptedAnswer::json(200, "{\"msg\":\"ok\",\"token\":\"fresh\"}"));
    acceptOnly("fresh");
}

void TestTokenRefresher::cleanup()
{
    // Releases held operations even when the test stopped before its own hold(false), so that
    // settling does not start with one still held back.
    if (m_held)
        m_held->hold(false);
    QVERIFY(settleKeychain());
    m_held.reset();
    m_session.reset();
    // Goes to the real store directly, since m_auth may by now work on the in-memory one.
    KeychainAnswers::remove(*m_store, m_server);
}

void TestTokenRefresher::acceptOnly(const QByteArray &token)
{
    // The token is captured by value because the peer calls this long after acceptOnly has
    // returned. A request without the header compares unequal and gets the 401.
    m_peer.setFallback([token](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.header("Authorization") == "Bearer " + token)
            return ScriptedAnswer::json(200, "{\"msg\":\"ok\"}");
        return ScriptedAnswer::json(401, "{\"msg\":\"Token caducado\"}");
    });
}

std::shared_ptr<Outcome> TestTokenRefresher::sendOrder(const QString &name)
{
    auto outcome = std::make_shared<Outcome>();
    // The name travels in the query, which lets a test tell the recorded requests apart.
    m_session->dataRequest(m_peer.url(ordersPath), http::Method::get, {{QStringLiteral("name"), name}},
                           http::ParameterEncoding::urlQuery, {200}, [outcome](const http::RawResponse &response) {
                               outcome->done = true;
                               outcome->status = response.statusCode;
                               outcome->succeeded = response.succeeded();
                           });
    return outcome;
}

void TestTokenRefresher::decisionsWithoutRelogin_data()
{
    QTest::addColumn<std::optional<int>>("status");
    QTest::addColumn<bool>("retry");
    QTest::addColumn<double>("delay");
    // An empty status stands for a request that got no HTTP answer at all. Of these rows only 419
    // asks for a retry, with a delay of 10.
    QTest::newRow("no answer") << std::optional<int>() << false << 0.0;
    QTest::newRow("419") << std::optional<int>(419) << true << 10.0;
    QTest::newRow("404") << std::optional<int>(404) << false << 0.0;
    QTest::newRow("500") << std::optional<int>(500) << false << 0.0;
}

void TestTokenRefresher::decisionsWithoutRelogin()
{
    QFETCH(std::optional<int>, status);
    QFETCH(bool, retry);
    QFETCH(double, delay);
    int calls = 0;
    // Starts as the opposite of the expected value: for 404, which expects false, it starts true,
    // so only the callback can make it match.
    bool gotRetry = !retry;
    double gotDelay = -1;
    m_refresher->shouldRetryRequest(http::HttpRequest{}, http::HttpError{}, status, [&](bool r, double d) {
        ++calls;
        gotRetry = r;
        gotDelay = d;
    });
    // No event loop runs in between, so the decision must come before shouldRetryRequest returns;
    // the callback's references to locals rely on that as well.
    QCOMPARE(calls, 1);
    QCOMPARE(gotRetry, retry);
    QCOMPARE(gotDelay, delay);
    QVERIFY(!m_refresher->isTokenRefreshing());
    QVERIFY(m_peer.requestsTo(loginPath).isEmpty());
}

void TestTokenRefresher::single401LogsInOnceAndRepeatsWithTheNewToken()
{
    const auto outcome = sendOrder(QStringLiteral("one"));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
    QVERIFY(outcome->succeeded);
    const auto logins = m_peer.requestsTo(loginPath);
    QCOMPARE(logins.size(), 1);
    // The non-ASCII letter in the password also checks that it survives the keychain and the form
    // encoding.
    QCOMPARE(logins.first().formItems(),
             (QList<QPair<QString, QString>>{{QStringLiteral("login"), QStringLiteral("ana@velmo.es")},
                                             {QStringLiteral("password"), QStringLiteral("contraseña")}}));
    const auto orders = m_peer.requestsTo(ordersPath);
    // The refused order and its repeat.
    QCOMPARE(orders.size(), 2);
    QCOMPARE(orders.at(0).header("Authorization"), std::optional<QByteArray>("Bearer expired"));
    QCOMPARE(orders.at(1).header("Authorization"), std::optional<QByteArray>("Bearer fresh"));
    QCOMPARE(m_adapter.accessToken, QStringLiteral("fresh"));
    QVERIFY(!m_refresher->isTokenRefreshing());
}

void TestTokenRefresher::three401sShareOneLoginAndRepeatInArrivalOrder()
{
    // The login answers late, so all three refusals arrive while it runs.
    m_peer.script(loginPath, ScriptedAnswer::json(200, "{\"msg\":\"ok\",\"token\":\"fresh\"}", 300));
    const auto a = sendOrder(QStringLiteral("a"));
    const auto b = sendOrder(QStringLiteral("b"));
    const auto c = sendOrder(QStringLiteral("c"));
    QTRY_VERIFY_WITH_TIMEOUT(a->done && b->done && c->done, 10000);
    QVERIFY(a->succeeded && b->succeeded && c->succeeded);
    QCOMPARE(m_peer.requestsTo(loginPath).size(), 1);

    QStringList refused, repeated;
    for (const RecordedRequest &request : m_peer.requestsTo(ordersPath)) {
        // The name is the only query item sendOrder adds, so the first one is enough.
        const QString name = request.queryItems().value(0).second;
        (request.header("Authorization") == "Bearer fresh" ? repeated : refused).append(name);
    }
    // The peer records requests as they come in, and that need not be a, b, c. If the refusals
    // went c, a, b, the repeats must go c, a, b too.
    QCOMPARE(refused.size(), 3);
    QCOMPARE(repeated, refused); // repeated in the order the refusals arrived
}

void TestTokenRefresher::loginAnswerWithoutTokenFailsTheWaitingRequests()
{
    // The 200 ms delay leaves time for both refusals to join the same login.
    m_peer.script(loginPath, ScriptedAnswer::json(200, "{\"msg\":\"ok\"}", 200));
    const auto a = sendOrder(QStringLiteral("a"));
    const auto b = sendOrder(QStringLiteral("b"));
    QTRY_VERIFY_WITH_TIMEOUT(a->done && b->done, 10000);
    QVERIFY(!a->succeeded && !b->succeeded);
    // The callers see the 401 of their own order, not the login's 200.
    QCOMPARE(a->status, std::optional<int>(401));
    QCOMPARE(b->status, std::optional<int>(401));
    QCOMPARE(m_peer.requestsTo(loginPath).size(), 1);
    QCOMPARE(m_adapter.accessToken, QStringLiteral("expired"));
    QVERIFY(!m_refresher->isTokenRefreshing());

    // The next 401 starts a new re-login.
    m_peer.script(loginPath, ScriptedAnswer::json(200, "{\"msg\":\"ok\",\"token\":\"fresh\"}"));
    const auto later = sendOrder(QStringLiteral("later"));
    QTRY_VERIFY_WITH_TIMEOUT(later->done, 10000);
    QVERIFY(later->succeeded);
    QCOMPARE(m_peer.requestsTo(loginPath).size(), 2);
}

void TestTokenRefresher::withoutCredentialsTheFailureArrivesAtOnce()
{
    // Takes away what init() saved, leaving the refresher nothing to log in with.
    QVERIFY(CredentialsAnswers::remove(*m_auth));
    const auto outcome = sendOrder(QStringLiteral("one"));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
    QCOMPARE(outcome->status, std::optional<int>(401));
    QVERIFY(m_peer.requestsTo(loginPath).isEmpty());
    QCOMPARE(m_peer.requestsTo(ordersPath).size(), 1);
    QVERIFY(!m_refresher->isTokenRefreshing());
}

void TestTokenRefresher::a401AfterASuccessfulReloginFails()
{
    // The server hands out a token and then refuses it as well.
    acceptOnly("never");
    const auto outcome = sendOrder(QStringLiteral("one"));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
    QCOMPARE(outcome->status, std::optional<int>(401));
    QCOMPARE(m_peer.requestsTo(loginPath).size(), 1);
    // One try with the old token and one with the new; the second 401 starts no further login.
    QCOMPARE(m_peer.requestsTo(ordersPath).size(), 2);
    QVERIFY(!m_refresher->isTokenRefreshing());
}

void TestTokenRefresher::theReloginsOwn401FailsTheRefresh()
{
    m_peer.script(loginPath, ScriptedAnswer::json(401, "{\"msg\":\"Credenciales incorrectas\"}"));
    const auto outcome = sendOrder(QStringLiteral("one"));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
    QCOMPARE(outcome->status, std::optional<int>(401));
    // A count of 1 shows that the login's own 401 did not set off another login.
    QCOMPARE(m_peer.requestsTo(loginPath).size(), 1);
    QVERIFY(!m_refresher->isTokenRefreshing());
}

void TestTokenRefresher::slowKeychainKeepsTheRequestsWaiting()
{
    // The keychain sits behind an unlock prompt: the requests wait, the thread does not.
    m_held = std::make_shared<InMemoryKeychain>();
    m_held->setRawItem(m_server, {QStringLiteral("ana@velmo.es"), R"({"password":"contraseña","token":"old"})"});
    m_held->hold(true);
    // From here the refresher's load hook reaches the held keychain.
    m_auth = std::make_unique<AuthManager>(m_held, [this] { return m_server; });
    const auto first = sendOrder(QStringLiteral("one"));
    const auto second = sendOrder(QStringLiteral("two"));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer.requestsTo(ordersPath).size(), 2, 5000);
    // Two requests wait, yet only one credentials read is pending.
    QTRY_COMPARE_WITH_TIMEOUT(m_held->heldOperations(), 1, 5000);
    // Keeps the event loop running, so an answer given too early would show in the next check.
    QTest::qWait(100);
    QVERIFY(!first->done && !second->done);
    QVERIFY(m_peer.requestsTo(loginPath).isEmpty());

    m_held->hold(false);
    QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 10000);
    QVERIFY(first->succeeded && second->succeeded);
    QCOMPARE(m_peer.requestsTo(loginPath).size(), 1);
    QVERIFY(!m_refresher->isTokenRefreshing());
}

// Runs under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTokenRefresher)
#include "tst_tokenrefresher.moc"
