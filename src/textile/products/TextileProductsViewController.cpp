/*
 * Runs the screen where a textile article is picked by brand, format, colour and units per size,
 * then put in the cart. The choices live in the shared TextileIntermediateData; the controller
 * keeps the offered brands, the chosen brand's articles and the field being typed in. Both
 * carousels end in selectCarouselItem, which narrows the articles, stores the choice and rebuilds
 * the formats, colour swatches and size rows. The order matters: cards and unit fields are drawn
 * from the stored state, so the state has to change before they are rebuilt.
 */
#include "textile/products/TextileProductsViewController.h"

#include "app/kit/CellImageCarousel.h"
#include "app/kit/FittedPictureLabel.h"
#include "app/kit/HexColor.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "core/base/AppFormatter.h"
#include "session/AppSingleton.h"
#include "model/catalogue/ByPosition.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "textile/editing/TextileIntermediateData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The brands in a row, the formats on half a ring, both with the neighbours faded, the
// brands further apart.
SharedStyle::CarouselArrangement carouselArrangement(bool brands)
{
    // The factor is 1.6 for the brands and 1.4 for the formats. The brands start from the half
    // ring as well and then change its type alone, so whatever else halfRing sets holds for both
    // carousels.
    SharedStyle::CarouselArrangement arrangement = SharedStyle::halfRing(false, brands ? 8.0 / 5 : 7.0 / 5);
    if (brands)
        arrangement.type = CarouselView::Type::linear;
    return arrangement;
}

const QString attentionTitle = QStringLiteral("Atención");
const QString selectionRefused = QStringLiteral("No se ha podido seleccionar correctamente el elemento.");
const QString colorRefused = QStringLiteral("No se ha podido seleccionar el color deseado.");
// Marks a widget as a size row, so that buildSizeRows and unitsFields can tell the rows from the
// end widget in the same layout.
const char sizeRowProperty[] = "velmoSizeRow";
// Holds a colour identifier on a swatch and a size identifier on a units field;
// catalogueIdentifier reads both back.
const char identifierProperty[] = "velmoCatalogueIdentifier";
const QColor unitsBorder = QColor::fromRgbF(0.3f, 1.0f, 0.53f, 1.0f);

// Without an open section neither a brand nor an article is offered, since itemsOfBrand and
// viewWillAppear both ask for one.
std::optional<ApplicationType> openSection()
{
    return AppSingleton::shared().actualApplicationType;
}

// Can be null, so callers test it before reading; addToCart does so through unitsKnown before it
// walks the articles.
const Textile *textile()
{
    return TextileIntermediateData::catalogue();
}

ImageResource resourceOf(const HashedResource &image)
{
    return ImageResource{image.cacheKey, image.downloadURL};
}

// The first article of the whole textile catalogue (every section) that matches.
std::optional<Textile::Item> firstArticle(const std::function<bool(const Textile::Item &)> &matches)
{
    // Several articles may match, for instance one colour in three sizes; the catalogue's own
    // order then decides, and the caller gets a copy.
    if (const Textile *t = textile()) {
        for (const Textile::Item &item : t->items) {
            if (matches(item))
                return item;
        }
    }
    return std::nullopt;
}

// Whole units a field stands for: a text that is no number, or a negative, fractional
// or oversized one, is none.
std::optional<quint64> unitsOf(const QString &text)
{
    // The range is tested before the cast because converting a double that does not fit an integer
    // type is undefined. A parsed 2.5 fails as its floor is 2, and anything above 2147483647 is
    // refused, infinity included.
    const auto number = AppFormatter::shared().negativeFormatter.number(text);
    if (!number || *number < 0 || std::floor(*number) != *number
        || *number > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return quint64(*number);
}
}

TextileProductsViewController::TextileProductsViewController(QWidget *parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("TextileProductsViewController"));
    SharedStyle::applyDarkScreen(this);
    buildView();
}

// The child views are deleted by the base class destructor, when this class's own part is already
// gone. A callback arriving then would run on a destroyed controller, so the links are cut here
// first.
TextileProductsViewController::~TextileProductsViewController()
{
    // The carousels outlive nothing of ours, but may still ask while being torn down.
    if (brandsCarousel) {
        brandsCarousel->dataSource = nullptr;
        brandsCarousel->delegate = nullptr;
    }
    if (formatsAndGenderCarousel) {
        formatsAndGenderCarousel->dataSource = nullptr;
        formatsAndGenderCarousel->delegate = nullptr;
    }
    if (shoppingCartCollectionView)
        shoppingCartCollectionView->dataSource = nullptr;
}

