#pragma once

#include <QFile>
#include <QMutex>
#include <QString>
#include <QVariantMap>

// Crash reports, kept as lines of a local log in the application-support folder
// ("Analytics.log"), one line per entry:
//   2026-12-15T05:00:00.000Z crash crash {"reason":"segmentation fault"}
// Safe to call from any thread.
class Analytics {
public:
    static constexpr const char *fileName = "Analytics.log";

    static Analytics &shared();

    // Opens the log for appending (`logFilePath` empty: the application-support folder)
    // and, for the shared instance, reports fatal messages and uncaught exceptions as
    // crashes. Events before configure() are dropped. False when the log cannot be opened.
    bool configure(const QString &logFilePath = {});
    bool isConfigured() const;
    QString logFilePath() const;
    void close();

    void recordCrash(const QString &reason);

private:
    void write(const QString &kind, const QString &name, const QVariantMap &parameters);

    mutable QMutex m_mutex;
    QFile m_file;
};
