/*
 * Lets the user choose which elements of one activation to order, with two horizontal collections
 * fed from the same itemsList: pictures above, selectable cards below. The flags in selectedItems
 * are the record of the choice, and the cards' selection is rebuilt from them after a resize
 * reload. The activation must be set before the view loads, since viewDidLoad sizes the flags from
 * it. On the way forward prepareForSegue hands the chosen elements and earlier entries to the send
 * form, and the unwind brings the entries back.
 */
#include "activation/elements/ActivationElementsSelectionViewController.h"

#include "activation/choice/ActivationChoiceScenes.h"
#include "activation/elements/ActivationDetailViewController.h"
#include "activation/elements/SelectableItemCollectionViewCell.h"
#include "activation/send/ActivationsSendViewController.h"
#include "app/kit/HexColor.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "storage/PDFCacheManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QEvent>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A reused cell may still wait for the picture of its former element: asking for
// none makes that answer go unused.
void clearElementImage(QLabel *label)
{
    ImageLoading::setImage(label, ImageResource{});
    label->clear();
}

// An element without pictures gives nullopt and each caller picks its fallback: the picture strip
// clears its label, the card's getter returns an empty HashedResource.
std::optional<HashedResource> firstImage(const ActivationElementsSelectionViewController::Item &item)
{
    if (item.imagesList.isEmpty())
        return std::nullopt;
    return item.imagesList.first().image;
}
}

ActivationElementsSelectionViewController::ActivationElementsSelectionViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(ActivationScenes::elementsIdentifier);
    SharedStyle::applyDarkScreen(this);
    registerSegue(showSendSceneIdentifier, SegueKind::Present, Storyboard::mainName(),
                  ActivationScenes::sendIdentifier);
    registerSegue(showDetailSceneIdentifier, SegueKind::Present, Storyboard::mainName(),
                  ActivationScenes::detailIdentifier);
    registerUnwindAction(unwindSegueIdentifier, [this](const StoryboardSegue &segue) {
        // The cast gives null when the unwind starts from another kind of screen, and
        // unwindToDataView then leaves everything as it was.
        unwindToDataView(qobject_cast<ActivationsSendViewController *>(segue.source));
    });
}