// Builds the lasting frame of the screen, once, from the constructor. The colour and size areas
// get their layouts here but no content; buildColorRow and buildSizeRows fill them for each
// selection.
void TextileProductsViewController::buildView()
{
    // The garments show on a dark ground, with light texts; the areas scroll when the
    // window is lower than they are, rather than the window growing.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("productsScrollView"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    // Made without a parent because the scroll area takes ownership in setWidget.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("productsContent"));
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // dark ground would not show.
    content->setAutoFillBackground(true);
    QPalette dark = content->palette();
    dark.setColor(QPalette::Window, QColor(0x22, 0x22, 0x22));
    dark.setColor(QPalette::WindowText, Qt::white);
    content->setPalette(dark);
    scroll->setWidget(content);
    // The garment on the left, the cart strip as a column on the right.
    auto *columns = new QHBoxLayout(content);
    auto *layout = new QVBoxLayout;
    columns->addLayout(layout, 1);
    auto *cartColumn = new QVBoxLayout;
    columns->addLayout(cartColumn);

    brandsCarousel = new CarouselView(content);
    brandsCarousel->setObjectName(QStringLiteral("brandsCarousel"));
    // Ten pixels more than the 100 pixel logos that viewForItemAt creates.
    brandsCarousel->setFixedHeight(110);
    // The brands in a row, side by side: on a ring the few small logos of a short list
    // would be drawn over each other. The formats spread over half a ring, the chosen one
    // in front.
    carouselArrangement(true).applyTo(brandsCarousel);
    layout->addWidget(brandsCarousel);

    selectedItemMarkerView = new QWidget(content);
    selectedItemMarkerView->setObjectName(QStringLiteral("selectedItemMarkerView"));
    selectedItemMarkerView->setFixedSize(60, 4);
    selectedItemMarkerView->setAutoFillBackground(true);
    QPalette marker = selectedItemMarkerView->palette();
    marker.setColor(QPalette::Window, unitsBorder);
    selectedItemMarkerView->setPalette(marker);
    layout->addWidget(selectedItemMarkerView, 0, Qt::AlignHCenter);

    formatsAndGenderCarousel = new CarouselView(content);
    formatsAndGenderCarousel->setObjectName(QStringLiteral("formatsAndGenderCarousel"));
    // The garment takes what the colours, the sizes and the button leave, up to its full
    // height: in the section's room a format with its rows of sizes would otherwise push
    // the button under the area's bottom edge.
    formatsAndGenderCarousel->setMinimumHeight(160);
    // The cards of formatCard are 250 high, so at full height ten pixels are left over and any
    // further room goes elsewhere in the column.
    formatsAndGenderCarousel->setMaximumHeight(260);
    formatsAndGenderCarousel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    carouselArrangement(false).applyTo(formatsAndGenderCarousel);
    layout->addWidget(formatsAndGenderCarousel, 1);

    itemColorsStackView = new QWidget(content);
    itemColorsStackView->setObjectName(QStringLiteral("itemColorsStackView"));
    itemColorsStackView->setFixedHeight(SharedStyle::fingerSize);
    auto *colors = new QHBoxLayout(itemColorsStackView);
    colors->setContentsMargins(0, 0, 0, 0);
    colors->setSpacing(12);
    layout->addWidget(itemColorsStackView, 0, Qt::AlignHCenter);

    itemUnitsStackView = new QWidget(content);
    itemUnitsStackView->setObjectName(QStringLiteral("itemUnitsStackView"));
    auto *units = new QHBoxLayout(itemUnitsStackView);
    units->setContentsMargins(0, 0, 0, 0);
    units->setSpacing(16);
    // The area's own last view: the rows go before it.
    auto *unitsEnd = new QWidget(itemUnitsStackView);
    unitsEnd->setObjectName(QStringLiteral("unitsEnd"));
    units->addWidget(unitsEnd);
    layout->addWidget(itemUnitsStackView, 0, Qt::AlignHCenter);

    // What the garment at its full height leaves goes above the button.
    layout->addStretch(0);
    addToShoppingCartButton = new RoundedUIButton(QStringLiteral("Añadir al carrito"), content);
    SharedStyle::primaryButton(addToShoppingCartButton);
    addToShoppingCartButton->setObjectName(QStringLiteral("addToShoppingCartButton"));
    connect(addToShoppingCartButton, &QPushButton::clicked, this, [this] { addToCart(); });
    layout->addWidget(addToShoppingCartButton, 0, Qt::AlignHCenter);

    auto *cartTitle = new QLabel(QStringLiteral("Carrito"), content);
    cartTitle->setObjectName(QStringLiteral("cartTitle"));
    cartTitle->setAlignment(Qt::AlignCenter);
    cartTitle->setToolTip(QStringLiteral("Deslice hacia arriba para eliminar el elemento."));
    cartColumn->addWidget(cartTitle);
    shoppingCartCollectionView = new CollectionView(content);
    shoppingCartCollectionView->setObjectName(QStringLiteral("shoppingCartCollectionView"));
    auto flow = std::make_unique<CollectionViewFlowLayout>();
    flow->scrollDirection = CollectionViewFlowLayout::ScrollDirection::vertical;
    flow->itemSize = QSizeF(90, 90);
    // Room above each picture for the half-height lift of a drag.
    flow->minimumLineSpacing = 50;
    // The top inset repeats the line spacing, because the first picture has no line above it whose
    // gap it could be lifted into.
    flow->sectionInset = QMarginsF(8, 50, 8, 8);
    shoppingCartCollectionView->setCollectionViewLayout(std::move(flow));
    // A 90 wide cell with 8 on either side needs 106; the 18 left over are too few for a second
    // cell, so the strip stays one column.
    shoppingCartCollectionView->setFixedWidth(124);
    shoppingCartCollectionView->registerCell<CellImageCarousel>(cartCellIdentifier);
    shoppingCartCollectionView->dataSource = this;
    cartColumn->addWidget(shoppingCartCollectionView, 1);
    // The title and the strip are shown and hidden together by updateVisibility. The guarded
    // pointers turn null if a view is deleted earlier, and are skipped there.
    shoppingCartViews = {QPointer<QWidget>(cartTitle), QPointer<QWidget>(shoppingCartCollectionView.data())};

    // Connected last, when every view that the carousel callbacks touch has been created.
    brandsCarousel->dataSource = this;
    brandsCarousel->delegate = this;
    formatsAndGenderCarousel->dataSource = this;
    formatsAndGenderCarousel->delegate = this;
}

