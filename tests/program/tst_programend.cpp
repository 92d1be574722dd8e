// The end of the program: the app started by its own entry function, every kind of its
// worker threads put to work, the window closed as a rep closes it; once the program's
// loop and its teardown are over, no thread of the app is left in the process, and the
// process's objects that own threads are gone.
//
// A plain program rather than a QtTest class: what it checks comes after runVelmoPedidos
// has returned, with the application object gone.
#include "app/launch/AppDelegate.h"
#include "app/kit/CellPictures.h"
#include "session/AppSingleton.h"
#include "model/catalogue/ApplicationInformation.h"
#include "orders/list/LocalOrderRows.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/background/SystemdUserTimer.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/images/ImageDownloader.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/reachability/Reachability.h"
#include "platform/ui/AppWindow.h"
#include "program/AppEntry.h"
#include "storage/OrderDiskManager.h"
#include "storage/OrderUploadManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {
struct Task {
    QString id;
    QString name;
};

QList<Task> tasks()
{
    QList<Task> found;
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(id));
        if (comm.open(QIODevice::ReadOnly))
            found.append({id, QString::fromUtf8(comm.readAll().trimmed())});
    }
    return found;
}

// The threads the libraries below the app make for themselves and end at their own
// exit (GLib's main-context and D-Bus workers, dconf's, Qt's D-Bus connection), which
// no owner of the app's could join. The system cuts names to 15 letters.
bool library(const QString &name)
{
    static const QStringList names{QStringLiteral("gmain"), QStringLiteral("gdbus"), QStringLiteral("dconf worker"),
                                   QStringLiteral("pool-spawner"), QStringLiteral("QDBusConnection")};
    return names.contains(name) || name == QLatin1String("pool") || name.startsWith(QLatin1String("pool-"));
}

// The threads started since `before` that are still there, but the libraries' own.
QStringList startedSince(const QList<Task> &before)
{
    QStringList ids;
    for (const Task &task : before)
        ids.append(task.id);
    QStringList left;
    for (const Task &task : tasks()) {
        if (!ids.contains(task.id) && !library(task.name))
            left.append(task.name);
    }
    left.sort();
    return left;
}

