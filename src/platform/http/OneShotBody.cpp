/*
 * Hands a request body out once, front to back. One count of the bytes taken decides what is left
 * and whether a rewind succeeds.
 */
#include "platform/http/OneShotBody.h"

#include <algorithm>
#include <cstring>

namespace http {

OneShotBody::OneShotBody(QByteArray body, QObject *parent)
    : QIODevice(parent), m_body(std::move(body))
{
    open(QIODevice::ReadOnly);
}

qint64 OneShotBody::bytesAvailable() const
{
    // Bytes waiting in QIODevice's own buffer already count as taken, so they are added back.
    return m_body.size() - m_taken + QIODevice::bytesAvailable();
}

bool OneShotBody::atEnd() const
{
    return m_taken >= m_body.size() && QIODevice::bytesAvailable() == 0;
}

bool OneShotBody::reset()
{
    return m_taken == 0;
}

qint64 OneShotBody::readData(char *data, qint64 maxSize)
{
    const qint64 count = std::min<qint64>(maxSize, m_body.size() - m_taken);
    // -1 marks the end of the data.
    if (count <= 0)
        return m_taken >= m_body.size() ? -1 : 0;
    std::memcpy(data, m_body.constData() + m_taken, size_t(count));
    m_taken += count;
    return count;
}

qint64 OneShotBody::writeData(const char *, qint64)
{
    return -1;
}

}
