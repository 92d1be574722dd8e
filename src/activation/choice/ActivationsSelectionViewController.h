#pragma once

#include "model/catalogue/ActivationsInformation.h"
#include "model/orders/ActivationOrder.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class RotatedImageButton;
class RotatedTextLabel;
class VeilView;

// The choice of an activation type of one brand: a turned picture button per type with
// a badge of how many the user has made of how many the quota allows. The quota is asked
// of the server every time the screen is about to show; its numbers live only in this
// screen's copy of the brand (and what it hands on), never in the stored catalogue.
class ActivationsSelectionViewController : public ViewController {
    Q_OBJECT
public:
    using Activation = ActivationsInformation::Definition::ActivationInformation;
    inline static const QString showActivationSegueIdentifier = QStringLiteral("showActivationSegueIdentifier");
    inline static const QString quotaFailureTitle =
        QStringLiteral("No se puede obtener información del cupo disponible para cada activación.");

    explicit ActivationsSelectionViewController(QWidget *parent = nullptr);

    QPointer<QLabel> backgroundImageView;
    QPointer<VeilView> veilView;
    QPointer<QWidget> itemSeletionView;
    QPointer<QPushButton> nextButton;
    QList<QPointer<RotatedImageButton>> presentButtons;
    // The badges of the newest set, in the brand's activation order.
    QList<QPointer<QLabel>> quotaImageViews;
    QList<QPointer<RotatedTextLabel>> quotaLabels;

    std::optional<ActivationsInformation::Definition> selectedBrandActivation;
    std::optional<Activation> selectedActivation;

    void selectActivation(RotatedImageButton *sender);
    void goToNextScene();

    // The server's numbers over the catalogue's: every entry of the answer with an
    // activation's id overwrites its quota and count, so the last such entry wins;
    // an activation the answer does not name keeps its own, an unknown id changes nothing.
    static QList<Activation> mergedQuota(QList<Activation> activations, const ActivationsUserQuota &answer);

    // The screen does not turn on a tablet; the desktop window never does, so nothing in
    // the app asks.
    bool shouldAutorotate() const { return false; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    void layoutButtons();
    void drawQuota(qsizetype index, const Activation &activation);
    void requestQuota();
    void applyQuota(const ActivationsUserQuota &answer);
};
