#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

enum class AlertActionStyle { Default, Cancel, Destructive };

// What the person did: the tapped button (its index among the alert's actions, title
// and style) and the texts of the alert's text fields at that moment, in their order.
struct AlertResponse {
    int actionIndex = -1;
    QString actionTitle;
    AlertActionStyle actionStyle = AlertActionStyle::Default;
    QStringList texts;
};

struct AlertAction {
    QString title;
    AlertActionStyle style = AlertActionStyle::Default;
    // May be empty: the button then only closes the alert.
    std::function<void(const AlertResponse &)> handler;
};

// One text field of an alert. `shouldChange` sees the whole new text of every edit and
// may refuse it (the field then keeps its previous text), in the manner of a text
// field delegate's "should change" answer.
struct AlertTextField {
    std::optional<int> tag;
    QString placeholder;
    QString text;
    bool capitalizeSentences = true;
    bool secure = false;
    std::function<bool(const QString &newText)> shouldChange;
};

// An alert or action sheet as a value: built by the screen, shown by an AlertPresenter.
// Every button closes it, then runs its handler. An absent title or message (nullopt)
// is not shown at all, which differs from an empty one only in layout.
struct Alert {
    enum class Style { Alert, ActionSheet };

    Style style = Style::Alert;
    std::optional<QString> title;
    std::optional<QString> message;
    QList<AlertAction> actions;
    QList<AlertTextField> textFields;

    QStringList buttonTitles() const
    {
        QStringList titles;
        for (const AlertAction &action : actions)
            titles.append(action.title);
        return titles;
    }
};
