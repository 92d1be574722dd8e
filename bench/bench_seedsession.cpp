// bench_seedsession: leaves, in the current HOME and keyring, what an offline start of
// velmo-pedidos reads: remembered credentials, the login answer (every section shown)
// and the large catalogue. Then prints the catalogue's path, for the bare-parse yardstick.

#include "LargeCatalogue.h"

#include "core/AppSingleton.h"
#include "core/AuthManager.h"
#include "core/JSONCoders.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/StoredSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {
// True only when the file opens and takes every byte: a short write, or the -1 of a failed one,
// differs from the size. WriteOnly truncates, so a rerun replaces the earlier document.
bool writeDocument(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
}

int main(int argc, char **argv)
{
    // Qt derives its per-application locations from these two names, so they are set before any
    // path or setting is asked for.
    QCoreApplication::setOrganizationName(QStringLiteral("Velmo"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmo Pedidos"));
    QCoreApplication app(argc, argv);

    LoginResult login;
    login.msg = QStringLiteral("ok");
    login.showBeerBrochures = login.showBeveragesVitrina = login.showBeveragesBrochures = login.showFoodBrochures = true;
    login.showSellingSheet = login.showFlyer = login.showChalkboard = login.showCarteleria = login.showActivations = true;
    login.showTextile = login.showVideoBrochure = login.showMantelBrochure = login.showEncarteBrochure = true;

    const QString documents = AppPaths::documents();
    // QFile creates no directories, so the folder must exist before the first write; mkpath also
    // succeeds when it already does.
    QDir().mkpath(documents);
    const QString cataloguePath = documents + QLatin1Char('/') + AppSingleton::applicationInformationFileName();
    // The login answer is tried only once the catalogue is written, and either failure ends the
    // run with 1.
    if (!writeDocument(cataloguePath, generateLargeCatalogue(QStringLiteral(VELMO_SAMPLE_CATALOGUE)))
        || !writeDocument(documents + QLatin1Char('/') + AppSingleton::loginResultFileName(),
                          encodeJSON(login).value_or(QByteArray()))) {
        std::fprintf(stderr, "the session files cannot be written\n");
        return 1;
    }
    if (!AuthManager::shared().saveCredentials(QStringLiteral("demo@velmo.es"),
                                               AuthCredentials{QStringLiteral("demo1234"), QStringLiteral("t")})) {
        std::fprintf(stderr, "the credentials cannot be stored (no keyring?)\n");
        return 1;
    }
    // Set last: a run that failed to write a file or store the credentials has returned before
    // this.
    StoredSettings::setBool(QStringLiteral("loadIntoInitialViewController"), true);
    // Standard output carries the path alone, as errors go to stderr, so a script can capture it.
    std::printf("%s\n", qPrintable(cataloguePath));
    return 0;
}
