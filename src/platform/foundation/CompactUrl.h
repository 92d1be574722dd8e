#pragma once

#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <atomic>
#include <utility>

// A valid URL kept as its fully encoded text in one small block that copies share. The
// catalogue holds tens of thousands of picture addresses: a QUrl costs four allocations
// and some 200 bytes each, this one allocation of a quarter of that. The QUrl is made
// when an address is used (a picture fetched, a link opened), which is a handful of
// times for what a screen shows.
//
// It takes and gives QUrls implicitly, so it stands where a QUrl field stood. An empty
// or invalid QUrl makes an empty one; the value never changes once made.
class CompactUrl {
public:
    CompactUrl() noexcept = default;
    CompactUrl(const QUrl &url);
    // Text that is already a valid URL in QUrl's fully encoded form: the caller vouches
    // for it (toUrl() gives the URL that text parses to).
    static CompactUrl fromEncodedText(QByteArrayView encoded);

    CompactUrl(const CompactUrl &other) noexcept : d(other.d)
    {
        if (d)
            d->ref.fetch_add(1, std::memory_order_relaxed);
    }
    CompactUrl(CompactUrl &&other) noexcept : d(std::exchange(other.d, nullptr)) {}
    CompactUrl &operator=(const CompactUrl &other) noexcept
    {
        CompactUrl copy(other);
        std::swap(d, copy.d);
        return *this;
    }
    CompactUrl &operator=(CompactUrl &&other) noexcept
    {
        std::swap(d, other.d);
        return *this;
    }
    ~CompactUrl() { release(); }

    bool isEmpty() const { return d == nullptr; }
    bool isValid() const { return d != nullptr; }
    // The fully encoded text; empty for an empty URL.
    QByteArrayView encoded() const { return d ? QByteArrayView(d->text(), d->size) : QByteArrayView(); }

    QUrl toUrl() const;
    operator QUrl() const { return toUrl(); }
    QString toString(QUrl::FormattingOptions options = QUrl::PrettyDecoded) const { return toUrl().toString(options); }
    QString scheme() const { return toUrl().scheme(); }

    // Whether the two hold one block (equal texts decoded from one document do).
    bool sharesTextWith(const CompactUrl &other) const { return d == other.d; }

    friend bool operator==(const CompactUrl &a, const CompactUrl &b) { return a.encoded() == b.encoded(); }
    friend bool operator==(const CompactUrl &a, const QUrl &b) { return a.toUrl() == b; }

private:
    struct Block {
        std::atomic<quint32> ref;
        quint32 size;
        char *text() { return reinterpret_cast<char *>(this + 1); }
        const char *text() const { return reinterpret_cast<const char *>(this + 1); }
    };
    void release() noexcept;

    Block *d = nullptr;
};
