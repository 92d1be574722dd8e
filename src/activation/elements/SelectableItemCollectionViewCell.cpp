#include "activation/elements/SelectableItemCollectionViewCell.h"

#include "app/kit/SharedStyle.h"
#include "platform/images/ImageDownloader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// A reused card may still wait for the picture of its former element: asking for
// none makes that answer go unused.
void clearCellImage(QLabel *label)
{
    ImageLoading::setImage(label, ImageResource{});
    label->clear();
}

// The check box of an optional element, empty or ticked (drawn here, as the rest of
// the card's look).
QPixmap checkMark(bool ticked)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (ticked) {
        painter.setPen(QPen(SharedStyle::highlightGreen(), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(10, 21), QPointF(17, 29), QPointF(31, 11)}));
    } else {
        painter.setPen(QPen(Qt::white, 3));
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.drawRoundedRect(QRectF(4, 4, 32, 32), 6, 6);
    }
    return pixmap;
}
}

SelectableItemCollectionViewCell::SelectableItemCollectionViewCell(QWidget *parent) : CollectionViewCell(parent)
{
    setObjectName(QStringLiteral("SelectableItemCollectionViewCell"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);

    itemImageView = new QLabel(this);
    itemImageView->setObjectName(QStringLiteral("itemImageView"));
    itemImageView->setAlignment(Qt::AlignCenter);
    itemImageView->setScaledContents(true);
    itemImageView->setMinimumSize(1, 1);
    itemImageView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(itemImageView, 1);

    auto *row = new QHBoxLayout;
    itemLabel = new QLabel(this);
    itemLabel->setObjectName(QStringLiteral("itemLabel"));
    itemLabel->setWordWrap(true);
    // A card's caption: bold, at the size of a picker's rows.
    itemLabel->setFont(SharedStyle::appFont(17, true));
    m_defaultTextColor = Qt::white;
    row->addWidget(itemLabel, 1);

    // The two marks lie on top of each other: the box, and the tick over it when chosen.
    auto *marks = new QWidget(this);
    marks->setFixedSize(40, 40);
    auto *markStack = new QStackedLayout(marks);
    markStack->setStackingMode(QStackedLayout::StackAll);
    checkOffImage = new QLabel(marks);
    checkOffImage->setObjectName(QStringLiteral("checkOffImage"));
    checkOffImage->setPixmap(checkMark(false));
    checkOnImage = new QLabel(marks);
    checkOnImage->setObjectName(QStringLiteral("checkOnImage"));
    selectCellButton = new QPushButton(marks);
    selectCellButton->setObjectName(QStringLiteral("selectCellButton"));
    selectCellButton->setFlat(true);
    selectCellButton->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    selectCellButton->setCursor(Qt::PointingHandCursor);
    markStack->addWidget(selectCellButton);
    markStack->addWidget(checkOnImage);
    markStack->addWidget(checkOffImage);
    checkOnImage->raise();
    selectCellButton->raise();
    row->addWidget(marks, 0, Qt::AlignVCenter);
    layout->addLayout(row);

    // The mark is part of the card: a tap on it chooses or drops the element as a tap
    // on the card does, after the delegate (when one is set) has heard of it.
    connect(selectCellButton, &QPushButton::clicked, this, [this] {
        selectCell();
        emit tapped();
    });
    updateLook();
}

void SelectableItemCollectionViewCell::configureCell()
{
    if (!item)
        return;
    if (itemImageGetter) {
        const HashedResource image = itemImageGetter(*item);
        if (image.downloadURL.isValid() || !image.cacheKey.isEmpty())
            ImageLoading::setImage(itemImageView, ImageResource{image.cacheKey, image.downloadURL});
        else
            clearCellImage(itemImageView);
    }
    if (itemTextGetter)
        itemLabel->setText(itemTextGetter(*item));
    // The card's style sheet would override a palette: the colour goes the same way.
    const QColor colour = textColorGetter ? textColorGetter() : m_defaultTextColor;
    itemLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

void SelectableItemCollectionViewCell::selectCell()
{
    if (delegate && identifierGetter && item)
        delegate(identifierGetter(*item));
}

void SelectableItemCollectionViewCell::setCheckMarksHidden(bool hidden)
{
    checkOnImage->setHidden(hidden);
    checkOffImage->setHidden(hidden);
    selectCellButton->setHidden(hidden);
}

void SelectableItemCollectionViewCell::prepareForReuse()
{
    item.reset();
    identifierGetter = {};
    itemImageGetter = {};
    itemTextGetter = {};
    textColorGetter = {};
    delegate = {};
    clearCellImage(itemImageView);
    itemLabel->clear();
    itemLabel->setStyleSheet(QStringLiteral("color: %1;").arg(m_defaultTextColor.name()));
}

void SelectableItemCollectionViewCell::selectedChanged()
{
    updateLook();
}

void SelectableItemCollectionViewCell::updateLook()
{
    checkOnImage->setPixmap(isSelected() ? checkMark(true) : QPixmap());
    const QString border = isSelected() ? QStringLiteral("3px solid %1").arg(SharedStyle::highlightGreen().name())
                                        : QStringLiteral("1px solid #555555");
    setStyleSheet(QStringLiteral("#SelectableItemCollectionViewCell { background-color: rgba(43, 43, 43, 200);"
                                 " border: %1; border-radius: 8px; }")
                      .arg(border));
}
