#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QStringView>

// The app's JSON date ("dd-MM-yyyy HH:mm:ss", local time, two digits a field and four for
// the year) read as QDateTime::fromString with that format reads it: the same instant, the
// same fields, invalid for the same texts (an impossible day, 24:00:00, a local time that
// a change to summer time skips). It is read by hand, and the local time is built with
// the zone's rules kept in memory, where Qt's parser and a date in Qt::LocalTime ask the C
// library, which looks at the zone file again for every date: an order list carries
// thousands. A date that a change of the clocks makes ambiguous or missing is left to Qt.
// A date read here may carry Qt::TimeZone (the local zone) where Qt would give Qt::LocalTime.
QDateTime readJsonDate(QStringView text);
// The same for a text of plain ASCII bytes (as a JSON document holds it).
QDateTime readJsonDate(QByteArrayView text);
