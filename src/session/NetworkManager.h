#pragma once

#include "core/base/ApplicationKinds.h"
#include "core/base/JSONCoders.h"
#include "core/base/LoginResult.h"
#include "core/base/SettledOrderKeys.h"
#include "session/NetworkResponses.h"
#include "session/ServerReachability.h"
#include "core/base/UserProfile.h"

#include "platform/http/HttpSession.h"

#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// Records of the order models, named here so this header stays light; the
// operations' bodies include them.
struct ActivationOrder;
struct ActivationsUserQuota;
struct Customer;
struct GenericOrderResponse;
struct OrderList;
struct PriceRecommendationResponse;
struct PromotionOrder;
struct RetrieveBrochureOrderListResponse;
struct SaveBrochuresOrder;
struct SaveBrochuresOrderActivationResponse;
struct SaveBrochuresOrderResponse;
struct SaveTextileOrder;
struct SaveTextileOrderResponse;
struct RetrieveTextileOrderResponse;
struct SearchMapsResponse;
struct SellingSheetOrder;
struct SellingSheetOrderListResponse;
enum class OrderRequestType : qint64;
class QTimer;

// A record the client can decode an answer into: a type with a static fromJson, or a
// list of such records (a JSON array).
template <class T>
struct AnswerDecoder {
    static JsonResult<T> decode(const QJsonValue &json) { return T::fromJson(json); }
};

template <class R>
struct AnswerDecoder<QList<R>> {
    static JsonResult<QList<R>> decode(const QJsonValue &json)
    {
        if (!json.isArray())
            return JsonError{QString(), QStringLiteral("expected an array")};
        QList<R> items;
        const QJsonArray array = json.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            auto item = AnswerDecoder<R>::decode(array.at(i));
            if (!item.ok())
                return item.error().underIndex(i);
            items.append(std::move(item).value());
        }
        return items;
    }
};

template <class T>
concept JsonRecordOrList = requires(const QJsonValue &json) {
    { AnswerDecoder<T>::decode(json) } -> std::same_as<JsonResult<T>>;
};

// Parses a whole answer body and decodes it as T.
template <JsonRecordOrList T>
JsonResult<T> decodeAnswer(const QByteArray &body)
{
    auto parsed = parseJSON(body);
    if (!parsed.ok())
        return parsed.error();
    return AnswerDecoder<T>::decode(*parsed);
}

// The app's one REST client. Every request goes through its session: the headers
// "version" and "compilation" from the configuration, "Authorization" from the
// adapter below, only status 200 as success, the retry hook, and then the response
// handler, which calls exactly one of the caller's two callbacks on the main thread.
class NetworkManager : public QObject, public http::RequestAdapter, public http::RequestRetrier {
    // No signals: callers hear through their callbacks.
public:
    // The server's base address and the path of each endpoint, by its configuration key
    // ("loginURL", "saveOrderURL", ...). The client keeps its own copy.
    struct Endpoints {
        QString baseURL;
        QHash<QString, QString> paths;
        // Base address and path joined as plain text, nothing inserted or escaped.
        QString address(const QString &key) const { return baseURL + paths.value(key); }
    };

    // What an order request asks of the server (the order's "save").
    using OrderRequestType = ::OrderRequestType;
    using SimpleResponse = ::SimpleResponse;
    using MessageResponse = ::MessageResponse;
    using ValidationErrorsResponse = ::ValidationErrorsResponse;
    using OutdatedVersionErrorResponse = ::OutdatedVersionErrorResponse;
    using DemandBrandQrErrorResponse = ::DemandBrandQrErrorResponse;

    template <class T>
    using Success = std::function<void(const T &)>;
    // The error and the Spanish texts to show; the list is absent only with a
    // ServerResponseError.
    using Failure = std::function<void(const NetworkError &, const std::optional<QStringList> &)>;

    // A 401 decision, made by the token refresh when it is installed: call the
    // completion once, with retry true to repeat the request (it passes the adapter
    // again, so it carries the token current then).
    using UnauthorizedHandler = std::function<void(const http::HttpRequest &, http::RequestRetrier::Completion)>;

    // How long a 419 answer waits before the request goes out again.
    static constexpr double defaultRetryLaterDelaySeconds = 10.0;
    // How often one request is repeated after a 419 before its caller gets the failure.
    static constexpr int defaultMaximumRetryLaterRepeats = 6;

    explicit NetworkManager(Endpoints endpoints, QObject *parent = nullptr);
    ~NetworkManager() override;

