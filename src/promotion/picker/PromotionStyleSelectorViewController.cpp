/*
 * Shows a grid of promotion pictures and narrows it by the items two carousels stand on. The
 * constructor builds the widgets and the poster list, an opener may then call chooseForMenu, and
 * viewDidLoad settles the mode's full list in unfilteredPromotions. filterPromotions derives
 * visiblePromotions from it, and the grid's data source reads that list by index. A tap, or
 * viewDidAppear reopening a menu's promotion, sets promotionSelected and performs the form segue,
 * whose preparation hands it over. On the brochure road the session's appendPromotionToMenu tells
 * the picker, when it appears again, to leave.
 */
#include "promotion/picker/PromotionStyleSelectorViewController.h"

#include "app/kit/FittedPictureLabel.h"
#include "app/kit/CellImageCarousel.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "session/AppSingleton.h"
#include "session/PostScriptFonts.h"
#include "model/catalogue/ByPosition.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "promotion/form/PromotionViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QEvent>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace {
ImageResource imageResource(const HashedResource &resource)
{
    return ImageResource{resource.cacheKey, resource.downloadURL};
}

QLabel *carouselLabel(QWidget *reusing, const QString &text)
{
    // The cast gives null for a null `reusing` as well as for a widget of another type, so both
    // end in a new label.
    auto *label = qobject_cast<QLabel *>(reusing);
    // An image item is a QLabel too; only a text item is reused for text.
    if (!label || label->property("carouselImage").toBool())
        label = new QLabel;
    label->clear();
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // A font that can't be had falls back to the default one; weight and size are set below for
    // either, so the fallback is bold and 19 points too.
    QFont font = PostScriptFonts::font(QStringLiteral("Montserrat-Bold"), 19).value_or(QFont());
    font.setBold(true);
    font.setPointSize(19);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

// An image item: the picture scaled to fit, keeping its proportions.
QLabel *fittedImage()
{
    auto *image = new FittedPictureLabel;
    // The mark by which carouselLabel and carouselImage tell picture items from text items, since
    // both are QLabels. Without it a text could be put on a picture item.
    image->setProperty("carouselImage", true);
    image->setStyleSheet(QStringLiteral("background: transparent;"));
    return image;
}

QLabel *carouselImage(QWidget *reusing)
{
    auto *image = qobject_cast<QLabel *>(reusing);
    if (!image || !image->property("carouselImage").toBool())
        image = fittedImage();
    // A reused item still holds the picture of its former brand; it must not stand for another
    // brand until the new picture is set.
    image->clear();
    return image;
}
}

PromotionStyleSelectorViewController::PromotionStyleSelectorViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(storyboardIdentifier());
    // The order form is shown over the whole picker, so that the picker is told when the
    // form closes (the brochure road reads what the form did then).
    registerSegue(formSegue, SegueKind::Present, Storyboard::mainName(),
                  PromotionViewController::storyboardIdentifier());
    // Built when the screen is made, in both modes, from the poster catalogue.
    const auto &catalogue = AppSingleton::shared().applicationInformation;
    // Without a poster catalogue the list stays empty. The brochure list can't be made here: it
    // needs the menu's language, which chooseForMenu sets only after construction.
    if (catalogue && catalogue->promotion)
        visiblePromotionsByPromotion = entries(catalogue->promotion->promotions);
    // The widgets exist from here on, before viewDidLoad gives them their data sources, titles and
    // icons.
    buildView();
}

// Sorts first and converts after, so the result keeps the catalogue's position order; a promotion
// that fromPromotion gives no entry for is skipped and leaves no gap in the grid.
QList<PromotionListEntry> PromotionStyleSelectorViewController::entries(const QList<Posters::Promotion> &promotions,
                                                                        std::optional<qint64> onlyLanguageId)
{
    QList<PromotionListEntry> list;
    for (const Posters::Promotion &promotion : sortedByPosition(promotions)) {
        std::optional<PromotionListEntry> entry = PromotionListEntry::fromPromotion(promotion, onlyLanguageId);
        if (entry)
            list.append(*entry);
    }
    return list;
}