void TextileProductsViewController::showAttention(const QString &message)
{
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, attentionTitle, message);
}

// --- The derived lists ----------------------------------------------------------------

QList<Textile::Item> TextileProductsViewController::itemsOfBrand(std::optional<qint64> brandIdentifier)
{
    // Keeps the articles of one brand in the open section, sorted by position. A missing brand,
    // section or catalogue gives an empty list, which is how the first carousel place, standing
    // for no brand, empties availableItems.
    QList<Textile::Item> items;
    const auto section = openSection();
    const Textile *t = textile();
    if (!brandIdentifier || !section || !t)
        return items;
    for (const Textile::Item &item : t->items) {
        if (item.brandIdentifier == *brandIdentifier && item.applicationType == *section)
            items.append(item);
    }
    return sortedByPosition(items);
}

// Works on availableItems, so that list has to be replaced before this is asked about a newly
// chosen brand.
QList<Textile::Item> TextileProductsViewController::defaultItems() const
{
    const auto section = openSection();
    return section ? Textile::defaultItems(availableItems, *section) : QList<Textile::Item>();
}

// Keeps one default article for each pair of type and gender, the first in the given order.
// Defaults with the pairs (1, 1), (1, 2) and (1, 1) give two entries, the third being dropped. The
// index in the result serves as the position in the format carousel, so the input must already be
// sorted by position.
QList<Textile::Item> TextileProductsViewController::formatItemsOf(const QList<Textile::Item> &items)
{
    QList<Textile::Item> kept;
    for (const Textile::Item &item : items) {
        if (!item.isDefault)
            continue;
        const bool seen = std::any_of(kept.begin(), kept.end(), [&item](const Textile::Item &other) {
            return other.typeIdentifier == item.typeIdentifier && other.genderIdentifier == item.genderIdentifier;
        });
        if (!seen)
            kept.append(item);
    }
    return kept;
}

// --- Restoring --------------------------------------------------------------------------

void TextileProductsViewController::reloadCarousel(CarouselView *carousel)
{
    // While the count is above zero, carouselCurrentItemIndexDidChange ignores index changes, so a
    // reload is not taken for a choice. Being a count and not a flag, it stays raised for an outer
    // reload when an inner one ends.
    ++m_reloading;
    carousel->reloadData();
    --m_reloading;
}

// Rebuilds the brand list for the open section and then brings back the selection held in the
// shared state. Brand, format, colour and units are read into locals before a carousel is moved to
// them, because each move runs the selection handler and overwrites what the state holds.
void TextileProductsViewController::viewWillAppear()
{
    BaseViewController::viewWillAppear();
    const auto state = TextileIntermediateData::shared();

    availableBrands.clear();
    if (const auto &catalogue = AppSingleton::shared().applicationInformation) {
        const auto section = openSection();
        const Textile *t = textile();
        // A product counts as a brand here once a single article in the open section carries its
        // id as brand identifier.
        for (const Product &product : catalogue->products) {
            if (section && t
                && std::any_of(t->items.begin(), t->items.end(), [&](const Textile::Item &item) {
                       return item.brandIdentifier == product.id && item.applicationType == *section;
                   }))
                availableBrands.append(product);
        }
        availableBrands = sortedByPosition(availableBrands);
    }
    // Goes through the guarded reload, so that the stored brand is still untouched when it is read
    // below.
    reloadCarousel(brandsCarousel);
    updateVisibility();
    shoppingCartCollectionView->reloadData();

    const auto brand = state->selectedBrand();
    // Stays at -1 when the stored brand is not offered in this section; the format is then not
    // looked up and the restoring is given up.
    qsizetype brandIndex = -1;
    if (brand) {
        for (qsizetype i = 0; i < availableBrands.size(); ++i) {
            if (availableBrands.at(i).id == *brand) {
                brandIndex = i;
                break;
            }
        }
    }
    const auto format = state->selectedFormatAndGender();
    qsizetype formatIndex = -1;
    if (brandIndex >= 0 && format) {
        // Worked out from the catalogue and not from availableItems, which is set to this brand
        // only further down and may still hold another brand's articles.
        const QList<Textile::Item> formats = formatItemsOf(itemsOfBrand(brand));
        for (qsizetype k = 0; k < formats.size(); ++k) {
            if (formats.at(k).typeIdentifier == format->first && formats.at(k).genderIdentifier == format->second) {
                formatIndex = k;
                break;
            }
        }
    }
    const auto color = state->selectedColor();
    // A selection is restored whole or not at all: if the brand or format is no longer offered, or
    // no colour was chosen, the carousel goes to its first place, which stands for no brand.
    if (brandIndex < 0 || formatIndex < 0 || !color) {
        brandsCarousel->scrollToItemAtIndex(0, false);
        return;
    }

    // Taken out before the moves below, which pass through other selections on their way.
    const auto units = state->sizesForSelection();
    // These moves reach the selection handler as a person's would, which selects the
    // brand's first format again; the format's own move then puts the right one back.
    brandsCarousel->scrollToItemAtIndex(int(brandIndex) + 1, false);
    // Set here as well as in the selection handler, so that the list is right even if the brand
    // carousel already stood at this place and no handler ran.
    availableItems = itemsOfBrand(brand);
    reloadCarousel(formatsAndGenderCarousel);
    // At position 0 nothing moves: the brand's first format, chosen above, is this one.
    formatsAndGenderCarousel->scrollToItemAtIndex(int(formatIndex), false);
    // Written back only now that brand and format are in place again. The map goes from size
    // identifier to units, while the setter takes the units first.
    if (units) {
        for (auto it = units->cbegin(); it != units->cend(); ++it)
            state->setSizeQuantity(it.value(), it.key());
    }

    // The colours are those of the whole format, the sizes only those of the stored colour. If a
    // format comes in red S, red M and blue M and blue is stored, both swatches appear but just
    // the row for M.
    QSet<qint64> colors;
    QSet<qint64> sizes;
    for (const Textile::Item &item : itemsOfBrand(brand)) {
        if (item.typeIdentifier != format->first || item.genderIdentifier != format->second)
            continue;
        colors.insert(item.colorIdentifier);
        if (item.colorIdentifier == *color)
            sizes.insert(item.sizeIdentifier);
    }
    // The rows come after the units are written back, because buildSizeRows fills its fields from
    // the state.
    buildColorRow(colors, color);
    buildSizeRows(sizes);
}

