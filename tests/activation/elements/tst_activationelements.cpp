/*
 * Checks which elements stay chosen on the element screen, when a used-up quota is told, and what
 * travels to the form and back. Each test presents the screen over a bare home controller, clicks
 * its widgets and reads the outcome from the cards, the selectedItems flags and the recorded
 * alerts. Flags, cards and the activation's items share one index. Next hands the chosen items and
 * the kept form data to a new form, and the form's unwind segue brings the data back, so tests run
 * that segue to return. Waits cover steps that finish in the event loop.
 */
#include "activation/choice/ActivationChoiceFixture.h"

#include "activation/choice/ActivationChoiceScenes.h"
#include "activation/elements/ActivationDetailViewController.h"
#include "activation/elements/ActivationElementsSelectionViewController.h"
#include "activation/elements/SelectableItemCollectionViewCell.h"
#include "activation/send/ActivationsSendViewController.h"
#include "app/preview/PreviewWebView.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "storage/PDFCacheManager.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTest>

using Activation = ActivationsInformation::Definition::ActivationInformation;

namespace {
const QString noQuotaText = QStringLiteral("No dispones de cupo para realizar más activaciones de este tipo");
const QString mandatoryText =
    QStringLiteral("El elemento en el que ha pinchado no puede ser deseleccionado, es obligatorio.");

// One blank page of 200 by 200 points, enough for the preview to reach its document state.
QByteArray samplePdf()
{
    return "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
           "trailer << /Root 1 0 R >>\n%%EOF\n";
}
}

class TestActivationElements : public QObject {
    Q_OBJECT

private:
    ActivationChoiceFixture fixture;
    std::unique_ptr<AppWindow> window;
    QPointer<ViewController> home;

    // The element screen of the sample's type `index`, presented as the type screen does.
    ActivationElementsSelectionViewController *present(int index)
    {
        auto *elements = Storyboard(Storyboard::mainName())
                             .instantiate<ActivationElementsSelectionViewController>(ActivationScenes::elementsIdentifier);
        const auto &brand = ActivationChoiceFixture::brands().first();
        // Both are set before present(), because tests read the cards right after it. The screen
        // holds its own values, so a test that wants a different catalogue has to change it before
        // calling this.
        elements->selectedBrandActivation = brand;
        elements->selectedActivation = brand.activationsList.at(index);
        home->present(elements);
        return elements;
    }

    // Asks the collection view afresh on each call, so no test has to hold a card while the screen
    // comes and goes. Null when there is no cell at that place or it is of another class.
    static SelectableItemCollectionViewCell *card(ActivationElementsSelectionViewController *screen, int item)
    {
        return qobject_cast<SelectableItemCollectionViewCell *>(screen->itemsCollectionView->cellForItemAt(IndexPath{0, item}));
    }

    static QList<qint64> ids(const QList<Activation::Item> &items)
    {
        QList<qint64> list;
        for (const auto &item : items)
            list.append(item.id);
        return list;
    }