    // The process-wide client, made on first use from the shipped endpoint configuration,
    // with the silent re-login over AuthManager::shared() as its answer to a 401 (a test
    // that installs its own AuthManager does so before the first use of this client).
    static NetworkManager &shared();
    // Replaces the process-wide client (tests install one that talks to the test peer).
    static void installShared(std::unique_ptr<NetworkManager> manager);

    // True when the device has a route to a network and the back office was not last
    // found out of reach. Answers at once: the server is not contacted here (a probe on
    // a worker thread updates its state).
    static bool isConnectedToNetwork();

    static http::SessionConfiguration makeDefaultSessionConfiguration();
    // A new session from `configuration`, with this client as adapter and retry hook. The
    // old session goes at the next turn of the event loop, and with it the requests still
    // under way on it: their callers hear nothing more. Only the client's construction and
    // the tests (before they send) replace it.
    void configureSession(const http::SessionConfiguration &configuration);
    http::Session *sessionManager() const { return m_session; }
    const Endpoints &endpoints() const { return m_endpoints; }

    // The bearer token. Safe to read from any thread while another writes it.
    QString accessToken() const;
    void setAccessToken(const QString &token);
    // The account the bearer token was given to, which its silent re-login may only log
    // in as again; nothing when no login has said (a run the system timer started).
    // Naming an account (a login) begins a session.
    std::optional<QString> accessTokenAccount() const;
    void setAccessTokenAccount(const std::optional<QString> &account);
    // True when requests go under `account`'s token: the token is that account's, or no
    // login has said whose it is and from now on it is that account's (case aside, as
    // the back office takes an e-mail address). False for every account once the session
    // has ended, until a login names one.
    bool goesAs(const QString &account);
    // What a logout does here: the token and its account go, nothing goes as any account
    // until the next login, and a repeat of a 419 still waiting fails instead of going
    // out again.
    void endSession();
    // Counts the sessions: a login that names an account and every end begin a new one.
    // What was begun in one session (a silent re-login) must not finish in another.
    quint64 sessionNumber() const;
    // How many requests wait to go out again after a 419.
    qsizetype requestsWaitingToRepeat() const { return m_retryLaterWaits.size(); }

    QNetworkRequest adaptRequest(const QNetworkRequest &request) override;
    void shouldRetryRequest(const http::HttpRequest &request, const http::HttpError &error,
                            std::optional<int> statusCode, Completion completion) override;

    void setUnauthorizedHandler(UnauthorizedHandler handler) { m_unauthorizedHandler = std::move(handler); }
    void setRetryLaterDelaySeconds(double seconds) { m_retryLaterDelay = seconds; }
    void setMaximumRetryLaterRepeats(int repeats) { m_maximumRetryLaterRepeats = repeats; }

    // What the session state knows and some operations send. The session state plugs
    // itself in here (the push registration token, the open section).
    void setPushTokenProvider(std::function<std::optional<QString>()> provider) { m_pushToken = std::move(provider); }
    void setSectionProvider(std::function<std::optional<SectionIdentifier>()> provider) { m_section = std::move(provider); }

    // The generic request: sends, accepts only 200, decodes the answer as T and hands
    // the outcome to handleResponse. `marker` tags the request for the retry hook.
    template <JsonRecordOrList T>
    void request(const QString &url, http::Method method, http::ParameterEncoding encoding,
                 const std::optional<QVariantMap> &parameters, Success<T> success, Failure failure,
                 const QByteArray &marker = {});

    template <class T>
    static void handleResponse(const http::DataResponse<T> &response, const Success<T> &success,
                               const Failure &failure);

    // The number sent as "application_type_id" for a section.
    static qint64 applicationTypeIdentifier(const SectionIdentifier &section);

