#pragma once

#include "app/kit/SharedViews.h"
#include "app/kit/TableView.h"
#include "model/orders/SellingSheetOrder.h"
#include "platform/ui/ViewController.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// One module of the sheet: the reference, one or two bottles (boxes, brand and format),
// the module's price and the price of one bottle. Setting the module fills the row.
class SingleModuleTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit SingleModuleTableViewCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("SingleModuleCellIdentifier"); }

    QPointer<QLabel> moduleNumberLabel;
    QPointer<QLabel> firstBottleImageView;
    QPointer<QLabel> secondBottleImageView;
    QPointer<QLabel> firstBottleContentLabel;
    QPointer<QLabel> secondBottleContentLabel;
    QPointer<QWidget> secondBottleStack;
    QPointer<QLabel> modulePriceLabel;
    QPointer<QLabel> bottlePriceLabel;
    QPointer<UIButtonIndexPath> editButton;
    // The row's delete control (the table stays in editing mode).
    QPointer<UIButtonIndexPath> deleteButton;

    std::optional<SellingSheetOrder::Item> module() const { return m_module; }
    void setModule(const std::optional<SellingSheetOrder::Item> &module);

private:
    std::optional<SellingSheetOrder::Item> m_module;
};

// The editor's third page: the sheet's modules, always in editing mode (each row can be
// dragged to another place or deleted), a button for a new module, and the save that
// checks the sheet, writes its draft and closes the editor.
class ModulesManagementController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit ModulesManagementController(QWidget *parent = nullptr);

    static QString storyboardIdentifier() { return QStringLiteral("modulesController"); }
    static QString moduleSegue() { return QStringLiteral("modifySingleModuleSegue"); }
    static QString unwindIdentifier() { return QStringLiteral("unwindToModuleManagementIdentifier"); }
    static QString emptyCellIdentifier() { return QStringLiteral("EmptyCellIdentifier"); }

    QPointer<TableView> modulesListTableView;
    QPointer<QPushButton> newModuleButton;
    QPointer<QPushButton> saveButton;
    std::optional<SellingSheetOrder> order;
    std::optional<QList<SellingSheetOrder::Item>> modulesList;
    std::optional<qint64> modifyingModuleIdentifier;
    std::optional<qint64> identifierToUse;
    std::optional<SellingSheetOrder::Item> modifyingModule;

    // The clock that names a new draft (tests set it).
    std::function<QDateTime()> currentDate;

    qint64 nextModuleIdentifier() const;
    void newModuleAction();
    void editModuleAction(UIButtonIndexPath *sender);
    void comprobateAndSaveOrder();
    void unwindToModuleManagement(const StoryboardSegue &segue);
    // Deletes a row as its delete control does.
    void deleteModuleAt(int row);

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;
    bool canMoveRowAt(TableView *table, const IndexPath &indexPath) override;
    void moveRowAt(TableView *table, const IndexPath &from, const IndexPath &to) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    QList<SellingSheetOrder::Item> &modules();
};
