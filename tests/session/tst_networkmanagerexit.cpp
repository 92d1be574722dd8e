// The shared REST client ends with the application object. Its network session once did
// its transfers on a thread of Qt's; left alive until the process's static destructors,
// that thread kept handling its connections (the server closing them) while the
// application and Qt's globals were being torn down, and a test crashed at its exit once.
// The transfers now run on the application's own thread: no thread of the network may be
// left when the application has gone.
//
// A plain program rather than a QtTest class: what it checks happens after the
// application object is gone.
#include "backofficepeer/BackofficePeer.h"
#include "session/NetworkManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {
// The threads of this process that Qt's network access runs (their names are cut to 15
// letters by the system).
int networkThreads()
{
    int count = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccessM"))
            ++count;
    }
    return count;
}

bool fail(const char *why)
{
    std::fprintf(stderr, "FAIL: %s\n", why);
    return false;
}

// One answered request through the shared client, with the server gone before the
// application, as at the end of a test that used the back-office peer.
bool requestThenEndTheApplication(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BackofficePeer peer;
    if (!peer.start())
        return fail("the back-office peer cannot listen");
    peer.script(QStringLiteral("/api/user"), ScriptedAnswer::json(200, "{}"));
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = peer.baseAddress();
    endpoints.paths.insert(QStringLiteral("userInformation"), QStringLiteral("/api/user"));
    NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));
    bool answered = false;
    NetworkManager::shared().fetchUserInformation(
        [&](const LoginResult &) { answered = true; },
        [&](const NetworkError &, const std::optional<QStringList> &) { answered = true; });
    if (!QTest::qWaitFor([&] { return answered; }, 5000))
        return fail("the request was not answered");
    return true;
}
}

int main(int argc, char **argv)
{
    if (!requestThenEndTheApplication(argc, argv))
        return 1;
    // A finished thread may take a moment to leave the process's list.
    QDeadlineTimer deadline(2000);
    while (networkThreads() > 0 && !deadline.hasExpired())
        QThread::msleep(10);
    if (networkThreads() > 0) {
        fail("the shared client's network thread outlived the application");
        return 1;
    }
    std::printf("PASS: the shared client's network thread ended with the application\n");
    return 0;
}
