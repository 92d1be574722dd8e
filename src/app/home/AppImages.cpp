#include "app/home/AppImages.h"

#include "platform/foundation/AppBundle.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/PlainFileName.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QWaitCondition>

#include <atomic>
#include <chrono>

namespace {
// The one loader of the app's pictures: the bundle's folder, overridable without a rebuild.
QString pathOf(const QString &name)
{
    return AppBundle::pathForResource(name, QStringLiteral("png"), QStringLiteral("images")).value_or(QString());
}

// The pictures made so far, kept for the process (a few small ones): Qt's pixmap cache
// is emptied at every change of screen.
QHash<QString, QPixmap> &madePictures()
{
    // Only touched on the main thread, as pixmaps are.
    static QHash<QString, QPixmap> made;
    return made;
}

// The picture as a pixmap of the window's kind keeps it: converted where it is decoded,
// the pixmap then takes the pixels as they are.
QImage decoded(const QString &name)
{
    const QString path = pathOf(name);
    QImage image;
    if (!QFileInfo(path).isFile() || !image.load(path))
        return {};
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
    return image;
}

// The pictures decoded ahead on a worker, until the main thread takes them.
struct DecodedAhead {
    QMutex mutex;
    QWaitCondition done;
    QSet<QString> underWay;
    QHash<QString, QImage> ready;
};

DecodedAhead &decodedAhead()
{
    static DecodedAhead ahead;
    return ahead;
}

std::atomic<int> mainThreadDecodes{0};

// What a decode under way may still take: past this the main thread decodes for itself.
constexpr std::chrono::milliseconds aheadPatience{2000};
}

QPixmap appImage(const QString &name)
{
    if (!isPlainFileName(name))
        return {};
    if (const auto found = madePictures().constFind(name); found != madePictures().cend())
        return *found;
    QImage image;
    bool taken = false;
    {
        DecodedAhead &ahead = decodedAhead();
        QMutexLocker lock(&ahead.mutex);
        // Decoded on the worker already, or about to be: the wait is shorter than a decode.
        QDeadlineTimer deadline(aheadPatience);
        while (ahead.underWay.contains(name) && !ahead.ready.contains(name)) {
            if (!ahead.done.wait(&ahead.mutex, deadline))
                break;
        }
        if (const auto found = ahead.ready.find(name); found != ahead.ready.end()) {
            image = std::move(*found);
            ahead.ready.erase(found);
            taken = true;
        }
    }
    if (!taken) {
        if (isMainThread())
            ++mainThreadDecodes;
        image = decoded(name);
    }
    if (image.isNull())
        return {};
    const QPixmap pixmap = QPixmap::fromImage(std::move(image));
    madePictures().insert(name, pixmap);
    return pixmap;
}

void decodeAppImagesAhead(const QStringList &names)
{
    QStringList wanted;
    {
        DecodedAhead &ahead = decodedAhead();
        QMutexLocker lock(&ahead.mutex);
        for (const QString &name : names) {
            if (!isPlainFileName(name) || ahead.underWay.contains(name) || ahead.ready.contains(name)
                || madePictures().contains(name))
                continue;
            ahead.underWay.insert(name);
            wanted.append(name);
        }
    }
    if (wanted.isEmpty())
        return;
    GlobalQueue::start([wanted] {
        for (const QString &name : wanted) {
            QImage image = decoded(name);
            DecodedAhead &ahead = decodedAhead();
            QMutexLocker lock(&ahead.mutex);
            ahead.underWay.remove(name);
            ahead.ready.insert(name, std::move(image));
            ahead.done.wakeAll();
        }
    });
}

int appImagesDecodedOnMainThread()
{
    return mainThreadDecodes.load();
}

void forgetAppImagesForTesting()
{
    madePictures().clear();
}
