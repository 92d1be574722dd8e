#pragma once

#include "app/kit/TableView.h"
#include "textile/editing/TextileIntermediateData.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

// One row of the textile cart: the garment's picture, a bold line with its format,
// gender and colour, and one line per size with its units.
class TextileCartItemTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TextileCartItemTableViewCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("CellItemIdentifier"); }

    std::function<QLabel *(const QString &text, bool bold)> labelGenerator;
    std::function<QWidget *()> circleGenerator;
    std::function<QWidget *(const QList<QWidget *> &views)> stackViewGenerator;
    std::optional<TextileIntermediateData::CartItem> shoppingCartItem;
    QPointer<QLabel> textileItemImageView;
    QPointer<QWidget> descriptionStackView;

    void configureCell();
    void prepareForReuse() override;

    // The lines shown, top to bottom (the texts of the description's labels).
    QStringList descriptionLines() const;

private:
    QVBoxLayout *m_description = nullptr;
};