void PromotionStyleSelectorViewController::buildView()
{
    SharedStyle::applyDarkScreen(this);
    auto *layout = new QVBoxLayout(this);

    auto *header = new QHBoxLayout;
    velmoIconImage = new QPushButton(this);
    velmoIconImage->setObjectName(QStringLiteral("velmoIconImage"));
    velmoIconImage->setFlat(true);
    velmoIconImage->setIconSize(QSize(32, 32));
    velmoIconImage->setMinimumSize(40, 40);
    // The picture of the way home: a screen reader says the caption beside it.
    velmoIconImage->setAccessibleName(QStringLiteral("Inicio"));
    connect(velmoIconImage, &QPushButton::clicked, this, [this] { velmoIconAction(); });
    header->addWidget(velmoIconImage);
    velmoLabel = new QLabel(QStringLiteral("Inicio"), this);
    velmoLabel->setObjectName(QStringLiteral("velmoLabel"));
    // The label reads as the header button's text: a tap on it does what the button does.
    velmoLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter turns a mouse release on it into the button's
    // action.
    velmoLabel->installEventFilter(this);
    header->addWidget(velmoLabel);
    header->addStretch(1);
    titleLabel = new QLabel(QStringLiteral("Cartelería"), this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    SharedStyle::heading(titleLabel);
    header->addWidget(titleLabel);
    header->addStretch(1);
    layout->addLayout(header);

    typeCarousel = new CarouselView(this);
    typeCarousel->setObjectName(QStringLiteral("typeCarousel"));
    typeCarousel->setFixedHeight(70);
    layout->addWidget(typeCarousel);
    brandCarousel = new CarouselView(this);
    brandCarousel->setObjectName(QStringLiteral("brandCarousel"));
    brandCarousel->setFixedHeight(90);
    layout->addWidget(brandCarousel);
    for (CarouselView *carousel : {typeCarousel.data(), brandCarousel.data()}) {
        carousel->setAttribute(Qt::WA_StyledBackground);
        carousel->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 20);"));
        // Items are a quarter of the carousel's width, so a new width has to reach the items
        // already made, not only those viewForItemAt makes later.
        connect(carousel, &CarouselView::resized, this, [this, carousel] { sizeCarouselItems(carousel); });
    }

    collectionPromotionImages = new CollectionView(this);
    collectionPromotionImages->setObjectName(QStringLiteral("collectionPromotionImages"));
    collectionPromotionImages->registerCell<CellImageCarousel>(cellIdentifier);
    // The viewport is watched rather than the view, because updateItemSize measures the viewport.
    collectionPromotionImages->viewport()->installEventFilter(this);
    layout->addWidget(collectionPromotionImages, 1);
    emptyLabel = new QLabel(this);
    emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->hide();
    layout->addWidget(emptyLabel);
}

// Has to be called before the view loads: viewDidLoad reads the mode, the language and the
// promotion ids once to make the list, and a later call would not rebuild it. The menu's values
// are copied into the picker's own members.
void PromotionStyleSelectorViewController::chooseForMenu(const Menu &menu)
{
    byMenuOrder = true;
    menuPromotion = menu.menuPromotion;
    languageSelected = menu.language;
    promotionSelectIds = menu.promotionSelectIds;
    menuBrandSelectIds = menu.menuBrandSelectIds;
}

