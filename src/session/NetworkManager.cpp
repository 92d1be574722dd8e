/*
 * Turns the app's operations into HTTP requests on one session and leads each answer back to the
 * caller's two callbacks. Plain operations go through request() or send(), which hand their
 * parameters to the session. Orders go through sendOrder() and sendOrderRequest(), which add an
 * order key and remember it until an answer about the order settles it. The session calls back
 * into the client twice: adaptRequest() puts the current token on a request, and
 * shouldRetryRequest() decides what follows a failure. Token, account and session count share one
 * mutex, while the waiting repeats and remembered order keys belong to the main thread without a
 * lock.
 */
#include "session/NetworkManager.h"

#include "session/AnswerOnWorker.h"
#include "session/CatalogueDownload.h"
#include "model/orders/GenericOrderResponse.h"
#include "core/base/OrderKey.h"
#include "session/ServerReachability.h"
#include "model/orders/ActivationOrder.h"
#include "model/orders/OrderList.h"
#include "model/orders/PromotionOrder.h"
#include "model/orders/SaveTextileOrder.h"
#include "model/orders/SellingSheetOrder.h"
#include "model/orders/Customer.h"
#include "model/orders/PriceRecommendationResponse.h"
#include "model/orders/RetrieveBrochureOrderListResponse.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "model/orders/SaveBrochuresOrderResponse.h"

#include "platform/foundation/AppBundle.h"
#include "platform/reachability/Reachability.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

using http::Method;
using http::ParameterEncoding;

// The first session is made during construction, so m_session is set before an operation can run,
// and send() and its siblings use it without a null check.
NetworkManager::NetworkManager(Endpoints endpoints, QObject *parent)
    : QObject(parent), m_endpoints(std::move(endpoints))
{
    configureSession(makeDefaultSessionConfiguration());
}

NetworkManager::~NetworkManager() = default;

// Both values are read once, when the configuration is made, and travel as UTF-8 text in the
// headers of the session built from it.
http::SessionConfiguration NetworkManager::makeDefaultSessionConfiguration()
{
    http::SessionConfiguration configuration;
    configuration.additionalHeaders = {{"version", AppBundle::version().toUtf8()},
                                       {"compilation", AppBundle::buildNumber().toUtf8()}};
    return configuration;
}

// Adapter and retry hook are installed before the new session becomes m_session, so no request can
// start on it without a token or without the 419 and 401 handling. The session is a child of this
// client, which owns it. Replacing it changes neither the token nor sessionNumber(): those follow
// logins and logouts, not the HTTP session.
void NetworkManager::configureSession(const http::SessionConfiguration &configuration)
{
    auto *session = new http::Session(configuration, this);
    session->setRequestAdapter(this);
    session->setRequestRetrier(this);
    if (m_session) {
        // Not at once: the caller may be inside one of the old session's callbacks. Its
        // requests under way go with it (see the header).
        m_session->setObjectName(QStringLiteral("retired"));
        // On the first call m_session is still null and there is nothing to retire.
        m_session->deleteLater();
    }
    m_session = session;
}

// Returns a copy taken under the lock, so the caller can go on using it while a login or logout
// replaces the token.
QString NetworkManager::accessToken() const
{
    QMutexLocker lock(&m_tokenMutex);
    return m_accessToken;
}

void NetworkManager::setAccessToken(const QString &token)
{
    QMutexLocker lock(&m_tokenMutex);
    m_accessToken = token;
}

std::optional<QString> NetworkManager::accessTokenAccount() const
{
    QMutexLocker lock(&m_tokenMutex);
    return m_accessTokenAccount;
}

// Three fields change under one lock, so goesAs() never sees the new account together with the old
// ended state. The count rises on each call, even when the same account is named again: work that
// noted sessionNumber() earlier can tell by the difference that a login came in between.
void NetworkManager::setAccessTokenAccount(const std::optional<QString> &account)
{
    QMutexLocker lock(&m_tokenMutex);
    m_accessTokenAccount = account;
    m_sessionEnded = false;
    ++m_sessionNumber;
}

