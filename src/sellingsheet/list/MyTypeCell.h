#pragma once

#include "app/kit/SharedViews.h"
#include "app/kit/TableView.h"

#include <QPointer>

class QLabel;

// One row of the selling-sheet list. The draft row ("protCells") has every button; the
// sent row ("sentTypeCell") has no edit or send button, and its remove button cancels
// the sheet on the server. Each button carries the row's index path, set when the row
// is filled; the cell itself has no behaviour.
class MyTypeCell : public TableViewCell {
    Q_OBJECT
public:
    enum class Kind { draft, sent };

    explicit MyTypeCell(Kind kind, QWidget *parent = nullptr);

    static QString draftReuseIdentifier() { return QStringLiteral("protCells"); }
    static QString sentReuseIdentifier() { return QStringLiteral("sentTypeCell"); }

    QPointer<UIButtonIndexPath> removeButton;
    QPointer<UIButtonIndexPath> copyButton;
    QPointer<UIButtonIndexPath> viewButton;
    QPointer<UIButtonIndexPath> editButton; // drafts only
    QPointer<UIButtonIndexPath> sendButton; // drafts only
    QPointer<QLabel> orderDate;
    QPointer<QLabel> orderDescription;
};

// The one row of a section without sheets ("withoutElementsCell").
class WithoutElementsCell : public TableViewCell {
    Q_OBJECT
public:
    explicit WithoutElementsCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("withoutElementsCell"); }
};
