#pragma once

#include <QPushButton>

// A button of an order section's menu bar. Its caption breaks onto a second line when
// it is long, so that every section of a menu fits one row of a tablet-wide window; the
// checked button is the section on screen and is drawn marked.
class SectionButton : public QPushButton {
    Q_OBJECT
public:
    explicit SectionButton(const QString &caption, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The caption as drawn: one line, or two split at the space nearest the middle.
    QString wrappedCaption() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
