/*
 * Turns the command line into a LaunchOptions value, keeps one such value for the whole program,
 * and carries out the request to quit after the first home screen paint. What parse returns takes
 * effect once it is handed to setCurrent; until then current gives the defaults.
 * watchForHomeScreenPaint reads the option when it is called, so the options must be set before
 * it.
 */
#include "app/launch/LaunchOptions.h"

#include "app/home/WelcomeViewController.h"
#include "app/launch/AppDelegate.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
LaunchOptions &currentOptions()
{
    static LaunchOptions options;
    return options;
}
}

std::optional<LaunchOptions> LaunchOptions::parse(const QStringList &arguments, QString *error)
{
    LaunchOptions options;
    // Index 0 is the program name. The first bad argument ends the parsing, and of several URLs
    // the last one is kept.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--quit-when-home-painted")) {
            options.quitWhenHomePainted = true;
        } else if (argument.startsWith(u'-')) {
            // Qt's own options (-platform, -style ...) are taken by QApplication before.
            if (error)
                *error = QStringLiteral("Unknown option %1").arg(argument);
            return std::nullopt;
        } else {
            const QUrl url(argument, QUrl::StrictMode);
            // A bare word such as login parses as a relative URL, so the scheme is asked for too.
            if (!url.isValid() || url.scheme().isEmpty()) {
                if (error)
                    *error = QStringLiteral("Not a URL: the argument must be a link such as velmopedidos://login?...");
                return std::nullopt;
            }
            options.url = url;
        }
    }
    return options;
}

const LaunchOptions &LaunchOptions::current()
{
    return currentOptions();
}

void LaunchOptions::setCurrent(const LaunchOptions &options)
{
    currentOptions() = options;
}

void homeScreenPainted()
{
    static bool done = false;
    if (done || !LaunchOptions::current().quitWhenHomePainted)
        return;
    // Set before the quit is queued, so a second paint cannot queue another.
    done = true;
    qInfo().noquote() << "Home screen painted; quitting as asked";
    // The end a closed window takes: the session written, the keychain given its moment.
    QTimer::singleShot(0, qApp, [] {
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->endApplication();
        else
            QCoreApplication::quit();
    });
}

void watchForHomeScreenPaint(ViewController *screen)
{
    if (!screen || !LaunchOptions::current().quitWhenHomePainted)
        return;
    QList<WelcomeViewController *> homes = screen->findChildren<WelcomeViewController *>();
    // findChildren looks only below the screen, so the screen itself is added here.
    if (auto *home = qobject_cast<WelcomeViewController *>(screen))
        homes.append(home);
    for (WelcomeViewController *home : homes) {
        if (home->property("velmoPaintWatched").toBool())
            continue;
        // The mark stays on the widget, so watching the same home screen again adds no second
        // connection.
        home->setProperty("velmoPaintWatched", true);
        QObject::connect(home, &WelcomeViewController::firstPaint, home, [] { homeScreenPainted(); });
    }
}
