/*
 * Asks for a time of day in a white panel centred over a dimmed screen. The constructor covers the
 * parent widget and follows its size through an event filter. The Done and cancel buttons both end
 * in finish, which closes the dialog and then hands the callback the chosen time, or no value for
 * a cancel. The dialog deletes itself once closed.
 */
#include "activation/send/TimePickerDialog.h"

#include "app/kit/SharedStyle.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

// Does not wait for an answer: it returns at once and the result comes through the callback. The
// returned pointer must not be used after the dialog has closed, because the dialog deletes
// itself.
TimePickerDialog *TimePickerDialog::show(QWidget *screen, const Appearance &appearance, const QString &title,
                                         const QString &doneTitle, const QString &cancelTitle, const QTime &selected,
                                         Callback callback)
{
    auto *dialog = new TimePickerDialog(screen, appearance, title, doneTitle, cancelTitle, selected, std::move(callback));
    // Qualified because this class's own show hides the one from QWidget.
    dialog->QWidget::show();
    dialog->raise();
    dialog->m_timeEdit->setFocus(Qt::OtherFocusReason);
    return dialog;
}

TimePickerDialog::TimePickerDialog(QWidget *screen, const Appearance &appearance, const QString &title,
                                   const QString &doneTitle, const QString &cancelTitle, const QTime &selected,
                                   Callback callback)
    : QWidget(screen), m_callback(std::move(callback))
{
    setObjectName(QStringLiteral("timePickerDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (screen) {
        setGeometry(screen->rect());
        // A child widget does not follow its parent's size by itself, so the screen's resize
        // events are watched.
        screen->installEventFilter(this);
    }
    auto *outer = new QVBoxLayout(this);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("timePickerPanel"));
    // Without its own fill the panel would let the dimmed background show through.
    panel->setAutoFillBackground(true);
    QPalette panelColours = panel->palette();
    panelColours.setColor(QPalette::Window, Qt::white);
    panelColours.setColor(QPalette::WindowText, appearance.textColor);
    panelColours.setColor(QPalette::Text, appearance.textColor);
    panelColours.setColor(QPalette::Base, Qt::white);
    panelColours.setColor(QPalette::Button, Qt::white);
    panelColours.setColor(QPalette::ButtonText, appearance.buttonColor);
    panel->setPalette(panelColours);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setMinimumWidth(380);
    outer->addStretch();
    outer->addWidget(panel, 0, Qt::AlignHCenter);
    outer->addStretch();

    auto *column = new QVBoxLayout(panel);
    m_title = new QLabel(title, panel);
    m_title->setObjectName(QStringLiteral("timePickerTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    SharedStyle::catalogueFace(m_title, appearance.font);
    column->addWidget(m_title);
    m_timeEdit = new QTimeEdit(panel);
    m_timeEdit->setObjectName(QStringLiteral("timePickerTime"));
    m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    m_timeEdit->setLocale(appearance.locale);
    // Seconds are dropped, so 14:35:20 starts as 14:35:00 and does not come back with seconds the
    // user never saw.
    m_timeEdit->setTime(QTime(selected.hour(), selected.minute()));
    m_timeEdit->setAlignment(Qt::AlignCenter);
    SharedStyle::catalogueFace(m_timeEdit, appearance.font);
    // Stepping up from 23 hours goes on to 00 instead of stopping.
    m_timeEdit->setWrapping(true);
    column->addWidget(m_timeEdit);
    auto *buttons = new QHBoxLayout;
    // Without this button, Done is the only one offered.
    if (appearance.showsCancelButton) {
        m_cancelButton = new QPushButton(cancelTitle, panel);
        m_cancelButton->setObjectName(QStringLiteral("timePickerCancel"));
        SharedStyle::catalogueFace(m_cancelButton, appearance.font);
        buttons->addWidget(m_cancelButton);
        connect(m_cancelButton, &QPushButton::clicked, this, &TimePickerDialog::cancel);
    }
    m_doneButton = new QPushButton(doneTitle, panel);
    m_doneButton->setObjectName(QStringLiteral("timePickerDone"));
    SharedStyle::catalogueFace(m_doneButton, appearance.font);
    m_doneButton->setDefault(true);
    buttons->addWidget(m_doneButton);
    connect(m_doneButton, &QPushButton::clicked, this, &TimePickerDialog::choose);
    column->addLayout(buttons);
}

QString TimePickerDialog::title() const
{
    return m_title ? m_title->text() : QString();
}

void TimePickerDialog::choose()
{
    finish(m_timeEdit->time());
}

void TimePickerDialog::cancel()
{
    finish(std::nullopt);
}

// Both buttons come here. The flag lets only the first call through, so the callback runs at most
// once even if a second click arrives.
void TimePickerDialog::finish(const std::optional<QTime> &time)
{
    if (m_finished)
        return;
    m_finished = true;
    // Closed before the callback runs, so that an alert it shows is not behind the dialog.
    hide();
    // Moved into a local because close() schedules the dialog's deletion, and the call should not
    // depend on its members after that.
    Callback callback = std::move(m_callback);
    close();
    if (callback)
        callback(time);
}

bool TimePickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only observed: passing it to the base class leaves the screen to handle its own
    // resize.
    return QWidget::eventFilter(watched, event);
}

void TimePickerDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black at alpha 110 of 255, about 43 percent, keeps the form visible behind the panel.
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}
