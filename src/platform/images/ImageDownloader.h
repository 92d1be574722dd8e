#pragma once

#include "platform/images/ImageResource.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <optional>

class ImageCache;
class QAbstractButton;
class QLabel;

// Fetches images into the cache: from memory or disk when it holds them, else from the
// network, over one pool of at most six connections to a host. Only http and https
// addresses are fetched; an answer counts only with a 2xx status and bytes that are an
// image. A download a screen asked for (fetch(), download()) is decoded and handed back;
// a list's download (downloadInTurn()) is only stored, its completion gets no picture.
// Two requests for one key while its download runs share that download.
//
// Calls and completions belong to the main thread. The downloads themselves run on a
// thread of their own; a worker writes a list's answers to the cache as they come, and
// a picture a screen waits for is decoded and stored on a worker of its kind. So a refresh of thousands
// of images leaves the main thread free for the screen and for the app's other requests.
// A screen's picture goes ahead of the lists': it takes the next connection to its host
// that comes free, is decoded beside the lists' writes, and reaches the main thread before
// their results. A download whose cache is destroyed meanwhile fails.
class ImageDownloader : public QObject {
    Q_OBJECT
public:
    enum class Outcome { cached, downloaded, failed };
    using Completion = std::function<void(Outcome outcome, const QImage &image)>;

    // The platform's default time-out of a plain download.
    static constexpr int downloadTimeoutMs = 60 * 1000;
    // A picture of the catalogue is a thumbnail of some kilobytes: anything far larger is
    // no picture of ours, and six of them at once must not fill the memory.
    static constexpr qint64 maximumPictureBytes = qint64(4) * 1024 * 1024;
    // However steadily a server drips a picture, it gives up its connection after this
    // long, so a slow host holds the queue for seconds, not minutes.
    static constexpr int pictureTotalTimeoutMs = 20 * 1000;

    // `cache` null means the shared cache at the time of each call.
    explicit ImageDownloader(ImageCache *cache = nullptr, QObject *parent = nullptr);
    ~ImageDownloader() override;

    // Once the application's end has begun and the shared one has ended, one that downloads
    // nothing: every download fails at once.
    static ImageDownloader &shared();

    // Calls `completion` once: at once when the cache holds the image, else when the
    // download ends. With a context, the completion is dropped when it is destroyed first.
    void fetch(const ImageResource &resource, QObject *context, Completion completion);
    // Downloads even when the cache holds the key (the prefetcher decided already).
    void download(const ImageResource &resource, QObject *context, Completion completion);
    // Downloads a list in its order, with at most `maxAtOnce` of its downloads under way;
    // `completion` runs once per entry (with its index), as download() would. The turns
    // are taken on the download thread, so the next download starts as soon as one
    // ends, whatever the main thread is busy with. A key already under way joins it.
    using ListCompletion = std::function<void(qsizetype index, Outcome outcome, const QImage &image)>;
    void downloadInTurn(const QList<ImageResource> &resources, int maxAtOnce, QObject *context,
                        ListCompletion completion);

    // Downloads under way, including those whose answer is still being stored.
    int downloadsInFlight() const { return int(m_inFlight.size()); }
    // Stops every download under way; their completions run with `failed`. Answers
    // already being stored are waited for and completed as usual. Either way every
    // completion has run when this returns, and none of an earlier download comes later.
    void cancelAll();

    static bool isDownloadable(const QUrl &url);

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    class Network;
    struct Waiter {
        QPointer<QObject> context;
        bool hasContext = false;
        // A screen that shows the picture, as opposed to a prefetch that only stores it.
        bool wantsImage = false;
        Completion completion;
    };
    struct Result {
        QString cacheKey;
        bool stored = false; // false when the download failed
        QImage image;        // null when it was not decoded
        // A screen waits for it (delivered ahead of the lists').
        bool forScreen = false;
    };

    ImageCache &cache() const;
    Network *network();
    // Called from the download thread and the decoding workers.
    void post(QList<Result> results);
    // Completes the waiters of the results posted so far: the screens' all, the lists' at
    // most `limit` when above zero (a later delivery takes the rest).
    void deliverResults(qsizetype limit = 0);
    void deliver(const QList<Result> &results);
    // Reads and decodes the stored picture on a worker and posts it as a result.
    void decodeStored(const QString &cacheKey);
    static void notify(const QList<Waiter> &waiters, Outcome outcome, const QImage &image);

    ImageCache *m_cache = nullptr;
    // Made once the application's end had begun: downloads nothing.
    bool m_refuses = false;
    QSet<QString> m_inFlight;
    QHash<QString, QList<Waiter>> m_waiters;
    QThread m_thread;
    Network *m_network = nullptr;
    // Decodes and stores the pictures screens wait for.
    QThreadPool m_decodePool;
    // Writes the lists' answers, one after another.
    QThreadPool m_storePool;
    QMutex m_resultsMutex;
    QList<Result> m_results;
    QList<Result> m_screenResults;
    // A delivery of the lists' results is asked for (posted or waiting for its frame) and
    // has not taken them yet.
    bool m_listDeliveryAsked = false;
    // The last delivery left some for the next turn: they go on without waiting a frame.
    bool m_listDeliveryGoesOn = false;
    QElapsedTimer m_sinceListDelivery;
    QBasicTimer m_listDeliveryTimer;
};

// Sets a widget's picture from the cache or, when it is not there yet, once downloaded.
// A widget that asks for another image (or for none) in the meantime keeps the newer
// request: a late answer never replaces it. The placeholder shows until the image is
// there; a failed download leaves the placeholder (or the widget as it was without one).
namespace ImageLoading {
void setImage(QLabel *label, const ImageResource &resource, const QPixmap &placeholder = {},
              ImageDownloader *downloader = nullptr);
void setImage(QAbstractButton *button, const ImageResource &resource, const QPixmap &placeholder = {},
              ImageDownloader *downloader = nullptr);
// An image known only by its address (its text is the key).
ImageResource resourceForUrl(const QUrl &url);
// The key the widget last asked for, empty when none.
QString requestedKey(const QObject *widget);
}
