#pragma once

// What the price step's tests set up beside the brochure flow's fixture (peer, sample
// catalogue, open brochure section, recording alerts, empty documents folder): the price
// scenes, the catalogue to change in place, formats chosen in the order as the product
// list would choose them, and the screen shown in a tablet-sized window.

#include "../../flow/menu/FlowTestFixture.h"

#include "brochure/prices/pricesetter/BrochurePriceSetterViewController.h"
#include "model/catalogue/ApplicationInformation.h"

#include <QList>
#include <QPair>

#include <memory>
#include <optional>

class AppWindow;
class PriceSetterTableViewCell;

struct PriceSetterFixture : FlowTestFixture {
    std::unique_ptr<AppWindow> window;
    QPointer<BrochurePriceSetterViewController> screen;

    bool setUp(BrochureType type = BrochureType::beer);
    void tearDown();

    ApplicationInformation &catalogue();
    Product &brand(qint64 brandIdentifier);
    Product::ProductFormat &format(qint64 brandIdentifier, qint64 productIdentifier);
    Brochures::Type &brochureType(BrochureType type);
    // Adds a beer brand with one format (id brand × 100 + 1, "cana", price 2.2).
    Product &addBrand(qint64 identifier, const QString &name, qint64 position);

    // Chooses (brand, format) pairs in the shared order.
    bool choose(const QList<QPair<qint64, qint64>> &formats);

    // A new price screen in a window, loaded and shown (the previous one goes first).
    BrochurePriceSetterViewController *open();
    void close();

    // The cells of the price table, in the order shown.
    QList<PriceSetterTableViewCell *> rows() const;
    // (brand name, format name) of each row shown.
    QStringList shownRows() const;
    // Types `text` into a price field and leaves it, as a person would.
    void typePrice(QLineEdit *field, const QString &text);

    // The main (or column `column`) price the working file holds for a format.
    std::optional<double> storedPrice(qint64 brandIdentifier, qint64 productIdentifier, qint64 column = 1) const;
};
