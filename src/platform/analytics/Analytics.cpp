/*
 * Appends crash entries to a log file and hooks the two ways a process dies by itself, Qt fatal
 * messages and std::terminate, so that each leaves an entry first. configure() opens the file and,
 * for the shared instance, installs both handlers, which reach write() through recordCrash(). One
 * mutex guards the file, and write() drops entries while it is closed.
 */
#include "platform/analytics/Analytics.h"

#include "platform/foundation/AppPaths.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <exception>

namespace {
QtMessageHandler previousMessageHandler = nullptr;
std::terminate_handler previousTerminateHandler = nullptr;

void reportFatalMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg)
        Analytics::shared().recordCrash(message);
    if (previousMessageHandler)
        previousMessageHandler(type, context, message);
}

void reportUncaughtException()
{
    QString reason = QStringLiteral("terminate");
    // Terminate can also be called with no exception in flight; the reason then stays "terminate".
    // Rethrowing is the way to reach the exception's type and its what().
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            reason = QStringLiteral("uncaught exception: ") + QString::fromLocal8Bit(e.what());
        } catch (...) {
            reason = QStringLiteral("uncaught exception");
        }
    }
    Analytics::shared().recordCrash(reason);
    if (previousTerminateHandler)
        previousTerminateHandler();
    // A terminate handler must not return, so this ends the process when there was no earlier
    // handler or it came back.
    std::abort();
}

// One entry stays one line whatever a caller puts in a name.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}
}

Analytics &Analytics::shared()
{
    // Never deleted, so the handlers can still use it while static objects are being destroyed.
    static Analytics *analytics = new Analytics;
    return *analytics;
}

bool Analytics::configure(const QString &logFilePath)
{
    const QString path =
        logFilePath.isEmpty() ? QDir(AppPaths::applicationSupport()).filePath(QString::fromLatin1(fileName)) : logFilePath;
    {
        QMutexLocker lock(&m_mutex);
        if (m_file.isOpen())
            m_file.close();
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            qInfo().noquote() << "Analytics log unavailable:" << m_file.errorString();
            return false;
        }
    }
    if (this == &shared()) {
        static bool handlersInstalled = false;
        // Installing twice would save our own handlers as the previous ones, and each would then
        // call itself without end.
        if (!handlersInstalled) {
            handlersInstalled = true;
            previousMessageHandler = qInstallMessageHandler(reportFatalMessages);
            previousTerminateHandler = std::set_terminate(reportUncaughtException);
        }
    }
    return true;
}

bool Analytics::isConfigured() const
{
    QMutexLocker lock(&m_mutex);
    return m_file.isOpen();
}

QString Analytics::logFilePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_file.fileName();
}

void Analytics::close()
{
    QMutexLocker lock(&m_mutex);
    m_file.close();
}

void Analytics::recordCrash(const QString &reason)
{
    write(QStringLiteral("crash"), QStringLiteral("crash"), {{QStringLiteral("reason"), reason}});
}

void Analytics::write(const QString &kind, const QString &name, const QVariantMap &parameters)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const QByteArray json =
        QJsonDocument(QJsonObject::fromVariantMap(parameters)).toJson(QJsonDocument::Compact);
    // Compact JSON escapes line breaks inside the parameters, so only the name needs oneLine().
    const QByteArray line = (stamp + QLatin1Char(' ') + kind + QLatin1Char(' ') + oneLine(name)).toUtf8() + ' '
                            + json + '\n';
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen())
        return;
    m_file.write(line);
    // Empties QFile's buffer at once, since the process may be about to abort.
    m_file.flush();
}
