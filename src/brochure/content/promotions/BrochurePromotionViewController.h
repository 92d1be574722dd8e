#pragma once

// The "Promociones" section of a brochure menu: the poster promotions placed on the menu
// being edited, each with its brand, name and attribute values, and the ways to add one,
// change one (both through the poster promotion picker in its menu mode) or remove one.
// The list lives in the order being edited; the screen reads it afresh at each showing.

#include "app/launch/FormKeyboardViewController.h"
#include "app/kit/TableView.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/menu/SerializeAutoSave.h"
#include "model/catalogue/Brochures.h"
#include "model/orders/MenuPromotion.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

// One promotion of the menu: its number, brand, name and attribute lines, and the buttons
// that change or remove it (their tag carries the row).
class listPromotionCell : public TableViewCell {
    Q_OBJECT
public:
    explicit listPromotionCell(QWidget *parent = nullptr);

    QPointer<QLabel> numberLabel;
    QPointer<QLabel> brandLabel;
    QPointer<QLabel> nameLabel;
    QPointer<QLabel> dataLabel;
    QPointer<QPushButton> editButton;
    QPointer<QPushButton> deleteButton;
};

class BrochurePromotionViewController : public FormKeyboardViewController,
                                        public TableViewDataSource,
                                        public TableViewDelegate,
                                        public SerializeAutoSave {
    Q_OBJECT
public:
    static inline const QString pickerSegue = QStringLiteral("showMenuPromotionSegue");
    static inline const QString emptyCellIdentifier = QStringLiteral("DraftEmptyCellIdentifier");
    static inline const QString promotionCellIdentifier = QStringLiteral("DraftNormalCellIdentifier");

    explicit BrochurePromotionViewController(QWidget *parent = nullptr);
    ~BrochurePromotionViewController() override;

    // --- Outlets ------------------------------------------------------------------------
    QPointer<TableView> listPromotionsTable;
    QPointer<QPushButton> addPromotionButton;

    // --- State --------------------------------------------------------------------------
    std::shared_ptr<BrochureIntermediateData> actualOrder;
    std::optional<Brochures> brochure;
    std::optional<MenuPromotion> menuPromotion;
    QList<qint64> promotionSelectIds;

    // --- Actions ------------------------------------------------------------------------
    void createButton();
    void editButton(int row);
    void deleteButton(int row);
    void reloadAllTables();

    // The attribute lines of a menu promotion: for each of its values the catalogue name of
    // the attribute, ": " and the value, one a line.
    static QString attributeLines(const MenuPromotion &promotion);

    // The promotions live in the shared order and are written there at once: nothing of
    // this screen is left to store. An order opened since the screen was loaded keeps its
    // own promotions.
    void saveSelectionsToOrder() override;

    // Table.
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    void buildView();
    // The order the screen works on: the one being edited now.
    std::shared_ptr<BrochureIntermediateData> currentOrder();
    bool m_observing = false;
};
