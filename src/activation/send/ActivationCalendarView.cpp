/*
 * Draws one month as a grid of day buttons under a row of weekday names; the widgets are made once
 * in the constructor and refilled by rebuild(). The state is the page (the first day of a month),
 * the chosen day and the interactive flag, and a button's place in the grid is tied to a date only
 * through firstShownDay(). A tap stores the day, may turn the page, redraws, and only then emits
 * didSelectDate, so a slot may call deselectDate() at once.
 */
#include "activation/send/ActivationCalendarView.h"

#include "app/kit/SharedStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A month of 31 days that begins in the last column needs 6 + 31 = 37 cells; five rows hold 35,
// six hold 42.
constexpr int weeksShown = 6;
}

ActivationCalendarView::ActivationCalendarView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("calendarView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *headerRow = new QHBoxLayout;
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("previousPageButton"));
    m_previous->setText(QStringLiteral("‹"));
    m_previous->setAutoRaise(true);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("calendarHeader"));
    m_header->setAlignment(Qt::AlignCenter);
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("nextPageButton"));
    m_next->setText(QStringLiteral("›"));
    m_next->setAutoRaise(true);
    headerRow->addWidget(m_previous);
    headerRow->addWidget(m_header, 1);
    headerRow->addWidget(m_next);
    column->addLayout(headerRow);

    auto *grid = new QGridLayout;
    // Days side by side: each takes a finger's tap right up to its neighbours.
    grid->setSpacing(0);
    for (int day = 0; day < 7; ++day) {
        auto *symbol = new QLabel(this);
        symbol->setAlignment(Qt::AlignCenter);
        grid->addWidget(symbol, 0, day);
        m_weekdayLabels.append(symbol);
    }
    for (int index = 0; index < weeksShown * 7; ++index) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setMinimumSize(SharedStyle::fingerSize, SharedStyle::fingerSize);
        // The button hands over its place and not a date, since the date behind it changes with
        // the page and the locale.
        connect(button, &QToolButton::clicked, this, [this, index] { dayTapped(index); });
        // Row 0 holds the weekday names: index 8 goes to row 1 + 8 / 7 = 2, column 8 % 7 = 1.
        grid->addWidget(button, 1 + index / 7, index % 7);
        m_dayButtons.append(button);
    }
    column->addLayout(grid, 1);

    connect(m_previous, &QToolButton::clicked, this, [this] {
        if (m_interactive)
            setCurrentPage(m_page.addMonths(-1), true);
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_interactive)
            setCurrentPage(m_page.addMonths(1), true);
    });
    const QDate today = QDate::currentDate();
    // Every shown date is counted from m_page, so it must be valid before the first rebuild().
    m_page = QDate(today.year(), today.month(), 1);
    rebuild();
}

void ActivationCalendarView::setLocale(const QLocale &locale)
{
    m_locale = locale;
    // This method hides QWidget's own setLocale(), which is not virtual, so the base class has to
    // be told as well.
    QWidget::setLocale(locale);
    rebuild();
}

void ActivationCalendarView::setFonts(const QFont &dayFont, const QFont &weekdayFont, const QFont &headerFont)
{
    m_dayFont = dayFont;
    for (QToolButton *button : std::as_const(m_dayButtons))
        button->setFont(dayFont);
    for (QLabel *symbol : std::as_const(m_weekdayLabels))
        symbol->setFont(weekdayFont);
    m_header->setFont(headerFont);
}

void ActivationCalendarView::setCurrentPage(const QDate &date, bool animated)
{
    Q_UNUSED(animated) // a widget grid has no page slide; the month changes at once
    if (!date.isValid())
        return;
    // Pages are compared as first days of months: 17 March becomes 1 March. A date in the month
    // already shown ends below with neither redraw nor signal, which is why selectDate() and
    // dayTapped() call rebuild() themselves.
    const QDate page(date.year(), date.month(), 1);
    if (page == m_page)
        return;
    m_page = page;
    rebuild();
    emit currentPageDidChange(m_page);
}