// Not a pure question: while no account is known, the first caller's account is adopted, and later
// calls are measured against it. After goesAs("rep1") on a fresh client, goesAs(" REP1 ") is true
// and goesAs("rep2") is false.
bool NetworkManager::goesAs(const QString &account)
{
    QMutexLocker lock(&m_tokenMutex);
    // Tested before the adoption below. After a logout the account is empty too, and without this
    // order the next caller would claim the ended session for its own account.
    if (m_sessionEnded)
        return false;
    if (!m_accessTokenAccount)
        m_accessTokenAccount = account;
    // Both sides are trimmed here because the account is stored as it was given, blanks included.
    return m_accessTokenAccount->trimmed().compare(account.trimmed(), Qt::CaseInsensitive) == 0;
}

// Works in two steps: the token state is cleared under the lock, then the waiting repeats are
// failed with the lock released. The mutex is not recursive, so a completion that led back to
// accessToken() or goesAs() while it was held would block for good.
void NetworkManager::endSession()
{
    {
        QMutexLocker lock(&m_tokenMutex);
        m_accessToken.clear();
        m_accessTokenAccount.reset();
        m_sessionEnded = true;
        ++m_sessionNumber;
    }
    // A request of the session that ended is not sent again in the next one.
    const auto waits = std::exchange(m_retryLaterWaits, {});
    // The loop runs over a list already moved out of the member, so a completion that adds a new
    // wait or calls endSession() again does not disturb the iteration. Deleting the timer first
    // makes sure its timeout can't fire for a wait that has been failed here.
    for (auto it = waits.cbegin(); it != waits.cend(); ++it) {
        delete it.key();
        it.value()(false, 0);
    }
}

// Meant to be read twice: once when some work begins and again before it finishes. Equal numbers
// mean that no login or logout happened in between.
quint64 NetworkManager::sessionNumber() const
{
    QMutexLocker lock(&m_tokenMutex);
    return m_sessionNumber;
}

// Works on a copy and reads the token at the moment of sending. setRawHeader replaces an earlier
// value, so a repeated request does not keep the token of its first try.
QNetworkRequest NetworkManager::adaptRequest(const QNetworkRequest &request)
{
    QNetworkRequest adapted(request);
    // Set even without a token: the server then reads "Bearer " alone.
    adapted.setRawHeader("Authorization", "Bearer " + accessToken().toUtf8());
    return adapted;
}

// Calls the completion at once, or keeps it until a timer or endSession() calls it, or gives it to
// the 401 handler, which then has to call it. Each path must end in one call, because the request
// stays undecided until then. Only a 419 and, with a handler installed, a 401 can lead to a
// repeat; other statuses fail right away.
void NetworkManager::shouldRetryRequest(const http::HttpRequest &request, const http::HttpError &,
                                        std::optional<int> statusCode, Completion completion)
{
    // No status means that no answer came, for instance after a lost connection. Such a request is
    // not repeated from here.
    if (!statusCode) {
        completion(false, 0);
        return;
    }
    // The count lives on the request itself, so one request's repeats don't use up another's. With
    // the default maximum of 6, counts 0 to 5 each start a wait and the seventh 419 in a row gives
    // the caller the failure.
    if (*statusCode == 419) {
        if (request.retryLaterRepeats >= m_maximumRetryLaterRepeats) {
            completion(false, 0);
            return;
        }
        ++request.retryLaterRepeats;
        // The wait is the client's, not the session's: a logout meanwhile fails the request
        // (endSession) rather than let it go out again after the session it belonged to.
        auto *wait = new QTimer(this);
        wait->setSingleShot(true);
        // Seconds become whole milliseconds, so the default 10.0 waits 10000 ms. A negative delay
        // is raised to 0 and the repeat goes out at the next turn of the event loop.
        wait->setInterval(std::chrono::milliseconds(qint64(std::max(0.0, m_retryLaterDelay) * 1000.0)));
        connect(wait, &QTimer::timeout, this, [this, wait] {
            // The entry leaves the hash before the completion runs, so requestsWaitingToRepeat()
            // no longer counts it, and a repeat that meets another 419 adds a fresh entry of its
            // own. The timer is inside its own signal here, which is why it goes by deleteLater().
            const Completion repeat = m_retryLaterWaits.take(wait);
            wait->deleteLater();
            if (repeat)
                repeat(true, 0);
        });
        m_retryLaterWaits.insert(wait, std::move(completion));
        wait->start();
        return;
    }
    // Without a handler a 401 falls through to the plain failure below, like any other status.
    if (*statusCode == 401 && m_unauthorizedHandler) {
        m_unauthorizedHandler(request, std::move(completion));
        return;
    }
    completion(false, 0);
}