    // --- server operations (one per endpoint; the answer goes to the callbacks) ---
    void login(const QString &login, const std::optional<QString> &password, const std::optional<QString> &token,
               Success<LoginResult> success, Failure failure, const QByteArray &marker = {});
    // The caller's search entries plus "application_type_id" of the open section.
    void fetchCustomers(const QVariantMap &searchParameters, Success<QList<Customer>> success, Failure failure);
    void fetchPriceRecommendation(qint64 productId, const QString &postalCode, const QString &locality,
                                  Success<PriceRecommendationResponse> success, Failure failure);
    // The sent orders and cloud drafts matching the filters; an absent text goes out
    // empty, an absent counter filter as 0.
    void fetchOrderList(const std::optional<QString> &orderId, const std::optional<QString> &customerCode,
                        const std::optional<QString> &pointOfSale, const std::optional<QString> &stateId,
                        std::optional<qint64> withoutConfirmation, std::optional<qint64> withoutCompletion,
                        std::optional<qint64> currentYear, bool cloud, Success<OrderList> success, Failure failure);
    // One sent brochure order, by its number.
    void fetchBrochureOrder(qint64 orderId, Success<RetrieveBrochureOrderListResponse> success, Failure failure);
    void claimOrder(qint64 orderId, const QString &comment, Success<MessageResponse> success, Failure failure);
    void sendSuggestion(qint64 categoryId, const QString &text, Success<MessageResponse> success, Failure failure);
    void demandBrandQr(qint64 orderId, qint64 qrId, qint64 qrTypeId, qint64 quantityQr, qint64 quantityQrCircular,
                       qint64 quantityQrTaco, qint64 quantityQrMethacrylate, const QString &comment,
                       Success<DemandBrandQrErrorResponse> success, Failure failure);
    void deleteSellingSheetOrder(qint64 orderId, const QString &orderToken, Success<SimpleResponse> success,
                                 Failure failure);
    // Places a selling sheet, or with `save` false only asks the server to render it.
    void sendSellingSheetOrder(const SellingSheetOrder &order, Success<GenericOrderResponse> success, Failure failure);
    // Places a poster promotion order, or with `save` false only asks for its preview.
    void sendPromotionOrder(const PromotionOrder &order, Success<GenericOrderResponse> success, Failure failure);
    void sendActivationOrder(const ActivationOrder &order, Success<SaveBrochuresOrderActivationResponse> success,
                             Failure failure);
    // Places a textile order, asks for its preview or keeps it in the cloud, as its `save` says.
    void createTextileOrder(const SaveTextileOrder &order, Success<SaveTextileOrderResponse> success,
                            Failure failure);
    // One sent textile order, by its number.
    void fetchTextileOrder(qint64 orderId, Success<RetrieveTextileOrderResponse> success, Failure failure);
    // Sends an outbox file's JSON object with "fileName" set to `fileName`. Kept as the
    // client's operation on a file's bytes; the uploads hand over the object (below).
    void sendRawOrder(const QString &fileName, const QByteArray &contents, Success<SimpleResponse> success,
                      Failure failure);
    // The same for an order already in its JSON form: the body is the one its encoded
    // bytes would give, without writing and parsing them on the way.
    void sendRawOrder(const QString &fileName, QJsonObject order, Success<SimpleResponse> success, Failure failure);
    // That request made ahead: its body (the order's object with "fileName" set and its key
    // taken out, compact, keys sorted) and the order's key for its header. Making it
    // touches nothing of the client, so a worker makes the requests of a chain upload
    // before the chain starts.
    struct RawOrderRequest {
        QByteArray body;
        QString key;
    };
    static RawOrderRequest rawOrderRequest(const QString &fileName, QJsonObject order);
    // Posts a request that rawOrderRequest() made.
    void sendRawOrderRequest(const RawOrderRequest &request, Success<SimpleResponse> success, Failure failure);
    // That request as sendRawOrderRequest() sends it, before the session's own fields.
    http::HttpRequest rawOrderHttpRequest(const RawOrderRequest &request) const;
    // The address search: the addresses the server finds for a typed address. Defined
    // with the search's other pieces in AddressSearch.cpp. `keyPath` ("a.b") decodes the
    // answer found under those keys; absent decodes the whole body.
    void requestSearchMaps(const QString &url, http::Method method, http::ParameterEncoding encoding,
                           const std::optional<QVariantMap> &parameters, const std::optional<QString> &keyPath,
                           Success<SearchMapsResponse> success, Failure failure);
    // The request the forms send: POST to the "searchMapsURL" endpoint with "direction"
    // in the query string and an empty body.
    void searchAddress(const QString &direction, Success<SearchMapsResponse> success, Failure failure);

    // Requests the screens make through the generic request.
    void fetchUserInformation(Success<LoginResult> success, Failure failure);
    void fetchUserProfile(Success<UserProfile> success, Failure failure);
    // The selling sheets the user has sent.
    void fetchSellingSheetOrderList(Success<SellingSheetOrderListResponse> success, Failure failure);
    // How many activations of each type the user may still make.
    void fetchActivationUserQuota(Success<ActivationsUserQuota> success, Failure failure);
    // The brochure order upload of the send screen, the orders list and the background task.
    void uploadBrochureOrder(const SaveBrochuresOrder &order, Success<SaveBrochuresOrderResponse> success,
                             Failure failure);

