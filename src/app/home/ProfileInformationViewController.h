#pragma once

#include "core/base/UserProfile.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <optional>

class QLabel;
class QToolButton;

// The user's profile as the server holds it: name, category, zone, contact, the
// brochure and textile budgets with their order counts, delegation and delivery
// address. It asks the server at every appearance and can open the profile's edit page.
// Shown modally; it closes itself.
class ProfileInformationViewController : public ViewController {
    Q_OBJECT
public:
    explicit ProfileInformationViewController(QWidget *parent = nullptr);

    QPointer<QLabel> nameLabel;
    QPointer<QLabel> userCategoryNameLabel;
    QPointer<QLabel> profileNameLabel;
    QPointer<QLabel> zoneLabel;
    QPointer<QLabel> emailLabel;
    QPointer<QLabel> phoneLabel;
    QPointer<QLabel> brochuresInitialBudgetLabel;
    QPointer<QLabel> brochuresAvailableBudgetLabel;
    QPointer<QLabel> brochureOrdersDoneLabel;
    QPointer<QLabel> textileInitialBudgetLabel;
    QPointer<QLabel> textileAvailableBudgetLabel;
    QPointer<QLabel> textileOrdersDoneLabel;
    QList<QPointer<QWidget>> textileViewsToDisable;
    QPointer<QLabel> delegationLabel;
    QPointer<QLabel> sendFirstAddressLabel;
    QPointer<QLabel> sendSecondAddressLabel;
    QPointer<QLabel> postalCodeLabel;
    QPointer<QLabel> municipalityLabel;
    QPointer<QWidget> veilView;
    std::optional<QUrl> profileEditUrl;

    QPointer<QToolButton> editButton;
    QPointer<QToolButton> closeButton;

    void fillProfileLabels(const UserProfile &profile);
    void editProfileInformationAction();
    void closeSceneAction();

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildView();
    void showVeil(bool show);
};
