// The end of the program: the app started by its own entry function, every kind of its
// worker threads put to work, the window closed as a rep closes it; once the program's
// loop and its teardown are over, no thread of the app is left in the process.
//
// A plain program rather than a QtTest class: what it checks comes after runVelmoPedidos
// has returned, with the application object gone.
#include "app/launch/AppDelegate.h"
#include "core/session/AppSingleton.h"
#include "model/catalogue/ApplicationInformation.h"
#include "platform/images/ImageDownloader.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/reachability/Reachability.h"
#include "platform/ui/AppWindow.h"
#include "program/AppEntry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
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
    const int code = runVelmoPedidos(argc, argv, [&](AppDelegate &delegate) {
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
        // A keychain that never answers (behind an unlock prompt nobody answers) holds
        // not the end.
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
        ImageDownloader::shared().download(
            ImageResource{QStringLiteral("programend"), QUrl(QStringLiteral("http://127.0.0.1:9/picture.png"))}, qApp,
            [](ImageDownloader::Outcome, const QImage &) {});
        // And once the app's own end of the loop has run (its waits for the session
        // writer and the keychain).
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [&] { seen(startedSince(before)); });
        QTimer::singleShot(0, &delegate, [&delegate, &closed] {
            if (AppWindow *window = delegate.window())
                closed = window->close();
        });
    });
    if (code != 0)
        return fail(QStringLiteral("the program ended with %1").arg(code));
    if (!closed)
        return fail(QStringLiteral("the window did not close"));
    // A thread that has just ended may take a moment to leave the process's list.
    QDeadlineTimer deadline(5000);
    QStringList left = startedSince(before);
    while (!left.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(20);
        left = startedSince(before);
    }
    if (!left.isEmpty())
        return fail(QStringLiteral("threads left after the program's end: %1").arg(left.join(u", ")));
    // Otherwise the check above would prove nothing.
    for (const char *worker : {"SessionWriter", "ServerProbe", "ImageDownloads"}) {
        if (!atWork.contains(QLatin1String(worker)))
            return fail(QStringLiteral("%1 was not at work before the end (%2)")
                            .arg(QLatin1String(worker), atWork.join(u", ")));
    }
    return true;
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runAndEnd(argc, argv) ? EXIT_SUCCESS : EXIT_FAILURE;
}
