#include "core/base/JsonDates.h"

#include "core/base/JsonKeyTable.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {
int code(QChar c)
{
    return c.unicode();
}

int code(char c)
{
    return uchar(c);
}

// The six fields of "dd-MM-yyyy HH:mm:ss" in ASCII digits, and whether they name a real
// date and time; nothing for any other shape.
template <class Text>
std::optional<std::pair<std::array<int, 6>, bool>> asciiFields(const Text &text)
{
    if (text.size() != 19)
        return std::nullopt;
    static constexpr int starts[6] = {0, 3, 6, 11, 14, 17};
    static constexpr int widths[6] = {2, 2, 4, 2, 2, 2};
    static constexpr struct {
        int at;
        char separator;
    } separators[5] = {{2, '-'}, {5, '-'}, {10, ' '}, {13, ':'}, {16, ':'}};
    for (const auto &s : separators)
        if (code(text[s.at]) != s.separator)
            return std::nullopt;
    std::array<int, 6> values{};
    for (int f = 0; f < 6; ++f) {
        int value = 0;
        for (int i = starts[f]; i < starts[f] + widths[f]; ++i) {
            const int d = code(text[i]) - '0';
            if (d < 0 || d > 9)
                return std::nullopt;
            value = value * 10 + d;
        }
        values[f] = value;
    }
    const QDate date(values[2], values[1], values[0]);
    const QTime time(values[3], values[4], values[5]);
    return std::pair{values, date.isValid() && time.isValid()};
}

constexpr qint64 msPerDay = 86400000;

// The local zone, made once per value of TZ on each thread, with the stretches of local
// time around its changes of offset, where a local time is missing or happens twice.
class LocalZone {
public:
    static const LocalZone &current()
    {
        thread_local std::optional<LocalZone> zone;
        thread_local QByteArray zoneName;
        const QByteArray name = qgetenv("TZ");
        if (!zone || name != zoneName) {
            zone.emplace();
            zoneName = name;
        }
        return *zone;
    }

    LocalZone() : m_zone(QTimeZone::systemTimeZone())
    {
        if (!m_zone.isValid())
            return;
        const QDateTime from(QDate(firstYear, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime to(QDate(lastYear + 1, 1, 1), QTime(0, 0), Qt::UTC);
        const QTimeZone::OffsetDataList changes = m_zone.transitions(from, to);
        for (const QTimeZone::OffsetData &change : changes) {
            const qint64 at = change.atUtc.toMSecsSinceEpoch();
            const int after = change.offsetFromUtc;
            const int before = m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(at - 1, Qt::UTC));
            // The local times from the earlier reading of the clock to the later one.
            const qint64 first = at + qint64(std::min(before, after)) * 1000;
            const qint64 last = at + qint64(std::max(before, after)) * 1000;
            m_unclear.push_back({first, last});
        }
        // The changes Qt lists may stop years before the zone's rules do (they are listed
        // from the zone file, whose rule for later years goes unlisted): the years after
        // the last listed change count only when the clocks no longer change in them, and
        // else not even that change's year, which may have lost its later change.
        if (!changes.isEmpty()) {
            const QDateTime last = changes.last().atUtc;
            const int lastOffset = changes.last().offsetFromUtc;
            for (int year = last.date().year() + 1; year <= lastYear && m_lastYear == lastYear; ++year) {
                for (int month : {1, 4, 7, 10}) {
                    const QDateTime sample(QDate(year, month, 15), QTime(12, 0), Qt::UTC);
                    if (m_zone.offsetFromUtc(sample) != lastOffset)
                        m_lastYear = last.date().year() - 1;
                }
            }
        }
        // Where Qt's zone and the C library disagree, the C library is the one to follow.
        for (int year = firstYear; year <= lastYear && m_agrees; year += 7) {
            for (int month : {1, 7}) {
                const QDate day(year, month, 15);
                const QDateTime local(day, QTime(12, 0), Qt::LocalTime);
                const QDateTime zoned(day, QTime(12, 0), m_zone);
                m_agrees = m_agrees && local.toMSecsSinceEpoch() == zoned.toMSecsSinceEpoch();
            }
        }
    }

    // The date in the zone, or nothing when Qt's own reading must decide.
    std::optional<QDateTime> dateTime(const QDate &date, const QTime &time) const
    {
        if (!m_zone.isValid() || !m_agrees || date.year() < firstYear || date.year() > m_lastYear)
            return std::nullopt;
        // The fields read as if they were UTC: the local clock's reading in milliseconds.
        const qint64 reading = (date.toJulianDay() - epochDay) * msPerDay + time.msecsSinceStartOfDay();
        // The stretches are ordered and apart: only the last one starting at or before
        // the reading can hold it.
        const auto after = std::upper_bound(m_unclear.cbegin(), m_unclear.cend(), reading,
                                            [](qint64 value, const Stretch &s) { return value < s.first; });
        if (after != m_unclear.cbegin() && reading < std::prev(after)->last)
            return std::nullopt;
        return QDateTime(date, time, m_zone);
    }

private:
    static constexpr int firstYear = 1970;
    static constexpr int lastYear = 2100;
    static constexpr qint64 epochDay = 2440588; // 1 January 1970
    struct Stretch {
        qint64 first;
        qint64 last;
    };
    QTimeZone m_zone;
    std::vector<Stretch> m_unclear;
    bool m_agrees = true;
    int m_lastYear = lastYear;
};

QDateTime byQt(const QString &text)
{
    // The format must match exactly: no zone suffix, no fractions, two-digit fields.
    static const QRegularExpression shape(QStringLiteral("^\\d{2}-\\d{2}-\\d{4} \\d{2}:\\d{2}:\\d{2}$"));
    if (!shape.match(text).hasMatch())
        return {};
    return QDateTime::fromString(text, QLatin1String(jsonDateFormat));
}

template <class Text>
QDateTime read(const Text &text, QString (*toString)(const Text &))
{
    const auto fields = asciiFields(text);
    if (fields && !fields->second)
        return {};
    if (fields) {
        const std::array<int, 6> &v = fields->first;
        const QDate date(v[2], v[1], v[0]);
        const QTime time(v[3], v[4], v[5]);
        if (std::optional<QDateTime> zoned = LocalZone::current().dateTime(date, time))
            return *zoned;
    }
    // Around a change of the clocks, outside the years kept, and digits of other scripts
    // (which the shape lets through): Qt's own reading.
    return byQt(toString(text));
}
}

QDateTime readJsonDate(QStringView text)
{
    return read<QStringView>(text, [](const QStringView &t) { return t.toString(); });
}

QDateTime readJsonDate(QByteArrayView text)
{
    return read<QByteArrayView>(text, [](const QByteArrayView &t) { return QString::fromUtf8(t); });
}
