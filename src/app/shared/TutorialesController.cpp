/*
 * Fills a screen from the catalogue held by the session: a carousel of manual types above a grid
 * with the thumbnails of one type. Loading sorts the manuals into unfilteredManuales, derives
 * manualTypes from them and starts manuales with the first type; a later change of the carousel's
 * current item filters again and reloads the grid. A tapped manual is kept in manualSelected, from
 * which prepareForSegue hands the address to the preview. The constructor builds widgets and
 * registers the segue, while the data sources are attached in viewDidLoad, once the lists exist.
 */
#include "app/shared/TutorialesController.h"

#include "app/launch/AppDelegate.h"

#include "app/shared/RemoteImages.h"
#include "app/kit/SharedStyle.h"
#include "app/preview/WebPreviewViewController.h"

#include "session/AppSingleton.h"
#include "model/catalogue/ByPosition.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UrlOpener.h"

#include <QDebug>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

ManualCellImageCarousel::ManualCellImageCarousel(QWidget *parent) : CellImageCarousel(parent)
{
    // A tile shows where the thumbnail goes until the image cache has set it.
    imageView->setAutoFillBackground(true);
    // The Window colour is painted behind the picture only because auto fill is on; without it the
    // palette change would not show.
    QPalette tile = imageView->palette();
    tile.setColor(QPalette::Window, QColor(0x33, 0x33, 0x33));
    imageView->setPalette(tile);
}

// Returns a reference to one static function, so assigning through it sets the hook that
// closeSceneAction later tests. It starts empty.
std::function<void()> &TutorialesController::showMainScreen()
{
    static std::function<void()> hook;
    return hook;
}

TutorialesController::TutorialesController(QWidget *parent) : ViewController(parent)
{
    setObjectName(storyboardIdentifier());
    SharedStyle::applyDarkScreen(this);
    auto *page = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
    SharedStyle::backButton(closeButton);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    top->addStretch(1);
    top->addWidget(closeButton);
    page->addLayout(top);
    typeCarousel = new CarouselView(this);
    typeCarousel->setObjectName(QStringLiteral("typeCarousel"));
    typeCarousel->setFixedHeight(70);
    page->addWidget(typeCarousel);
    collectionTutorialImages = new CollectionView(this);
    collectionTutorialImages->setObjectName(QStringLiteral("collectionTutorialImages"));
    // Scroll indicators float over the grid, as a tablet's do, so two columns always fit.
    collectionTutorialImages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    collectionTutorialImages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    collectionTutorialImages->registerCell<ManualCellImageCarousel>(ManualCellImageCarousel::reuseIdentifier());
    page->addWidget(collectionTutorialImages, 1);
    connect(closeButton, &QPushButton::clicked, this, &TutorialesController::closeSceneAction);
    // The type labels are a quarter of the carousel wide and as high as it, whatever the
    // window's size.
    connect(typeCarousel, &CarouselView::resized, this, [this] {
        // Uses the same formula as viewForItemAt, so labels made before and after a resize match:
        // a carousel 800 wide and 70 high gives labels of 200 by 70. An index without a view is
        // skipped.
        for (int index = 0; index < typeCarousel->numberOfItems(); ++index) {
            if (QWidget *label = typeCarousel->itemViewAtIndex(index))
                label->resize(qMax(1, int(typeCarousel->width() * 0.25)), qMax(1, typeCarousel->height()));
        }
    });

    // performSegue and prepareForSegue use this same identifier; the three must stay equal for the
    // preview to receive its address.
    registerSegue(previewSegueIdentifier, SegueKind::Present, Storyboard::mainName(), previewSceneIdentifier);
}

void TutorialesController::viewDidLoad()
{
    ViewController::viewDidLoad();
    const AppSingleton &session = AppSingleton::shared();
    // Without a loaded catalogue the list is empty, and the screen shows neither types nor
    // manuals.
    const QList<ApplicationInformation::Manual> sorted = session.applicationInformation
        ? sortedByPosition(session.applicationInformation->manuals)
        : QList<ApplicationInformation::Manual>();
    unfilteredManuales = sorted;
    // The types in the order they first appear among the sorted manuals.
    QStringList types;
    // The set answers whether a type was met, the list keeps the order: sorted manuals of types B,
    // A, B give B, A.
    QSet<QString> seen;
    for (const ApplicationInformation::Manual &manual : sorted) {
        if (!seen.contains(manual.type)) {
            seen.insert(manual.type);
            types.append(manual.type);
        }
    }
    manualTypes = types;
    // manualsOfType reads unfilteredManuales, so that list has to be set before this line.
    manuales = types.isEmpty() ? QList<ApplicationInformation::Manual>() : manualsOfType(types.first());
    SharedStyle::pictureRow().applyTo(typeCarousel);
    sizeGridItems();
    // Attached after the lists are filled, so that the reload below already finds the first type's
    // manuals.
    collectionTutorialImages->dataSource = this;
    collectionTutorialImages->delegate = this;
    collectionTutorialImages->reloadData();
    typeCarousel->dataSource = this;
    typeCarousel->delegate = this;
    typeCarousel->reloadData();
}

