/*
 * Packs a URL's encoded text behind a counted header in one allocation, and parses it back into a
 * QUrl on demand.
 */
#include "platform/foundation/CompactUrl.h"

#include <QByteArray>

#include <cstring>
#include <limits>
#include <new>

CompactUrl::CompactUrl(const QUrl &url)
{
    if (!url.isValid())
        return;
    *this = fromEncodedText(url.toEncoded(QUrl::FullyEncoded));
}

CompactUrl CompactUrl::fromEncodedText(QByteArrayView encoded)
{
    CompactUrl url;
    if (encoded.isEmpty() || encoded.size() >= qsizetype(std::numeric_limits<quint32>::max()))
        return url;
    // A 40-byte address takes sizeof(Block) + 40 bytes: there is no terminating null, so readers
    // must go by `size`.
    void *memory = ::operator new(sizeof(Block) + size_t(encoded.size()));
    Block *block = new (memory) Block{{1}, quint32(encoded.size())};
    std::memcpy(block->text(), encoded.data(), size_t(encoded.size()));
    url.d = block;
    return url;
}

QUrl CompactUrl::toUrl() const
{
    if (!d)
        return QUrl();
    return QUrl::fromEncoded(QByteArray::fromRawData(d->text(), qsizetype(d->size)), QUrl::TolerantMode);
}

void CompactUrl::release() noexcept
{
    // fetch_sub gives the count before the decrement, so 1 means this was the last holder.
    if (d && d->ref.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        d->~Block();
        ::operator delete(d);
    }
    d = nullptr;
}