namespace {
// Every outcome tells the reachability test what became of the server, so that the screens
// that ask it next take their offline roads while it cannot be reached.
std::function<void(const http::RawResponse &)> notingServerState(const QUrl &url,
                                                                 std::function<void(const http::RawResponse &)> done)
{
    // Path, query and fragment are dropped because reachability concerns the server, not one
    // endpoint; scheme, host and port remain.
    return [server = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment),
            done = std::move(done)](const http::RawResponse &response) {
        // Any status counts as an answer, a 500 as much as a 200, since the server was there to
        // give it. An error that is not about reaching the server leaves the noted state as it
        // was. The note comes before the caller's callback, so a screen that asks from within that
        // callback already sees the new state.
        if (response.statusCode)
            reachability::noteServerAnswered();
        else if (response.error && cannotReachServer(*response.error))
            reachability::noteServerUnreachable(server);
        done(response);
    };
}
}

// The common road of the operations that are not orders. Absent parameters are sent as an empty
// map, and 200 is the one status taken as success, so even a 201 arrives as an error. An endpoint
// key missing from the configuration yields the base address alone, because Endpoints::address()
// adds an empty path for it.
void NetworkManager::send(const QString &url, Method method, ParameterEncoding encoding,
                          const std::optional<QVariantMap> &parameters,
                          std::function<void(const http::RawResponse &)> done, const QByteArray &marker)
{
    const QUrl address(url);
    m_session->dataRequest(address, method, parameters.value_or(QVariantMap()), encoding, {200},
                           notingServerState(address, std::move(done)), marker);
}

namespace {
// The rules every order request follows; see sendOrder.
void sendAsOrder(http::HttpRequest &request, const QString &key)
{
    // Sending once matters because an order may have been taken although its answer was lost; an
    // automatic second send could place it twice.
    request.sendOnce = true;
    if (!key.isEmpty())
        request.headers.append({QByteArray(OrderKey::header), key.toUtf8()});
}

// The key an order object keeps, taken out of it.
QString takeOrderKey(QVariantMap &order)
{
    // Taking the key out must come before the body is encoded. Left in, it would be sent as a
    // field of the order, and two sends of the same order under different keys would have
    // different bodies. An order without the member gives an empty string.
    return order.take(QLatin1String(OrderKey::member)).toString();
}

// How many unanswered sends of keyless orders are remembered; a rep repeats the last few.
constexpr qsizetype rememberedUnsettledOrders = 16;
}

http::HttpRequest NetworkManager::jsonBodyRequest(const QString &url, Method method, QByteArray body,
                                                  const QString &key)
{
    http::HttpRequest request;
    request.url = QUrl(url);
    request.method = method;
    request.body = std::move(body);
    request.contentType = "application/json";
    request.acceptableStatusCodes = {200};
    // A copy goes once, as its order does: the back office keeps each copy it reads, and
    // a second one of the same order is no use to it. Over the session's own client a
    // chain of hundreds of copies also costs far less than through Qt's. It carries its
    // order's key, so a back office can tell which order it copies.
    request.sendOnce = true;
    if (!key.isEmpty())
        request.headers.append({QByteArray(OrderKey::header), key.toUtf8()});
    return request;
}