    static ActivationsSendViewController *form(ActivationElementsSelectionViewController *screen)
    {
        return qobject_cast<ActivationsSendViewController *>(screen->presentedViewController());
    }

private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        home = new ViewController;
        window = ActivationChoiceFixture::showInWindow(home);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        // Takes the screens down while the session and the peer still stand.
        window.reset();
        fixture.tearDown();
    }

    void cardsShowTheElementsWithTheirMarks()
    {
        auto *screen = present(0);
        QCOMPARE(screen->itemsCollectionView->numberOfItemsInSection(0), 2);
        QCOMPARE(screen->imagesCollectionView->numberOfItemsInSection(0), 2);
        QCOMPARE(screen->informationLabel->toPlainText(), QStringLiteral("Evento fiesta de barrio"));
        QVERIFY(screen->detailButton->isVisible());
        // The asterisk marks a required element. It can't be dropped, so its card shows neither
        // check mark, while the optional one has both in place.
        QCOMPARE(card(screen, 0)->itemLabel->text(), QStringLiteral("Barril de 30 l*"));
        QCOMPARE(card(screen, 1)->itemLabel->text(), QStringLiteral("Photocall"));
        QVERIFY(card(screen, 0)->checkOnImage->isHidden());
        QVERIFY(card(screen, 0)->checkOffImage->isHidden());
        QVERIFY(!card(screen, 1)->checkOnImage->isHidden());
        QVERIFY(!card(screen, 1)->checkOffImage->isHidden());
        // The activation's colour tints the names.
        card(screen, 1)->itemLabel->ensurePolished();
        // Read after polishing, because a colour set by a style sheet reaches the palette only
        // then.
        QCOMPARE(card(screen, 1)->itemLabel->palette().color(QPalette::WindowText), QColor(0xFF, 0x4A, 0x4A));
        // Both elements start chosen, the optional one too, and the collection view's selection
        // has to agree with the flags.
        QCOMPARE(*screen->selectedItems, (QList<bool>{true, true}));
        QCOMPARE(screen->itemsCollectionView->indexPathsForSelectedItems().size(), 2);
        // Nothing is said while quota remains.
        QVERIFY(fixture.alerts->isEmpty());
    }

    // A tap on a chosen card would drop it. For the required one the screen refuses: one alert,
    // the card still marked, the flags unchanged.
    void mandatoryElementCannotBeDropped()
    {
        auto *screen = present(0);
        QTest::mouseClick(card(screen, 0), Qt::LeftButton);
        QCOMPARE(fixture.alerts->count(), 1);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Información"));
        QCOMPARE(fixture.alerts->last().message(), mandatoryText);
        QVERIFY(card(screen, 0)->isSelected());
        QCOMPARE(*screen->selectedItems, (QList<bool>{true, true}));

        QTest::mouseClick(card(screen, 1), Qt::LeftButton);
        // Still the one alert from before: dropping an optional element says nothing.
        QCOMPARE(fixture.alerts->count(), 1);
        QVERIFY(!card(screen, 1)->isSelected());
        QCOMPARE(*screen->selectedItems, (QList<bool>{true, false}));
        // The check mark chooses it again, as a tap on the card does.
        QTest::mouseClick(card(screen, 1)->selectCellButton, Qt::LeftButton);
        QCOMPARE(*screen->selectedItems, (QList<bool>{true, true}));
        // Taps on the pictures choose nothing.
        QTest::mouseClick(screen->imagesCollectionView->cellForItemAt(IndexPath{0, 1}), Qt::LeftButton);
        QCOMPARE(*screen->selectedItems, (QList<bool>{true, true}));
    }

    // The type at index 1 stands at 3 of 3. The alert belongs to the showing of the screen and not
    // to Next, so it comes again after the form.
    void usedUpQuotaIsToldOnEveryShowing()
    {
        auto *screen = present(1);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 2000);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture.alerts->last().message(), noQuotaText);
        QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{QStringLiteral("Aceptar")});
        fixture.alerts->tap(QStringLiteral("Aceptar"));
        // Next still opens the form; its return shows the screen, and the alert, again.
        QTest::mouseClick(screen->nextButton, Qt::LeftButton);
        QVERIFY(form(screen));
        QCOMPARE(form(screen)->modalPresentationStyle(), ModalPresentationStyle::FullScreen);
        QVERIFY(form(screen)->performSegue(ActivationElementsSelectionViewController::unwindSegueIdentifier));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 2000);
        QCOMPARE(fixture.alerts->last().message(), noQuotaText);
    }

    void flagsAndFormDataSurviveATripToTheForm()
    {
        auto *screen = present(0);
        QTest::mouseClick(card(screen, 1), Qt::LeftButton);
        QTest::mouseClick(screen->nextButton, Qt::LeftButton);
        ActivationsSendViewController *first = form(screen);
        QVERIFY(first);
        // Only elements whose flag is true are handed on: {true, false} leaves the one with id 1.
        QCOMPARE(ids(first->selectedItems), QList<qint64>{1});
        QCOMPARE(first->selectedActivation->id, 1);
        QCOMPARE(first->selectedBrandActivation->id, 1);
        // Nothing kept yet: the form starts from an empty order of its own.
        QVERIFY(!screen->extraOrderInformation);
        QVERIFY(first->attributesToSend.isEmpty());
        QVERIFY(!first->isDateblocked);

        ActivationOrder typed;
        typed.customer.name = QStringLiteral("Bar Pepe");
        typed.activationInfo.dateEvent = QStringLiteral("20-07-2027");
        // Set directly in place of typing. The unwind segue takes the order, the attributes and
        // the date flag back to the screen, which keeps them for the next form.
        first->orderToSend = typed;
        first->attributesToSend = {{1, QStringLiteral("600100200")}};
        first->isDateblocked = true;
        QVERIFY(first->performSegue(ActivationElementsSelectionViewController::unwindSegueIdentifier));
        // The dismissal finishes in the event loop; until then form(screen) would still give the
        // old form.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->presentedViewController(), 2000);
        QCOMPARE(screen->extraOrderInformation, std::optional<ActivationOrder>(typed));
        QCOMPARE(screen->isDateBlocked, true);
        QCOMPARE(*screen->selectedItems, (QList<bool>{true, false}));
        QVERIFY(!card(screen, 1)->isSelected());
        QVERIFY(card(screen, 0)->isSelected());

        QTest::mouseClick(screen->nextButton, Qt::LeftButton);
        ActivationsSendViewController *second = form(screen);
        QVERIFY(second);
        QVERIFY(second != first);
        // This is a new form, so whatever it holds of the earlier visit must have come from the
        // screen.
        QCOMPARE(second->orderToSend, std::optional<ActivationOrder>(typed));
        QCOMPARE(second->attributesToSend.value(1), QStringLiteral("600100200"));
        QVERIFY(second->isDateblocked);
        QCOMPARE(ids(second->selectedItems), QList<qint64>{1});
    }

    void returnAfterTheLastUnitOfQuotaWarns()
    {
        auto *screen = present(0);
        QTest::mouseClick(screen->nextButton, Qt::LeftButton);
        ActivationsSendViewController *sent = form(screen);
        QVERIFY(sent);
        // Type 1 has 2 of 5 made, so no alert is due; 20 ms give an unwanted one time to appear.
        QTest::qWait(20);
        QVERIFY(fixture.alerts->isEmpty());
        // Raises the form's own copy from 2 to 5. The unwind has to bring this number back, or the
        // screen would still count 2 of 5 and stay silent.
        sent->selectedActivation->numberMade = sent->selectedActivation->quota;
        QVERIFY(sent->performSegue(ActivationElementsSelectionViewController::unwindSegueIdentifier));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 1, 2000);
        QCOMPARE(fixture.alerts->last().message(), noQuotaText);
        QCOMPARE(screen->selectedActivation->numberMade, 5);
    }

    // Both presses raise the same question. No leaves the screen presented; Sí dismisses it, and
    // its data with it.
    void backWarningDiscardsOnlyOnYes()
    {
        auto *screen = present(0);
        QPointer<ActivationElementsSelectionViewController> guard(screen);
        QTest::mouseClick(screen->backButton, Qt::LeftButton);
        QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Atención"));
        QCOMPARE(fixture.alerts->last().message(),
                 QStringLiteral("Si vuelve atrás, perderá la información introducida de la activación. ¿Desea continuar?"));
        QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{QStringLiteral("No"), QStringLiteral("Sí")}));
        QVERIFY(fixture.alerts->tap(QStringLiteral("No")));
        QCOMPARE(home->presentedViewController(), screen);

        QTest::mouseClick(screen->backButton, Qt::LeftButton);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Sí")));
        QTRY_VERIFY_WITH_TIMEOUT(!home->presentedViewController(), 2000);
        // A new visit starts without the old data.
        auto *again = present(0);
        QVERIFY(!again->extraOrderInformation);
        QVERIFY(again->attributesToSend.isEmpty());
    }

    void detailDocumentComesFromTheCacheOnceThere()
    {
        fixture.peer->script(QStringLiteral("/docs/fiesta.pdf"), ScriptedAnswer::of(200, samplePdf(), "application/pdf"));
        PDFCacheManager &cache = PDFCacheManager::shared();
        cache.createCacheFolder();
        const QUrl remote = fixture.peer->url(QStringLiteral("/docs/fiesta.pdf"));
        // A file left by an earlier run would make the first visit local. The folder is created
        // beforehand so that its path can be dereferenced here, and the file's name is derived
        // from the remote address.
        QFile::remove(*cache.cacheFolderURL() + QLatin1Char('/') + PDFCacheManager::cachedFileName(remote));

        auto *screen = present(0);
        // Listening starts before the click, or a quick download could finish unseen.
        QSignalSpy stored(&cache, &PDFCacheManager::downloadFinished);
        QTest::mouseClick(screen->detailButton, Qt::LeftButton);
        auto *detail = qobject_cast<ActivationDetailViewController *>(screen->presentedViewController());
        QVERIFY(detail);
        // With nothing cached, the detail screen opens the remote address itself while the cache
        // stores its copy. The second visit has to wait for that copy, hence the spy.
        QCOMPARE(detail->urlToView, std::optional<QUrl>(remote));
        QTRY_VERIFY_WITH_TIMEOUT(!stored.isEmpty(), 5000);
        QVERIFY(stored.first().at(1).toBool());
        QTRY_COMPARE_WITH_TIMEOUT(detail->webView->content(), PreviewWebView::Content::document, 5000);
        QTest::mouseClick(detail->closeButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->presentedViewController(), 2000);

        QTest::mouseClick(screen->detailButton, Qt::LeftButton);
        detail = qobject_cast<ActivationDetailViewController *>(screen->presentedViewController());
        QVERIFY(detail);
        // Same button, now with the file in the cache: the screen is given the local address, and
        // the web view must have loaded that one.
        QVERIFY(detail->urlToView->isLocalFile());
        QTRY_COMPARE_WITH_TIMEOUT(detail->webView->content(), PreviewWebView::Content::document, 5000);
        QCOMPARE(detail->webView->url(), *detail->urlToView);
    }

    void activationWithoutElementsStillGoesOn()
    {
        // Cleared before present() hands the activation over. An empty list doesn't stop Next: the
        // form opens with no items.
        ActivationChoiceFixture::brands().first().activationsList.first().itemsList.clear();
        auto *screen = present(0);
        QCOMPARE(screen->itemsCollectionView->numberOfItemsInSection(0), 0);
        QCOMPARE(screen->imagesCollectionView->numberOfItemsInSection(0), 0);
        QTest::mouseClick(screen->nextButton, Qt::LeftButton);
        QVERIFY(form(screen));
        QVERIFY(form(screen)->selectedItems.isEmpty());
    }

    void activationWithoutDocumentHasNoDetailButton()
    {
        auto *screen = present(1);
        // isHidden tells that the button itself was hidden; !isVisible would also hold for a
        // screen that isn't on show.
        QVERIFY(screen->detailButton->isHidden());
    }
};

// Makes the QApplication that widgets need and runs the tests. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestActivationElements)
#include "tst_activationelements.moc"
