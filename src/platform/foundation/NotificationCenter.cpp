/*
 * Delivers named notifications to registered handlers. Both registration calls end in add(), which
 * files an entry under a rising token; both post calls end in deliver(), which copies the matching
 * entries and then runs or queues each handler. One mutex guards the entries and is not held while
 * a handler runs, so a handler may itself post, add or remove observers.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/MainThread.h"

#include <QMutexLocker>

#include <algorithm>

NotificationCenter &NotificationCenter::shared()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, QObject *context, Handler handler)
{
    return add(name, context, std::move(handler), false);
}

NotificationCenter::Token NotificationCenter::addObserverOnMainThread(const QString &name, QObject *context,
                                                                      Handler handler)
{
    return add(name, context, std::move(handler), true);
}

NotificationCenter::Token NotificationCenter::add(const QString &name, QObject *context, Handler handler,
                                                  bool onMainThread)
{
    Token token;
    {
        QMutexLocker lock(&m_mutex);
        token = m_next++;
        // hasContext is kept beside the QPointer because that reads null both for an observer
        // added without a context and for one whose context has died.
        m_entries.insert(token, Entry{name, context, context != nullptr, onMainThread, std::move(handler)});
    }
    if (context) {
        QObject::connect(context, &QObject::destroyed, [this, token] { removeObserver(token); });
    }
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    QMutexLocker lock(&m_mutex);
    m_entries.remove(token);
}

void NotificationCenter::removeObservers(QObject *context)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // With a null `context`, observers registered without one still stay, as hasContext is
        // checked first.
        if (it->hasContext && it->context == context)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo, const void *sender)
{
    deliver(Notification{name, userInfo, sender, QVariant()});
}

void NotificationCenter::postWithObject(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    deliver(Notification{name, userInfo, nullptr, object});
}

void NotificationCenter::deliver(const Notification &note)
{
    const QString &name = note.name;
    // Copy the matching observers first: a handler may add or remove observers.
    QList<std::pair<Token, Entry>> matching;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            if (it->name == name && (!it->hasContext || it->context))
                matching.append({it.key(), it.value()});
        }
    }
    // QHash iterates in no set order; tokens rise with each registration, so handlers run in the
    // order they were added, token 3 before token 7.
    std::sort(matching.begin(), matching.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    for (const auto &[token, entry] : matching) {
        // A post made on the main thread calls such an observer at once; from another thread the
        // call is queued, and the post may return before the handler has run.
        if (entry.onMainThread && !isMainThread()) {
            QPointer<QObject> context = entry.context;
            const bool hasContext = entry.hasContext;
            Handler handler = entry.handler;
            // A copy: Clang 14 cannot capture a structured binding.
            const auto observer = token;
            // Both checks wait until the queued work runs, since the context may die or the
            // observer be removed after the post.
            dispatchToMain([this, token = observer, context, hasContext, handler, note] {
                if (hasContext && !context)
                    return;
                {
                    QMutexLocker lock(&m_mutex);
                    if (!m_entries.contains(token))
                        return;
                }
                handler(note);
            });
        } else {
            {
                QMutexLocker lock(&m_mutex);
                if (!m_entries.contains(token))
                    continue; // removed by an earlier handler of this post
            }
            entry.handler(note);
        }
    }
}