void ActivationCalendarView::selectDate(const QDate &date, bool scrollToDate)
{
    if (!date.isValid())
        return;
    // Stored before the page turns, so that the redraw inside setCurrentPage() already marks the
    // day.
    m_selected = date;
    if (scrollToDate)
        setCurrentPage(date, false);
    rebuild();
}

void ActivationCalendarView::deselectDate(const QDate &date)
{
    if (m_selected && *m_selected == date) {
        m_selected.reset();
        rebuild();
    }
}

void ActivationCalendarView::setUserInteractionEnabled(bool enabled)
{
    m_interactive = enabled;
    // Greyed out so that a fixed day reads as fixed.
    setEnabled(enabled);
}

QString ActivationCalendarView::headerText() const
{
    // The header carries no year; the form shows it in a label of its own, which follows
    // currentPageDidChange.
    return m_locale.standaloneMonthName(m_page.month(), QLocale::LongFormat).toUpper();
}

QToolButton *ActivationCalendarView::buttonForDate(const QDate &date) const
{
    const qint64 index = firstShownDay().daysTo(date);
    if (index < 0 || index >= m_dayButtons.size())
        return nullptr;
    return m_dayButtons.at(int(index));
}

QDate ActivationCalendarView::firstShownDay() const
{
    // Qt counts Monday as 1 and Sunday as 7. For a month that begins on a Thursday (4), a week
    // from Monday gives (4 - 1 + 7) % 7 = 3 days of the month before, and a week from Sunday (4 -
    // 7 + 7) % 7 = 4. The added 7 keeps the difference from going negative.
    const int firstWeekday = int(m_locale.firstDayOfWeek());
    const int offset = (m_page.dayOfWeek() - firstWeekday + 7) % 7;
    return m_page.addDays(-offset);
}

void ActivationCalendarView::dayTapped(int index)
{
    const QDate day = firstShownDay().addDays(index);
    // The click has already toggled the checkable button, so a refused tap still needs a redraw to
    // bring the marks back in line with m_selected.
    if (!m_interactive) {
        rebuild();
        return;
    }
    m_selected = day;
    // A day of a neighbour month brings its month along, as a month calendar does.
    if (day.month() != m_page.month())
        setCurrentPage(day, true);
    // Needed even when the page did not turn: the day chosen before still has its button checked,
    // and a second tap on the chosen day has just unchecked it.
    rebuild();
    emit didSelectDate(day);
}

void ActivationCalendarView::rebuild()
{
    m_header->setText(headerText());
    const int firstWeekday = int(m_locale.firstDayOfWeek());
    for (int column = 0; column < 7; ++column) {
        // With Sunday first (7), column 0 gives (7 - 1 + 0) % 7 + 1 = 7 and column 1 gives 7 % 7 +
        // 1 = 1, Monday.
        const int weekday = (firstWeekday - 1 + column) % 7 + 1;
        m_weekdayLabels.at(column)->setText(m_locale.dayName(weekday, QLocale::ShortFormat));
    }
    const QDate first = firstShownDay();
    const QString chosenFill = SharedStyle::selectionColor().name();
    for (int index = 0; index < m_dayButtons.size(); ++index) {
        const QDate day = first.addDays(index);
        QToolButton *button = m_dayButtons.at(index);
        button->setText(QString::number(day.day()));
        // setChecked() does not emit clicked, so a redraw cannot run dayTapped() again.
        button->setChecked(m_selected && *m_selected == day);
        const bool inMonth = day.month() == m_page.month();
        // A month's own days take the text colour of the form around them (the event form is
        // dark; a button's default text colour would vanish on it).
        button->setStyleSheet(inMonth ? QStringLiteral("QToolButton { color: %1; } QToolButton:disabled { color: gray; } "
                                                       "QToolButton:checked { background: %2; color: white; "
                                                       "border-radius: 4px; }")
                                             .arg(palette().color(QPalette::WindowText).name(), chosenFill)
                                      : QStringLiteral("QToolButton { color: gray; } QToolButton:checked { "
                                                       "background: %1; color: white; border-radius: 4px; }")
                                            .arg(chosenFill));
    }
}
