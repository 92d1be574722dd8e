#pragma once

#include <QGraphicsOpacityEffect>

class QWidget;

// The opacity effect for dimming a control (a list, a strip, a form of fields). Qt leaves
// the area under a dimmed widget's opaque children (a list's viewport, a field) out of
// its parents' painting, so a plain opacity effect blends the control with whatever was
// drawn there before, another screen even; this one lays the background the control
// stands on under it first.
class DimmingEffect : public QGraphicsOpacityEffect {
    Q_OBJECT
public:
    explicit DimmingEffect(QWidget *dimmed);

    // Dims `view` to `alpha` (1 takes the effect away); the opacity reads back from the
    // view's QGraphicsOpacityEffect.
    static void setAlpha(QWidget *view, qreal alpha);

protected:
    void draw(QPainter *painter) override;

private:
    QWidget *m_dimmed;
};
