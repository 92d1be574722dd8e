#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include <QToolButton>

// The placeholder colour of any text field: transparent without a placeholder; setting
// it on a field without placeholder does nothing.
QColor placeholderColor(const QLineEdit *field);
void setPlaceholderColor(QLineEdit *field, const QColor &color);

class RoundedUITextField;

// A form's text field, named and tagged (the form tells its fields apart by the tag) and
// at least 36 points high.
RoundedUITextField *makeFormField(QWidget *parent, const QString &name, int tag);

// The pill-shaped text field of every form: text inset from both ends, a thin border,
// and a clear button at the right end while the field holds text. Edits can be
// filtered with a whole-text check (see EditFilters).
class RoundedUITextField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor placeholderColor READ placeholderColor WRITE setPlaceholderColor)
public:
    explicit RoundedUITextField(QWidget *parent = nullptr);

    qreal leftMargin = 10;
    QString buttonImageName = QStringLiteral("new_close");
    // Called after the clear button has emptied the field.
    std::function<void()> buttonAction;

    // The clear button; null while the field is empty or the picture is missing.
    QToolButton *actionButton() const { return m_actionButton; }
    // What takes a tap for the action button, in the field's coordinates: a finger's
    // square around the button's picture, inside the field; empty without the button.
    QRect actionHitArea() const;
    virtual void updateActionButton();
    // The clear button's action: empties the field without an edit signal, then calls
    // buttonAction. The focus stays where it was.
    virtual void buttonTapped();

    qreal cornerRadius() const { return m_cornerRadius; }
    qreal borderWidth() const { return m_borderWidth; }

    // The pill's own fill (a field that cannot be typed into is greyed); without one it
    // takes the fill a text field has on its parent.
    std::optional<QColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<QColor> &color);

    // Where the text goes, not being edited and being edited.
    QRect textRectForBounds(const QRect &bounds) const;
    QRect editingRectForBounds(const QRect &bounds) const;

    // Every edit whose whole new text fails `check` is refused; the field keeps its text.
    void setShouldChangeText(std::function<bool(const QString &newText)> check);

    // The placeholder's colour: transparent without a placeholder. Setting it on a field
    // without placeholder does nothing.
    QColor placeholderColor() const;
    void setPlaceholderColor(const QColor &color);

    // The layout pass: pill radius, border, clear button. Runs on every resize and text
    // change; tests may call it directly.
    void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyTextMargins();

    QPointer<QToolButton> m_actionButton;
    // A press inside the action's hit area but off the button itself, until its release.
    bool m_pressedOnAction = false;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    std::optional<QColor> m_backgroundColor;
};
