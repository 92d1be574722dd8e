/*
 * Writes dates as local-time text and reads text back with the same stored format; an empty
 * format, invalid date or unreadable text gives no result.
 */
#include "core/base/DateFormatter.h"

QString DateFormatter::string(const QDateTime &date) const
{
    if (m_dateFormat.isEmpty() || !date.isValid())
        return QString();
    return date.toLocalTime().toString(m_dateFormat);
}

std::optional<QDateTime> DateFormatter::date(const QString &text) const
{
    if (m_dateFormat.isEmpty() || text.isEmpty())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, m_dateFormat);
    if (!date.isValid())
        return std::nullopt;
    return date;
}
