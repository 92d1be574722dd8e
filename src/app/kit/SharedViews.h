#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "app/kit/CollectionView.h"
#include "app/kit/IndexPath.h"

#include <optional>

class QLayout;

// A view's border as layouts set it on any widget (dynamic properties "borderColor" and
// "borderWidth"); the layered views below draw it.
namespace ViewBorder {
// Transparent when none was set.
QColor borderColor(const QWidget *view);
void setBorderColor(QWidget *view, const QColor &color);
qreal borderWidth(const QWidget *view);
void setBorderWidth(QWidget *view, qreal width);
}

// Takes every widget of a row or column, in order, out of its layout and off the
// screen (cells that rebuild their rows when they are reused).
void removeAllArrangedSubviews(QLayout *stack);

// Which corners a layered view rounds: the sum of the corners' values.
namespace CornerMask {
inline constexpr int topLeft = 1;
inline constexpr int topRight = 2;
inline constexpr int bottomLeft = 4;
inline constexpr int bottomRight = 8;
inline constexpr int all = topLeft | topRight | bottomLeft | bottomRight;
}

// A plain view that draws its own layer: a fill, a corner radius on the masked
// corners and a border of ViewBorder's width and colour.
class LayerView : public QWidget {
    Q_OBJECT
public:
    explicit LayerView(QWidget *parent = nullptr);

    std::optional<QColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<QColor> &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    int maskedCorners() const { return m_maskedCorners; }
    void setMaskedCorners(int corners);

    // The layout pass, run on every resize (tests may call it directly).
    virtual void layoutSubviews() {}

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_backgroundColor;
    qreal m_cornerRadius = 0;
    int m_maskedCorners = CornerMask::all;
};

// Radius 22.5 and a border that keeps the width a layout gave it (1.0 when none).
class RoundedUIView : public LayerView {
    Q_OBJECT
public:
    using LayerView::LayerView;
    void layoutSubviews() override;
};

// Radius 22.5 on the two top corners only, border 1.0.
class TopRoundedUIView : public LayerView {
    Q_OBJECT
public:
    using LayerView::LayerView;
    void layoutSubviews() override;
};

// Radius 22.5 on the two bottom corners only, border 1.0.
class BottomRoundedUIView : public LayerView {
    Q_OBJECT
public:
    using LayerView::LayerView;
    void layoutSubviews() override;
};

// The pill button of many screens: radius half its height, border 1.0, the title
// inset 5 top and bottom, 20 left and right.
class RoundedUIButton : public QPushButton {
    Q_OBJECT
public:
    explicit RoundedUIButton(QWidget *parent = nullptr);
    explicit RoundedUIButton(const QString &title, QWidget *parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    QMargins titleEdgeInsets() const { return m_titleInsets; }
    void layoutSubviews();
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cornerRadius = 0;
    QMargins m_titleInsets;
};

// A centred label in a pill: radius half its height, border 1.5.
class RoundedUILabel : public QLabel {
    Q_OBJECT
public:
    explicit RoundedUILabel(QWidget *parent = nullptr);
    explicit RoundedUILabel(const QString &text, QWidget *parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cornerRadius = 0;
};

// A card with a picture and a name under it, filled by the screen that shows it.
class NamedImageView : public LayerView {
    Q_OBJECT
public:
    explicit NamedImageView(QWidget *parent = nullptr);
    QPointer<QLabel> cardImage;
    QPointer<QLabel> cardLabel;
};

// A collection cell that shows one picture.
class SimpleImageCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit SimpleImageCollectionViewCell(QWidget *parent = nullptr);
    QPointer<QLabel> imageView;
};

// A button that knows the list row it acts on, set when its cell is configured.
class UIButtonIndexPath : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    std::optional<IndexPath> indexPath;
};

// A round colour swatch with a ring that marks the chosen one.
class SelectableCircleUIView : public QWidget {
    Q_OBJECT
public:
    explicit SelectableCircleUIView(QWidget *parent = nullptr);

    QPointer<LayerView> backCircleView;
    QPointer<LayerView> ringView;

    std::optional<QColor> color() const;
    void setColor(const std::optional<QColor> &color);
    // Reads back transparent, never nothing, once set to nothing.
    std::optional<QColor> ringColor() const;
    void setRingColor(const std::optional<QColor> &color);

    // Makes both circles round from their sizes now; the owner calls it once the swatch
    // is in its place.
    virtual void updateCornerRadius();

protected:
    void resizeEvent(QResizeEvent *event) override;
};
