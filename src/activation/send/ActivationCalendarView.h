#pragma once

#include <QDate>
#include <QFont>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <optional>

class QLabel;
class QGridLayout;

// A month calendar in which one day at most is chosen. A tap on a day chooses it and
// tells didSelectDate; the screen may take the choice back (deselectDate) when the day
// is not allowed. The arrows turn the page and tell currentPageDidChange. Choosing a day
// from code (selectDate) tells nobody, so a stored day can be shown again quietly.
class ActivationCalendarView : public QWidget {
    Q_OBJECT
public:
    explicit ActivationCalendarView(QWidget *parent = nullptr);

    // Month names, weekday symbols and the first day of the week come from it.
    void setLocale(const QLocale &locale);
    QLocale locale() const { return m_locale; }
    // The fonts of the day numbers, the weekday symbols and the month header.
    void setFonts(const QFont &dayFont, const QFont &weekdayFont, const QFont &headerFont);

    // The first day of the month shown.
    QDate currentPage() const { return m_page; }
    // Shows the month of `date`. Animated or not, the page changes at once here; only a
    // change of month is reported.
    void setCurrentPage(const QDate &date, bool animated);

    std::optional<QDate> selectedDate() const { return m_selected; }
    // Chooses `date` without telling didSelectDate; with `scrollToDate` its month is shown.
    void selectDate(const QDate &date, bool scrollToDate = true);
    // Takes the choice of `date` back (nothing when another day, or none, is chosen).
    void deselectDate(const QDate &date);

    // While false, taps and the arrows do nothing: the day is fixed.
    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const { return m_interactive; }

    // The month header as shown ("DICIEMBRE").
    QString headerText() const;
    // The button of a day of the page shown (days of the neighbour months included), or null.
    QToolButton *buttonForDate(const QDate &date) const;
    QToolButton *previousPageButton() const { return m_previous; }
    QToolButton *nextPageButton() const { return m_next; }

signals:
    void didSelectDate(const QDate &date);
    void currentPageDidChange(const QDate &page);

private:
    void dayTapped(int index);
    void rebuild();
    QDate firstShownDay() const;

    QLocale m_locale;
    QDate m_page;
    std::optional<QDate> m_selected;
    bool m_interactive = true;
    QFont m_dayFont;
    QPointer<QLabel> m_header;
    QPointer<QToolButton> m_previous;
    QPointer<QToolButton> m_next;
    QList<QLabel *> m_weekdayLabels;
    QList<QToolButton *> m_dayButtons; // six weeks of seven days
};
