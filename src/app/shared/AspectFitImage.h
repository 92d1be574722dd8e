#pragma once

#include <QLabel>

// A picture that keeps its proportions inside its frame (an aspect-fit image view): the
// pixmap is scaled down or up to the largest size that fits, centred.
class AspectFitImage : public QLabel {
    Q_OBJECT
public:
    explicit AspectFitImage(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(48, 48); }
    QSize minimumSizeHint() const override { return QSize(8, 8); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
