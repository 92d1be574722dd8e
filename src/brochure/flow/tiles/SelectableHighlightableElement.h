#pragma once

#include "brochure/editing/BrochureIntermediateData.h"
#include "model/catalogue/HashedResource.h"

#include <QSet>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QPushButton;

// The tile of one serving format of a beer brand: a toggle whose selection the delegate
// decides and records, and a mark (green label, hop badge) for the user's priority
// products. The label's colour shows priority, the frame shows selection.
class SelectableHighlightableElement : public QWidget {
    Q_OBJECT
public:
    struct Identifiers {
        qint64 productIdentifier = 0;
        qint64 brandIdentifier = 0;
        bool operator==(const Identifiers &) const = default;
    };
    // The picture's height when its multiplier is 1.
    static constexpr int baseImageHeight = 120;

    explicit SelectableHighlightableElement(QWidget *parent = nullptr);

    QLabel *elementLabel = nullptr;
    QLabel *elementPicosImage = nullptr;
    QFrame *selectedFrameView = nullptr;
    QLabel *imageView = nullptr;
    QPushButton *selectButton = nullptr;
    std::optional<Identifiers> identifiers;
    // Not owned: the owner of the tile (the product list or the order) outlives it.
    SelectHighlightCheckerDelegate *delegate = nullptr;
    bool isSelected = false;
    std::optional<QSet<qint64>> userPriorityProducts;

    void updatePriorityMark(qint64 productIdentifier);
    void loadImage(const std::optional<HashedResource> &resource);
    // The picture's height in proportion to the tallest of its row.
    void setImageHeightMultiplier(double multiplier);
    double imageHeightMultiplier() const { return m_imageHeightMultiplier; }
    void refreshSelection();
    void toggleSelection();

private:
    void showSelected(bool selected);

    double m_imageHeightMultiplier = 1.0;
};
