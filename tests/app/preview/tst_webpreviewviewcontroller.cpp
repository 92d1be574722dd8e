/*
 * Exercises the web preview scene and the view inside it: PDFs are shown in the app, other pages
 * go to the desktop browser, and addresses that are not web links are refused. A local peer serves
 * the answers, and a recording opener takes the place of the desktop. Most tests call present(),
 * attach a spy to loadFinished and then examine the view's content, the opened addresses and the
 * requests. That order works because the load begins only once the event loop runs after the
 * appearance. The last tests cover scene registration and local files.
 */
#include "app/AppScenes.h"
#include "app/preview/PreviewWebView.h"
#include "app/preview/WebPreviewViewController.h"
#include "backofficepeer/BackofficePeer.h"
#include "platform/ui/RecordingAlertPresenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UrlOpener.h"

#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QSignalSpy>
#include <QLabel>
#include <QTest>

namespace {

// Returns an empty array when the file cannot be opened, so a wrong VELMO_TEST_DATA shows up as an
// empty body and not as an error here.
QByteArray fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

ScriptedAnswer answer(const QByteArray &body, const QByteArray &contentType, int delayMs = 0)
{
    return ScriptedAnswer::of(200, body, contentType, delayMs);
}

}

class TestWebPreviewViewController : public QObject {
    Q_OBJECT
private:
    BackofficePeer *peer = nullptr;
    ViewController *host = nullptr;
    // Shared with UrlOpener so that a test can set its reply and read which addresses it was
    // given, without a real browser starting.
    std::shared_ptr<RecordingUrlOpener> opener;

    // A preview presented by the host with `url`, its view loaded.
    QPointer<WebPreviewViewController> present(const std::optional<QUrl> &url)
    {
        auto *preview = new WebPreviewViewController;
        preview->setPreviewUrl(url);
        // Creates the web view before the presentation, so callers can reach webView() as soon as
        // this returns. The guarded pointer returned turns null when the scene is deleted.
        preview->loadViewIfNeeded();
        host->present(preview);
        return preview;
    }

private slots:
    void init()
    {
        peer = new BackofficePeer(this);
        QVERIFY(peer->start());
        host = new ViewController;
        host->show();
        opener = std::make_shared<RecordingUrlOpener>();
        UrlOpener::installShared(opener);
    }
    void cleanup()
    {
        host->dismiss();
        delete host;
        delete peer;
        // Removes the recorder from the shared slot. The test object's own pointer keeps it alive
        // until the next init() replaces it.
        UrlOpener::installShared(nullptr);
    }

    void withoutAddressShowsAnEmptyPageAndCloses()
    {
        auto preview = present(std::nullopt);
        QTest::qWait(50);
        QCOMPARE(preview->webView()->content(), PreviewWebView::Content::empty);
        // The empty page must not count as a load: without an address none is started.
        QCOMPARE(preview->webView()->loadCount(), 0);
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        QVERIFY(!host->presentedViewController());
        // The closed scene is deleted some time after the click, not during it, so the guarded
        // pointer is polled until it turns null.
        QTRY_VERIFY_WITH_TIMEOUT(!preview, 2000);
    }

    void pdfFromTheServerIsShownInTheApp()
    {
        const QByteArray pdf = fixture(QStringLiteral("preview.pdf"));
        // Stops here if the sample is missing; otherwise an empty body would fail later as if the
        // view could not show PDFs.
        QVERIFY(!pdf.isEmpty());
        peer->script("/docs/order-1.pdf", answer(pdf, "application/pdf"));
        auto preview = present(peer->url(QStringLiteral("/docs/order-1.pdf")));
        // Attached before the event loop runs again, so the signal cannot have been missed.
        QSignalSpy finished(preview->webView(), &PreviewWebView::loadFinished);
        // The load starts after the appearance, not inside it.
        QCOMPARE(peer->requests().size(), 0);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(preview->webView()->content(), PreviewWebView::Content::document);
        QCOMPARE(preview->webView()->document()->pageCount(), 1);
        QVERIFY(preview->webView()->pdfView()->isVisible());

        const RecordedRequest request = peer->requests().value(0);
        QCOMPARE(request.method, QByteArray("GET"));
        // A public document: neither the app's token nor its headers go with it.
        QVERIFY(!request.header("Authorization"));
        QVERIFY(!request.header("version"));
        QVERIFY(!request.header("compilation"));
        QVERIFY(opener->opened.isEmpty());
    }