void ActivationElementsSelectionViewController::loadView()
{
    auto *stack = new QStackedLayout(this);
    // StackAll shows both layers at once, so the background picture can fill the screen behind the
    // controls.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto *front = new QWidget(this);
    auto *column = new QVBoxLayout(front);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    auto *bar = new QHBoxLayout;
    backButton = new QPushButton(QStringLiteral("Volver"), front);
    SharedStyle::backButton(backButton);
    backButton->setObjectName(QStringLiteral("backButton"));
    nextButton = new QPushButton(QStringLiteral("Siguiente"), front);
    SharedStyle::primaryButton(nextButton);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    for (QPushButton *button : {backButton.data(), nextButton.data()})
        button->setMinimumSize(120, SharedStyle::fingerSize);
    bar->addWidget(backButton);
    bar->addStretch(1);
    bar->addWidget(nextButton);
    column->addLayout(bar);

    imagesCollectionView = new CollectionView(front);
    imagesCollectionView->setObjectName(QStringLiteral("imagesCollectionView"));
    imagesCollectionView->setFixedHeight(150);
    imagesCollectionView->collectionViewLayout()->scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
    imagesCollectionView->registerCell<SimpleImageCollectionViewCell>(imageCellIdentifier);
    imagesCollectionView->collectionViewLayout()->minimumLineSpacing = 8;
    column->addWidget(imagesCollectionView);

    itemsCollectionView = new CollectionView(front);
    itemsCollectionView->setObjectName(QStringLiteral("itemsCollectionView"));
    itemsCollectionView->setMinimumHeight(220);
    itemsCollectionView->collectionViewLayout()->scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
    // With no spacing and an item as large as the visible area (see layoutCollections), one card
    // fills the view at a time.
    itemsCollectionView->collectionViewLayout()->minimumLineSpacing = 0;
    itemsCollectionView->collectionViewLayout()->minimumInteritemSpacing = 0;
    itemsCollectionView->registerCell<SelectableItemCollectionViewCell>(SelectableItemCollectionViewCell::reuseIdentifier());
    column->addWidget(itemsCollectionView, 1);

    informationLabel = new QTextEdit(front);
    informationLabel->setObjectName(QStringLiteral("informationLabel"));
    informationLabel->setReadOnly(true);
    informationLabel->setFixedHeight(110);
    column->addWidget(informationLabel);

    detailButton = new QPushButton(QStringLiteral("Ver detalle de la activación"), front);
    detailButton->setObjectName(QStringLiteral("detailButton"));
    detailButton->setMinimumHeight(SharedStyle::fingerSize);
    column->addWidget(detailButton, 0, Qt::AlignHCenter);

    selectedBackgroundImageView = new QLabel(this);
    selectedBackgroundImageView->setObjectName(QStringLiteral("selectedBackgroundImageView"));
    selectedBackgroundImageView->setScaledContents(true);
    // A label does not paint its palette's Window colour by itself; without this the plain
    // background colour set in viewDidLoad would not show.
    selectedBackgroundImageView->setAutoFillBackground(true);
    stack->addWidget(front);
    stack->addWidget(selectedBackgroundImageView);
    // The controls must lie above the background label, or it would cover them and the mouse would
    // not reach the buttons.
    front->raise();

    for (CollectionView *view : {imagesCollectionView.data(), itemsCollectionView.data()}) {
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Keeping the bar on makes the height that layoutCollections subtracts for it constant,
        // whatever the number of elements.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->dataSource = this;
        view->delegate = this;
        // Resizes of the two views reach eventFilter this way, which recomputes the item sizes.
        view->installEventFilter(this);
    }
    connect(backButton, &QPushButton::clicked, this, [this] { goToPreviousSceneWithWarning(); });
    connect(nextButton, &QPushButton::clicked, this, [this] { goToNextScene(); });
    connect(detailButton, &QPushButton::clicked, this, [this] { performSegue(showDetailSceneIdentifier, detailButton); });
}

// Empty both when the activation has no colour and when its text gives none, so callers need a
// single check.
std::optional<QColor> ActivationElementsSelectionViewController::activationColor() const
{
    if (!selectedActivation || !selectedActivation->color)
        return std::nullopt;
    return colorWithHexString(*selectedActivation->color);
}

void ActivationElementsSelectionViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    itemsCollectionView->allowsMultipleSelection = true;
    // The pictures only illustrate the cards: choosing happens on the cards.
    imagesCollectionView->allowsSelection = false;
    // Sizes are set before the reloads below from whatever frames the views have now; eventFilter
    // corrects them when the views are laid out.
    layoutCollections();
    if (!selectedActivation) {
        // Nothing to show: only the way back stays.
        detailButton->hide();
        // An empty list leaves setFlag, selectFlaggedItems and chosenItems without an index in
        // range, so they do nothing.
        selectedItems = QList<bool>();
        return;
    }
    informationLabel->setPlainText(selectedActivation->description);
    if (selectedActivation->color) {
        QPalette palette = informationLabel->palette();
        // A colour text that cannot be read falls back to the default palette's text colour.
        palette.setColor(QPalette::Text, activationColor().value_or(QPalette().color(QPalette::Text)));
        informationLabel->setPalette(palette);
    }
    // A picture takes precedence: the background colour is looked at only when there is no
    // picture, and an unreadable one leaves the palette untouched.
    if (selectedActivation->imageBackground) {
        ImageLoading::setImage(selectedBackgroundImageView, ImageResource{selectedActivation->imageBackground->cacheKey,
                                                                          selectedActivation->imageBackground->downloadURL});
    } else if (selectedActivation->backgroundColor) {
        if (const auto colour = colorWithHexString(*selectedActivation->backgroundColor)) {
            QPalette palette = selectedBackgroundImageView->palette();
            palette.setColor(QPalette::Window, *colour);
            selectedBackgroundImageView->setPalette(palette);
        }
    }
    detailButton->setVisible(selectedActivation->detailsPDF.has_value());
    // Each element starts chosen, optional ones too: three elements give true, true, true. The
    // cards do not show this yet; viewWillAppear selects them from the flags, after the reloads
    // below.
    selectedItems = QList<bool>(selectedActivation->itemsList.size(), true);
    imagesCollectionView->reloadData();
    itemsCollectionView->reloadData();
}

