/*
 * Routes the requests that reach the sample back office to whatever answers them. The constructor
 * turns the configured endpoints into a table from path to key; start() binds the port and only
 * then creates the orders' state, which needs the address in use. answer() tries the demo's file
 * addresses first, then finds the key, with or without an order number at the end of the path, and
 * passes the request to a form check, to DemoOrders or to a sample file. It relies on start()
 * having succeeded, because the orders do not exist before that.
 */
#include "DemoBackOffice.h"

#include "DemoAssets.h"
#include "core/base/NetworkConfiguration.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {
// True when the login form names a user of `usersFile` with that user's password or token.
bool credentialsAccepted(const QString &usersFile, const RecordedRequest &request)
{
    // The first user whose login matches decides, and later entries are not tried. A password in
    // the form takes precedence over a token, an empty login matches nobody, and a users file that
    // cannot be opened refuses everyone. Logins are compared ignoring case, passwords and tokens
    // exactly.
    QFile file(usersFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonArray users = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("users")).toArray();
    // The hash keeps one value per name, so a field sent twice counts with its last value.
    QHash<QString, QString> form;
    for (const auto &[name, value] : request.formItems())
        form.insert(name, value);
    const QString login = form.value(QStringLiteral("login"));
    for (const QJsonValue &entry : users) {
        const QJsonObject user = entry.toObject();
        if (login.isEmpty() || user.value(QStringLiteral("login")).toString().compare(login, Qt::CaseInsensitive) != 0)
            continue;
        if (form.contains(QStringLiteral("password")))
            return form.value(QStringLiteral("password")) == user.value(QStringLiteral("password")).toString();
        if (form.contains(QStringLiteral("token")))
            return !form.value(QStringLiteral("token")).isEmpty()
                   && form.value(QStringLiteral("token")) == user.value(QStringLiteral("token")).toString();
        return false;
    }
    return false;
}

// The activation order and the address search of the event form: answered only when the
// request has the shape the app sends, as the real server refuses anything else with 422
// and Spanish messages. Nothing when the request is fine.
std::optional<ScriptedAnswer> activationFormRefusal(const QString &key, const RecordedRequest &request)
{
    // Checked before the key is looked at, so both endpoints refuse other methods the same way.
    if (request.method != "POST")
        return ScriptedAnswer::json(405, "{\"msg\":\"Método no permitido.\"}");
    if (key == QLatin1String("searchMapsURL")) {
        // The field only has to be present: an empty "direction" passes.
        bool hasDirection = false;
        for (const auto &[name, value] : request.queryItems())
            hasDirection = hasDirection || name == QLatin1String("direction");
        if (!hasDirection)
            return ScriptedAnswer::json(422, "{\"direction\":[\"La dirección es obligatoria.\"]}");
    } else {
        const QJsonObject body = request.jsonBody();
        if (!body.value(QStringLiteral("customer")).isObject() || !body.value(QStringLiteral("activation")).isObject())
            return ScriptedAnswer::json(422, "{\"activation\":[\"Faltan los datos de la activación.\"]}");
    }
    return std::nullopt;
}
}

DemoBackOffice::DemoBackOffice(Folders folders) : m_folders(std::move(folders))
{
    const NetworkConfiguration &configuration = NetworkConfiguration::loadFromBundle();
    const QUrl base(configuration.urls.baseURLDev);
    m_basePath = base.path();
    // A table entry is the path of the base address followed by the configured value: a base path
    // "/api" and a value "/login" would give "/api/login". The lookup in answer() is by exact
    // path, so both parts must join without a doubled or missing slash.
    const QJsonObject urls = configuration.urls.toJson();
    for (auto it = urls.begin(); it != urls.end(); ++it) {
        // These are the addresses the endpoints hang from, not endpoints themselves.
        if (it.key() == QLatin1String("baseURLDev") || it.key() == QLatin1String("baseURLPro"))
            continue;
        m_keys.insert(m_basePath + it.value().toString(), it.key());
    }
    m_peer.setFallback([this](const RecordedRequest &request) { return answer(request); });
    m_peer.honourIdempotencyKeys();
    // The peer answers a repeat itself without asking answer() again, so this adds no more than a
    // log line. m_orders is null until start() has bound the port, hence the check.
    QObject::connect(&m_peer, &BackofficePeer::requestReceived, &m_peer, [this](const RecordedRequest &request) {
        if (request.repeat && m_orders)
            m_orders->noteRepeat(request);
    });
}

DemoBackOffice::~DemoBackOffice()
{
    // The queue is emptied first; otherwise waitForDone() would sit through every picture still
    // waiting for a thread.
    m_drawing.clear();
    m_drawing.waitForDone();
}

bool DemoBackOffice::start(quint16 port)
{
    if (!m_peer.start(port))
        return false;
    // Created after binding because the links in the orders carry the real address, and with port
    // 0 the number is not known earlier.
    m_orders = std::make_unique<DemoOrders>(m_folders.data, m_peer.baseAddress());
    // A cold refresh asks for every picture within seconds: drawn then, they would come
    // far slower than a file server sends them.
    m_drawing.setMaxThreadCount(qMax(1, QThread::idealThreadCount() / 2));
    // A missing catalogue is no failure: the server still starts, without pictures drawn ahead.
    QFile catalogue(m_folders.data.filePath(QStringLiteral("applicationInformation.json")));
    if (catalogue.open(QIODevice::ReadOnly)) {
        const int queued = DemoAssets::drawPicturesAhead(catalogue.readAll(), m_drawing);
        if (queued > 0)
            qInfo().noquote() << "Drawing" << queued << "pictures ahead";
    }
    return true;
}

