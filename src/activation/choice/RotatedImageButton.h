#pragma once

#include "model/catalogue/HashedResource.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>

#include <functional>

// Widgets cannot be turned, so the catalogue's turned pictures are painted: the widget
// covers the bounding box of its frame turned about the frame's centre (clockwise for a
// positive angle, as the catalogue means it) and draws the turned content inside.
// Both keep the unturned frame, in their parent's coordinates, and the angle.
class RotatedFrame {
public:
    void place(QWidget *widget, const QRectF &frame, qreal degrees);
    QRectF frame() const { return m_frame; }
    qreal rotation() const { return m_degrees; }
    // The turned frame's corners in the widget's own coordinates.
    QPolygonF outline() const;
    // Paints with the frame's rect (local, unturned) as the target of `draw`.
    void paintTurned(QWidget *widget, const std::function<void(QPainter &, const QRectF &)> &draw) const;

private:
    QRectF m_frame;
    qreal m_degrees = 0;
    QPointF m_origin; // the widget's top left in its parent
};

// A picture button at a catalogue frame, turned by the catalogue's angle. Only the
// turned picture takes taps (a mask): a tap in the corners of its bounding box reaches
// whatever lies below. The selected (checked) state shows its own picture when it has one.
class RotatedImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RotatedImageButton(QWidget *parent = nullptr);

    void setFrame(const QRectF &frame, qreal degrees);
    QRectF frame() const { return m_geometry.frame(); }
    qreal rotation() const { return m_geometry.rotation(); }

    // Catalogue pictures, fetched through the image cache; a failed fetch leaves none.
    void setImage(const HashedResource &resource);
    void setSelectedImage(const HashedResource &resource);
    QPixmap image() const { return m_image; }
    void setImagePixmap(const QPixmap &pixmap);
    void setSelectedImagePixmap(const QPixmap &pixmap);

    // UIKit's selected state.
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }
    // The centre of the turned picture, in the parent's coordinates (where a tap lands).
    QPoint centerInParent() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void fetch(const HashedResource &resource, bool selected);

    RotatedFrame m_geometry;
    QPixmap m_image;
    QPixmap m_selectedImage;
};

// A text turned with its frame; it takes no taps.
class RotatedTextLabel : public QWidget {
    Q_OBJECT
public:
    explicit RotatedTextLabel(QWidget *parent = nullptr);

    void setFrame(const QRectF &frame, qreal degrees);
    QRectF frame() const { return m_geometry.frame(); }
    qreal rotation() const { return m_geometry.rotation(); }
    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RotatedFrame m_geometry;
    QString m_text;
    QColor m_color = Qt::white;
};
