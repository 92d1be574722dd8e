/*
 * Builds a row with a check box and a name, and a label that fits a picture to its own size. The
 * two free functions let callers treat that label and an ordinary QLabel alike.
 */
#include "promotion/form/PromotionFormCells.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QResizeEvent>

namespace {
// The row's own layout (the default cell's), without its standard text label.
QBoxLayout *rowLayout(TableViewCell *cell)
{
    cell->textLabel()->hide();
    return qobject_cast<QBoxLayout *>(cell->layout());
}

QLabel *makeNameLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("nameLabel"));
    label->setWordWrap(true);
    label->setMinimumWidth(180);
    return label;
}
}

PictureView::PictureView(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // An explicit minimum overrides the pixmap's own size hint, so a layout can shrink the label
    // below the picture it shows.
    setMinimumSize(1, 1);
}

void PictureView::setPicture(const QImage &picture)
{
    // The unscaled picture is kept so that each resize scales from it, not from an already reduced
    // copy.
    m_picture = picture;
    showScaled();
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showScaled();
}

void PictureView::showScaled()
{
    if (m_picture.isNull()) {
        clear();
        return;
    }
    // A 400x200 picture in a 100x100 label is shown at 100x50.
    setPixmap(QPixmap::fromImage(m_picture).scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

FormatTableViewCell::FormatTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    QBoxLayout *layout = rowLayout(this);
    isSelectedSwitch = new QCheckBox(this);
    isSelectedSwitch->setObjectName(QStringLiteral("isSelectedSwitch"));
    nameLabel = makeNameLabel(this);
    layout->addWidget(isSelectedSwitch);
    layout->addWidget(nameLabel, 1);
}

QImage pictureIn(const QLabel *view)
{
    if (!view)
        return QImage();
    // A PictureView answers with the full picture, a plain label with the pixmap it shows.
    if (const auto *picture = qobject_cast<const PictureView *>(view))
        return picture->picture();
    return view->pixmap().toImage();
}

void showPicture(QLabel *view, const QImage &picture)
{
    if (!view)
        return;
    // Setting the pixmap directly on a PictureView would last only until its next resize, which
    // redraws from the stored picture.
    if (auto *pictureView = qobject_cast<PictureView *>(view)) {
        pictureView->setPicture(picture);
        return;
    }
    if (picture.isNull())
        view->clear();
    else
        view->setPixmap(QPixmap::fromImage(picture));
}
