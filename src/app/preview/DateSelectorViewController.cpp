/*
 * Builds a screen with a month calendar above a cancel and an accept button, and turns the button
 * pressed into a result. The calendar holds just a day, so the picker keeps the time of day and
 * the zone beside it and joins the three again when asked for a date. Both buttons leave through
 * the same unwind segue; whether m_newDate holds a value tells the presenter which one was
 * pressed.
 */
#include "app/preview/DateSelectorViewController.h"

#include "app/kit/SharedStyle.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

DatePicker::DatePicker(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(m_calendar);
    const QDateTime now = QDateTime::currentDateTime();
    m_time = now.time();
    m_zone = now.timeZone();
    m_calendar->setSelectedDate(now.date());
}

QDateTime DatePicker::date() const
{
    // If 2 March 09:30 was set and the user picks 14 March, this gives 14 March 09:30 in the zone
    // of the date that was set.
    return QDateTime(m_calendar->selectedDate(), m_time, m_zone);
}

void DatePicker::setDate(const QDateTime &date)
{
    // An invalid date changes nothing, so day, time and zone stay a matching set.
    if (!date.isValid())
        return;
    m_time = date.time();
    m_zone = date.timeZone();
    m_calendar->setSelectedDate(date.date());
    m_calendar->setCurrentPage(date.date().year(), date.date().month());
}

DateSelectorViewController::DateSelectorViewController(QWidget *parent)
    : ViewController(parent)
{
    SharedStyle::applyDarkScreen(this);
}

void DateSelectorViewController::loadView()
{
    auto *layout = new QVBoxLayout(this);
    m_mainDatePicker = new DatePicker(this);
    m_mainDatePicker->setObjectName(QStringLiteral("mainDatePicker"));
    layout->addWidget(m_mainDatePicker, 1);
    auto *buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_acceptButton = new QPushButton(QStringLiteral("Aceptar"), this);
    m_acceptButton->setObjectName(QStringLiteral("acceptButton"));
    m_acceptButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { dismissDateAction(); });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { selectDateAction(m_acceptButton); });
}

void DateSelectorViewController::viewWillAppear()
{
    if (m_dateToEdit)
        m_mainDatePicker->setDate(*m_dateToEdit);
}

void DateSelectorViewController::dismissDateAction()
{
    // Cleared before the segue runs, because the presenter reads newDate() in its unwind action
    // and a value from an earlier accept would pass for a choice.
    m_newDate.reset();
    performSegue(QString::fromLatin1(unwindSegueIdentifier), this);
}

void DateSelectorViewController::selectDateAction(QObject *)
{
    m_newDate = m_mainDatePicker->date();
    performSegue(QString::fromLatin1(unwindSegueIdentifier), this);
}
