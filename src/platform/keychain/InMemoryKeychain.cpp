#include "platform/keychain/InMemoryKeychain.h"

#include <QMutexLocker>

KeychainStatus InMemoryKeychain::add(const QString &server, const QString &account, const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    if (!waitWhileHeld())
        return KeychainStatus::failed;
    if (m_failure)
        return *m_failure;
    if (m_items.contains(server))
        return KeychainStatus::duplicateItem;
    m_items.insert(server, {account, data});
    return KeychainStatus::success;
}

KeychainStatus InMemoryKeychain::update(const QString &server, const QString &account, const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    if (!waitWhileHeld())
        return KeychainStatus::failed;
    if (m_failure)
        return *m_failure;
    if (!m_items.contains(server))
        return KeychainStatus::itemNotFound;
    m_items.insert(server, {account, data});
    return KeychainStatus::success;
}

KeychainCopyResult InMemoryKeychain::copy(const QString &server)
{
    QMutexLocker lock(&m_mutex);
    if (!waitWhileHeld())
        return {KeychainStatus::failed, std::nullopt};
    if (m_failure)
        return {*m_failure, std::nullopt};
    const auto it = m_items.constFind(server);
    if (it == m_items.cend())
        return {KeychainStatus::itemNotFound, std::nullopt};
    return {KeychainStatus::success, *it};
}

KeychainStatus InMemoryKeychain::remove(const QString &server)
{
    QMutexLocker lock(&m_mutex);
    if (!waitWhileHeld())
        return KeychainStatus::failed;
    if (m_failure)
        return *m_failure;
    return m_items.remove(server) ? KeychainStatus::success : KeychainStatus::itemNotFound;
}

InMemoryKeychain::InMemoryKeychain()
    : m_endWatch([this] {
          QMutexLocker lock(&m_mutex);
          m_released.wakeAll();
      })
{
}

InMemoryKeychain::~InMemoryKeychain() = default;

void InMemoryKeychain::failWith(std::optional<KeychainStatus> status)
{
    QMutexLocker lock(&m_mutex);
    m_failure = status;
}

void InMemoryKeychain::setRawItem(const QString &server, const InternetPasswordItem &item)
{
    QMutexLocker lock(&m_mutex);
    m_items.insert(server, item);
}

void InMemoryKeychain::hold(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_held = on;
    if (!on)
        m_released.wakeAll();
}

int InMemoryKeychain::heldOperations()
{
    QMutexLocker lock(&m_mutex);
    return m_waiting;
}

bool InMemoryKeychain::waitWhileHeld()
{
    // Called with the mutex held.
    ++m_waiting;
    while (m_held && !KeychainThreads::ending())
        m_released.wait(&m_mutex);
    --m_waiting;
    return !m_held;
}
