#pragma once

#include <QPlainTextEdit>

// The rounded text box for longer texts (the suggestion's message): radius 22.5 and a
// one-point border on every layout pass.
class RoundedUITextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RoundedUITextView(QWidget *parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    qreal borderWidth() const { return m_borderWidth; }
    void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
};
