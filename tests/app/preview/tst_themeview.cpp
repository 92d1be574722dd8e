/*
 * Tests the image viewer: where its picture comes from, when it is asked for and which addresses
 * it refuses. A host controller presents each viewer, and a local peer serves a small PNG and
 * records the requests. By default the viewer downloads the picture itself, while an installed
 * image setter takes over that work.
 */
#include "app/preview/ThemeView.h"
#include "backofficepeer/BackofficePeer.h"

#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace {

// Encodes a real picture in memory, so the icon can only appear if the downloaded bytes decode as
// an image.
QByteArray pngPicture()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

HashedResource resourceAt(const QUrl &url)
{
    HashedResource resource;
    resource.cacheKey = QStringLiteral("3f2a");
    resource.downloadURL = url;
    return resource;
}

}

class TestThemeView : public QObject {
    Q_OBJECT
private:
    BackofficePeer *peer = nullptr;
    ViewController *host = nullptr;

private slots:
    void init()
    {
        peer = new BackofficePeer(this);
        QVERIFY(peer->start());
        peer->script("/images/style.png", ScriptedAnswer::of(200, pngPicture(), "image/png"));
        host = new ViewController;
        host->show();
    }
    void cleanup()
    {
        // Whatever a test left presented is closed while the host still exists.
        host->dismiss();
        delete host;
        delete peer;
        // The setter is static and one test installs a lambda that refers to its own local list,
        // so it must not survive the test.
        ThemeView::setImageSetter({});
    }

    void showsTheCatalogueImageOnItsButton()
    {
        auto *viewer = new ThemeView;
        viewer->setImageToShow(resourceAt(peer->url(QStringLiteral("/images/style.png"))));
        host->present(viewer);
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->showingImageButton()->icon().isNull(), 5000);
        QVERIFY(!peer->requests().value(0).header("Authorization"));
        QTest::mouseClick(viewer->closeButton(), Qt::LeftButton);
        QVERIFY(!host->presentedViewController());
    }

    void withoutImageAsksForNothing()
    {
        auto *viewer = new ThemeView;
        host->present(viewer);
        // Nothing signals that no load happened, so the event loop runs for a moment to give an
        // unwanted request time to show.
        QTest::qWait(100);
        QVERIFY(viewer->showingImageButton()->icon().isNull());
        QVERIFY(peer->requests().isEmpty());
    }

    void imageGoesThroughTheInstalledCacheOnEveryAppearance()
    {
        QStringList keys;
        // Only records the key and loads nothing. The peer must therefore end with no requests,
        // which proves that the viewer leaves the whole download to the setter.
        ThemeView::setImageSetter([&keys](QAbstractButton *button, const HashedResource &resource) {
            QVERIFY(button);
            keys.append(resource.cacheKey);
        });
        auto *viewer = new ThemeView;
        viewer->setImageToShow(resourceAt(peer->url(QStringLiteral("/images/style.png"))));
        host->present(viewer);
        auto *cover = new ViewController;
        // A full-screen cover makes the viewer disappear, and dismissing it makes the viewer
        // appear again. That is the second appearance behind the two expected keys.
        cover->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        viewer->present(cover);
        cover->dismiss();
        QCOMPARE(keys, (QStringList{QStringLiteral("3f2a"), QStringLiteral("3f2a")}));
        QVERIFY(peer->requests().isEmpty());
    }

    void refusesAddressesThatAreNotWebLinks()
    {
        auto *viewer = new ThemeView;
        viewer->setImageToShow(resourceAt(QUrl(QStringLiteral("file:///etc/hosts"))));
        host->present(viewer);
        QTest::qWait(100);
        QVERIFY(viewer->showingImageButton()->icon().isNull());
    }
};

QTEST_MAIN(TestThemeView)
#include "tst_themeview.moc"
