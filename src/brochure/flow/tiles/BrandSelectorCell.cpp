/*
 * Shows one beer brand in a table row: brand column on the left, hop, pairing and format tiles on
 * the right. The constructor builds the fixed widgets once, and configure refills them from the
 * public fields, so those fields must be set before it is called. Format tiles are moved between
 * the two rows and their spare lists by arrangeTiles as the number of formats changes. Tile widths
 * follow the width of the tile area, both at the end of configure and whenever that area is
 * resized.
 */
#include "brochure/flow/tiles/BrandSelectorCell.h"

#include "app/kit/CellPictures.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedViews.h"
#include "brochure/flow/tiles/SelectableHighlightableElement.h"
#include "brochure/flow/tiles/TileAppearance.h"

#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The new widget belongs to the parent but is not placed in the parent's layout: the caller still
// has to add it there, and the order of those calls sets the order on screen.
QWidget *makeStack(QWidget *parent, const QString &name, bool vertical)
{
    auto *stack = new QWidget(parent);
    stack->setObjectName(name);
    // Both branches are cast to the common base because the conditional operator finds no common
    // type for two unrelated layout classes.
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(stack))
                                  : static_cast<QBoxLayout *>(new QHBoxLayout(stack));
    layout->setContentsMargins(0, 0, 0, 0);
    return stack;
}

constexpr int iconHeight = 22;

// The cache lives for the whole process and is shared by all cells without a lock, so this must
// run on the GUI thread, as pixmaps require.
void setNamedImage(QLabel *icon, const QString &name)
{
    // Two pictures serve every hop of every row: scaled once, not at each configure.
    static QHash<QString, QPixmap> scaled;
    auto found = scaled.constFind(name);
    if (found == scaled.constEnd()) {
        const QPixmap picture = SharedImages::named(name);
        // A picture that cannot be found is cached as a null pixmap too, so it is not looked up
        // again at every configure.
        found = scaled.insert(name, picture.isNull() ? picture
                                                     : picture.scaledToHeight(iconHeight, Qt::SmoothTransformation));
    }
    // A pixmap does not carry its name, so the name is kept as a property for imageName to read
    // back.
    icon->setProperty("imageName", name);
    icon->setPixmap(*found);
}

}

