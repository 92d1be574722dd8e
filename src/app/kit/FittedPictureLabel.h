#pragma once

#include <QLabel>

// A picture that keeps its proportions inside its frame: the pixmap is scaled down or up
// to the largest size that fits, centred. It takes whatever room its layout gives it;
// set another size policy where the picture should ask for room of its own.
class FittedPictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit FittedPictureLabel(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(48, 48); }
    QSize minimumSizeHint() const override { return QSize(8, 8); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