// The address is read from the finished request, so the reachability note and the request itself
// speak of the same server.
void NetworkManager::sendJSONBody(const QString &url, Method method, QByteArray body,
                                  std::function<void(const http::RawResponse &)> done, const QString &key)
{
    const http::HttpRequest request = jsonBodyRequest(url, method, std::move(body), key);
    m_session->send(request, notingServerState(request.url, std::move(done)));
}

// Static, so it can't consult the client's unsettled keys: an order without a key gets a new one
// on each call. A caller that wants a repeat to count as the same order must therefore put the key
// into the order itself. An encoding error is returned as it came, without key or status rule.
std::variant<http::HttpRequest, http::HttpError> NetworkManager::makeOrderRequest(const QUrl &url,
                                                                                  QVariantMap parameters)
{
    QString key = takeOrderKey(parameters);
    if (key.isEmpty())
        key = OrderKey::make();
    auto encoded = http::encodeRequest(url, Method::post, parameters, ParameterEncoding::json);
    if (auto *request = std::get_if<http::HttpRequest>(&encoded)) {
        request->acceptableStatusCodes = {200};
        sendAsOrder(*request, key);
    }
    return encoded;
}

// Encodes first and chooses the key afterwards, because a keyless order is recognised by the exact
// bytes of its body. The key used is handed to `done` with the answer, so that
// orderAnswerHandler() can settle it.
void NetworkManager::sendOrderRequest(const QString &url, const std::optional<QVariantMap> &parameters,
                                      std::function<void(const QString &, const http::RawResponse &)> done)
{
    QVariantMap body = parameters.value_or(QVariantMap());
    QString key = takeOrderKey(body);
    auto encoded = http::encodeRequest(QUrl(url), Method::post, body, ParameterEncoding::json);
    // Nothing was sent, so `done` runs before this method returns, with no status in the response;
    // settleOrderKey() then leaves the key alone. The body is set to an empty one rather than left
    // absent, because handleResponse() answers an absent body with the incident text before it
    // looks at the kind of error.
    if (auto *error = std::get_if<http::HttpError>(&encoded)) {
        http::RawResponse response;
        response.body = QByteArray();
        response.error = *error;
        done(key, response);
        return;
    }
    http::HttpRequest request = std::get<http::HttpRequest>(std::move(encoded));
    request.acceptableStatusCodes = {200};
    // The digest covers address, line break and body, so the same body sent to two endpoints
    // counts as two orders. The line break marks where the address ends: without it "ab" with "c"
    // and "a" with "bc" would give the same digest.
    if (key.isEmpty()) {
        QCryptographicHash digest(QCryptographicHash::Sha256);
        digest.addData(url.toUtf8());
        digest.addData(QByteArrayView("\n"));
        digest.addData(request.body);
        key = unsettledOrderKey(digest.result());
    }
    sendAsOrder(request, key);
    m_session->send(request, notingServerState(request.url, [key, done = std::move(done)](
                                                                const http::RawResponse &response) {
        done(key, response);
    }));
}

// Suppose a keyless order is answered with a 503: its key stays listed, and the same body sent
// again gets that key. Once a 200 that decodes has settled it, a third send of the same body is a
// new order with a new key.
QString NetworkManager::unsettledOrderKey(const QByteArray &fingerprint)
{
    // Only an answer about the order tells what became of it (taken, or refused): a later
    // send of the same body is then another order. A status of the server or of a
    // gateway (5xx, a 504) says nothing, and the next send is still this one.
    m_unsettledOrderKeys.removeIf([](const auto &entry) { return SettledOrderKeys::isSettled(entry.second); });
    for (const auto &[sent, key] : std::as_const(m_unsettledOrderKeys))
        if (sent == fingerprint)
            return key;
    // Room is made by dropping the entry listed longest. A repeat does not move its entry to the
    // end, so age counts from the first send. With 16 orders unsettled, a seventeenth pushes out
    // the first, and a later repeat of that one goes under a new key.
    if (m_unsettledOrderKeys.size() >= rememberedUnsettledOrders)
        m_unsettledOrderKeys.removeFirst();
    m_unsettledOrderKeys.append({fingerprint, OrderKey::make()});
    return m_unsettledOrderKeys.last().second;
}

