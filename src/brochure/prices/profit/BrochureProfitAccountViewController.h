#pragma once

#include "app/launch/FormKeyboardViewController.h"
#include "app/kit/TableView.h"
#include "brochure/prices/profit/ProfitAccountRow.h"
#include "model/catalogue/Product.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

class BrochureIntermediateData;
class QLabel;
class QLineEdit;
class QPushButton;
class RoundedUITextField;

// One priced format with its PVP, net price, margin and margin percentage, each typed over.
class ProfitAccountCell : public TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("profitAccountCellIdentifier"); }
    explicit ProfitAccountCell(QWidget *parent = nullptr);

    QPointer<QLabel> brandNameLabel;
    QPointer<QLabel> productNameLabel;
    QPointer<RoundedUITextField> pvpTextField;
    QPointer<RoundedUITextField> netPriceTextField;
    QPointer<RoundedUITextField> marginTextField;
    QPointer<RoundedUITextField> manginPerCentLabel;
};

// Every format with a sale price beside its net price and what is earned on it. Typed
// net prices go into the order at once and, on every segue out of the screen, into the
// documents file from which every later order starts.
class BrochureProfitAccountViewController : public FormKeyboardViewController,
                                            public TableViewDataSource,
                                            public TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("WithoutElementsProfitCellIdentifier");
    // The close button's way out, back to the screen that opened the account.
    static inline const QString closeSegueIdentifier = QStringLiteral("closeProfitAccountSegueIdentifier");

    explicit BrochureProfitAccountViewController(QWidget *parent = nullptr);

    QPointer<TableView> profitAccountTable;
    QPointer<QPushButton> sortByBrandNameButton;
    QPointer<QPushButton> sortByProducFormatButton;
    QPointer<QPushButton> sortByPriceButton;
    QPointer<QPushButton> sortByNetPriceButton;
    QPointer<QPushButton> sortByMarginButton;
    QPointer<QPushButton> sortByMarginPercentButton;
    QPointer<QPushButton> closeButton;
    std::shared_ptr<BrochureIntermediateData> actualOrder;
    std::optional<QList<Product>> brandsList;
    int sortByBrandStatus = 0;
    int sortByProductFormatStatus = 0;
    int sortByPvpStatus = 0;
    int sortByNetPriceStatus = 0;
    int sortByMarginStatus = 0;
    int sortByMarginPercentStatus = 0;
    std::optional<QList<ProfitAccountRow>> productsPerBrand;
    std::optional<QList<ProfitAccountEntry>> productsPerBrandsFiltered;

    void textFieldDidBeginEditing(QLineEdit *field) override;
    void textFieldDidEndEditing(QLineEdit *field) override;
    bool textFieldShouldReturn(QLineEdit *field);

    void orderByBrandName();
    void sortByFormatName();
    void orderByPVP();
    void orderByNetprice();
    void sortedByMargin();
    void sortedByMarginPercent();

    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    void setSortImage(QPushButton *button, const QString &name);
    bool isFigureField(const QLineEdit *field) const;
    // The row and column a figure field stands for, from its tag; none for a tag that
    // names no row (a cell configured for another number of rows).
    std::optional<std::pair<int, int>> rowAndColumnOf(const QLineEdit *field) const;
    // Writes a row's figures into its cell.
    void showFigures(int row);
    void reloadRowsOfTable();
};