    // The order sends: the order's own JSON (sorted keys, the app's dates) read back
    // and sent as one compact JSON object. An order that cannot be encoded sends nothing
    // and fails with the incident text. Every 200 whose body decodes as the answer reaches
    // `success`, whatever fields it leaves out: it is the back office's word about the
    // order, and what it means is the caller's to tell. A body that does not decode is a
    // failure, one whose outcome is unknown.
    //
    // Every order goes once (http::HttpRequest::sendOnce) with its key in the header
    // "Idempotency-Key" (OrderKey): the key the order carries (its screen's or its
    // file's), which leaves the body, or for an order without one the key of the last
    // send of the same body to the same address that no answer about the order has
    // settled yet (none, or a 5xx: a repeat is the same order), else a new one. The
    // answer settles the key it went under (settleOrderKey) before the callbacks run.
    template <JsonRecord Order, JsonRecordOrList Answer>
    void sendOrder(const QString &endpointKey, const Order &order, Success<Answer> success, Failure failure);

    // An answer to an order request sent under `key`, as it came: when it speaks of the
    // order (a 200 whose body decodes as T, the order taken; a refusal, refusesOrder, or
    // the update-needed answer) the key is settled (SettledOrderKeys), whichever road sent
    // it. One that says nothing of it (none came, a 5xx, a body that does not decode)
    // settles nothing. Every placing and save of an order passes its answer here: the
    // sends above and the uploads of drafts on a session of their own. The copies of
    // stored orders (sendRawOrder) place nothing and go under keys of their own, made for
    // the copy, which no placing goes under: their answers settle nothing.
    template <JsonRecordOrList T>
    static void settleOrderKey(const QString &key, const http::RawResponse &answer);
    // The order key a request made by makeOrderRequest() carries.
    static QString orderKeyOf(const http::HttpRequest &request);

    // The request that sends an order's JSON object (`parameters`) to `url` as the sends
    // above do, its key taken out of the body into the header (a new key when it has
    // none); for a session of another configuration (the background upload).
    static std::variant<http::HttpRequest, http::HttpError> makeOrderRequest(const QUrl &url,
                                                                             QVariantMap parameters);

private:
    // The shipped endpoint configuration, as the shared client's copy.
    static Endpoints sharedEndpoints();
    void send(const QString &url, http::Method method, http::ParameterEncoding encoding,
              const std::optional<QVariantMap> &parameters, std::function<void(const http::RawResponse &)> done,
              const QByteArray &marker);
    // A JSON body encoded already (the same bytes the json encoding would make of it),
    // with `key` in the order-key header when there is one; it goes once (an order's copy).
    static http::HttpRequest jsonBodyRequest(const QString &url, http::Method method, QByteArray body,
                                             const QString &key);
    void sendJSONBody(const QString &url, http::Method method, QByteArray body,
                      std::function<void(const http::RawResponse &)> done, const QString &key);
    // Sends an order's object; `done` has the answer and the key it went under.
    void sendOrderRequest(const QString &url, const std::optional<QVariantMap> &parameters,
                          std::function<void(const QString &key, const http::RawResponse &)> done);
    // The key for an order sent without its own: see sendOrder.
    QString unsettledOrderKey(const QByteArray &fingerprint);
    // Decodes an answer as T and hands the outcome to handleResponse.
    template <JsonRecordOrList T>
    static std::function<void(const http::RawResponse &)> answerHandler(Success<T> success, Failure failure);
    // The same for the answer to an order request, which first settles its key.
    template <JsonRecordOrList T>
    static std::function<void(const QString &key, const http::RawResponse &)> orderAnswerHandler(Success<T> success,
                                                                                               Failure failure);
    static void failWithIncident(const Failure &failure, const QString &why);

    Endpoints m_endpoints;
    http::Session *m_session = nullptr;
    mutable QMutex m_tokenMutex; // the adapter's own guard, never held while calling out
    QString m_accessToken;
    std::optional<QString> m_accessTokenAccount;
    bool m_sessionEnded = false;
    quint64 m_sessionNumber = 0;
    // The 419 answers waiting to go out again, by their timers. Main thread only.
    QHash<QTimer *, Completion> m_retryLaterWaits;
    UnauthorizedHandler m_unauthorizedHandler;
    double m_retryLaterDelay = defaultRetryLaterDelaySeconds;
    int m_maximumRetryLaterRepeats = defaultMaximumRetryLaterRepeats;
    std::function<std::optional<QString>()> m_pushToken;
    std::function<std::optional<SectionIdentifier>()> m_section;
    // Sends of orders without a key of their own: a digest of address and body, and the
    // key they went with, until an answer settles it. Main thread only.
    QList<std::pair<QByteArray, QString>> m_unsettledOrderKeys;
};

