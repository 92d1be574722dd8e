// The cart strip of the garment picker: one picture per cart line, removed by dragging
// it up by more than half its height and confirming.
#include "textile/products/TextileProductsViewController.h"

#include "app/kit/CellImageCarousel.h"
#include "app/kit/SharedViews.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "textile/editing/TextileIntermediateData.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <cmath>

namespace {
const QString cartAttentionTitle = QStringLiteral("Atención");
const QString deleteFailed = QStringLiteral("No se ha podido borrar el ítem deseado.");
}

// --- The cart strip ----------------------------------------------------------------------

int TextileProductsViewController::numberOfItemsInSection(CollectionView *, int)
{
    // cartItems gives nothing as soon as one size of a line has no article in the catalogue, so a
    // single such line empties the whole strip.
    const auto cart = TextileIntermediateData::shared()->cartItems();
    return cart ? int(cart->size()) : 0;
}

CollectionViewCell *TextileProductsViewController::cellForItemAt(CollectionView *view, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<CellImageCarousel *>(view->dequeueReusableCell(cartCellIdentifier, indexPath));
    if (!cell)
        return nullptr;
    const auto cart = TextileIntermediateData::shared()->cartItems();
    // The cart is built again for each cell and may have become shorter than the row asked for;
    // the dequeued cell is then returned without being filled.
    if (!cart || indexPath.row < 0 || indexPath.row >= cart->size())
        return cell;
    const Textile::Item &article = cart->at(indexPath.row).item;
    cell->imageView->clear();
    ImageLoading::setImage(cell->imageView, ImageResource{article.image.cacheKey, article.image.downloadURL});
    // The identifier of the line's first article travels with the picture; cartElementPanAction
    // uses it to find the line again when the drag ends.
    setCatalogueIdentifier(cell->imageView, article.identifier);
    // The pan: the picture follows a drag upwards (see eventFilter).
    cell->imageView->removeEventFilter(this);
    cell->imageView->installEventFilter(this);
    return cell;
}

// Called for each mouse move with the whole distance since the press, and once more with `ended`
// set. The last call starts the way back to the rest position and, if the drag went far enough,
// asks whether to delete the line.
void TextileProductsViewController::cartElementPanAction(QWidget *picture, qreal translationY, bool ended)
{
    if (!picture)
        return;
    // The picture is lifted with its cell, so that it shows above the cell's own bounds.
    QWidget *moved = picture->parentWidget() ? picture->parentWidget() : picture;
    const int h = picture->height();
    const char restProperty[] = "velmoRestPosition";
    // The rest position is stored on the first call of a drag only. Later calls find the widget
    // already moved, and taking its position again would add up the offsets.
    if (!moved->property(restProperty).isValid())
        moved->setProperty(restProperty, moved->pos());
    const QPoint rest = moved->property(restProperty).toPoint();
    // Up by at most half the picture, never down.
    const qreal lifted = qBound(-h / 2.0, translationY, 0.0);
    // With a picture 120 high, a translation of -80 is held at -60 and one of +20 at 0, both
    // counted from the rest position.
    moved->move(rest.x(), rest.y() + qRound(lifted));
    if (!ended)
        return;

    // An invalid QVariant removes the dynamic property, so the next drag stores its own rest
    // position.
    moved->setProperty(restProperty, QVariant());
    QPointer<QWidget> target(moved);
    auto *back = new QVariantAnimation(moved);
    back->setDuration(100);
    back->setEasingCurve(QEasingCurve::Linear);
    back->setStartValue(moved->pos());
    back->setEndValue(rest);
    connect(back, &QVariantAnimation::valueChanged, moved, [target](const QVariant &value) {
        if (target)
            target->move(value.toPoint());
    });
    back->start(QAbstractAnimation::DeleteWhenStopped);

    // Tests the raw translation, not the held one, which never passes half the height. At 120
    // high, -61 asks for confirmation while exactly -60 only lets the picture slide back.
    if (!(translationY < -h / 2.0))
        return;
    // The line is looked up by article identifier in the cart as it is now, since the row the cell
    // was filled for may no longer be the same.
    const qint64 identifier = catalogueIdentifier(picture);
    const auto cart = TextileIntermediateData::shared()->cartItems();
    int position = -1;
    if (cart) {
        for (int k = 0; k < cart->size(); ++k) {
            if (cart->at(k).item.identifier == identifier) {
                position = k;
                break;
            }
        }
    }
    if (position < 0) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"), deleteFailed);
        return;
    }
    // Copied, because the answer arrives after this cart list is gone.
    const Textile::Item article = cart->at(position).item;
    QPointer<TextileProductsViewController> self(this);
    AlertPresenter::shared().showAlert(this, cartAttentionTitle, QStringLiteral("¿Desea borrar el ítem?"),
                                       QStringLiteral("No"), QStringLiteral("Sí"), {},
                                       [self, article, position](const AlertTap &tap) {
                                           // The screen may be destroyed while the question is
                                           // open, hence the guarded pointer; any button but the
                                           // destructive one leaves the cart as it is.
                                           if (self && tap.buttonIndex == AlertPresenter::destructiveButtonIndex)
                                               self->deleteCartLine(article, position);
                                       });
}

