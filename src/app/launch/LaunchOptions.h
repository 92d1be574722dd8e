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

// Called by the home screen after its first paint: ends the program when it was
// started with --quit-when-home-painted, and does nothing otherwise.
void homeScreenPainted();
