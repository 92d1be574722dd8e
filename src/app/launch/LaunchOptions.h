#pragma once

#include <QStringList>
#include <QUrl>

#include <optional>

// What the program was started with.
struct LaunchOptions {
    // Quit once the home screen has painted for the first time (start-up timing).
    bool quitWhenHomePainted = false;
    // The URL handed over on the command line (the desktop's scheme handler).
    std::optional<QUrl> url;

    // Reads the arguments (the program name first). An unknown option is an error,
    // written to `error`.
    static std::optional<LaunchOptions> parse(const QStringList &arguments, QString *error = nullptr);

    static const LaunchOptions &current();
    static void setCurrent(const LaunchOptions &options);
};

class ViewController;

// Ends the program when it was started with --quit-when-home-painted, and does
// nothing otherwise. Called once the home screen has painted for the first time.
void homeScreenPainted();
// With --quit-when-home-painted: has the home screen in `screen` (the screen itself or
// inside it, e.g. the root of a navigation stack) call homeScreenPainted on its first paint.
void watchForHomeScreenPaint(ViewController *screen);
