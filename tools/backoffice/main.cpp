// velmo-backoffice [--port N] [--data DIR] [--users FILE]
// The sample back office (DemoBackOffice): every endpoint of the app's
// NetworkConfiguration, with the orders it is sent kept in memory until it stops, and the
// sample answers of the data folder for the rest. Listens on 127.0.0.1 only.
//
// The login checks its form against the users file (tools/backoffice/users.json:
// {"users": [{"login", "password", "token"}]}): the user's password, or the token a
// link carries, logs in; anything else is refused with 403 and a Spanish "msg", as the
// real server refuses wrong credentials.

#include "DemoBackOffice.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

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
    DemoBackOffice backOffice({QDir(parser.value(dataOption)), QDir(QStringLiteral(VELMO_BACKOFFICE_ASSETS)),
                               parser.value(usersOption)});
    if (!backOffice.start(quint16(port))) {
        qCritical().noquote() << "Cannot listen on 127.0.0.1 port" << port;
        return 1;
    }
    qInfo().noquote() << "Back office listening on" << backOffice.baseAddress() << "with data from"
                      << QDir(parser.value(dataOption)).absolutePath();
    return app.exec();
}
