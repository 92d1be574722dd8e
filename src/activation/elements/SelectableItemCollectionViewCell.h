#pragma once

#include "app/kit/CollectionView.h"
#include "model/catalogue/ActivationsInformation.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The card of one element of an activation: its picture, its name and a check mark.
// The screen that shows it hands over the element and how to read it (getters), then
// asks it to fill itself.
class SelectableItemCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    using Item = ActivationsInformation::Definition::ActivationInformation::Item;
    // The element record's type name followed by the cell's name, as the screens dequeue it.
    static QString reuseIdentifier() { return QStringLiteral("ItemSelectableItemCollectionViewCellIdentifier"); }

    explicit SelectableItemCollectionViewCell(QWidget *parent = nullptr);

    QPointer<QLabel> itemImageView;
    QPointer<QLabel> itemLabel;
    QPointer<QPushButton> selectCellButton;
    QPointer<QLabel> checkOnImage;
    QPointer<QLabel> checkOffImage;

    std::optional<Item> item;
    std::function<qint64(const Item &)> identifierGetter;
    std::function<HashedResource(const Item &)> itemImageGetter;
    std::function<QString(const Item &)> itemTextGetter;
    std::function<QColor()> textColorGetter;
    std::function<void(qint64)> delegate;

    void configureCell();
    // The check mark's action: tells the delegate, when there is one, which element it is.
    void selectCell();

    // Both check marks hidden (a mandatory element) or both shown.
    void setCheckMarksHidden(bool hidden);

protected:
    void prepareForReuse() override;
    void selectedChanged() override;

private:
    void updateLook();

    QColor m_defaultTextColor;
};
