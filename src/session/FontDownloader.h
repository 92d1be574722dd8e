#pragma once

#include "platform/http/TransferBounds.h"
#include "platform/http/TransferPool.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class DispatchGroup;

// What the font download needs of one typography of the catalogue's textile part.
struct FontResource {
    QString filename; // the file's name in the fonts folder
    QUrl fontURL;     // where it is downloaded from
    QString mimetype; // the font's name in the log lines and for re-registration
    bool operator==(const FontResource &) const = default;
};

// Downloads the catalogue's fonts that are not yet on the device into the caches folder
// "ApplicationFonts", registers every one of them with the application's font database
// and then posts "UpdatingResourcesDidEnd".
//
// Downloads go over a connection pool of their own (libcurl, through the system's proxy
// like every request of the app), without the app's headers, retry hook or status rule;
// a redirect to another server is followed (never from https to plain http). A file name from the catalogue is used only when it is one plain
// file name, and an address only when it is http or https; a stored file that fails to
// register is deleted, so the next resource update downloads it again. Registration runs
// off the main thread; the notification is posted on the main thread, because its
// observers go on with the app's state and screens.
class FontDownloader : public QObject {
    Q_OBJECT
public:
    explicit FontDownloader(QObject *parent = nullptr);

    static FontDownloader &shared();
    static QString fontsFolderName() { return QStringLiteral("ApplicationFonts"); }

    // Starts the update and returns at once; call on the main thread.
    void downloadFonts(const QList<FontResource> &typographies);

    // Any record with `filename`, `fontURL` and `mimetype` (the catalogue's typography).
    template <class Typography>
    void downloadFonts(const QList<Typography> &typographies)
    {
        QList<FontResource> resources;
        resources.reserve(typographies.size());
        for (const Typography &t : typographies)
            resources.append(FontResource{t.filename, t.fontURL, t.mimetype});
        downloadFonts(resources);
    }

    // Bounds of each download (the REST answers' by default); a font that passes them,
    // or whose transfer ends in any error, is not stored. Downloads started later keep to
    // them.
    void setTransferLimits(const http::TransferLimits &limits);

private:
    void downloadFont(const http::TransferPool::Answer &answer, const FontResource &typography,
                      const QString &folder, const std::shared_ptr<DispatchGroup> &group);
    void registerFonts(const QList<FontResource> &typographies, const QString &folder);
    http::TransferPool *pool();

    // Made at the first download, with the limits of then.
    http::TransferPool *m_pool = nullptr;
    int m_downloading = 0;
    QMutex m_registeredMutex;
    QHash<QString, int> m_registered; // mimetype → application font id
    http::TransferLimits m_limits;
};
