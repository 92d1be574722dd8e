#pragma once

// A date formatter whose format each user sets right before use. The formats the app
// uses ("dd-MM-yyyy", "HH:mm", "yyyy-MM-dd-HH-mm-ss") mean the same in Qt's format
// language, so the format is handed to QDateTime as it stands; dates are local time.
// Without a format it writes nothing and reads nothing, as a date formatter with no
// style.

#include <QDateTime>
#include <QString>

#include <optional>

class DateFormatter {
public:
    void setDateFormat(const QString &format) { m_dateFormat = format; }
    QString dateFormat() const { return m_dateFormat; }

    QString string(const QDateTime &date) const;
    // The local date a text stands for in the current format, or none.
    std::optional<QDateTime> date(const QString &text) const;

private:
    QString m_dateFormat;
};
