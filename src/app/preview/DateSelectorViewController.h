#pragma once

#include "platform/ui/ViewController.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

class QCalendarWidget;
class QPushButton;

// The date picker of the date selector: a month calendar that holds a whole date and
// time, so a date handed in comes back exactly as it was when the user only looks.
// It starts on the moment it was made, as a system date picker does.
class DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

    QDateTime date() const;
    // Shows `date`; the calendar moves to it without animating.
    void setDate(const QDateTime &date);

    QCalendarWidget *calendar() const { return m_calendar; }

private:
    QCalendarWidget *m_calendar = nullptr;
    // The time of day and zone of the date shown; the calendar only picks the day.
    QTime m_time;
    QTimeZone m_zone;
};

// Lets the user pick one date and hands it back through the unwind segue "unwindSegue".
// The presenting screen sets dateToEdit and its own tag for that date (identifier),
// and in its unwind action reads newDate (absent when the user cancelled) and the
// identifier, which travels back untouched.
class DateSelectorViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr const char *unwindSegueIdentifier = "unwindSegue";

    explicit DateSelectorViewController(QWidget *parent = nullptr);

    DatePicker *mainDatePicker() const { return m_mainDatePicker; }
    virtual std::optional<QDateTime> newDate() const { return m_newDate; }
    virtual std::optional<QDateTime> dateToEdit() const { return m_dateToEdit; }
    virtual void setDateToEdit(const std::optional<QDateTime> &date) { m_dateToEdit = date; }
    virtual std::optional<int> identifier() const { return m_identifier; }
    virtual void setIdentifier(std::optional<int> identifier) { m_identifier = identifier; }

    // Cancel: no date, back to the presenter.
    virtual void dismissDateAction();
    // Accept: the picker's date, back to the presenter.
    virtual void selectDateAction(QObject *sender);

    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *acceptButton() const { return m_acceptButton; }

    // The scene keeps to portrait and does not rotate. The desktop window never turns, so
    // nothing in the app asks.
    bool shouldAutorotate() const { return false; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const { return Qt::PortraitOrientation; }
    Qt::ScreenOrientation preferredInterfaceOrientationForPresentation() const { return Qt::PortraitOrientation; }

protected:
    void loadView() override;
    void viewWillAppear() override;

private:
    DatePicker *m_mainDatePicker = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_acceptButton = nullptr;
    std::optional<QDateTime> m_newDate;
    std::optional<QDateTime> m_dateToEdit;
    std::optional<int> m_identifier;
};
