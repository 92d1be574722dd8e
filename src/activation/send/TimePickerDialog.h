#pragma once

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

// A dialog that asks for a time of day (hours and minutes) over a screen. It lies over
// the whole screen, so nothing behind it takes taps while it is open, and it follows
// the screen's size. Choosing hands the time to the callback, cancelling hands nothing;
// either way the dialog closes and deletes itself.
class TimePickerDialog : public QWidget {
    Q_OBJECT
public:
    struct Appearance {
        QColor textColor = Qt::darkGray;
        QColor buttonColor = Qt::darkGray;
        QFont font;
        QLocale locale = QLocale(QStringLiteral("es_ES"));
        bool showsCancelButton = true;
    };
    using Callback = std::function<void(const std::optional<QTime> &time)>;

    // Opens the dialog over `screen` with `selected` preselected.
    static TimePickerDialog *show(QWidget *screen, const Appearance &appearance, const QString &title,
                                  const QString &doneTitle, const QString &cancelTitle, const QTime &selected,
                                  Callback callback);

    QString title() const;
    QTimeEdit *timeEdit() const { return m_timeEdit; }
    QPushButton *doneButton() const { return m_doneButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    void choose();
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TimePickerDialog(QWidget *screen, const Appearance &appearance, const QString &title, const QString &doneTitle,
                     const QString &cancelTitle, const QTime &selected, Callback callback);
    void finish(const std::optional<QTime> &time);

    QPointer<QLabel> m_title;
    QPointer<QTimeEdit> m_timeEdit;
    QPointer<QPushButton> m_doneButton;
    QPointer<QPushButton> m_cancelButton;
    Callback m_callback;
    bool m_finished = false;
};