// --- templates ---------------------------------------------------------------------

template <JsonRecordOrList T>
std::function<void(const http::RawResponse &)> NetworkManager::answerHandler(Success<T> success, Failure failure)
{
    return [success = std::move(success), failure = std::move(failure)](const http::RawResponse &raw) {
        const auto response = http::decodeResponse<T>(raw, [](const QByteArray &body) -> std::variant<T, QString> {
            auto decoded = decodeAnswer<T>(body);
            if (decoded.ok())
                return std::move(decoded).value();
            return decoded.error().toString();
        });
        handleResponse<T>(response, success, failure);
    };
}

template <JsonRecordOrList T>
void NetworkManager::settleOrderKey(const QString &key, const http::RawResponse &answer)
{
    if (key.isEmpty() || !answer.statusCode)
        return;
    bool settles = false;
    if (!answer.error)
        settles = decodeAnswer<T>(answer.body.value_or(QByteArray())).ok();
    else if (answer.error->isStatusRejection() && answer.error->code == 505 && answer.body)
        settles = decodeAnswer<OutdatedVersionErrorResponse>(*answer.body).ok() || refusesOrder(*answer.error);
    else
        settles = refusesOrder(*answer.error);
    if (settles)
        SettledOrderKeys::settle(key);
}

template <JsonRecordOrList T>
std::function<void(const QString &, const http::RawResponse &)>
NetworkManager::orderAnswerHandler(Success<T> success, Failure failure)
{
    return [handle = answerHandler<T>(std::move(success), std::move(failure))](const QString &key,
                                                                             const http::RawResponse &raw) {
        settleOrderKey<T>(key, raw);
        handle(raw);
    };
}

template <JsonRecordOrList T>
void NetworkManager::request(const QString &url, http::Method method, http::ParameterEncoding encoding,
                             const std::optional<QVariantMap> &parameters, Success<T> success, Failure failure,
                             const QByteArray &marker)
{
    send(url, method, encoding, parameters, answerHandler<T>(std::move(success), std::move(failure)), marker);
}

template <class T>
void NetworkManager::handleResponse(const http::DataResponse<T> &response, const Success<T> &success,
                                    const Failure &failure)
{
    using namespace NetworkMessages;
    if (response.succeeded()) {
        success(response.value());
        return;
    }
    const http::HttpError &error = response.error();
    if (!response.body) {
        failure(error, QStringList{incidentText});
        return;
    }
    const QByteArray &body = *response.body;
    if (error.isStatusRejection()) {
        const int status = error.code;
        if (status == 422 || status == 429) {
            if (auto validation = decodeAnswer<ValidationErrorsResponse>(body); validation.ok()) {
                QStringList messages;
                for (auto it = validation->errors.cbegin(); it != validation->errors.cend(); ++it)
                    messages += it.value();
                failure(error, messages);
                return;
            }
        } else if (status == 505) {
            if (auto outdated = decodeAnswer<OutdatedVersionErrorResponse>(body); outdated.ok()) {
                failure(ServerResponseError::updateNeededWithLink(outdated->message, outdated->updateLink),
                        std::nullopt);
                return;
            }
        }
        if (auto message = decodeAnswer<MessageResponse>(body); message.ok())
            failure(error, QStringList{message->msg});
        else
            failure(error, QStringList{incidentText});
        return;
    }
    failure(error, QStringList{transportFailureText(error)});
}

template <JsonRecord Order, JsonRecordOrList Answer>
void NetworkManager::sendOrder(const QString &endpointKey, const Order &order, Success<Answer> success,
                               Failure failure)
{
    const std::optional<QByteArray> encoded = encodeToJSONData(order);
    if (!encoded) {
        failWithIncident(failure, QStringLiteral("the order cannot be encoded"));
        return;
    }
    // Read back as a generic value: a top level that is not an object sends no body.
    const QJsonDocument document = QJsonDocument::fromJson(*encoded);
    std::optional<QVariantMap> parameters;
    if (document.isObject())
        parameters = document.object().toVariantMap();
    sendOrderRequest(m_endpoints.address(endpointKey), parameters,
                     orderAnswerHandler<Answer>(std::move(success), std::move(failure)));
}