std::optional<ScriptedAnswer> DemoBackOffice::answer(const RecordedRequest &request)
{
    if (std::optional<ScriptedAnswer> file = DemoAssets::fileAnswer(m_folders.assets, request)) {
        qInfo().noquote() << request.method << request.path << "->" << file->contentType;
        return file;
    }
    // "<endpoint>" or "<endpoint>/<order number>"
    QString key = m_keys.value(request.path);
    std::optional<qint64> number;
    // The exact path goes first; the last segment is tried as a number only when that finds
    // nothing. "/api/orders/1234" is looked up whole, then as "/api/orders" with number 1234. A
    // last segment that is not a number leaves the key empty and ends in the 404 below.
    if (key.isEmpty()) {
        const qsizetype slash = request.path.lastIndexOf(u'/');
        bool numeric = false;
        const qint64 value = request.path.mid(slash + 1).toLongLong(&numeric);
        if (slash > 0 && numeric) {
            key = m_keys.value(request.path.left(slash));
            number = value;
        }
    }
    if (key.isEmpty()) {
        qInfo().noquote() << request.method << request.path << "-> 404";
        return std::nullopt;
    }
    auto sample = [this](const QString &key) -> std::optional<QByteArray> {
        const QString file = key == QLatin1String("appInformationURL") ? QStringLiteral("applicationInformation.json")
                                                                       : key + QStringLiteral(".json");
        // Taking the file name alone keeps the read directly in the data folder, even if a key
        // contained a slash.
        QFile answer(m_folders.data.filePath(QFileInfo(file).fileName()));
        if (!answer.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The samples name the default address; the links lead to wherever this one listens.
        return answer.readAll().replace("http://127.0.0.1:8080", m_peer.baseAddress().toUtf8());
    };
    auto logged = [&request](ScriptedAnswer answer, const QString &what) {
        qInfo().noquote() << request.method << request.path << "->" << answer.status << what;
        return answer;
    };

    DemoOrders &orders = *m_orders;
    if (key == QLatin1String("getCustomerDataFromOrvoCodeURL"))
        return logged(ScriptedAnswer::json(200, DemoAssets::customerSearchAnswer(m_folders.assets, request)),
                      QStringLiteral("sample customers"));
    // Accepted credentials get no answer here: the request runs on to the end, where the login's
    // sample file is sent.
    if (key == QLatin1String("loginURL") && !credentialsAccepted(m_folders.usersFile, request))
        return logged(ScriptedAnswer::json(403, "{\"msg\":\"Usuario o contraseña incorrectos.\"}"),
                      QStringLiteral("credentials refused"));
    if (key == QLatin1String("activationOrderURL") || key == QLatin1String("searchMapsURL")) {
        if (std::optional<ScriptedAnswer> refused = activationFormRefusal(key, request))
            return logged(*refused, QString());
        // A missing sample becomes an empty object for these two endpoints, instead of the 500 at
        // the end.
        if (key == QLatin1String("searchMapsURL"))
            return logged(ScriptedAnswer::json(200, sample(key).value_or("{}")), key);
        return logged(orders.activationOrder(request, sample(key).value_or("{}")), key);
    }
    // The numbered form is for fetching one order. A number after another endpoint's path skips
    // the order calls in the else branch, so it places or deletes nothing and gets that endpoint's
    // sample.
    if (number) {
        if (key == QLatin1String("retrieveBrochureOrderURL"))
            return logged(orders.fetchBrochureOrder(*number), key);
        if (key == QLatin1String("retrieveTextileOrder"))
            return logged(orders.fetchTextileOrder(*number), key);
    } else {
        if (key == QLatin1String("saveOrderURL"))
            return logged(orders.brochureOrder(request), key);
        if (key == QLatin1String("createTextileOrder"))
            return logged(orders.textileOrder(request), key);
        if (key == QLatin1String("sendRawOrder"))
            return logged(orders.rawOrder(request), key);
        if (key == QLatin1String("retrieveBrochureOrderListURL"))
            return logged(orders.orderList(request), key);
        if (key == QLatin1String("deleteOrder"))
            return logged(orders.deleteCloudDraft(request), key);
        if (key == QLatin1String("promotionOrderSendURL"))
            return logged(orders.promotionOrder(request), key);
        if (key == QLatin1String("sellingSheetOrderSendURL"))
            return logged(orders.sellingSheetOrder(request), key);
        if (key == QLatin1String("sellingSheetOrderListURL"))
            return logged(orders.sellingSheetList(), key);
        if (key == QLatin1String("sellingSheetOrderDeleteURL"))
            return logged(orders.deleteSellingSheet(request), key);
        if (key == QLatin1String("claimOrder"))
            return logged(orders.claim(request), key);
        if (key == QLatin1String("demandBrandQr"))
            return logged(orders.demandQr(request), key);
    }
    // Reached by endpoints without state of their own, and by the two fetch endpoints when no
    // number was given. A configured endpoint without a sample file answers 500, which sets it
    // apart from the 404 of an unknown path.
    const std::optional<QByteArray> body = sample(key);
    if (!body)
        return logged(ScriptedAnswer::json(500, "{\"msg\":\"Sin datos de ejemplo para este servicio.\"}"), key);
    return logged(ScriptedAnswer::json(200, *body), key);
}