// The order of the steps matters. The full list comes first, because the brands and
// classifications are drawn from it; those must stand before the carousels reload, since they give
// the item counts; and the grid is filtered last, by the carousels' current items.
void PromotionStyleSelectorViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    const AppSingleton &session = AppSingleton::shared();
    const auto &catalogue = session.applicationInformation;

    // 1. The list of the mode.
    if (byMenuOrder) {
        QList<PromotionListEntry> list;
        if (catalogue && catalogue->brochures && languageSelected) {
            for (const PromotionListEntry &entry : entries(catalogue->brochures->promotions.promotions, languageSelected->id)) {
                // An entry with no language left after the narrowing to the menu's language can't
                // be shown in it, and ids in promotionSelectIds are not offered.
                if (!entry.languajes.isEmpty() && !promotionSelectIds.contains(entry.identifier))
                    list.append(entry);
            }
        }
        // Without the menu's language nothing can be offered in it: the grid stays empty.
        visiblePromotionsByOrder = list;
        visiblePromotions = list;
    } else if (session.actualApplicationType == ApplicationType::rrss) {
        visiblePromotions.clear();
        for (const PromotionListEntry &entry : std::as_const(visiblePromotionsByPromotion)) {
            // The constructor's list stays whole; only the copy for the grid is narrowed in this
            // section.
            if (entry.withRrss)
                visiblePromotions.append(entry);
        }
    } else {
        visiblePromotions = visiblePromotionsByPromotion;
    }
    // 2.
    unfilteredPromotions = visiblePromotions;

    // 3. Brands that a listed promotion uses.
    QSet<qint64> brandIds;
    QSet<qint64> classificationIds;
    // Both sets come from the full list of the mode, so no carousel offers a brand that has no
    // promotion at all. A brand and a classification chosen together can still match nothing.
    for (const PromotionListEntry &entry : std::as_const(visiblePromotions)) {
        brandIds.insert(entry.brandId);
        if (entry.classificationIdentifier)
            classificationIds.insert(*entry.classificationIdentifier);
    }
    QList<Product> brands;
    if (catalogue) {
        for (const Product &product : catalogue->products) {
            if (brandIds.contains(product.id))
                brands.append(product);
        }
    }
    // This order is the carousel's order: filterPromotions and viewForItemAt both turn an item
    // index into a place in brandList, so the list must not be reordered without a reload.
    brandList = sortedByPosition(brands);

    // 4. Classifications, in both modes from the poster catalogue.
    classifications = catalogue && catalogue->promotion
                          ? catalogue->promotion->offeredClassifications(classificationIds)
                          : QList<Posters::Classification>();

    // 5. Title by the kind of poster section.
    if (session.actualSection && session.actualSection->kind() == SectionIdentifier::Case::Promotion) {
        // A section without a promotion type, like any other kind of section, keeps the title
        // "Cartelería" from buildView.
        if (const std::optional<PromotionType> type = session.actualSection->promotionType()) {
            switch (*type) {
            case PromotionType::carteleria:
                titleLabel->setText(QStringLiteral("Cartelería promocional"));
                break;
            case PromotionType::promotion:
                titleLabel->setText(QStringLiteral("Promociones"));
                break;
            case PromotionType::carteleriaVino:
                titleLabel->setText(QStringLiteral("Carteleria vinos"));
                break;
            }
        }
    }

    // 6. Both carousels, linear.
    for (CarouselView *carousel : {typeCarousel.data(), brandCarousel.data()}) {
        SharedStyle::pictureRow().applyTo(carousel);
        carousel->dataSource = this;
        carousel->delegate = this;
        // Source and delegate are set before the reload, which needs them for the items and their
        // options.
        carousel->reloadData();
        sizeCarouselItems(carousel);
    }

    // 7. Three columns and two rows fill the grid.
    collectionPromotionImages->dataSource = this;
    collectionPromotionImages->delegate = this;
    // Sized before filterPromotions reloads the grid. If the viewport has no usable size yet, this
    // does nothing and the resize seen by eventFilter does it later.
    updateItemSize();
    filterPromotions();

    // 8. The brochure road opens on the menu's brands.
    if (byMenuOrder) {
        velmoLabel->setText(QStringLiteral("Volver"));
        velmoIconImage->setIcon(QIcon(SharedImages::named(QStringLiteral("exit"))));
        // Item 1 is "marcasencarta", which exists only on the brochure road. filterPromotions
        // above ran for the item current then; the change of item reported to the delegate filters
        // again.
        brandCarousel->scrollToItemAtIndex(1, true);
    } else {
        velmoIconImage->setIcon(QIcon(SharedImages::named(QStringLiteral("carteleria"))));
    }
}

