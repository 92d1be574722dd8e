#pragma once

#include "model/catalogue/HashedResource.h"

#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QPushButton;

// A card of one catalogue element of the configuration form (a print format, a
// blackboard format type, a blackboard format): a picture, two lines of text and a
// frame shown while the element is the order's choice. `isSelected` only mirrors the
// order; a tap asks the order (through the delegate) and repaints from its answer.
class SelectableFormatTile : public QWidget {
    Q_OBJECT
public:
    explicit SelectableFormatTile(QWidget *parent = nullptr);

    QLabel *elementFirstLabel = nullptr;
    QLabel *elementSecondLabel = nullptr;
    QFrame *selectedFrameView = nullptr;
    QLabel *imageView = nullptr;
    QPushButton *selectButton = nullptr;
    std::optional<HashedResource> imageSelected;
    std::optional<HashedResource> imageUnselected;
    std::optional<qint64> identifier;
    bool isSelected = false;

    // Frame, picture and label colours from isSelected.
    void updateAppearance();

protected:
    // The tap on the card.
    virtual void selectElementAction() = 0;
};
