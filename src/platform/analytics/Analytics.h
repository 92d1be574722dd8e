#pragma once

#include <QFile>
#include <QMutex>
#include <QString>
#include <QVariantMap>

// Usage events, error reports and crash reports, kept as lines of a local log in the
// application-support folder ("Analytics.log"), one line per entry:
//   2026-12-15T05:00:00.000Z event login {"method":"form"}
// Parameters whose key names a password, token, secret, credential, cookie or
// authorisation are written as "<redacted>", at any depth. Safe to call from any thread.
class Analytics {
public:
    static constexpr const char *fileName = "Analytics.log";
    static inline const QString redactedValue = QStringLiteral("<redacted>");

    static Analytics &shared();

    // Opens the log for appending (`logFilePath` empty: the application-support folder)
    // and, for the shared instance, reports fatal messages and uncaught exceptions as
    // crashes. Events before configure() are dropped. False when the log cannot be opened.
    bool configure(const QString &logFilePath = {});
    bool isConfigured() const;
    QString logFilePath() const;
    void close();

    void logEvent(const QString &name, const QVariantMap &parameters = {});
    void recordError(const QString &domain, const QString &description, const QVariantMap &userInfo = {});
    void recordCrash(const QString &reason);

    static QVariantMap redacted(const QVariantMap &parameters);
    static bool isSensitiveKey(const QString &key);

private:
    void write(const QString &kind, const QString &name, const QVariantMap &parameters);

    mutable QMutex m_mutex;
    QFile m_file;
};
