#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The pieces of a URL's query ("name=value"), as they stand in the URL's text: the
// texts between "?" or "&" separators after the first "?", empty ones skipped, no
// percent escape decoded (a fragment stays inside the last piece).
class URLParser {
public:
    explicit URLParser(const QUrl &url);

    std::optional<QStringList> variables;

    // The value of the first piece "name=value" with a non-empty value (the name
    // matches in exact letter case); nothing when there is none.
    std::optional<QString> valueForVariable(const QString &name) const;
};