void TextileProductsViewController::deleteCartLine(const Textile::Item &article, int)
{
    // The line is found by brand, format, gender and colour, not by position, so a cart that
    // changed during the question cannot make another garment's line go. All sizes of the line go
    // with it.
    if (!TextileIntermediateData::shared()->removeLine(TextileIntermediateData::uniqueItem(article))) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Error"), deleteFailed);
        return;
    }
    // The collection has no single-item removal: the strip is drawn again without it.
    shoppingCartCollectionView->reloadData();
    updateVisibility();
}

void TextileProductsViewController::cartElementDeleteAttemptAction(bool ended)
{
    if (ended)
        showAttention(QStringLiteral("Deslice hacia arriba para eliminar el elemento."));
}

bool TextileProductsViewController::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Colour swatches share this filter with the cart pictures. Their release selects the colour
    // and stops here; their other events go on to the swatch.
    if (auto *swatch = qobject_cast<SelectableCircleUIView *>(widget)) {
        if (event->type() == QEvent::MouseButtonRelease) {
            colorIsSelectedAction(swatch);
            return true;
        }
        return false;
    }
    // A cart picture is recognised by its direct parent being a CellImageCarousel, so the image
    // view must stay an immediate child of its cell.
    if (widget && widget->parentWidget() && qobject_cast<CellImageCarousel *>(widget->parentWidget())) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_draggedPicture = widget;
            // Global coordinates, because the picture moves along with the drag and positions
            // local to it would shift under the pointer.
            m_dragStart = mouse->globalPosition().toPoint();
            m_dragMoved = false;
            return true;
        case QEvent::MouseMove:
            if (m_draggedPicture == widget) {
                const qreal dy = mouse->globalPosition().y() - m_dragStart.y();
                // Once more than 4 pixels have been covered vertically the gesture stays a drag:
                // going up 30 and back to 0 ends as a drag, not as a tap.
                m_dragMoved = m_dragMoved || std::abs(dy) > 4;
                cartElementPanAction(widget, dy, false);
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (m_draggedPicture == widget) {
                const qreal dy = mouse->globalPosition().y() - m_dragStart.y();
                // Cleared before the release is handled, so that moves arriving afterwards without
                // a new press no longer shift the picture.
                m_draggedPicture = nullptr;
                if (m_dragMoved)
                    cartElementPanAction(widget, dy, true);
                else
                    // A plain tap on a picture explains how to remove it.
                    cartElementDeleteAttemptAction(true);
            }
            return true;
        default:
            break;
        }
    }
    return BaseViewController::eventFilter(watched, event);
}