void ActivationElementsSelectionViewController::layoutCollections()
{
    if (!imagesCollectionView || !itemsCollectionView)
        return;
    // The visible area less the horizontal bar both keep, read from the frame, which
    // a resize changes before the visible area.
    const auto visible = [](CollectionView *view) {
        const QSizeF size = view->contentsRect().size();
        // The height hint of a horizontal bar is its thickness.
        const qreal bar = view->horizontalScrollBar()->sizeHint().height();
        // The floor of 1 keeps sizes positive while a view is still smaller than its bar. For the
        // picture strip, 150 high, with no frame and a bar of 14, this gives 136, so each picture
        // is 136 by 136.
        return QSizeF(qMax<qreal>(1, size.width()), qMax<qreal>(1, size.height() - bar));
    };
    const qreal side = visible(imagesCollectionView).height();
    imagesCollectionView->collectionViewLayout()->itemSize = QSizeF(side, side);
    itemsCollectionView->collectionViewLayout()->itemSize = visible(itemsCollectionView);
}

bool ActivationElementsSelectionViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes that come before the view counts as loaded are skipped, as viewDidLoad works out the
    // sizes itself.
    if (event->type() == QEvent::Resize && isViewLoaded()
        && (watched == imagesCollectionView || watched == itemsCollectionView)) {
        // The item sizes follow the views' sizes, known only once they are laid out.
        const QSizeF images = imagesCollectionView->collectionViewLayout()->itemSize;
        const QSizeF cards = itemsCollectionView->collectionViewLayout()->itemSize;
        layoutCollections();
        // Reloading only on a real change spares needless work: the strip growing wider at its
        // fixed height, for example, leaves the side of its pictures as it was.
        if (imagesCollectionView->collectionViewLayout()->itemSize != images
            || itemsCollectionView->collectionViewLayout()->itemSize != cards) {
            // A reload drops the selection: the flags put it back.
            imagesCollectionView->reloadData();
            itemsCollectionView->reloadData();
            selectFlaggedItems();
        }
    }
    // The resize is only observed here; the base class decides whether the event goes on to the
    // view.
    return ViewController::eventFilter(watched, event);
}

void ActivationElementsSelectionViewController::selectFlaggedItems()
{
    if (!selectedItems)
        return;
    // This only adds selections and never removes one, so it counts on the cards having none, as
    // after a reload, or already matching the flags.
    for (qsizetype i = 0; i < selectedItems->size(); ++i) {
        if (selectedItems->at(i))
            itemsCollectionView->selectItemAt(IndexPath{0, int(i)}, false, CollectionView::ScrollPosition::none);
    }
}

void ActivationElementsSelectionViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // On the first showing this is what marks the cards as chosen, since viewDidLoad only filled
    // the flags.
    selectFlaggedItems();
}

void ActivationElementsSelectionViewController::viewDidAppear()
{
    ViewController::viewDidAppear();
    // Checked at each appearance, so coming back from the form tests the counts that
    // unwindToDataView has just taken over. The alert informs and changes nothing on the screen.
    if (selectedActivation && !selectedActivation->hasQuotaLeft()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                   QStringLiteral("No dispones de cupo para realizar más activaciones de este tipo"));
    }
}

int ActivationElementsSelectionViewController::numberOfItemsInSection(CollectionView *view, int)
{
    // Both collections count the same list, so an index means the same element in either of them.
    if (!selectedActivation || (view != imagesCollectionView && view != itemsCollectionView))
        return 0;
    return int(selectedActivation->itemsList.size());
}