// Filters the sorted list without reordering it, so the result stays sorted by position. The match
// is exact, and an unset list counts as empty.
QList<ApplicationInformation::Manual> TutorialesController::manualsOfType(const QString &type) const
{
    QList<ApplicationInformation::Manual> found;
    for (const ApplicationInformation::Manual &manual : unfilteredManuales.value_or(QList<ApplicationInformation::Manual>())) {
        if (manual.type == type)
            found.append(manual);
    }
    return found;
}

void TutorialesController::sizeGridItems()
{
    CollectionViewFlowLayout *layout = collectionTutorialImages->collectionViewLayout();
    const QSizeF frame = collectionTutorialImages->size();
    // With a frame 620 wide and a spacing of 10, a cell is (620 - 20) * 0.5 = 300 wide, so two
    // cells and their gap take 610. The lower bound of 1 keeps the size positive while the frame
    // is still tiny.
    layout->itemSize = QSizeF(qMax<qreal>(1, (frame.width() - 2 * layout->minimumInteritemSpacing) * 0.5),
                              qMax<qreal>(1, (frame.height() - layout->minimumLineSpacing) / 3));
    collectionTutorialImages->reloadData();
}

// A resize that comes before the view is loaded leaves the grid alone, as viewDidLoad does the
// first sizing itself.
void TutorialesController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The window can be resized, so the grid keeps two columns and three rows.
    if (isViewLoaded())
        sizeGridItems();
}

// The hook goes first when one is set, then the app delegate; with neither, the screen stays and a
// line is logged.
void TutorialesController::closeSceneAction()
{
    if (showMainScreen())
        showMainScreen()();
    else if (AppDelegate *delegate = AppDelegate::shared())
        delegate->showScreen(AppDelegate::RootScreen::mainNavigation);
    else
        qInfo().noquote() << "No main screen to go back to";
}

int TutorialesController::numberOfItemsInSection(CollectionView *, int)
{
    return manuales ? int(manuales->size()) : 0;
}

CollectionViewCell *TutorialesController::cellForItemAt(CollectionView *view, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<ManualCellImageCarousel *>(
        view->dequeueReusableCell(ManualCellImageCarousel::reuseIdentifier(), indexPath));
    // The row is checked against the current list; a cell past its end is returned without a
    // thumbnail being set.
    if (cell && manuales && indexPath.row < manuales->size())
        RemoteImages::setImage(cell->imageView, manuales->at(indexPath.row).thumb);
    return cell;
}

void TutorialesController::didSelectItemAt(CollectionView *, const IndexPath &indexPath)
{
    if (!manuales || indexPath.row < 0 || indexPath.row >= manuales->size())
        return;
    // A copy, so the choice survives a later change of manuales. It must be set before
    // performSegue, since prepareForSegue reads the address from it.
    manualSelected = manuales->at(indexPath.row);
    // The page comes from the server: only a web address is opened in the preview.
    if (!UrlOpener::isWebLink(manualSelected->videoToken.downloadURL)) {
        // Logs the scheme alone, not the whole address, and returns before the segue is performed.
        qInfo().noquote() << "Refused to open a manual whose address is not http or https, scheme:"
                          << manualSelected->videoToken.downloadURL.scheme();
        return;
    }
    performSegue(previewSegueIdentifier, this);
}

void TutorialesController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    if (segue.identifier == previewSegueIdentifier && manualSelected) {
        if (auto *preview = qobject_cast<WebPreviewViewController *>(segue.destination))
            preview->setPreviewUrl(manualSelected->videoToken.downloadURL);
    }
    ViewController::prepareForSegue(segue, sender);
}

int TutorialesController::numberOfItemsInCarousel(CarouselView *)
{
    return manualTypes ? int(manualTypes->size()) : 0;
}

QWidget *TutorialesController::viewForItemAt(CarouselView *carousel, int index, QWidget *reusing)
{
    // A missing view or one of another class casts to null and gets a new label. A reused label
    // keeps its size, font and colour and has just its text replaced below.
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label) {
        label = new QLabel;
        label->resize(qMax(1, int(carousel->width() * 0.25)), qMax(1, carousel->height()));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFont(SharedStyle::appFont(19, true));
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(colours);
    }
    label->setText(manualTypes && index < manualTypes->size() ? manualTypes->at(index) : QString());
    return label;
}

void TutorialesController::carouselCurrentItemIndexDidChange(CarouselView *carousel)
{
    // An index outside the list, such as a negative one, leaves the grid showing the previous
    // type.
    const int index = carousel->currentItemIndex();
    if (!manualTypes || index < 0 || index >= manualTypes->size())
        return;
    manuales = manualsOfType(manualTypes->at(index));
    collectionTutorialImages->reloadData();
}

qreal TutorialesController::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    // The same arrangement that viewDidLoad applies to the carousel, so both sources of its
    // settings agree.
    return SharedStyle::pictureRow().option(option, defaultValue);
}