BrandSelectorCell::BrandSelectorCell(QWidget *parent) : TableViewCell(parent)
{
    // The brand's own views take the place of the plain cell's text line.
    textLabel()->hide();
    // The cast relies on the base cell having already installed a box layout; the stretch factors
    // at the end of the constructor need one.
    auto *layout = static_cast<QBoxLayout *>(this->layout());
    auto *brandColumn = makeStack(this, QStringLiteral("brandColumn"), true);
    priorityContainer = new RoundedUIView(brandColumn);
    priorityContainer->setObjectName(QStringLiteral("priorityContainer"));
    priorityContainer->setBackgroundColor(QColor(255, 255, 255, 40));
    // A square of 36 by 36, twice the radius of 18, becomes a circle once configure sets the
    // corner radius.
    priorityContainer->setFixedSize(int(2 * priorityBadgeRadius), int(2 * priorityBadgeRadius));
    auto *badgeLayout = new QHBoxLayout(priorityContainer);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    priorityProductBadgeImageView = new QLabel(priorityContainer);
    priorityProductBadgeImageView->setPixmap(
        SharedImages::named(QStringLiteral("picos")).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    badgeLayout->addWidget(priorityProductBadgeImageView, 0, Qt::AlignCenter);
    brandImage = new QLabel(brandColumn);
    brandImage->setAlignment(Qt::AlignCenter);
    brandLabel = new QLabel(brandColumn);
    brandLabel->setAlignment(Qt::AlignCenter);
    brandLabel->setWordWrap(true);
    brandColumn->layout()->addWidget(priorityContainer);
    // The alignment can only be set after the badge has been added, as the layout ignores widgets
    // it does not hold.
    static_cast<QBoxLayout *>(brandColumn->layout())->setAlignment(priorityContainer, Qt::AlignHCenter);
    brandColumn->layout()->addWidget(brandImage);
    brandColumn->layout()->addWidget(brandLabel);

    auto *productColumn = makeStack(this, QStringLiteral("productColumn"), true);
    extraInfoStackProductList = makeStack(productColumn, QStringLiteral("extraInfoStackProductList"), true);
    extraInfoAmargorStackProductList = makeStack(extraInfoStackProductList, QStringLiteral("extraInfoAmargorStackProductList"), false);
    // The hops sit together after their caption, not spread over the line.
    static_cast<QBoxLayout *>(extraInfoAmargorStackProductList->layout())->setAlignment(Qt::AlignLeft);
    extraInfoAmargorStackProductList->layout()->addWidget(new QLabel(QStringLiteral("Amargor"), extraInfoAmargorStackProductList));
    // The loop creates the icons through pointers to the members, from left to right. They stay
    // without a picture until a brand with a bitterness is configured.
    for (QLabel **icon : {&amargor1ImageView, &amargor2ImageView, &amargor3ImageView, &amargor4ImageView}) {
        *icon = new QLabel(extraInfoAmargorStackProductList);
        extraInfoAmargorStackProductList->layout()->addWidget(*icon);
    }
    extraInfoMaridajeStackProductList = makeStack(extraInfoStackProductList, QStringLiteral("extraInfoMaridajeStackProductList"), false);
    static_cast<QBoxLayout *>(extraInfoMaridajeStackProductList->layout())->setAlignment(Qt::AlignLeft);
    extraInfoMaridajeLabel = new QLabel(extraInfoMaridajeStackProductList);
    // The caption is added before the pairing text although the text's label is created first: the
    // order of adding decides the place in the line.
    extraInfoMaridajeStackProductList->layout()->addWidget(new QLabel(QStringLiteral("Maridaje"), extraInfoMaridajeStackProductList));
    extraInfoMaridajeStackProductList->layout()->addWidget(extraInfoMaridajeLabel);
    extraInfoStackProductList->layout()->addWidget(extraInfoAmargorStackProductList);
    extraInfoStackProductList->layout()->addWidget(extraInfoMaridajeStackProductList);

    mainStackProductList = makeStack(productColumn, QStringLiteral("mainStackProductList"), true);
    firstStackProductList = makeStack(mainStackProductList, QStringLiteral("firstStackProductList"), false);
    secondStackProductList = makeStack(mainStackProductList, QStringLiteral("secondStackProductList"), false);
    static_cast<QBoxLayout *>(firstStackProductList->layout())->setAlignment(Qt::AlignLeft);
    static_cast<QBoxLayout *>(secondStackProductList->layout())->setAlignment(Qt::AlignLeft);
    // Without spacing six tiles of a sixth each fill the row exactly.
    firstStackProductList->layout()->setSpacing(0);
    secondStackProductList->layout()->setSpacing(0);
    // The tile area can change size without a configure, for example when the window is resized,
    // and the fixed tile widths would then be out of date.
    mainStackProductList->installEventFilter(this);
    mainStackProductList->layout()->addWidget(firstStackProductList);
    mainStackProductList->layout()->addWidget(secondStackProductList);
    productColumn->layout()->addWidget(extraInfoStackProductList);
    productColumn->layout()->addWidget(mainStackProductList);

    layout->addWidget(brandColumn, 1);
    // With these stretches a row of about 700 pixels gives some 100 to the brand and 600 to its
    // products, before spacing and minimum sizes.
    layout->addWidget(productColumn, 6);
}

// Gives an empty string for a null icon and for one that has not been given a picture yet.
QString BrandSelectorCell::imageName(const QLabel *icon)
{
    return icon ? icon->property("imageName").toString() : QString();
}

// A reused cell still holds the state of its earlier brand, so each part is either set again or
// hidden here. Without a brand only the badge is updated and the rest stays as it was.
void BrandSelectorCell::configure()
{
    priorityContainer->setHidden(!showPriorityBadge);
    priorityContainer->setCornerRadius(priorityBadgeRadius);
    if (!brand)
        return;

    // The brand's picture comes as its tiles' do: read off the main thread, kept with the
    // pictures of the rows around, given back with them.
    if (brand->withLogo && brand->image) {
        CellPictures::setImage(brandImage, ImageResource{brand->image->cacheKey, brand->image->downloadURL});
        // The name is cleared, or a reused cell would show the earlier brand's name under this
        // logo.
        brandLabel->setText(QString());
    } else {
        brandLabel->setText(brand->name);
        // The label may still carry an earlier brand's logo, so an empty resource is handed over
        // in its place.
        CellPictures::setImage(brandImage, ImageResource{});
    }

    // A missing list of pairings and an empty one count the same.
    const bool hasPairings = brand->pairings && !brand->pairings->isEmpty();
    if (!brand->bitterness && !hasPairings) {
        extraInfoStackProductList->setHidden(true);
    } else {
        extraInfoStackProductList->setHidden(false);
        if (!brand->bitterness) {
            extraInfoAmargorStackProductList->setHidden(true);
        } else {
            extraInfoAmargorStackProductList->setHidden(false);
            const qint64 bitterness = *brand->bitterness;
            const QList<QLabel *> icons{amargor1ImageView, amargor2ImageView, amargor3ImageView, amargor4ImageView};
            // Icon k is lit when the bitterness is at least k: a value of 3 lights the first three
            // and leaves the fourth off. Zero or less shows four unlit hops, and anything above 4
            // lights all four.
            for (int k = 1; k <= icons.size(); ++k)
                setNamedImage(icons[k - 1], bitterness > k - 1 ? QStringLiteral("amargor_on") : QStringLiteral("amargor_off"));
        }
        // The pairing line is decided apart from the hops, so a brand may show either one alone.
        extraInfoMaridajeStackProductList->setHidden(!hasPairings);
        if (hasPairings)
            extraInfoMaridajeLabel->setText(brand->pairingsLabel.value_or(QString()));
    }

    const qsizetype count = brand->productList.size();
    secondStackProductList->setHidden(count <= tilesPerRow);
    // The first flag is the opposite of the other two: 6 formats set only the first, 7 set the
    // others and show the second row.
    firstStackHeightConstrait = count <= tilesPerRow;
    firstStackSecondHeightConstraint = count > tilesPerRow;
    equalHeightsConstraint = count > tilesPerRow;

    // The two counts add up to the number of formats: 8 give 6 and 2, while 4 give 4 and 0, which
    // empties the second row. The loop below relies on this to stay within both lists.
    const QList<SelectableHighlightableElement *> firstRow =
        arrangeTiles(firstStackProductList, std::min<qsizetype>(count, tilesPerRow));
    const QList<SelectableHighlightableElement *> secondRow =
        arrangeTiles(secondStackProductList, std::max<qsizetype>(count - tilesPerRow, 0));

    for (qsizetype index = 0; index < count; ++index) {
        const Product::ProductFormat &format = brand->productList[index];
        const bool inFirstRow = index < tilesPerRow;
        SelectableHighlightableElement *tile = inFirstRow ? firstRow[index] : secondRow[index - tilesPerRow];
        // The order matters in this loop: updatePriorityMark reads this set, and refreshSelection
        // needs the identifiers and the delegate to ask for the selection.
        tile->userPriorityProducts = userPriorityProducts;
        tile->loadImage(format.imageThumb);
        tile->elementLabel->setText(format.icon);
        tile->updatePriorityMark(format.id);
        tile->identifiers = SelectableHighlightableElement::Identifiers{format.id, brand->id};
        tile->delegate = selectAndHighlightDelegate;
        tile->refreshSelection();
        const double divisor = inFirstRow ? rowHeightsMultiplier.first : rowHeightsMultiplier.second;
        // The picture height is the format's factor relative to its row's: 0.8 in a row of 1.6
        // gives 0.5. A zero divisor gives a multiplier of 0, since the tile ignores a result that
        // is not finite and would keep the height of its earlier format.
        tile->setImageHeightMultiplier(divisor != 0 ? format.factorCorrection / divisor : 0.0);
    }
    // Tiles just created or taken from the spares have no current width, and no resize need follow
    // to give them one.
    updateTileWidths();
}

// Takes surplus tiles off the end of the row, or fills it from that row's spares before making new
// ones. Going from 6 formats to 2 sets four tiles aside; going on to 5 takes three of them back
// and creates none.
QList<SelectableHighlightableElement *> BrandSelectorCell::arrangeTiles(QWidget *row, qsizetype count)
{
    QList<SelectableHighlightableElement *> &spare =
        row == firstStackProductList ? m_spareFirstRowTiles : m_spareSecondRowTiles;
    QList<SelectableHighlightableElement *> tiles = TileAppearance::tilesOf<SelectableHighlightableElement>(row);
    while (tiles.size() > count) {
        SelectableHighlightableElement *surplus = tiles.takeLast();
        // Leaving the layout does not change the parent, so the row still owns the hidden tile and
        // deletes it with itself.
        row->layout()->removeWidget(surplus);
        surplus->hide();
        // A spare tile must not answer for a format it no longer shows.
        surplus->identifiers.reset();
        surplus->delegate = nullptr;
        spare.append(surplus);
    }
    while (tiles.size() < count) {
        SelectableHighlightableElement *tile = spare.isEmpty() ? new SelectableHighlightableElement(row) : spare.takeLast();
        TileAppearance::addArrangedSubview(row, tile);
        tiles.append(tile);
    }
    return tiles;
}

bool BrandSelectorCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainStackProductList && event->type() == QEvent::Resize)
        updateTileWidths();
    // The resize is only observed: it goes on to the base class, and the tile area still handles
    // it.
    return TableViewCell::eventFilter(watched, event);
}

void BrandSelectorCell::updateTileWidths()
{
    // Every tile is a sixth of the tile area, whichever row it sits in.
    const int width = mainStackProductList->width() / tilesPerRow;
    // The integer division rounds down, so six tiles never exceed the area: 605 pixels give 100
    // each and leave 5 free. Before the first layout the result may be 0, which is raised to 1.
    // Spare tiles are skipped and get their width when they return to a row.
    for (QWidget *row : {firstStackProductList, secondStackProductList}) {
        for (QWidget *tile : TileAppearance::arrangedSubviews(row))
            tile->setFixedWidth(qMax(width, 1));
    }
}