void PromotionStyleSelectorViewController::viewDidAppear()
{
    ViewController::viewDidAppear();
    if (!byMenuOrder)
        return;
    // After the platform's own handling of the appearance (a form may still be closing).
    QTimer::singleShot(0, this, [this] {
        // The picker is this timer's context object, so the call is dropped if the picker is
        // destroyed first.
        AppSingleton &session = AppSingleton::shared();
        // The flag lives in the shared session and outlasts this picker; it is cleared before
        // leaving, or the next picker opened from a brochure would close as soon as it appeared.
        if (session.appendPromotionToMenu) {
            session.appendPromotionToMenu = false;
            // Opened on its own (no brochure below), the picker just closes.
            if (!performSegue(backToBrochureSegue))
                dismiss();
            return;
        }
        if (openEditPromotion && menuPromotion) {
            // Once only: when the form closes without appending, the picker appears again, and
            // without this the same form would open over it anew.
            openEditPromotion = false;
            // Cleared first, so that a failed search leaves no earlier choice to open the form
            // with.
            promotionSelected.reset();
            // Looked up in the whole list of the menu, not in the grid: the grid opens on
            // the menu's brands, which need not include the changed promotion's brand.
            for (const PromotionListEntry &entry : unfilteredPromotions.value_or(QList<PromotionListEntry>())) {
                if (entry.identifier == menuPromotion->promotionId) {
                    promotionSelected = entry;
                    break;
                }
            }
            // A promotion that left the catalogue (or the menu's language) has no form to
            // fill: the picker stays for another choice.
            if (promotionSelected)
                performSegue(formSegue);
        }
    });
}

// Hands the choice to the form before it is shown. promotionSelected must be set before
// performSegue(formSegue), as didSelectItemAt and viewDidAppear do; other segues pass through
// untouched.
void PromotionStyleSelectorViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    ViewController::prepareForSegue(segue, sender);
    if (segue.identifier != formSegue)
        return;
    auto *form = qobject_cast<PromotionViewController *>(segue.destination);
    if (!form)
        return;
    form->promotionSelected = promotionSelected;
    form->byMenuOrder = byMenuOrder;
    form->menuPromotion = menuPromotion;
    form->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
}

// From the home screen the picker is popped off its navigation stack, and dismissed only if there
// is no stack or nothing was popped. On the brochure road it is dismissed directly, without trying
// the stack.
void PromotionStyleSelectorViewController::velmoIconAction()
{
    if (!byMenuOrder) {
        if (NavigationController *navigation = navigationController(); navigation && navigation->popViewController())
            return;
    }
    dismiss();
}

bool PromotionStyleSelectorViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (velmoLabel && watched == velmoLabel && event->type() == QEvent::MouseButtonRelease) {
        auto *release = static_cast<QMouseEvent *>(event);
        // A press that began on the label but is released outside it does not count as a tap.
        if (release->button() == Qt::LeftButton && velmoLabel->rect().contains(release->position().toPoint())) {
            velmoIconAction();
            return true;
        }
    }
    // The event is only observed and still goes on to the viewport. Before viewDidLoad sets the
    // data source there is nothing to lay out.
    if (collectionPromotionImages && watched == collectionPromotionImages->viewport()
        && event->type() == QEvent::Resize && collectionPromotionImages->dataSource)
        updateItemSize();
    return ViewController::eventFilter(watched, event);
}

