#pragma once

// The key of one intended order. Every request made for that order carries it in the
// header "Idempotency-Key", whoever sends it (the send screen, the upload after a
// failure, a background run, the copy of pending orders, a repeat of Qt's or of the
// retry hook), so a back office that honours the header takes the order once and
// answers a repeat as it answered the first.
//
// A stored order keeps its key in its file under the member "idempotency_key"; files
// written before orders had keys lack it, and apps that do not know it pass it by. The
// member never reaches the server in a body: the REST client moves it to the header.

#include <QByteArray>
#include <QString>

namespace OrderKey {

inline constexpr char member[] = "idempotency_key";
inline constexpr char header[] = "Idempotency-Key";

// A new random key (a UUID without braces).
QString make();

// The key of another order made from the one keyed `key`, for `purpose` (a draft saved
// in the cloud and later placed is two orders): the same every time it is asked.
QString derived(const QString &key, const QString &purpose);

// The key of a stored order written before orders kept one: taken from where the file
// lies (`place`) and what it holds (`content`, the order's JSON), so every reader of
// the unchanged file sends the same key.
QString ofUnkeyedFile(const QString &place, const QByteArray &content);

}
