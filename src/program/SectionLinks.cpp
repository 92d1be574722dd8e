#include "program/SectionLinks.h"

#include "app/launch/AppDelegate.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/EditableServerOrder.h"
#include "brochure/editing/NetPricesFile.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "brochure/editing/UserCreatedBrands.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "brochure/handover/BrochureEditingLink.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "promotion/form/PromotionViewController.h"
#include "storage/OrderAccounts.h"
#include "textile/editing/TextileIntermediateData.h"

void installSectionLinks()
{
    // A saved textile order opened from the orders list becomes the order in progress: a
    // fresh editing state holding it, so nothing of the order left behind mixes in. (The
    // orders section cannot reach the textile editing state itself, nor textile the
    // orders screen: neither section links the other.)
    AllOrdersManagementViewController::setTextileOrderLoader(
        [](const SaveTextileOrder &order, const std::optional<OpenedPlacing> &placing) {
            const auto opened = TextileIntermediateData::replaceSharedWithFresh();
            opened->loadOrder(order);
            if (placing)
                opened->placingKey = placing->key;
        });
    // A saved brochure order, a cloud draft the server sends back or a sent order copied
    // into a draft: the orders section reaches the brochure editing state and the brochure
    // menu through this link, as it links no brochure library.
    BrochureOrderLink brochure;
    brochure.startFreshOrder = [] { BrochureIntermediateData::replaceSharedWithFresh(); };
    brochure.openStoredOrder = [](const SaveBrochuresOrder &order, const QList<qint64> &keptBrands,
                                  const OpenedPlacing &placing) {
        removeUserCreatedBrandsFromSession(keptBrands);
        const auto opened = BrochureIntermediateData::replaceSharedWithFresh();
        opened->loadOrder(order);
        opened->placingKey = placing.key;
    };
    brochure.openServerOrder = [](const RetrieveBrochureOrderListResponse &answer, qint64 identifier,
                                  const QList<qint64> &keptBrands) {
        removeUserCreatedBrandsFromSession(keptBrands);
        BrochureIntermediateData::shared()->loadOrder(makeEditableOrderFromServerOrder(answer, identifier));
    };
    brochure.editableCopy = [](const RetrieveBrochureOrderListResponse &answer, qint64 identifier) {
        return makeEditableOrderFromServerOrder(answer, identifier);
    };
    brochure.menuStoryboard = BrochureScenes::storyboardName;
    brochure.menuScene = BrochureScenes::menuIdentifier;
    AllOrdersManagementViewController::setBrochureOrderLink(std::move(brochure));
    // The poster promotion form in menu mode puts its promotion on the menu of the
    // brochure order in progress (the list kept alive with the order it belongs to).
    PromotionViewController::setMenuPromotionsSource([]() -> std::shared_ptr<QList<MenuPromotion>> {
        std::shared_ptr<BrochureIntermediateData> order = BrochureIntermediateData::shared();
        if (!order)
            return nullptr;
        return {order, &order->promotions};
    });
    // The uploads of brochure drafts reach the brochure order being composed.
    installBrochureEditingLink();
    // The brochure's documents files are replaced whole as the session's are; the launch
    // sweeps what a killed write of them left, and the app cannot name them itself.
    AppDelegate::setSectionDocumentFiles({BrochureIntermediateData::autoSaveFileName(),
                                          TemporalBrochureFiles::logoFileName(), NetPricesFile::fileName()});
    // The order being composed is its account's: its working files go aside with that
    // account's orders, and what another account finds in memory is a fresh order.
    OrderAccounts::setOrderInProgress(
        {{BrochureIntermediateData::autoSaveFileName(), TemporalBrochureFiles::logoFileName(),
          TemporalBrochureFiles::previousLogoFileName()},
         [] { TemporalBrochureFiles::waitForWrites(); },
         [] {
             BrochureIntermediateData::replaceSharedWithFresh();
             TextileIntermediateData::replaceSharedWithFresh();
         }});
}