// --- The carousels ---------------------------------------------------------------------

int TextileProductsViewController::numberOfItemsInCarousel(CarouselView *carousel)
{
    // One more than the brands, as position 0 stands for no brand. Three brands give positions 0
    // to 3, and position 3 is availableBrands.at(2); other code has to shift by one in the same
    // way.
    if (carousel == brandsCarousel)
        return int(availableBrands.size()) + 1;
    if (carousel == formatsAndGenderCarousel)
        return int(formatItems().size());
    return 0;
}

QWidget *TextileProductsViewController::viewForItemAt(CarouselView *carousel, int index, QWidget *reusing)
{
    if (carousel == brandsCarousel) {
        auto *view = qobject_cast<QLabel *>(reusing);
        // A recycled view is taken over only if it is a label and no format card; otherwise a
        // fresh logo label is made.
        if (!view || qobject_cast<NamedImageView *>(reusing)) {
            // Aspect-fit: the logo whole and undistorted.
            view = new FittedPictureLabel;
            view->setFixedSize(100, 100);
            view->setAlignment(Qt::AlignCenter);
        }
        view->setObjectName(QStringLiteral("brandItem%1").arg(index));
        if (index == 0) {
            // A recycled label may have been given another brand's logo, so the loader is pointed
            // at an empty resource first and the placeholder is set after it.
            ImageLoading::setImage(view, ImageResource{});
            const QPixmap none = SharedImages::named(noSelectionImage);
            // Qt prints a warning when a null pixmap is scaled, so a missing placeholder is passed
            // on as it is.
            view->setPixmap(none.isNull() ? none : none.scaled(view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        } else {
            // Removes the former logo of a recycled label, which would otherwise stand for the
            // wrong brand until the new picture is there.
            view->clear();
            const auto &image = availableBrands.at(index - 1).image;
            ImageLoading::setImage(view, image ? resourceOf(*image) : ImageResource{});
        }
        return view;
    }
    if (carousel == formatsAndGenderCarousel)
        return formatCard(index, reusing);
    return new QWidget;
}

// Draws one format from two lookups: the article belonging to this position, and the article of
// the selection in the state. The position of the selected format shows the selection, the others
// show their own article. Because the state decides, it must be up to date before the carousel is
// reloaded.
QWidget *TextileProductsViewController::formatCard(int index, QWidget *reusing)
{
    const QList<Textile::Item> formats = formatItems();
    if (index < 0 || index >= formats.size())
        return new QWidget;
    const Textile::Item &entry = formats.at(index);
    const auto state = TextileIntermediateData::shared();

    // The card's own article: the one in the colour last chosen for this format, or the
    // default one when that colour has no article here.
    Textile::Item card = entry;
    if (const auto remembered = state->rememberedColor(entry.brandIdentifier, entry.typeIdentifier,
                                                       entry.genderIdentifier)) {
        for (const Textile::Item &item : std::as_const(availableItems)) {
            if (item.typeIdentifier == entry.typeIdentifier && item.genderIdentifier == entry.genderIdentifier
                && item.colorIdentifier == *remembered) {
                card = item;
                break;
            }
        }
    }

    // The handler reloads this carousel after storing the format but before loadFormatOptions
    // stores a colour, so the colour may be missing here. It is then taken from the one remembered
    // for the format, and failing that from the format's default article.
    const auto brand = state->selectedBrand();
    const auto format = state->selectedFormatAndGender();
    std::optional<qint64> color = state->selectedColor();
    if (!color && brand && format)
        color = state->rememberedColor(*brand, format->first, format->second);
    if (!color && brand && format) {
        if (const auto article = firstArticle([&](const Textile::Item &item) {
                return item.isDefault && item.brandIdentifier == *brand && item.typeIdentifier == format->first
                       && item.genderIdentifier == format->second;
            }))
            color = article->colorIdentifier;
    }
    // Size plays no part in this search: the picture comes from whichever size of the chosen
    // colour the catalogue lists first.
    std::optional<Textile::Item> selection;
    if (brand && format && color) {
        selection = firstArticle([&](const Textile::Item &item) {
            return item.brandIdentifier == *brand && item.typeIdentifier == format->first
                   && item.genderIdentifier == format->second && item.colorIdentifier == *color;
        });
    }
    // Without a selected article there is nothing to draw. A recycled view that is no card is
    // handed back, while a card is replaced by an empty widget because it would still show its old
    // picture.
    if (!selection) {
        if (reusing && !qobject_cast<NamedImageView *>(reusing))
            return reusing;
        return new QWidget;
    }

    auto *view = qobject_cast<NamedImageView *>(reusing);
    if (!view) {
        view = new NamedImageView;
        view->setFixedSize(180, 250);
        view->cardImage->setScaledContents(true);
    }
    view->setObjectName(QStringLiteral("formatCard%1").arg(index));
    // With type 2 and gender 1 selected in blue, the card for that pair shows the blue article,
    // while the card for type 3 keeps the article found for its own position.
    const bool sameFormat =
        selection->typeIdentifier == card.typeIdentifier && selection->genderIdentifier == card.genderIdentifier;
    const Textile::Item &shown = sameFormat ? *selection : card;
    view->cardImage->clear();
    view->cardImage->setProperty("textileArticle", shown.identifier);
    ImageLoading::setImage(view->cardImage, resourceOf(shown.image));
    // Stays empty when the catalogue has no gender with this identifier, which also wipes the
    // caption of a recycled card.
    QString gender;
    if (const Textile *t = textile()) {
        for (const Textile::Gender &candidate : t->genders) {
            if (candidate.identifier == card.genderIdentifier) {
                gender = candidate.name;
                break;
            }
        }
    }
    view->cardLabel->setText(gender);
    return view;
}

qreal TextileProductsViewController::valueForOption(CarouselView *carousel, CarouselOption option, qreal defaultValue)
{
    // The first item stands with one neighbour only.
    if (option == CarouselOption::visibleItems)
        return carousel->currentItemIndex() == 0 ? 2 : 3;
    // Made by the same function that buildView applied to the carousel, so the answers given while
    // drawing agree with the initial arrangement.
    return carouselArrangement(carousel == brandsCarousel).option(option, defaultValue);
}

void TextileProductsViewController::carouselDidSelectItemAtIndex(CarouselView *carousel, int index)
{
    selectCarouselItem(carousel, index);
}

// Places passed while the carousel is still scrolling and changes caused by a guarded reload are
// no choice and must not reach the state.
void TextileProductsViewController::carouselCurrentItemIndexDidChange(CarouselView *carousel)
{
    if (m_reloading > 0 || carousel->isScrolling())
        return;
    selectCarouselItem(carousel, carousel->currentItemIndex());
}

// Both carousels arrive here, from a tap as from a move. For a brand the order is fixed:
// availableItems first, since defaults and formats derive from it, then the state, then the format
// carousel, whose cards read the state, and last the colours and sizes.
void TextileProductsViewController::selectCarouselItem(CarouselView *carousel, int index)
{
    if (index < 0)
        return;
    const auto state = TextileIntermediateData::shared();
    if (carousel == brandsCarousel) {
        // An index equal to the number of brands is still valid because of the extra first place:
        // with three brands 3 is the last one and 4 is turned away.
        if (index > availableBrands.size())
            return;
        const std::optional<qint64> brand =
            index == 0 ? std::nullopt : std::optional<qint64>(availableBrands.at(index - 1).id);
        availableItems = itemsOfBrand(brand);
        const QList<Textile::Item> defaults = defaultItems();
        const std::optional<Textile::Item> first =
            defaults.isEmpty() ? std::nullopt : std::optional<Textile::Item>(defaults.first());
        if (!state->selectBrand(brand)) {
            showAttention(selectionRefused);
            updateVisibility();
            return;
        }
        // Choosing a brand also chooses its first default article's format. Without a brand, or
        // for a brand with no default article, the stored format is cleared instead.
        const auto pair = first ? std::optional<TextileIntermediateData::FormatAndGender>(
                                      {first->typeIdentifier, first->genderIdentifier})
                                : std::nullopt;
        if (!state->selectFormatAndGender(pair)) {
            showAttention(selectionRefused);
            updateVisibility();
            return;
        }
        // Reloaded before the test for the first place, so that choosing no brand also empties the
        // format carousel.
        reloadCarousel(formatsAndGenderCarousel);
        if (index == 0) {
            updateVisibility();
            return;
        }
        // The previous brand may have left this carousel further along, while the state now holds
        // the new brand's first format; going back to 0 makes the two agree.
        if (formatsAndGenderCarousel->currentItemIndex() > 0)
            formatsAndGenderCarousel->scrollToItemAtIndex(0, true);
        const QList<Textile::Item> formats = formatItems();
        if (formats.isEmpty()) {
            // A brand without a default article offers no format: its colour and size
            // areas stay empty rather than showing another brand's.
            buildColorRow({}, std::nullopt);
            buildSizeRows({});
        } else {
            loadFormatOptions(formats.first().identifier);
        }
        updateVisibility();
        return;
    }
    if (carousel == formatsAndGenderCarousel) {
        const QList<Textile::Item> formats = formatItems();
        if (index >= formats.size())
            return;
        const Textile::Item &chosen = formats.at(index);
        if (!state->selectFormatAndGender(
                TextileIntermediateData::FormatAndGender{chosen.typeIdentifier, chosen.genderIdentifier})) {
            showAttention(selectionRefused);
            return;
        }
        loadFormatOptions(chosen.identifier);
    }
}

// Rebuilds the colour swatches and size rows for the format of the given article, which has to be
// in availableItems; an unknown identifier changes nothing. The colour last remembered for the
// format wins over the article's own, and only sizes that exist in that colour are listed.
void TextileProductsViewController::loadFormatOptions(qint64 articleIdentifier)
{
    const auto found = std::find_if(availableItems.cbegin(), availableItems.cend(), [articleIdentifier](const Textile::Item &item) {
        return item.identifier == articleIdentifier;
    });
    if (found == availableItems.cend())
        return;
    const Textile::Item article = *found;
    const auto state = TextileIntermediateData::shared();
    const qint64 color = state->rememberedColor(article.brandIdentifier, article.typeIdentifier, article.genderIdentifier)
                             .value_or(article.colorIdentifier);
    QSet<qint64> colors;
    QSet<qint64> sizes;
    for (const Textile::Item &item : std::as_const(availableItems)) {
        if (item.typeIdentifier != article.typeIdentifier || item.genderIdentifier != article.genderIdentifier)
            continue;
        colors.insert(item.colorIdentifier);
        if (item.colorIdentifier == color)
            sizes.insert(item.sizeIdentifier);
    }
    // Stored before the rows are built, because buildSizeRows asks the state for the units of the
    // current selection. If the state refuses the colour, both areas stay as they were.
    if (!state->selectColor(color))
        return;
    buildColorRow(colors, color);
    buildSizeRows(sizes);
}

// --- The colour and size areas ---------------------------------------------------------

void TextileProductsViewController::buildColorRow(const QSet<qint64> &colorIdentifiers, std::optional<qint64> marked)
{
    // The old swatches go before the catalogue is tested, so without a catalogue the row ends up
    // empty. The set of identifiers has no order of its own; walking the catalogue's sorted
    // colours and dropping the others gives the swatches theirs.
    QLayout *stack = itemColorsStackView->layout();
    removeAllArrangedSubviews(stack);
    const Textile *t = textile();
    if (!t)
        return;
    QList<Textile::Color> colors = t->sortedColors();
    colors.removeIf([&](const Textile::Color &color) { return !colorIdentifiers.contains(color.identifier); });
    // buildView fixed this height to the finger size, which makes each swatch a square large
    // enough to touch.
    const int side = itemColorsStackView->height();
    for (const Textile::Color &color : std::as_const(colors)) {
        auto *swatch = new SelectableCircleUIView(itemColorsStackView);
        swatch->setObjectName(QStringLiteral("colorSwatch%1").arg(color.identifier));
        swatch->setToolTip(color.name);
        swatch->setFixedSize(side, side);
        swatch->setColor(colorWithHexString(color.colorString));
        swatch->setRingColor(QColor(Qt::white));
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->installEventFilter(this);
        setCatalogueIdentifier(swatch, color.identifier);
        stack->addWidget(swatch);
        swatch->show();
        swatch->updateCornerRadius();
        // Without a marked colour no swatch gets a ring.
        swatch->ringView->setVisible(marked && *marked == color.identifier);
    }
}

void TextileProductsViewController::buildSizeRows(const QSet<qint64> &sizeIdentifiers)
{
    // Valid because buildView gave this area a QHBoxLayout; the box type is needed for
    // insertWidget below and the cast does not check it.
    auto *stack = static_cast<QBoxLayout *>(itemUnitsStackView->layout());
    // Runs backwards because taking out an item shifts the ones after it. The end widget lacks the
    // row property and so stays in place.
    for (int i = stack->count() - 1; i >= 0; --i) {
        QWidget *view = stack->itemAt(i)->widget();
        if (view && view->property(sizeRowProperty).toBool()) {
            stack->removeWidget(view);
            view->hide();
            // Deletion waits for the event loop, so that a field still handling an event is not
            // destroyed in the middle of it. Taking the row out of the layout and hiding it
            // already clears it from the screen.
            view->deleteLater();
        }
    }
    const Textile *t = textile();
    if (!t)
        return;
    QList<Textile::Size> sizes = t->sortedSizes();
    sizes.removeIf([&](const Textile::Size &size) { return !sizeIdentifiers.contains(size.identifier); });
    const auto units = TextileIntermediateData::shared()->sizesForSelection();
    // Each row goes in just before the end widget: with that one alone the count is 1 and the
    // first row lands at 0, the next at 1, which keeps the sorted order.
    for (const Textile::Size &size : std::as_const(sizes))
        stack->insertWidget(stack->count() - 1, makeSizeRow(size, units));
}

// Builds the code label and units field for one size. The row carries the mark by which it is
// later found and removed, and the field carries the size identifier under which its units are
// stored.
QWidget *TextileProductsViewController::makeSizeRow(const Textile::Size &size,
                                                    const std::optional<QHash<qint64, quint64>> &units)
{
    auto *row = new QWidget(itemUnitsStackView);
    row->setProperty(sizeRowProperty, true);
    row->setObjectName(QStringLiteral("sizeRow%1").arg(size.identifier));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(10);
    rowLayout->setAlignment(Qt::AlignVCenter);

    auto *code = new RoundedUILabel(size.code, row);
    code->setObjectName(QStringLiteral("sizeCode%1").arg(size.identifier));
    code->setFixedSize(45, 45);
    ViewBorder::setBorderColor(code, Qt::white);
    QPalette codePalette = code->palette();
    codePalette.setColor(QPalette::WindowText, Qt::white);
    code->setPalette(codePalette);
    rowLayout->addWidget(code);

    auto *column = new QVBoxLayout;
    column->setSpacing(5);
    auto *caption = new QLabel(QStringLiteral("Unidades"), row);
    caption->setAlignment(Qt::AlignCenter);
    QFont regular(QStringLiteral("Montserrat-Regular"));
    regular.setPixelSize(16);
    caption->setFont(regular);
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, Qt::white);
    caption->setPalette(captionPalette);
    column->addWidget(caption);

    auto *field = new RoundedUITextField(row);
    field->setObjectName(QStringLiteral("unitsField%1").arg(size.identifier));
    field->setAlignment(Qt::AlignCenter);
    field->setFont(regular);
    field->setFixedSize(85, 40);
    ViewBorder::setBorderColor(field, unitsBorder);
    field->setBackgroundColor(QColor(Qt::black));
    QPalette fieldPalette = field->palette();
    fieldPalette.setColor(QPalette::Text, Qt::white);
    field->setPalette(fieldPalette);
    // This only asks an on-screen keyboard for digits and filters nothing, which is why
    // textFieldDidEndEditing still checks the text.
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    setCatalogueIdentifier(field, size.identifier);
    // Shown when no units are stored for the selection at all, or none for this size.
    quint64 value = 0;
    if (units)
        value = units->value(size.identifier, 0);
    field->setText(AppFormatter::shared().unsignedIntegerFormatter.string(double(value)));
    // textEdited fires for typing but not for setText, so a field that the code fills or corrects
    // is not marked as being edited.
    connect(field, &QLineEdit::textEdited, this, [this, field] { m_editedField = field; });
    // Sent on Return and when the focus leaves. The mark is cleared only if it still names this
    // field, since another one may have been typed in since.
    connect(field, &QLineEdit::editingFinished, this, [this, field] {
        if (m_editedField == field)
            m_editedField = nullptr;
        textFieldDidEndEditing(field);
    });
    column->addWidget(field);
    rowLayout->addLayout(column);
    return row;
}

// Answers -1 for a null widget or one without the property; converting the missing value directly
// would give 0, which could pass for an identifier.
qint64 TextileProductsViewController::catalogueIdentifier(const QWidget *widget)
{
    const QVariant value = widget ? widget->property(identifierProperty) : QVariant();
    return value.isValid() ? value.toLongLong() : -1;
}

void TextileProductsViewController::setCatalogueIdentifier(QWidget *widget, qint64 identifier)
{
    widget->setProperty(identifierProperty, QVariant::fromValue(identifier));
}

QList<SelectableCircleUIView *> TextileProductsViewController::colorSwatches() const
{
    QList<SelectableCircleUIView *> swatches;
    QLayout *stack = itemColorsStackView->layout();
    for (int i = 0; i < stack->count(); ++i) {
        if (auto *swatch = qobject_cast<SelectableCircleUIView *>(stack->itemAt(i)->widget()))
            swatches.append(swatch);
    }
    return swatches;
}

// Walks the layout and not the child widgets, because rows waiting for deleteLater are still
// children of the area but no longer in its layout.
QList<RoundedUITextField *> TextileProductsViewController::unitsFields() const
{
    QList<RoundedUITextField *> fields;
    QLayout *stack = itemUnitsStackView->layout();
    for (int i = 0; i < stack->count(); ++i) {
        QWidget *row = stack->itemAt(i)->widget();
        if (row && row->property(sizeRowProperty).toBool())
            fields.append(row->findChildren<RoundedUITextField *>());
    }
    return fields;
}

// Null when the size has no row, as happens when the chosen colour does not come in it.
RoundedUITextField *TextileProductsViewController::unitsField(qint64 sizeIdentifier) const
{
    for (RoundedUITextField *field : unitsFields()) {
        if (catalogueIdentifier(field) == sizeIdentifier)
            return field;
    }
    return nullptr;
}

// Brings the text in line with what is stored: "7" is kept and stored as 7, while "abc" is
// replaced by "0" and stored as 0. A second call on the same field stores the same value again,
// which addToCart relies on.
void TextileProductsViewController::textFieldDidEndEditing(QLineEdit *field)
{
    if (!field)
        return;
    // A cleared field counts as no units, like a text that is no number.
    const auto units = field->text().isEmpty() ? std::nullopt : unitsOf(field->text());
    if (!units && field->text() != QLatin1String("0"))
        field->setText(QStringLiteral("0"));
    TextileIntermediateData::shared()->setSizeQuantity(units.value_or(0), catalogueIdentifier(field));
}

// Stores the colour twice: as the one remembered for this format, which formatCard and
// loadFormatOptions return to later, and as the current selection. If either is refused, the card
// and the rings stay unchanged.
void TextileProductsViewController::colorIsSelectedAction(QWidget *swatch)
{
    if (!swatch)
        return;
    const qint64 color = catalogueIdentifier(swatch);
    const auto state = TextileIntermediateData::shared();
    const auto brand = state->selectedBrand();
    const auto format = state->selectedFormatAndGender();
    if (!brand || !format)
        return;
    if (!state->rememberColor(color, *brand, format->first, format->second) || !state->selectColor(color)) {
        showAttention(colorRefused);
        return;
    }
    // The card takes its colour from the state, so it can only be redrawn once the colour is
    // stored.
    formatsAndGenderCarousel->reloadItemAtIndex(formatsAndGenderCarousel->currentItemIndex(), true);
    for (SelectableCircleUIView *other : colorSwatches())
        other->ringView->setVisible(other == swatch);
}

// --- Adding to the cart ------------------------------------------------------------------

void TextileProductsViewController::addToCart()
{
    // A field being edited is read first.
    if (QPointer<QLineEdit> editing = m_editedField) {
        // Cleared before the field is read. Dropping the focus afterwards makes the line edit
        // report the end of editing once more, which then merely stores the same units again.
        m_editedField = nullptr;
        textFieldDidEndEditing(editing);
        editing->clearFocus();
    }
    // The checks follow the order in which a person chooses, so the message names the first step
    // that is missing.
    const auto state = TextileIntermediateData::shared();
    const auto brand = state->selectedBrand();
    if (!brand) {
        showAttention(QStringLiteral("No has seleccionado ninguna marca todavía."));
        return;
    }
    const auto format = state->selectedFormatAndGender();
    if (!format) {
        showAttention(QStringLiteral("No has seleccionado ningún formato todavía."));
        return;
    }
    const auto color = state->selectedColor();
    if (!color) {
        showAttention(QStringLiteral("No has seleccionado ningún color."));
        return;
    }
    const Textile *t = textile();
    // Every size must exist in the catalogue and at least one must have units: M with 0 and L with
    // 2 passes, while an empty map or all zeros is refused. A missing catalogue makes unitsKnown
    // false too, which is what allows the articles to be read below without another test.
    const QHash<qint64, quint64> units = state->selectedSizes;
    const bool unitsKnown = t && std::all_of(units.keyBegin(), units.keyEnd(), [t](qint64 size) {
                                return std::any_of(t->sizes.begin(), t->sizes.end(),
                                                   [size](const Textile::Size &known) { return known.identifier == size; });
                            });
    if (!unitsKnown || std::none_of(units.cbegin(), units.cend(), [](quint64 value) { return value > 0; })) {
        showAttention(QStringLiteral("No hay tallas elegidas."));
        return;
    }
    // One line of another brand is enough to refuse the whole addition; an empty or missing cart
    // accepts any brand.
    const auto cart = state->cartItems();
    if (cart && std::any_of(cart->begin(), cart->end(), [&](const TextileIntermediateData::CartItem &entry) {
            return entry.item.brandIdentifier != *brand;
        })) {
        showAttention(QStringLiteral("El pedido solamente puede ser de una marca."));
        return;
    }
    // Names brand, type, gender and colour but no size, so the articles gathered here can differ
    // in size; the loop further down picks among them by size.
    const TextileIntermediateData::UniqueItem wanted{*brand, format->first, format->second, *color};
    QList<Textile::Item> articles;
    for (const Textile::Item &item : t->items) {
        if (TextileIntermediateData::lineMatchesArticle(wanted, item))
            articles.append(item);
    }
    // Asked before the loop adds anything; afterwards the new lines would match as well and a
    // first addition would be announced as a change. The alert does not end the method, the units
    // are still added.
    if (cart && std::any_of(cart->begin(), cart->end(), [&](const TextileIntermediateData::CartItem &entry) {
            return TextileIntermediateData::lineMatchesArticle(wanted, entry.item);
        }))
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Éxito"),
                                   QStringLiteral("Cantidad modificada correctamente."));

    // Zero units are passed on too, so addItem also hears of sizes set to none. A size that has no
    // article in this colour is skipped.
    for (auto it = units.cbegin(); it != units.cend(); ++it) {
        const auto article = std::find_if(articles.cbegin(), articles.cend(), [&it](const Textile::Item &item) {
            return item.sizeIdentifier == it.key();
        });
        if (article != articles.cend())
            state->addItem(it.value(), article->identifier);
    }
    // Reloaded first and then shown: with the first line in the cart, updateVisibility brings up
    // the title and the strip that were hidden until then.
    shoppingCartCollectionView->reloadData();
    updateVisibility();
}

// Derives visibility from the state alone, so it can be called after any change to the selection
// or the cart. Formats, marker, sizes and colours depend on a chosen brand, the cart column on
// having lines; the brand carousel and the button are left as they are.
void TextileProductsViewController::updateVisibility()
{
    const auto state = TextileIntermediateData::shared();
    const bool brandChosen = state->selectedBrand().has_value();
    formatsAndGenderCarousel->setVisible(brandChosen);
    selectedItemMarkerView->setVisible(brandChosen);
    itemUnitsStackView->setVisible(brandChosen);
    itemColorsStackView->setVisible(brandChosen);
    const auto cart = state->cartItems();
    const bool hasLines = cart && !cart->isEmpty();
    for (const QPointer<QWidget> &view : std::as_const(shoppingCartViews)) {
        if (view)
            view->setVisible(hasLines);
    }
}
