/*
 * Holds the drawing and row handling that the tiles share. Labels carry their mark in their
 * palette, so labelColour can read back what setLabelMarked wrote. A row is a plain widget whose
 * layout keeps the order of its tiles, and the row functions work through that layout alone. For a
 * tile, the selection frame is made first and then stacked with the content under a button that
 * paints nothing.
 */
#include "brochure/flow/tiles/TileAppearance.h"

#include "platform/images/ImageDownloader.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>

namespace TileAppearance {

QColor markedColour()
{
    return QColor::fromRgbF(0.3f, 1.0f, 0.53f, 1.0f);
}

QColor unmarkedColour()
{
    return QColor(Qt::white);
}

void setLabelMarked(QLabel *label, bool marked)
{
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, marked ? markedColour() : unmarkedColour());
    // White and green captions need a dark ground to be read on the form's light one.
    palette.setColor(QPalette::Window, QColor(0x3a, 0x3a, 0x3a));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
    // Raises a small margin to 3 and leaves a wider one alone, so calling this again changes
    // nothing.
    if (label->margin() < 3)
        label->setMargin(3);
}

QColor labelColour(const QLabel *label)
{
    return label ? label->palette().color(QPalette::WindowText) : QColor();
}

void showResource(QLabel *imageView, const std::optional<HashedResource> &resource)
{
    if (!imageView)
        return;
    // The old picture goes at once, so a reused tile does not show it while the new one loads.
    imageView->clear();
    // Asking for an empty key also drops any answer still on its way for an older picture.
    ImageLoading::setImage(imageView, resource ? ImageResource{resource->cacheKey, resource->downloadURL}
                                               : ImageResource{});
}

QList<QWidget *> arrangedSubviews(const QWidget *row)
{
    QList<QWidget *> views;
    if (!row || !row->layout())
        return views;
    QLayout *layout = row->layout();
    for (int i = 0; i < layout->count(); ++i) {
        // Spacers and nested layouts are layout items without a widget, so they are skipped.
        if (QWidget *view = layout->itemAt(i)->widget())
            views.append(view);
    }
    return views;
}

void removeArrangedSubviews(QWidget *row)
{
    // The loop runs over a list taken beforehand, so removing from the layout does not disturb it.
    // A missing row or layout gives an empty list, which keeps row->layout() from being reached.
    for (QWidget *view : arrangedSubviews(row)) {
        row->layout()->removeWidget(view);
        // deleteLater leaves the widget a child of the row until the event loop deletes it, so it
        // is hidden to vanish now.
        view->hide();
        view->deleteLater();
    }
}

void addArrangedSubview(QWidget *row, QWidget *view)
{
    if (!row || !view)
        return;
    if (!row->layout())
        new QHBoxLayout(row);
    row->layout()->addWidget(view);
    view->show();
}

}

namespace {
// The chosen tile's border.
class SelectionFrame : public QFrame {
public:
    explicit SelectionFrame(QWidget *parent) : QFrame(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        constexpr int width = 2;
        const QColor green(76, 255, 135);
        QPainter painter(this);
        const QRect area = rect();
        painter.fillRect(QRect(area.left(), area.top(), area.width(), width), green);
        // QRect::bottom() is top + height - 1: at height 100 it is 99, so the strip starts at 98
        // and covers rows 98 and 99.
        painter.fillRect(QRect(area.left(), area.bottom() - width + 1, area.width(), width), green);
        painter.fillRect(QRect(area.left(), area.top(), width, area.height()), green);
        painter.fillRect(QRect(area.right() - width + 1, area.top(), width, area.height()), green);
    }
};

// A button that takes the taps on the whole card and draws nothing of its own, at the
// size of an empty button without padding or border.
class TapTarget : public QPushButton {
public:
    explicit TapTarget(QWidget *parent) : QPushButton(parent) { setFlat(true); }

    QSize sizeHint() const override { return fontMetrics().size(Qt::TextShowMnemonic, QStringLiteral("XXXX")); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override {}
};
}

QFrame *TileAppearance::makeSelectionFrame(QWidget *tile)
{
    auto *frame = new SelectionFrame(tile);
    frame->setObjectName(QStringLiteral("selectedFrameView"));
    frame->hide();
    return frame;
}

QPushButton *TileAppearance::stackUnderTapTarget(QWidget *tile, QGridLayout *grid, QWidget *frame, QWidget *content)
{
    auto *button = new TapTarget(tile);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(frame, 0, 0);
    grid->addWidget(content, 0, 0);
    grid->addWidget(button, 0, 0);
    // All three widgets share cell (0, 0); the button must be on top to receive the clicks.
    button->raise();
    return button;
}
