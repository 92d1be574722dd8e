#pragma once

#include "app/kit/RoundedUITextField.h"

#include <QPointer>

class QCalendarWidget;
class QFrame;
class QToolButton;

// A text field whose input comes from a view of its own instead of typing, as a date
// field with a date picker: while the field is being edited, its input view and the bar
// above it (the input accessory view) open in a panel under the field; resigning the
// field closes the panel. Without an input view it is a plain rounded field.
class InputViewTextField : public RoundedUITextField {
    Q_OBJECT
public:
    explicit InputViewTextField(QWidget *parent = nullptr);
    ~InputViewTextField() override;

    // The field takes both views; a new one replaces (and deletes) the old one.
    void setInputView(QWidget *view);
    void setInputAccessoryView(QWidget *view);
    QWidget *inputView() const { return m_inputView; }
    QWidget *inputAccessoryView() const { return m_accessoryView; }

    // The panel that shows both views, open while the field is edited.
    bool isInputPanelOpen() const;
    // Opens the panel as a tap on the field does.
    void openInputPanel();
    // Ends editing: the panel closes and the field loses the focus.
    void resignFirstResponder();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ensurePanel();
    void placePanel();
    void focusMoved(QWidget *now);

    QPointer<QWidget> m_inputView;
    QPointer<QWidget> m_accessoryView;
    QPointer<QFrame> m_panel;
};

// The date picker the promotion form puts under its validity fields, with the bar of
// "Cancelar" and "Hecho" above it.
struct DateInputViews {
    QCalendarWidget *datePicker = nullptr;
    QWidget *toolbar = nullptr;
    QToolButton *cancelItem = nullptr;
    QToolButton *doneItem = nullptr;
};
DateInputViews makeDateInputViews(QWidget *parent);
