#pragma once

#include "app/shared/SectionMenuViewController.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "core/base/ApplicationKinds.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class BrochureIntermediateData;
class QLabel;
class QPushButton;
struct Notification;

// The frame of a brochure order: the section buttons the brochure kind offers, one
// embedded section screen at a time, the blocking veil the sections ask for, and the
// order in progress kept in the working file whenever a section is left.
class BrochureMenuViewController : public SectionMenuViewController {
    Q_OBJECT
public:
    explicit BrochureMenuViewController(QWidget *parent = nullptr);
    ~BrochureMenuViewController() override;

    // The roles of the menu buttons, by their position in ascending tag order.
    enum ButtonPosition {
        resetPosition = 0,
        configurationPosition,
        productListPosition,
        priceSetterPosition,
        digitalStylePosition,
        ownStylePosition,
        drinkListPosition,
        orderSheetPosition,
        sendPosition,
        promotionPosition,
        orderPennantPosition,
        pennantBrandPosition,
        buttonCount
    };

    QPointer<QWidget> beveragesStack;
    QPointer<QWidget> promotionStack;
    QPointer<QWidget> styleDigitalStack;
    QPointer<QWidget> orderSheetStack;
    QPointer<QWidget> orderPennantStack;
    QPointer<QWidget> pennantBrandStack;
    QPointer<QWidget> veilView;
    QPointer<QLabel> styleDefaultLabel;
    std::shared_ptr<BrochureIntermediateData> actualOrder;
    bool alreadyDismissedPreferredBrandsBanner = false;

    virtual void handleMenuButton(QPushButton *sender);
    virtual void showSection(BrochureSection section);
    virtual void setVeilVisible(const Notification &notification);

    // The medium caption of the own-style button for a brochure kind.
    static QString ownStyleCaption(BrochureType type);

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void resizeEvent(QResizeEvent *event) override;
    void menuButtonPressed(QPushButton *sender) override { handleMenuButton(sender); }
    // Saves the screen being replaced, unless a reset is under way.
    void sectionWillBeReplaced(ViewController *leaving) override;

private:
    void buildView();
    void resumeTemporalBrochure();
    void applyBrochureKind();
    void askReset(QPushButton *sender, QPushButton *previous);
    void confirmReset(QPushButton *previous);
    void saveActiveSection();
    void removeObservers();
    void prepareProductListSoon();

    std::optional<BrochureSection> m_activeSection;
    QList<quint64> m_observers;
    // What the brands step worked out ahead of its opening, kept while the menu is open.
    std::shared_ptr<void> m_productListPreparation;
};
