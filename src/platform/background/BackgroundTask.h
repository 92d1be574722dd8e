#pragma once

#include <QMutex>
#include <QString>

#include <functional>

// One run of a registered task, handed to its launch handler. The handler (or
// whatever it starts) calls setTaskCompleted once when the work is done; when the
// run's time is up before that, the scheduler calls the expiration handler first.
// Every member may be called from any thread.
class BackgroundTask {
public:
    // Made by the scheduler; `onCompleted` receives the first completion only.
    BackgroundTask(QString identifier, std::function<void(bool success)> onCompleted);

    QString identifier() const { return m_identifier; }

    void setExpirationHandler(std::function<void()> handler);
    // The first call ends the run; later calls, and calls after expiry, are ignored.
    void setTaskCompleted(bool success);
    bool isCompleted() const;

    // For the scheduler: the handler to run at expiry (taken once), and closing the
    // run so that a completion arriving afterwards is not reported any more.
    std::function<void()> takeExpirationHandler();
    // True when this call closed the run, false when it was already completed.
    bool close();

private:
    const QString m_identifier;
    mutable QMutex m_mutex;
    std::function<void(bool)> m_onCompleted;
    std::function<void()> m_expirationHandler;
    bool m_completed = false;
};