    // The content type alone does not decide. A real PDF sent as application/octet-stream is still
    // shown, while a broken one sent as application/pdf leaves the page empty and is not passed to
    // the browser.
    void answerKinds_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("content");
        QTest::addColumn<bool>("toBrowser");
        const QByteArray pdf = fixture(QStringLiteral("preview.pdf"));
        QTest::newRow("pdf without its type") << pdf << QByteArray("application/octet-stream")
                                             << int(PreviewWebView::Content::document) << false;
        QTest::newRow("web page") << QByteArray("<html><body>Manual</body></html>") << QByteArray("text/html")
                                  << int(PreviewWebView::Content::externalPage) << true;
        QTest::newRow("damaged pdf") << QByteArray("%PDF-1.4 not really") << QByteArray("application/pdf")
                                     << int(PreviewWebView::Content::empty) << false;
    }
    void answerKinds()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, content);
        QFETCH(bool, toBrowser);
        peer->script("/page", answer(body, contentType));
        const QUrl url = peer->url(QStringLiteral("/page"));
        auto preview = present(url);
        QSignalSpy finished(preview->webView(), &PreviewWebView::loadFinished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(int(preview->webView()->content()), content);
        // Compares the whole list, so opening the same page twice would fail as well.
        QCOMPARE(opener->opened, toBrowser ? QList<QUrl>{url} : QList<QUrl>{});
        // Whatever came, the scene stays open until the user closes it.
        QCOMPARE(host->presentedViewController(), preview.data());
    }

    // A page that cannot be shown in the app always leaves a message in the scene. Only a refusal
    // by the desktop adds an alert, with a slightly longer text.
    void webPageTheDesktopRefusesIsReported_data()
    {
        QTest::addColumn<bool>("desktopOpens");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("alerts");
        QTest::newRow("opened") << true << QStringLiteral("La página se ha abierto en el navegador.") << 0;
        QTest::newRow("refused") << false << QStringLiteral("No se ha podido abrir la página.") << 1;
    }
    void webPageTheDesktopRefusesIsReported()
    {
        QFETCH(bool, desktopOpens);
        QFETCH(QString, message);
        QFETCH(int, alerts);
        auto recorder = std::make_shared<RecordingAlertPresenter>();
        AlertPresenter::installShared(recorder);
        // The reply the opener gives when the preview asks it to open the page: false plays a
        // desktop that refuses.
        opener->answer = desktopOpens;
        peer->script("/web/page", answer("<html><body>Hola</body></html>", "text/html"));
        auto preview = present(peer->url(QStringLiteral("/web/page")));
        QSignalSpy finished(preview->webView(), &PreviewWebView::loadFinished);
        QVERIFY(finished.wait(5000));
        QVERIFY(preview->findChild<QLabel *>() != nullptr);
        bool shown = false;
        // Searches all labels for the text, so the test does not depend on which label carries the
        // message or on their order.
        for (QLabel *label : preview->findChildren<QLabel *>())
            shown = shown || label->text() == message;
        QVERIFY(shown);
        QCOMPARE(recorder->alerts().size(), alerts);
        if (alerts)
            QCOMPARE(recorder->last().alert.message.value_or(QString()),
                     QStringLiteral("No se ha podido abrir la página en el navegador."));
        AlertPresenter::installShared(nullptr);
    }

    void slowServerRunsOutOfTimeAndTheSceneStays()
    {
        // The three times work together: the server answers after 3000 ms, the load gives up after
        // 200 ms and the test waits 2500 ms. A signal within that wait can only come from the
        // timeout, not from the answer.
        peer->script("/slow.pdf", answer(fixture(QStringLiteral("preview.pdf")), "application/pdf", 3000));
        // Built by hand and not with present(), because the shorter timeout has to be set before
        // the scene appears and starts loading.
        auto *preview = new WebPreviewViewController;
        QCOMPARE(preview->loadTimeout(), std::chrono::milliseconds(60000));
        preview->setLoadTimeout(std::chrono::milliseconds(200));
        preview->setPreviewUrl(peer->url(QStringLiteral("/slow.pdf")));
        preview->loadViewIfNeeded();
        QSignalSpy finished(preview->webView(), &PreviewWebView::loadFinished);
        host->present(preview);
        QVERIFY(finished.wait(2500));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(preview->webView()->content(), PreviewWebView::Content::empty);
        QCOMPARE(host->presentedViewController(), preview);
    }

    void coveredAndUncoveredLoadsAgain()
    {
        peer->script("/docs/manual.pdf", answer(fixture(QStringLiteral("preview.pdf")), "application/pdf"));
        auto preview = present(peer->url(QStringLiteral("/docs/manual.pdf")));
        QSignalSpy finished(preview->webView(), &PreviewWebView::loadFinished);
        QVERIFY(finished.wait(5000));

        auto *cover = new ViewController;
        // Full screen matters: the preview has to disappear under the cover for the dismissal to
        // count as a new appearance.
        cover->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        preview->present(cover);
        cover->dismiss();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 5000);
        QCOMPARE(preview->webView()->loadCount(), 2);
        // The second appearance must fetch the document from the server again, not reuse the first
        // answer.
        QCOMPARE(peer->requestsTo("/docs/manual.pdf").size(), 2);
        QCOMPARE(preview->webView()->content(), PreviewWebView::Content::document);
    }

    // Each refused address still ends with loadFinished(false), so a listener is not left waiting.
    // It must not be passed to the desktop either, where a custom scheme could start another
    // program.
    void onlyWebLinksAreFetched_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << "file:///etc/hosts";
        QTest::newRow("ftp") << "ftp://127.0.0.1/order.pdf";
        QTest::newRow("script") << "javascript:alert(1)";
        QTest::newRow("custom scheme") << "velmo://login?token=x";
    }
    void onlyWebLinksAreFetched()
    {
        QFETCH(QString, address);
        auto preview = present(QUrl(address));
        QSignalSpy finished(preview->webView(), &PreviewWebView::loadFinished);
        // The refusal is also reported from the event loop: the spy is attached only after
        // present() has returned and still receives it.
        QVERIFY(finished.wait(2000));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(preview->webView()->content(), PreviewWebView::Content::empty);
        QVERIFY(opener->opened.isEmpty());
        QVERIFY(peer->requests().isEmpty());
    }

    void scenesAreRegisteredUnderTheirClassNames_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::newRow("web preview") << "WebPreviewViewController";
        QTest::newRow("image viewer") << "ThemeView";
        QTest::newRow("date selector") << "DateSelectorViewController";
    }
    void scenesAreRegisteredUnderTheirClassNames()
    {
        QFETCH(QString, identifier);
        // The scene registry is shared by the whole process. Emptying it first ensures that the
        // lookup finds only what registerPreviewScenes() adds.
        Storyboard::removeAllScenes();
        registerPreviewScenes();
        std::unique_ptr<ViewController> screen(Storyboard(QStringLiteral("Main")).instantiateViewController(identifier));
        QVERIFY(screen);
        // className() gives the most derived class that has its own Q_OBJECT. A scene class
        // without the macro would report its base class and fail here.
        QCOMPARE(QString::fromLatin1(screen->metaObject()->className()), identifier);
        Storyboard::removeAllScenes();
    }

    void localDocumentsOnlyWhenAllowed()
    {
        const QUrl local = QUrl::fromLocalFile(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/preview.pdf"));
        PreviewWebView view;
        QSignalSpy finished(&view, &PreviewWebView::loadFinished);
        // Refused by default, and the content is read right after the call: local addresses are
        // settled inside load(), with no event loop needed.
        view.load(local, std::chrono::seconds(5));
        QCOMPARE(view.content(), PreviewWebView::Content::empty);
        view.setAllowsLocalFiles(true);
        view.load(local, std::chrono::seconds(5));
        QCOMPARE(view.content(), PreviewWebView::Content::document);
        // The refused load and the successful one both emit the signal, hence two.
        QCOMPARE(finished.size(), 2);
    }
};

QTEST_MAIN(TestWebPreviewViewController)
#include "tst_webpreviewviewcontroller.moc"
