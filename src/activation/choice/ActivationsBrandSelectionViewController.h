#pragma once

#include "model/catalogue/ActivationsInformation.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <optional>

class RotatedImageButton;

// The first screen of the activations section: one picture button per brand of the
// catalogue, where the catalogue places and turns it. A brand with a single activation
// type goes straight to its elements; any other to the choice of its types.
class ActivationsBrandSelectionViewController : public ViewController {
    Q_OBJECT
public:
    inline static const QString showActivationsIdentifier = QStringLiteral("showActivationsIdentifier");
    inline static const QString showSelectableElementsIdentifier = QStringLiteral("showSelectableElementsIdentifier");

    explicit ActivationsBrandSelectionViewController(QWidget *parent = nullptr);

    std::optional<ActivationsInformation::Definition> selectedBrandActivation;
    // The buttons of the latest appearance, in catalogue order.
    QList<QPointer<RotatedImageButton>> brandButtons;

    void selectBrand(RotatedImageButton *sender);

    // The screen does not turn on a tablet; the desktop window never does, so nothing in
    // the app asks.
    bool shouldAutorotate() const { return false; }

protected:
    void loadView() override;
    void viewWillAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    QPointer<QWidget> m_canvas;
};
