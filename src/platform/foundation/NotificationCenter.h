#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

// A process-wide post-by-name bus in the manner the screens expect: posting runs
// every observer synchronously on the posting thread, so an observer that touches
// widgets must either be registered with observeOnMainThread or hop itself.
struct Notification {
    QString name;
    QVariantMap userInfo;
    const void *sender = nullptr;
    // What the notification is about, when it carries more than its name (e.g. the
    // (done, total) pair of an upload's progress).
    QVariant object;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;
    using Token = quint64;

    static NotificationCenter &shared();

    // The observer goes away by itself when `context` is destroyed.
    Token addObserver(const QString &name, QObject *context, Handler handler);
    // Same, but the handler is queued to the main thread whatever thread posts.
    Token addObserverOnMainThread(const QString &name, QObject *context, Handler handler);
    void removeObserver(Token token);
    void removeObservers(QObject *context);

    void post(const QString &name, const QVariantMap &userInfo = {}, const void *sender = nullptr);
    void postWithObject(const QString &name, const QVariant &object, const QVariantMap &userInfo = {});

private:
    void deliver(const Notification &note);

    struct Entry {
        QString name;
        QPointer<QObject> context;
        bool hasContext = false;
        bool onMainThread = false;
        Handler handler;
    };

    Token add(const QString &name, QObject *context, Handler handler, bool onMainThread);

    QMutex m_mutex;
    Token m_next = 1;
    QHash<Token, Entry> m_entries;
};