CollectionViewCell *ActivationElementsSelectionViewController::cellForItemAt(CollectionView *view,
                                                                            const IndexPath &indexPath)
{
    // An index that matches no element skips both branches and ends in the plain cell at the
    // bottom.
    const bool known = selectedActivation && indexPath.item() >= 0 && indexPath.item() < selectedActivation->itemsList.size();
    if (view == imagesCollectionView && known) {
        auto *cell = qobject_cast<SimpleImageCollectionViewCell *>(view->dequeueReusableCell(imageCellIdentifier, indexPath));
        if (cell) {
            cell->imageView->setScaledContents(true);
            // The clearing branch matters for reused cells, which would otherwise keep showing the
            // former element's picture.
            if (const auto image = firstImage(selectedActivation->itemsList.at(indexPath.item())))
                ImageLoading::setImage(cell->imageView, ImageResource{image->cacheKey, image->downloadURL});
            else
                clearElementImage(cell->imageView);
            return cell;
        }
    }
    if (view == itemsCollectionView && known) {
        auto *cell = qobject_cast<SelectableItemCollectionViewCell *>(
            view->dequeueReusableCell(SelectableItemCollectionViewCell::reuseIdentifier(), indexPath));
        if (cell) {
            const Item &item = selectedActivation->itemsList.at(indexPath.item());
            // Set in both directions on each pass, because the card's prepareForReuse does not
            // bring the marks back: a card last used for a mandatory element would keep them
            // hidden for an optional one.
            cell->setCheckMarksHidden(item.required);
            // An element without a picture yields a default HashedResource; configureCell clears
            // the label when it finds neither a valid address nor a cache key.
            cell->itemImageGetter = [](const Item &element) { return firstImage(element).value_or(HashedResource()); };
            cell->identifierGetter = [](const Item &element) { return element.id; };
            cell->itemTextGetter = [](const Item &element) {
                // The asterisk tells mandatory elements apart, as their cards have no check mark:
                // "Mesa" reads "Mesa*".
                return element.required ? element.name + QStringLiteral("*") : element.name;
            };
            // Without a colour the getter stays unset and the card uses its own default, white.
            // The lambda keeps a copy of the colour, so it does not depend on this screen.
            if (const auto colour = activationColor())
                cell->textColorGetter = [colour = *colour] { return colour; };
            cell->item = item;
            // Comes last because configureCell reads the item and the getters at once, and returns
            // without doing anything when the item is missing.
            cell->configureCell();
            return cell;
        }
    }
    // Also reached when the dequeued cell is of another type, so the caller gets a cell in every
    // case.
    return new CollectionViewCell;
}

void ActivationElementsSelectionViewController::setFlag(const IndexPath &indexPath, bool chosen)
{
    // Flags not yet made, or an index outside them, change nothing.
    if (selectedItems && indexPath.item() >= 0 && indexPath.item() < selectedItems->size())
        (*selectedItems)[indexPath.item()] = chosen;
}

void ActivationElementsSelectionViewController::didSelectItemAt(CollectionView *view, const IndexPath &indexPath)
{
    // Both collections report to this delegate, but only the cards may change a flag.
    if (view == itemsCollectionView)
        setFlag(indexPath, true);
}

bool ActivationElementsSelectionViewController::shouldDeselectItemAt(CollectionView *view, const IndexPath &indexPath)
{
    // Whatever is not a card of a known element may be deselected freely; the rule below concerns
    // mandatory elements alone.
    if (view != itemsCollectionView || !selectedActivation || indexPath.item() < 0
        || indexPath.item() >= selectedActivation->itemsList.size())
        return true;
    if (!selectedActivation->itemsList.at(indexPath.item()).required)
        return true;
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Información"),
                               QStringLiteral("El elemento en el que ha pinchado no puede ser deseleccionado, es obligatorio."));
    // This refusal is what protects a mandatory element's flag: setFlag does not look at required,
    // and chosenItems reads the flags alone.
    return false;
}

