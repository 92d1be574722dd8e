// velmo-backoffice [--port N] [--data DIR] [--users FILE]
// Answers each endpoint of the app's NetworkConfiguration with the file
// "<configuration key>.json" of the data folder (the catalogue with
// "applicationInformation.json"); an endpoint followed by "/<number>" answers with the
// same file. Listens on 127.0.0.1 only.
//
// The login checks its form against the users file (tools/backoffice/users.json:
// {"users": [{"login", "password", "token"}]}): the user's password, or the token a
// link carries, logs in; anything else is refused with 403 and a Spanish "msg", as the
// real server refuses wrong credentials.

#include "DemoAssets.h"
#include "core/NetworkConfiguration.h"
#include "support/BackofficePeer.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// True when the login form names a user of `usersFile` with that user's password or token.
bool credentialsAccepted(const QString &usersFile, const RecordedRequest &request)
{
    QFile file(usersFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonArray users = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("users")).toArray();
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

// The activation order and the address search of the event form: answered with their
// samples only when the request has the shape the app sends, as the real server refuses
// anything else with 422 and Spanish messages. The order's document is served from this
// back office's own address, whatever port it listens on.
std::optional<ScriptedAnswer> activationFormAnswer(const QDir &data, const QString &file, const RecordedRequest &request,
                                                   const QString &ownAddress)
{
    if (request.method != "POST")
        return ScriptedAnswer::json(405, "{\"msg\":\"Método no permitido.\"}");
    if (file == QLatin1String("searchMapsURL.json")) {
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
    QFile sample(data.filePath(file));
    if (!sample.open(QIODevice::ReadOnly))
        return ScriptedAnswer::json(500, "{\"msg\":\"Sin datos de ejemplo para este servicio.\"}");
    return ScriptedAnswer::json(200, sample.readAll().replace("http://127.0.0.1:8080", ownAddress.toUtf8()));
}
}

int main(int argc, char **argv)
{
    // The demo pictures are drawn with text on them, which needs a GUI application;
    // nothing is shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sample back office for Velmo Pedidos"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("port"),
                                  QStringLiteral("8080"));
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Folder of sample answers."),
                                  QStringLiteral("dir"), QStringLiteral(VELMO_BACKOFFICE_DATA));
    QCommandLineOption usersOption(QStringLiteral("users"), QStringLiteral("Users the login accepts."),
                                   QStringLiteral("file"),
                                   // beside the samples folder, which holds endpoint answers only
                                   QFileInfo(QStringLiteral(VELMO_BACKOFFICE_DATA "/../users.json")).absoluteFilePath());
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.addOption(usersOption);
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        qCritical().noquote() << "Invalid port" << parser.value(portOption);
        return 2;
    }
    const QDir data(parser.value(dataOption));
    const QDir assets(QStringLiteral(VELMO_BACKOFFICE_ASSETS));
    const QString usersFile = parser.value(usersOption);

    // Path of each endpoint (what follows the base address) to the file answering it.
    const NetworkConfiguration &configuration = NetworkConfiguration::loadFromBundle();
    const QUrl base(configuration.urls.baseURLDev);
    const QJsonObject urls = configuration.urls.toJson();
    QHash<QString, QString> files;
    for (auto it = urls.begin(); it != urls.end(); ++it) {
        if (it.key() == QLatin1String("baseURLDev") || it.key() == QLatin1String("baseURLPro"))
            continue;
        const QString path = base.path() + it.value().toString();
        const QString file = it.key() == QLatin1String("appInformationURL") ? QStringLiteral("applicationInformation.json")
                                                                           : it.key() + QStringLiteral(".json");
        files.insert(path, file);
    }

    BackofficePeer peer;
    const QString loginPath = base.path() + configuration.urls.loginURL;
    const QString customersPath = base.path() + configuration.urls.getCustomerDataFromOrvoCodeURL;
    const QString activationOrderPath = base.path() + configuration.urls.activationOrderURL;
    const QString searchMapsPath = base.path() + configuration.urls.searchMapsURL;
    const QString demandQrPath = base.path() + configuration.urls.demandBrandQr;
    peer.setFallback([files, data, assets, loginPath, customersPath, usersFile, activationOrderPath, searchMapsPath,
                      demandQrPath, &peer](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        QString path = request.path;
        if (std::optional<ScriptedAnswer> file = DemoAssets::fileAnswer(assets, request)) {
            qInfo().noquote() << request.method << request.path << "->" << file->contentType;
            return file;
        }
        if (path == customersPath) {
            qInfo().noquote() << request.method << request.path << "-> sample customers";
            return ScriptedAnswer::json(200, DemoAssets::customerSearchAnswer(assets, request));
        }
        if (path == demandQrPath) {
            // The QR re-print demand travels in the query: show what was asked, then
            // answer with the sample ("Solicitud de QR registrada.").
            QStringList asked;
            for (const auto &[name, value] : request.queryItems())
                asked.append(name + QLatin1Char('=') + value);
            qInfo().noquote() << request.method << request.path << "QR demand:" << asked.join(QLatin1Char(' '));
        }
        if (path == loginPath && !credentialsAccepted(usersFile, request)) {
            qInfo().noquote() << request.method << request.path << "-> 403 (credentials refused)";
            return ScriptedAnswer::json(403, "{\"msg\":\"Usuario o contraseña incorrectos.\"}");
        }
        if (path == activationOrderPath || path == searchMapsPath) {
            std::optional<ScriptedAnswer> answer =
                activationFormAnswer(data, files.value(path), request, peer.baseAddress());
            qInfo().noquote() << request.method << request.path << "->" << answer->status;
            return answer;
        }
        QString file = files.value(path);
        if (file.isEmpty()) {
            // "/<endpoint>/<order number>"
            const qsizetype slash = path.lastIndexOf(u'/');
            bool numeric = false;
            path.mid(slash + 1).toLongLong(&numeric);
            if (slash > 0 && numeric)
                file = files.value(path.left(slash));
        }
        qInfo().noquote() << request.method << request.path << "->" << (file.isEmpty() ? QStringLiteral("404") : file);
        if (file.isEmpty())
            return std::nullopt;
        QFile answer(data.filePath(QFileInfo(file).fileName()));
        if (!answer.open(QIODevice::ReadOnly))
            return ScriptedAnswer::json(500, "{\"msg\":\"Sin datos de ejemplo para este servicio.\"}");
        return ScriptedAnswer::json(200, answer.readAll());
    });
    if (!peer.start(quint16(port))) {
        qCritical().noquote() << "Cannot listen on 127.0.0.1 port" << port;
        return 1;
    }
    qInfo().noquote() << "Back office listening on" << peer.baseAddress() << "with data from" << data.absolutePath();
    return app.exec();
}