// Fits three columns and two rows into the viewport, less the gaps. With a viewport of 920 by 610
// and gaps of 10, an item is (920 - 20) / 3 = 300 wide and (610 - 10) * 0.5 = 300 high.
void PromotionStyleSelectorViewController::updateItemSize()
{
    if (!collectionPromotionImages)
        return;
    CollectionViewFlowLayout *flow = collectionPromotionImages->collectionViewLayout();
    if (!flow)
        return;
    const QSizeF bounds = collectionPromotionImages->viewport()->size();
    const QSizeF size((bounds.width() - 2 * flow->minimumInteritemSpacing) / 3,
                      (bounds.height() - flow->minimumLineSpacing) * 0.5);
    // An unchanged size stops here, so that a resize event without effect does not reload the
    // grid; a size of zero or less comes from a viewport not yet laid out.
    if (size.width() <= 0 || size.height() <= 0 || size == flow->itemSize)
        return;
    flow->itemSize = size;
    collectionPromotionImages->reloadData();
}

void PromotionStyleSelectorViewController::sizeCarouselItems(CarouselView *carousel)
{
    if (!carousel)
        return;
    // A carousel 800 wide and 90 high gets items of 200 by 90; at least 1 by 1 is kept while it
    // has no size.
    carousel->resizeItems(QSize(qMax(1, int(carousel->width() * 0.25)), qMax(1, carousel->height())));
}

// Rebuilds visiblePromotions from unfilteredPromotions each time, so that moving a carousel back
// brings entries back. An entry must pass both the brand and the classification.
void PromotionStyleSelectorViewController::filterPromotions()
{
    // An index below zero, as for a carousel with no current item, counts as item 0, which means
    // all.
    const int b = brandCarousel ? qMax(0, brandCarousel->currentItemIndex()) : 0;
    const int t = typeCarousel ? qMax(0, typeCarousel->currentItemIndex()) : 0;
    const QList<Product> brands = brandList.value_or(QList<Product>());
    const QList<Posters::Classification> kinds = classifications.value_or(QList<Posters::Classification>());

    bool allBrands = b == 0;
    bool menuBrands = byMenuOrder && b == 1;
    std::optional<qint64> brandId;
    if (!allBrands && !menuBrands) {
        // On the brochure road item 3 is 3 - 2 = 1, the second brand; from the home screen the
        // same item is 3 - 1 = 2, the third. An index past the list falls back to all brands.
        const int index = b - fixedBrandItems();
        if (index >= 0 && index < brands.size())
            brandId = brands.at(index).id;
        else
            allBrands = true;
    }
    std::optional<qint64> classificationId;
    if (t > 0 && t - 1 < kinds.size())
        classificationId = kinds.at(t - 1).identifier;

    visiblePromotions.clear();
    for (const PromotionListEntry &entry : unfilteredPromotions.value_or(QList<PromotionListEntry>())) {
        const bool brandPasses = allBrands || (menuBrands && menuBrandSelectIds.contains(entry.brandId))
                                 || (brandId && entry.brandId == *brandId);
        // Two optionals are compared: with a classification chosen, an entry that has none does
        // not pass.
        const bool classificationPasses = !classificationId || entry.classificationIdentifier == classificationId;
        if (brandPasses && classificationPasses)
            visiblePromotions.append(entry);
    }
    // The carousels get their delegate before the grid gets its source in viewDidLoad; a filter
    // run in between updates the list and leaves the reload to the later call.
    if (collectionPromotionImages && collectionPromotionImages->dataSource)
        collectionPromotionImages->reloadData();
    if (emptyLabel) {
        // Tells an empty offer from a choice that matches nothing, since only the second can be
        // helped by moving the carousels.
        const bool nothingOffered = unfilteredPromotions.value_or(QList<PromotionListEntry>()).isEmpty();
        QString reason = nothingOffered ? QStringLiteral("No hay promociones disponibles.")
                                        : QStringLiteral("Ninguna promoción coincide con la selección.");
        // The menu's promotions are offered in its language, which the brochure may still lack.
        if (nothingOffered && byMenuOrder && !languageSelected)
            reason = QStringLiteral("Elija primero el idioma de la carta.");
        emptyLabel->setText(reason);
        emptyLabel->setVisible(visiblePromotions.isEmpty());
    }
}