void ActivationElementsSelectionViewController::didDeselectItemAt(CollectionView *view, const IndexPath &indexPath)
{
    if (view == itemsCollectionView)
        setFlag(indexPath, false);
}

QList<ActivationElementsSelectionViewController::Item> ActivationElementsSelectionViewController::chosenItems() const
{
    QList<Item> chosen;
    if (!selectedActivation || !selectedItems)
        return chosen;
    // The flags are made once in viewDidLoad, while an unwind may replace the activation, so the
    // shorter list sets the limit. Four elements with flags true, false, true give a count of 3,
    // and the elements at 0 and 2 are returned.
    const qsizetype count = qMin(selectedActivation->itemsList.size(), selectedItems->size());
    for (qsizetype i = 0; i < count; ++i)
        if (selectedItems->at(i))
            chosen.append(selectedActivation->itemsList.at(i));
    return chosen;
}

void ActivationElementsSelectionViewController::goToNextScene()
{
    if (!selectedActivation) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                   QStringLiteral("Selecciona una de las activaciones."));
        return;
    }
    performSegue(showSendSceneIdentifier, this);
}

void ActivationElementsSelectionViewController::goToPreviousSceneWithWarning()
{
    // The answer comes later, perhaps after this screen has been destroyed; the guarded pointer is
    // then null and the tap is ignored.
    QPointer<ActivationElementsSelectionViewController> self(this);
    AlertPresenter::shared().showAlert(
        this, QStringLiteral("Atención"),
        QStringLiteral("Si vuelve atrás, perderá la información introducida de la activación. ¿Desea continuar?"),
        QStringLiteral("No"), QStringLiteral("Sí"), {}, [self](const AlertTap &tap) {
            if (self && tap.buttonIndex == AlertPresenter::destructiveButtonIndex)
                self->dismiss();
        });
}

void ActivationElementsSelectionViewController::unwindToDataView(ActivationsSendViewController *source)
{
    if (!source)
        return;
    // The form counts a sent order in its copy of the activation; the next showing
    // checks the quota with those numbers.
    if (source->selectedActivation)
        selectedActivation = source->selectedActivation;
    // These three are taken over as they stand, so a form that returns without an order also
    // empties the one kept here. The activation above is replaced only when the form has one.
    extraOrderInformation = source->orderToSend;
    attributesToSend = source->attributesToSend;
    isDateBlocked = source->isDateblocked;
}

void ActivationElementsSelectionViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    ViewController::prepareForSegue(segue, sender);
    if (segue.identifier == showSendSceneIdentifier) {
        auto *form = qobject_cast<ActivationsSendViewController *>(segue.destination);
        if (!form)
            return;
        // Full screen, so that this screen disappears and shows again (with the
        // quota check) when the form comes back.
        form->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        form->selectedBrandActivation = selectedBrandActivation;
        form->selectedActivation = selectedActivation;
        // Built anew from the flags at each opening, so changes made on the cards since the last
        // visit count. The list is empty when all the elements are optional and were dropped.
        form->selectedItems = chosenItems();
        // The order, the typed values and the day lock make a round trip with unwindToDataView; a
        // value added on one side needs its counterpart on the other to survive going back.
        form->orderToSend = extraOrderInformation;
        form->attributesToSend = attributesToSend;
        form->isDateblocked = isDateBlocked;
    } else if (segue.identifier == showDetailSceneIdentifier) {
        auto *detail = qobject_cast<ActivationDetailViewController *>(segue.destination);
        // Leaving here keeps urlToView empty, and the detail screen then loads nothing.
        if (!detail || !selectedActivation || !selectedActivation->detailsPDF)
            return;
        PDFCacheManager &cache = PDFCacheManager::shared();
        // The folder is prepared before the cache is asked for the document.
        cache.createCacheFolder();
        // The cache is asked with the fully encoded text, in which a space stands as %20, so any
        // other code that looks up the same document has to spell its address the same way.
        detail->urlToView = cache.cachedFileURL(selectedActivation->detailsPDF->toString(QUrl::FullyEncoded));
    }
}
