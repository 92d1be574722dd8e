/*
 * Places and paints widgets whose content is turned about the centre of its frame. RotatedFrame
 * does the geometry for both the picture button and the text label: place() stores frame and angle
 * and sizes the widget to the turned bounding box, and outline() and paintTurned() then work from
 * those stored values in local coordinates. The button also uses the outline as its mask and for
 * hit testing, so what is drawn and what takes clicks agree. place() must therefore come before
 * the other two.
 */
#include "activation/choice/RotatedImageButton.h"

#include "platform/images/ImageDownloader.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace {
// QTransform applies the last call first: a point is moved so that the centre is the origin,
// turned, then moved back. With centre (50, 50) and 90 degrees, (100, 50) becomes (50, 100), which
// is clockwise because y grows downwards.
QTransform turnAbout(const QPointF &centre, qreal degrees)
{
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(degrees);
    turn.translate(-centre.x(), -centre.y());
    return turn;
}
}

void RotatedFrame::place(QWidget *widget, const QRectF &frame, qreal degrees)
{
    m_frame = frame;
    m_degrees = degrees;
    const QRectF bounds = turnAbout(frame.center(), degrees).mapRect(frame);
    // Rounds outwards so that no corner is cut off. A 100 x 100 frame at (0, 0) turned by 45
    // degrees spans about -20.7 to 120.7 on both axes, so the box starts at (-21, -21) and is 142
    // wide and high.
    const QRect box = bounds.toAlignedRect();
    m_origin = box.topLeft();
    widget->setGeometry(box);
}

QPolygonF RotatedFrame::outline() const
{
    const QPolygonF turned = turnAbout(m_frame.center(), m_degrees).map(QPolygonF(m_frame));
    return turned.translated(-m_origin);
}

void RotatedFrame::paintTurned(QWidget *widget, const std::function<void(QPainter &, const QRectF &)> &draw) const
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter works in widget coordinates, so the frame is shifted by the widget's origin
    // first and the turn is made about the shifted centre.
    const QRectF local = m_frame.translated(-m_origin);
    painter.setTransform(turnAbout(local.center(), m_degrees));
    draw(painter, local);
}

RotatedImageButton::RotatedImageButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    // Never exclusive: the screen decides which of its buttons shows as selected.
    setAutoExclusive(false);
}

void RotatedImageButton::setFrame(const QRectF &frame, qreal degrees)
{
    // The frame has to be placed before the mask is built, since outline() reads the frame, angle
    // and origin that place() stores.
    m_geometry.place(this, frame, degrees);
    // Only the turned picture is the button: the rest of the bounding box lets taps through.
    setMask(QRegion(m_geometry.outline().toPolygon()));
    update();
}

void RotatedImageButton::setImage(const HashedResource &resource)
{
    fetch(resource, false);
}

void RotatedImageButton::setSelectedImage(const HashedResource &resource)
{
    fetch(resource, true);
}

void RotatedImageButton::fetch(const HashedResource &resource, bool selected)
{
    ImageDownloader::shared().fetch(ImageResource{resource.cacheKey, resource.downloadURL}, this,
                                    [this, selected](ImageDownloader::Outcome outcome, const QImage &image) {
                                        // A failed or empty download returns early and leaves the
                                        // current picture as it is.
                                        if (outcome == ImageDownloader::Outcome::failed || image.isNull())
                                            return;
                                        if (selected)
                                            setSelectedImagePixmap(QPixmap::fromImage(image));
                                        else
                                            setImagePixmap(QPixmap::fromImage(image));
                                    });
}

void RotatedImageButton::setImagePixmap(const QPixmap &pixmap)
{
    m_image = pixmap;
    update();
}

void RotatedImageButton::setSelectedImagePixmap(const QPixmap &pixmap)
{
    m_selectedImage = pixmap;
    update();
}

QPoint RotatedImageButton::centerInParent() const
{
    return mapToParent(m_geometry.outline().boundingRect().center().toPoint());
}

void RotatedImageButton::paintEvent(QPaintEvent *)
{
    const QPixmap &shown = isChecked() && !m_selectedImage.isNull() ? m_selectedImage : m_image;
    m_geometry.paintTurned(this, [&](QPainter &painter, const QRectF &target) {
        if (!shown.isNull())
            painter.drawPixmap(target, shown, QRectF(shown.rect()));
        // The press shade is drawn over the picture and within the turned frame, and it appears
        // even while no picture has arrived.
        if (isDown())
            painter.fillRect(target, QColor(0, 0, 0, 60));
    });
}

bool RotatedImageButton::hitButton(const QPoint &pos) const
{
    // Adding half a pixel tests the centre of the clicked pixel instead of its top left corner.
    return m_geometry.outline().containsPoint(QPointF(pos) + QPointF(0.5, 0.5), Qt::OddEvenFill);
}

RotatedTextLabel::RotatedTextLabel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RotatedTextLabel::setFrame(const QRectF &frame, qreal degrees)
{
    m_geometry.place(this, frame, degrees);
    update();
}

void RotatedTextLabel::setText(const QString &text)
{
    m_text = text;
    update();
}

void RotatedTextLabel::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

void RotatedTextLabel::paintEvent(QPaintEvent *)
{
    m_geometry.paintTurned(this, [&](QPainter &painter, const QRectF &target) {
        // The badge is a circle: the text stays inside the square the circle holds, the
        // font smaller where the catalogue's size would run over the rim.
        const qreal side = qMin(target.width(), target.height()) * std::numbers::sqrt2 / 2;
        QFont face = font();
        // Shrinks the face by a tenth per step until the text fits in both directions. A 40 x 40
        // badge allows about 28.3, so a face of 20 that is too large is tried at 18, then 16.2.
        // The loop ends at a size of 4 or less, or after 24 steps, even if the text still does not
        // fit.
        for (int step = 0; step < 24; ++step) {
            const QFontMetricsF metrics(face);
            if (metrics.horizontalAdvance(m_text) <= side && metrics.height() <= side)
                break;
            // pointSizeF() is -1 for a font whose size was set in pixels, so the pixel size is
            // read and scaled instead. Whole pixels are truncated: 10 becomes 9, then 8, and so on
            // down to 4.
            const qreal size = face.pointSizeF() > 0 ? face.pointSizeF() : face.pixelSize();
            if (size <= 4)
                break;
            if (face.pointSizeF() > 0)
                face.setPointSizeF(size * 0.9);
            else
                face.setPixelSize(qMax(4, int(size * 0.9)));
        }
        painter.setFont(face);
        painter.setPen(m_color);
        painter.drawText(target, Qt::AlignCenter, m_text);
    });
}