// Header names are compared without regard to case, as HTTP treats them. The first match wins, and
// a request without the header gives an empty string, which settleOrderKey() ignores.
QString NetworkManager::orderKeyOf(const http::HttpRequest &request)
{
    for (const auto &[name, value] : request.headers)
        if (name.compare(QByteArray(OrderKey::header), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(value);
    return QString();
}

// The failure is called directly, before the operation that led here returns, so callers must be
// ready to hear from it that early. The reason goes to the log and into the error, while the user
// sees only the general text.
void NetworkManager::failWithIncident(const Failure &failure, const QString &why)
{
    qInfo().noquote() << QStringLiteral("Request not sent: %1").arg(why);
    failure(http::HttpError::encodingFailure(why), QStringList{NetworkMessages::incidentText});
}

// Brochure, promotion and textile sections send the number of their own subtype, and the other
// three have fixed numbers. Each dereference relies on the section holding the subtype that
// belongs to its kind. The switch has no default label, so a compiler that checks enum switches
// can point out a kind added later; the 0 at the end is for a value outside the listed ones.
qint64 NetworkManager::applicationTypeIdentifier(const SectionIdentifier &section)
{
    switch (section.kind()) {
    case SectionIdentifier::Case::Brochure:
        return rawValue(*section.brochureType());
    case SectionIdentifier::Case::Promotion:
        return rawValue(*section.promotionType());
    case SectionIdentifier::Case::Textile:
        return rawValue(*section.applicationType());
    case SectionIdentifier::Case::SellingSheet:
        return 7;
    case SectionIdentifier::Case::Activations:
        return 9;
    case SectionIdentifier::Case::rrss:
        return 10;
    }
    return 0;
}

// --- operations --------------------------------------------------------------------

void NetworkManager::login(const QString &login, const std::optional<QString> &password,
                           const std::optional<QString> &token, Success<LoginResult> success, Failure failure,
                           const QByteArray &marker)
{
    QVariantMap parameters{{QStringLiteral("login"), login}};
    if (token)
        parameters.insert(QStringLiteral("token"), *token);
    if (password)
        parameters.insert(QStringLiteral("password"), *password);
    if (m_pushToken)
        if (const std::optional<QString> pushToken = m_pushToken())
            parameters.insert(QStringLiteral("terminal_code"), *pushToken);
    request<LoginResult>(m_endpoints.address(QStringLiteral("loginURL")), Method::post,
                         ParameterEncoding::urlFormBody, parameters, std::move(success), std::move(failure), marker);
}

// Works on a copy of the caller's entries. An "application_type_id" among them is replaced when a
// section is open and kept when none is.
void NetworkManager::fetchCustomers(const QVariantMap &searchParameters, Success<QList<Customer>> success,
                                    Failure failure)
{
    QVariantMap parameters = searchParameters;
    const std::optional<SectionIdentifier> section = m_section ? m_section() : std::nullopt;
    if (section)
        parameters.insert(QStringLiteral("application_type_id"), applicationTypeIdentifier(*section));
    else
        // The search is only offered inside a section; without one the server decides.
        qInfo().noquote() << "Customer search without an open section";
    request<QList<Customer>>(m_endpoints.address(QStringLiteral("getCustomerDataFromOrvoCodeURL")), Method::get,
                             ParameterEncoding::urlQuery, parameters, std::move(success), std::move(failure));
}

void NetworkManager::fetchPriceRecommendation(qint64 productId, const QString &postalCode, const QString &locality,
                                              Success<PriceRecommendationResponse> success, Failure failure)
{
    request<PriceRecommendationResponse>(
        m_endpoints.address(QStringLiteral("priceRecommendationURL")), Method::post, ParameterEncoding::urlQuery,
        QVariantMap{{QStringLiteral("product_id"), productId},
                    {QStringLiteral("placePostalCode"), postalCode},
                    {QStringLiteral("placeLocality"), locality}},
        std::move(success), std::move(failure));
}

// All eight filters are sent on each call, whether set or not. It uses send() and not request(),
// because request() would decode the answer with answerHandler() instead of on a worker.
void NetworkManager::fetchOrderList(const std::optional<QString> &orderId, const std::optional<QString> &customerCode,
                                    const std::optional<QString> &pointOfSale, const std::optional<QString> &stateId,
                                    std::optional<qint64> withoutConfirmation, std::optional<qint64> withoutCompletion,
                                    std::optional<qint64> currentYear, bool cloud, Success<OrderList> success,
                                    Failure failure)
{
    // A thousand orders are most of a megabyte: decoded on a worker.
    send(m_endpoints.address(QStringLiteral("retrieveBrochureOrderListURL")), Method::post,
         ParameterEncoding::urlFormBody,
         QVariantMap{{QStringLiteral("order_id"), orderId.value_or(QString())},
                     {QStringLiteral("orvo"), customerCode.value_or(QString())},
                     {QStringLiteral("pdv"), pointOfSale.value_or(QString())},
                     {QStringLiteral("state_id"), stateId.value_or(QString())},
                     {QStringLiteral("sin_confirmar"), withoutConfirmation.value_or(0)},
                     {QStringLiteral("sin_completar"), withoutCompletion.value_or(0)},
                     {QStringLiteral("current_year"), currentYear.value_or(0)},
                     // The server reads the switch as a digit.
                     {QStringLiteral("cloud"), cloud ? 1 : 0}},
         answerDecodedOnWorker<OrderList>(std::move(success), std::move(failure)), {});
}

// The order number is the last part of the path, so order 42 ends in "/42". The slash is added
// here because address() joins its parts without inserting anything.
void NetworkManager::fetchBrochureOrder(qint64 orderId, Success<RetrieveBrochureOrderListResponse> success,
                                        Failure failure)
{
    request<RetrieveBrochureOrderListResponse>(
        m_endpoints.address(QStringLiteral("retrieveBrochureOrderURL")) + QLatin1Char('/') + QString::number(orderId),
        Method::get, ParameterEncoding::urlMethodDependent, std::nullopt, std::move(success), std::move(failure));
}

void NetworkManager::claimOrder(qint64 orderId, const QString &comment, Success<MessageResponse> success,
                                Failure failure)
{
    request<MessageResponse>(m_endpoints.address(QStringLiteral("claimOrder")), Method::post,
                             ParameterEncoding::urlQuery,
                             QVariantMap{{QStringLiteral("order_id"), orderId}, {QStringLiteral("comment"), comment}},
                             std::move(success), std::move(failure));
}

void NetworkManager::sendSuggestion(qint64 categoryId, const QString &text, Success<MessageResponse> success,
                                    Failure failure)
{
    request<MessageResponse>(m_endpoints.address(QStringLiteral("suggestionMailboxAdd")), Method::post,
                             ParameterEncoding::urlQuery,
                             QVariantMap{{QStringLiteral("category_id"), categoryId}, {QStringLiteral("body"), text}},
                             std::move(success), std::move(failure));
}

// The type number goes out under two names, "type" and "brand_qr_type_id"; a change to one entry
// has to be made to the other as well.
void NetworkManager::demandBrandQr(qint64 orderId, qint64 qrId, qint64 qrTypeId, qint64 quantityQr,
                                   qint64 quantityQrCircular, qint64 quantityQrTaco, qint64 quantityQrMethacrylate,
                                   const QString &comment, Success<DemandBrandQrErrorResponse> success,
                                   Failure failure)
{
    const QVariantMap parameters{
        {QStringLiteral("order_id"), orderId},
        {QStringLiteral("brand_qr_id"), qrId},
        {QStringLiteral("type"), qrTypeId},
        {QStringLiteral("brand_qr_type_id"), qrTypeId},
        {QStringLiteral("quantity_qr"), quantityQr},
        {QStringLiteral("quantity_qr_circular"), quantityQrCircular},
        {QStringLiteral("quantity_qr_taco"), quantityQrTaco},
        {QStringLiteral("quantity_qr_methacrylate"), quantityQrMethacrylate},
        {QStringLiteral("comment"), comment},
    };
    request<DemandBrandQrErrorResponse>(m_endpoints.address(QStringLiteral("demandBrandQr")), Method::post,
                                        ParameterEncoding::urlQuery, parameters, std::move(success),
                                        std::move(failure));
}

// A deletion goes through request() and not sendOrder(), so it carries no order key and settles
// none.
void NetworkManager::deleteSellingSheetOrder(qint64 orderId, const QString &orderToken,
                                             Success<SimpleResponse> success, Failure failure)
{
    request<SimpleResponse>(m_endpoints.address(QStringLiteral("sellingSheetOrderDeleteURL")), Method::post,
                            ParameterEncoding::urlQuery,
                            QVariantMap{{QStringLiteral("order_id"), orderId},
                                        {QStringLiteral("order_token"), orderToken}},
                            std::move(success), std::move(failure));
}

// A mere rendering takes the same road as a real order, so it too is sent once and under a key.
// The same holds for the promotion and textile previews below.
void NetworkManager::sendSellingSheetOrder(const SellingSheetOrder &order, Success<GenericOrderResponse> success,
                                           Failure failure)
{
    sendOrder<SellingSheetOrder, GenericOrderResponse>(QStringLiteral("sellingSheetOrderSendURL"), order,
                                                       std::move(success), std::move(failure));
}

void NetworkManager::sendPromotionOrder(const PromotionOrder &order, Success<GenericOrderResponse> success,
                                        Failure failure)
{
    sendOrder<PromotionOrder, GenericOrderResponse>(QStringLiteral("promotionOrderSendURL"), order, std::move(success),
                                                    std::move(failure));
}

void NetworkManager::sendActivationOrder(const ActivationOrder &order,
                                         Success<SaveBrochuresOrderActivationResponse> success, Failure failure)
{
    sendOrder<ActivationOrder, SaveBrochuresOrderActivationResponse>(QStringLiteral("activationOrderURL"), order,
                                                                     std::move(success), std::move(failure));
}

void NetworkManager::createTextileOrder(const SaveTextileOrder &order, Success<SaveTextileOrderResponse> success,
                                        Failure failure)
{
    sendOrder<SaveTextileOrder, SaveTextileOrderResponse>(QStringLiteral("createTextileOrder"), order,
                                                          std::move(success), std::move(failure));
}

void NetworkManager::fetchTextileOrder(qint64 orderId, Success<RetrieveTextileOrderResponse> success, Failure failure)
{
    request<RetrieveTextileOrderResponse>(
        m_endpoints.address(QStringLiteral("retrieveTextileOrder")) + QLatin1Char('/') + QString::number(orderId),
        Method::get, ParameterEncoding::urlMethodDependent, std::nullopt, std::move(success), std::move(failure));
}

// Bytes that don't parse give a null document, so broken JSON and valid JSON of another shape,
// such as an array, both end in the failure here and nothing is sent.
void NetworkManager::sendRawOrder(const QString &fileName, const QByteArray &contents,
                                  Success<SimpleResponse> success, Failure failure)
{
    const QJsonDocument document = QJsonDocument::fromJson(contents);
    if (!document.isObject()) {
        failWithIncident(failure, QStringLiteral("the order file \"%1\" is not a JSON object").arg(fileName));
        return;
    }
    sendRawOrder(fileName, document.object(), std::move(success), std::move(failure));
}

void NetworkManager::sendRawOrder(const QString &fileName, QJsonObject order, Success<SimpleResponse> success,
                                  Failure failure)
{
    sendRawOrderRequest(rawOrderRequest(fileName, std::move(order)), std::move(success), std::move(failure));
}

// For the file "a.json" and an order with "total" 5 and a key, the body is
// {"fileName":"a.json","total":5} and the key stands beside it. A "fileName" already in the order
// is overwritten. The key has to be taken before toJson(), or it would stay in the body.
NetworkManager::RawOrderRequest NetworkManager::rawOrderRequest(const QString &fileName, QJsonObject order)
{
    // Straight from the object to the body: a detour through a variant map costs more
    // than the request itself in a long chain, and gives the same bytes (keys sorted,
    // compact). The order's key goes in the header, as with every send of the order.
    RawOrderRequest request;
    request.key = order.take(QLatin1String(OrderKey::member)).toString();
    order.insert(QStringLiteral("fileName"), fileName);
    request.body = QJsonDocument(order).toJson(QJsonDocument::Compact);
    return request;
}

// Names the same endpoint and method as sendRawOrderRequest(); the two have to change together, or
// a chain upload would send something other than a single one.
http::HttpRequest NetworkManager::rawOrderHttpRequest(const RawOrderRequest &request) const
{
    return jsonBodyRequest(m_endpoints.address(QStringLiteral("sendRawOrder")), Method::post, request.body,
                           request.key);
}

void NetworkManager::sendRawOrderRequest(const RawOrderRequest &request, Success<SimpleResponse> success,
                                         Failure failure)
{
    sendJSONBody(m_endpoints.address(QStringLiteral("sendRawOrder")), Method::post, request.body,
                 answerHandler<SimpleResponse>(std::move(success), std::move(failure)), request.key);
}

// The answer has the same record as a login's, so a caller can treat both alike. With no
// parameters the chosen encoding has nothing to place, here and in the three reads that follow.
void NetworkManager::fetchUserInformation(Success<LoginResult> success, Failure failure)
{
    request<LoginResult>(m_endpoints.address(QStringLiteral("userInformation")), Method::get,
                         ParameterEncoding::urlFormBody, std::nullopt, std::move(success), std::move(failure));
}

void NetworkManager::fetchUserProfile(Success<UserProfile> success, Failure failure)
{
    request<UserProfile>(m_endpoints.address(QStringLiteral("profileInformationURL")), Method::get,
                         ParameterEncoding::urlFormBody, std::nullopt, std::move(success), std::move(failure));
}

void NetworkManager::fetchSellingSheetOrderList(Success<SellingSheetOrderListResponse> success, Failure failure)
{
    request<SellingSheetOrderListResponse>(m_endpoints.address(QStringLiteral("sellingSheetOrderListURL")),
                                           Method::get, ParameterEncoding::urlFormBody, std::nullopt,
                                           std::move(success), std::move(failure));
}

void NetworkManager::fetchActivationUserQuota(Success<ActivationsUserQuota> success, Failure failure)
{
    request<ActivationsUserQuota>(m_endpoints.address(QStringLiteral("activationUserQuota")), Method::get,
                                  ParameterEncoding::urlFormBody, std::nullopt, std::move(success),
                                  std::move(failure));
}

// Like the other order sends, it names only the endpoint key and the two types; encoding, key
// handling and settling all happen in sendOrder().
void NetworkManager::uploadBrochureOrder(const SaveBrochuresOrder &order, Success<SaveBrochuresOrderResponse> success,
                                         Failure failure)
{
    sendOrder<SaveBrochuresOrder, SaveBrochuresOrderResponse>(QStringLiteral("saveOrderURL"), order,
                                                              std::move(success), std::move(failure));
}