// The name the system shows for the calling thread.
QString ownThreadName()
{
    QFile comm(QStringLiteral("/proc/thread-self/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : QString();
}

// A server nobody answers at: the order chain's request to it fails at once.
class UnreachableServer final : public RawOrderSender {
public:
    void sendRawOrder(const QString &, const QJsonObject &, std::function<void()>, std::function<void()> failure) override
    {
        failure();
    }
    void sendRawOrderBody(const QString &, const QByteArray &, const QString &, std::function<void()>,
                          std::function<void()> failure) override
    {
        failure();
    }
    std::optional<Wire> rawOrderWire(const QByteArray &body, const QString &) override
    {
        Wire wire;
        wire.request.method = "POST";
        wire.request.url = QUrl(QStringLiteral("http://127.0.0.1:9/orders"));
        wire.request.body = body;
        return wire;
    }
};

// The workers of the app this run puts to work that do not appear among `seen`. The
// system shows at most 15 letters of a name.
QStringList idleWorkers(const QStringList &seen)
{
    QStringList idle;
    for (const char *worker : {"SessionWriter", "ServerProbe", "ImageDownloads", "OrdersScreenWorker", "OrdersReadAhead",
                               "CellPictures", "BackgroundTaskRequestsWriter", "UnitFilesWriter", "OrderChain"}) {
        if (!seen.contains(QString::fromLatin1(worker).left(15)))
            idle.append(QLatin1String(worker));
    }
    return idle;
}

bool fail(const QString &why)
{
    std::fprintf(stderr, "FAIL: %s\n", qPrintable(why));
    return false;
}

// A folder of its own for everything the program keeps, so the run touches no other
// test's files.
void placeTheProgramIn(const QTemporaryDir &home)
{
    for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, home.filePath(QString::fromLatin1(variable)).toUtf8());
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
}

bool runAndEnd(int argc, char **argv)
{
    // Removed at the process's exit, once the program's last files (a lock still held by
    // an object of the whole process) are closed.
    static QTemporaryDir home;
    if (!home.isValid())
        return fail(QStringLiteral("no temporary folder"));
    placeTheProgramIn(home);

    const QList<Task> before = tasks();
    QMutex seenLock;
    QStringList atWork;
    const auto seen = [&](const QStringList &names) {
        QMutexLocker lock(&seenLock);
        atWork += names;
    };
    bool closed = false;
    UnreachableServer server;
    std::shared_ptr<OrderUploadManager> chain;
    std::shared_ptr<LocalOrderRowsRead> readAhead;
    QPointer<BackgroundTaskScheduler> scheduler;
    QPointer<SystemdUserTimer> unitsTimer;
    const int code = runVelmoPedidos(argc, argv, [&](AppDelegate &delegate) {
        // The threads there once the app's own end of the loop has run (its waits for the
        // session writer and the keychain), and before the workers made below, which
        // wait for their work then, finish it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [&] { seen(startedSince(before)); });
        // What a rep's session sets off before the window goes: the session's files and
        // tokens on their way (the session writer; the keychain has no thread of ours),
        // the server out of reach (its probe), a picture (its download thread).
        AppSingleton &session = AppSingleton::shared();
        LoginResult login;
        login.msg = QStringLiteral("Login correcto");
        login.token = QStringLiteral("ACCESS-TOKEN");
        login.userToken = QStringLiteral("USER-TOKEN");
        session.loginResult = login;
        session.applicationInformation = ApplicationInformation();
        session.saveStoredSessionInBackground();
        AppSingleton::writeInBackground([&] { seen({ownThreadName()}); });
        // A keychain that never answers (behind an unlock prompt nobody answers) does not
        // hold the end.
        auto unanswering = std::make_shared<InMemoryKeychain>();
        unanswering->hold(true);
        KeychainQueue::run<KeychainStatus>(
            nullptr,
            [unanswering](std::function<void(KeychainStatus)> answer) {
                unanswering->copy(QStringLiteral("https://pedidos.example/"),
                                  [answer](const KeychainCopyResult &result) { answer(result.status); });
            },
            {});
        reachability::noteServerUnreachable(QUrl(QStringLiteral("http://127.0.0.1:9/")));
        // The orders screen's readers (the one ahead too), a cell's picture read from the
        // cache, the background requests and the systemd units on their way to the disk,
        // an order chain.
        LocalOrderRowsRead::startOnWorker([&] { seen({ownThreadName()}); });
        readAhead = LocalOrderRowsRead::startAhead(OrderDiskManager::shared());
        auto *cell = new QLabel;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, cell, &QObject::deleteLater);
        CellPictures::setImage(cell, ImageResource{QStringLiteral("programend-cell"),
                                                   QUrl(QStringLiteral("http://127.0.0.1:9/cell.png"))});
        scheduler = &BackgroundTaskScheduler::shared();
        scheduler->resubmitInBackground(QStringLiteral("programend"), std::nullopt);
        unitsTimer = &SystemdUserTimer::shared();
        unitsTimer->install();
        chain = OrderUploadManager::create(
            {{QStringLiteral("programend.json"), {}, QByteArray("{}"), QStringLiteral("programend-key")}}, {}, server);
        chain->uploadOrder(Notification{});
        ImageDownloader::shared().download(
            ImageResource{QStringLiteral("programend"), QUrl(QStringLiteral("http://127.0.0.1:9/picture.png"))}, qApp,
            [](ImageDownloader::Outcome, const QImage &) {});
        QTimer::singleShot(0, &delegate, [&] {
            // Each worker waits for more work until the end: once every one has started
            // (and named itself), the rep closes the window.
            const QDeadlineTimer starting(10000);
            QStringList there = startedSince(before);
            while (!idleWorkers(there).isEmpty() && !starting.hasExpired()) {
                QThread::msleep(5);
                there = startedSince(before);
            }
            seen(there);
            if (AppWindow *window = delegate.window())
                closed = window->close();
        });
    });
    if (code != 0)
        return fail(QStringLiteral("the program ended with %1").arg(code));
    if (!closed)
        return fail(QStringLiteral("the window did not close"));
    // The process's objects that own threads have gone with the application object.
    if (scheduler || unitsTimer)
        return fail(QStringLiteral("the background scheduler or the systemd timer outlives the application"));
    // A thread that has just ended may take a moment to leave the process's list.
    QDeadlineTimer deadline(5000);
    QStringList left = startedSince(before);
    while (!left.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(20);
        left = startedSince(before);
    }
    if (!left.isEmpty())
        return fail(QStringLiteral("threads left after the program's end: %1").arg(left.join(u", ")));
    // Asked for once the application has ended, the process's workers are refused: no
    // thread is made that nobody would join, and the caller learns it (or has the work
    // done in line).
    const bool queued = GlobalQueue::start([] {});
    bool downloadFailed = false;
    ImageDownloader::shared().download(
        ImageResource{QStringLiteral("programend-late"), QUrl(QStringLiteral("http://127.0.0.1:9/late.png"))}, nullptr,
        [&](ImageDownloader::Outcome outcome, const QImage &) {
            downloadFailed = outcome == ImageDownloader::Outcome::failed;
        });
    bool writtenInLine = false;
    AppSingleton::writeInBackground([&] { writtenInLine = true; });
    BackgroundTaskScheduler::shared().resubmitInBackground(QStringLiteral("programend-late"), std::nullopt);
    const QStringList late = startedSince(before);
    if (!late.isEmpty())
        return fail(QStringLiteral("threads made after the program's end: %1").arg(late.join(u", ")));
    if (queued || !downloadFailed || !writtenInLine)
        return fail(QStringLiteral("a worker asked for after the end was not refused (queued %1, download failed %2, "
                                   "written in line %3)")
                        .arg(queued)
                        .arg(downloadFailed)
                        .arg(writtenInLine));
    // Otherwise the check above would prove nothing.
    // The system shows at most 15 letters of a name.
    const QStringList idle = idleWorkers(atWork);
    if (!idle.isEmpty())
        return fail(QStringLiteral("%1 not at work before the end (%2)").arg(idle.join(u", "), atWork.join(u", ")));
    return true;
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runAndEnd(argc, argv) ? EXIT_SUCCESS : EXIT_FAILURE;
}
