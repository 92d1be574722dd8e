#pragma once

// The drinks on the menu, by category: a header per category, then for each product
// name one product row followed by one row per format it is offered in. The table is
// its own data source and keeps no model: every count and row is computed afresh from
// the order being edited, so it always shows the current drinks.

#include "app/kit/TableView.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/prices/drinks/BeveragesTableViewCell.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class ViewController;

class BeveragesTableView : public TableView, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit BeveragesTableView(QWidget *parent = nullptr);

    // The table's own answers stay reachable beside the data-source calls of one name.
    using TableView::cellForRowAt;
    using TableView::numberOfRowsInSection;
    using TableView::numberOfSections;

    // The editor screen, handed to every header and row.
    QPointer<ViewController> parentScreen;
    std::function<void(qint64 categoryIdentifier, const QString &description)> categoryDescriptionModified;
    std::function<void(qint64 categoryIdentifier)> categoryDeleteButtonDelegateMethod;
    std::function<void(qint64 productIdentifier, const QString &description)> productDescriptionButtonDelegateMethod;
    std::function<void(qint64 productIdentifier, const std::optional<QString> &formatName)>
        productDeleteButtonDelegateMethod;
    std::function<void(qint64 productIdentifier, const std::optional<QString> &formatName)>
        formatDeleteButtonDelegateMethod;
    std::function<void(qint64 productIdentifier, const QString &formatName, bool firstPrice, double value)>
        productModifyPriceDelegateMethod;
    // One name: one price column; two or more: two.
    QStringList pricesNames{QStringLiteral("Estándar")};
    std::optional<Validations> validations;

    static QString cellHeaderIdentifier() { return BeveragesTableViewCellHeader::reuseIdentifier(); }
    static QString cellIdentifier() { return BeveragesTableViewCell::reuseIdentifier(); }
    static constexpr int cellOffset = 100;

    // Takes the catalogue's limits and registers the header and row.
    void setUpTable();

    int numberOfSections(TableView *table) override;
    int numberOfRowsInSection(TableView *table, int section) override;
    TableViewCell *cellForRowAt(TableView *table, const IndexPath &indexPath) override;
    TableViewCell *viewForHeaderInSection(TableView *table, int section) override;
    std::optional<int> heightForHeaderInSection(TableView *table, int section) override;

    BeveragesTableViewCell *productCell(int section, int entryIndex);
    BeveragesTableViewCell *formatCell(int entryIndex, int section);

    // Row `row` of a section with these product entries as (name group, offset): offset
    // -1 is the group's product row, 0 and up its format rows. Nothing past the end.
    static std::optional<std::pair<int, int>>
    rowPosition(const QList<BrochureIntermediateData::BeverageRef> &entries, int row);
    std::optional<std::pair<int, int>> rowPosition(int section, int row);

private:
    QList<BrochureIntermediateData::BeverageRef> sectionEntries(int section);
    // The product entries of every section, in order.
    QList<int> entryCountsBySection();
};