int PromotionStyleSelectorViewController::numberOfItemsInCarousel(CarouselView *carousel)
{
    if (carousel == typeCarousel)
        return int(classifications.value_or(QList<Posters::Classification>()).size()) + 1;
    if (carousel == brandCarousel)
        return int(brandList.value_or(QList<Product>()).size()) + fixedBrandItems();
    return 0;
}

// Fills the reused widget when it is of the fitting kind, or a new one. A brand without a picture
// is shown by its name, so picture and text items mix in one carousel, which is why the helpers
// check the kind.
QWidget *PromotionStyleSelectorViewController::viewForItemAt(CarouselView *carousel, int index, QWidget *reusing)
{
    QWidget *view = nullptr;
    if (carousel == typeCarousel) {
        const QList<Posters::Classification> kinds = classifications.value_or(QList<Posters::Classification>());
        view = carouselLabel(reusing, index == 0 ? QStringLiteral("Todos") : kinds.value(index - 1).name);
    } else if (carousel == brandCarousel) {
        if (index < fixedBrandItems()) {
            auto *image = carouselImage(reusing);
            image->setPixmap(
                SharedImages::named(index == 0 ? QStringLiteral("todaslasmarcas") : QStringLiteral("marcasencarta")));
            image->setObjectName(index == 0 ? QStringLiteral("todaslasmarcas") : QStringLiteral("marcasencarta"));
            view = image;
        } else {
            // value() gives a default-made brand for an index past the list, where at() would not
            // allow it.
            const Product brand = brandList.value_or(QList<Product>()).value(index - fixedBrandItems());
            if (brand.image) {
                auto *image = carouselImage(reusing);
                image->setObjectName(QStringLiteral("brand%1").arg(brand.id));
                ImageLoading::setImage(image, imageResource(*brand.image));
                view = image;
            } else {
                view = carouselLabel(reusing, brand.name);
            }
        }
    }
    if (!view)
        return nullptr;
    // The same size as in sizeCarouselItems; the two must change together, or items made after a
    // resize would differ from the others.
    view->setGeometry(0, 0, qMax(1, int(carousel->width() * 0.25)), qMax(1, carousel->height()));
    return view;
}

void PromotionStyleSelectorViewController::carouselCurrentItemIndexDidChange(CarouselView *)
{
    // A carousel may report a change before the full list is settled; filtering then would show
    // the empty-grid message too early.
    if (isViewLoaded() && unfilteredPromotions)
        filterPromotions();
}

qreal PromotionStyleSelectorViewController::valueForOption(CarouselView *, CarouselOption option, qreal defaultValue)
{
    // The same row settings that viewDidLoad applies to the carousels; options they don't cover
    // depend on the default passed in.
    return SharedStyle::pictureRow().option(option, defaultValue);
}

int PromotionStyleSelectorViewController::numberOfItemsInSection(CollectionView *, int)
{
    return int(visiblePromotions.size());
}

CollectionViewCell *PromotionStyleSelectorViewController::cellForItemAt(CollectionView *view, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<CellImageCarousel *>(view->dequeueReusableCell(cellIdentifier, indexPath));
    if (!cell)
        return nullptr;
    // An index outside the current list still gives a cell, only without setting a picture on it.
    if (indexPath.item() >= 0 && indexPath.item() < visiblePromotions.size())
        ImageLoading::setImage(cell->imageView, imageResource(visiblePromotions.at(indexPath.item()).image));
    return cell;
}

void PromotionStyleSelectorViewController::didSelectItemAt(CollectionView *, const IndexPath &indexPath)
{
    if (indexPath.item() < 0 || indexPath.item() >= visiblePromotions.size())
        return;
    // Copied, not referenced: a later filter rebuilds visiblePromotions, while the form still
    // needs this entry in prepareForSegue.
    promotionSelected = visiblePromotions.at(indexPath.item());
    performSegue(formSegue);
}
