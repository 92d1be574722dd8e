/*
 * Builds the surroundings the price screen's tests run in, drives the screen, and reads back what
 * it saved. Set-up layers the price endpoints and scenes on top of the flow fixture, after which a
 * test changes the shared catalogue, chooses formats in the shared order and opens the screen.
 * Typed prices go through real key and focus events, and stored ones are read from the auto-save
 * file rather than from memory. The catalogue, the order and the network manager are shared
 * objects, so changes to them must come before the screen that reads them is opened.
 */
#include "PriceSetterFixture.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/TemporalBrochureFiles.h"
#include "brochure/prices/pricesetter/PriceSetterCells.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"
#include "core/base/JSONCoders.h"
#include "session/NetworkManager.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"

#include "app/kit/RoundedUITextField.h"
#include "brochure/prices/BrochurePricesScenes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

bool PriceSetterFixture::setUp(BrochureType type)
{
    // The base set-up comes first because the endpoints copied below are read from the shared
    // network manager.
    if (!FlowTestFixture::setUp(type))
        return false;
    // The price guidance's two endpoints beside the flow's.
    NetworkManager::Endpoints endpoints = NetworkManager::shared().endpoints();
    // Each key doubles as its own path, so "searchMapsURL" is reached at "/searchMapsURL".
    for (const char *key : {"priceRecommendationURL", "searchMapsURL"})
        endpoints.paths.insert(QString::fromLatin1(key), QStringLiteral("/") + QString::fromLatin1(key));
    // Only a local copy of the endpoints was changed, so a new manager has to be installed for the
    // added paths to count.
    NetworkManager::installShared(std::make_unique<NetworkManager>(endpoints));
    registerBrochurePriceSetterScenes();
    return true;
}

void PriceSetterFixture::tearDown()
{
    // The window goes while everything the base fixture set up is still in place.
    close();
    FlowTestFixture::tearDown();
}

ApplicationInformation &PriceSetterFixture::catalogue()
{
    return *AppSingleton::shared().applicationInformation;
}

Product &PriceSetterFixture::brand(qint64 brandIdentifier)
{
    // The result refers into the catalogue's own list, so edits reach the screen's data, but a
    // later append to that list can invalidate the reference.
    for (Product &candidate : catalogue().products) {
        if (candidate.id == brandIdentifier)
            return candidate;
    }
    qFatal("no brand %lld in the sample catalogue", brandIdentifier);
}

Product::ProductFormat &PriceSetterFixture::format(qint64 brandIdentifier, qint64 productIdentifier)
{
    for (Product::ProductFormat &candidate : brand(brandIdentifier).productList) {
        if (candidate.id == productIdentifier)
            return candidate;
    }
    qFatal("no format %lld of brand %lld", productIdentifier, brandIdentifier);
}

Brochures::Type &PriceSetterFixture::brochureType(BrochureType type)
{
    for (Brochures::Type &candidate : catalogue().brochures->types) {
        if (candidate.id == type)
            return candidate;
    }
    qFatal("no such brochure type");
}

Product &PriceSetterFixture::addBrand(qint64 identifier, const QString &name, qint64 position)
{
    // Brand 1 serves as the template and must have at least one format. It is copied by value, so
    // the original stays as it was.
    Product added = brand(1);
    added.id = identifier;
    added.name = name;
    added.position = position;
    Product::ProductFormat cana = added.productList.first();
    // Identifier 7 gives format 701, and a negative one such as -7 gives -700 + 1 = -699.
    cana.id = identifier * 100 + 1;
    added.productList = {cana};
    catalogue().products.append(added);
    return catalogue().products.last();
}

bool PriceSetterFixture::choose(const QList<QPair<qint64, qint64>> &formats)
{
    auto order = BrochureIntermediateData::shared();
    for (const auto &[brandIdentifier, productIdentifier] : formats) {
        // The pair holds the brand first, while the call takes the format first. A refusal ends
        // the loop, leaving the earlier pairs chosen.
        if (!order->selectProduct(true, productIdentifier, brandIdentifier))
            return false;
    }
    return true;
}

BrochurePriceSetterViewController *PriceSetterFixture::open()
{
    close();
    auto *made = Storyboard(BrochureScenes::storyboardName)
                     .instantiate<BrochurePriceSetterViewController>(QStringLiteral("BrochurePriceSetterViewController"));
    screen = made;
    window = showInWindow(made);
    // Widgets laid into a shown screen appear on the next turn of the event loop.
    QCoreApplication::processEvents();
    return made;
}

void PriceSetterFixture::close()
{
    window.reset();
    // Objects waiting on deleteLater are destroyed now instead of lingering into the next screen
    // or test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<PriceSetterTableViewCell *> PriceSetterFixture::rows() const
{
    QList<PriceSetterTableViewCell *> cells;
    if (!screen)
        return cells;
    // Cells of other kinds are skipped, so an index into the result counts price rows only.
    for (TableViewCell *cell : screen->priceTable->visibleCells()) {
        if (auto *row = qobject_cast<PriceSetterTableViewCell *>(cell))
            cells.append(row);
    }
    return cells;
}

QStringList PriceSetterFixture::shownRows() const
{
    QStringList shown;
    for (PriceSetterTableViewCell *row : rows())
        shown.append(row->productBrandNameLabel->text() + QLatin1Char('/') + row->productTypeLabel->text());
    return shown;
}

void PriceSetterFixture::typePrice(QLineEdit *field, const QString &text)
{
    // Focus changes are only delivered within the active window, and the field's editing signals
    // depend on them.
    QApplication::setActiveWindow(window.get());
    field->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    field->selectAll();
    // With everything selected, one Backspace empties the field, so an empty text leaves it blank.
    QTest::keyClick(field, Qt::Key_Backspace);
    if (!text.isEmpty())
        QTest::keyClicks(field, text);
    // Leaving the field: the focus goes to the window itself.
    window->setFocus(Qt::MouseFocusReason);
    // Covers the case where the window did not take the focus, so that editing ends either way.
    if (QApplication::focusWidget() == field)
        field->clearFocus();
    QCoreApplication::processEvents();
}

std::optional<double> PriceSetterFixture::storedPrice(qint64 brandIdentifier, qint64 productIdentifier,
                                                      qint64 column) const
{
    // What the screen handed to the writer, once it is on the disk.
    TemporalBrochureFiles::waitForWrites();
    const auto bytes = readDocumentFile(BrochureIntermediateData::autoSaveFileName());
    // Nullopt stands for a missing file, one that does not decode, or a brand, format or column
    // that is not in it.
    if (!bytes)
        return std::nullopt;
    auto order = decodeJSON<SaveBrochuresOrder>(*bytes);
    if (!order.ok())
        return std::nullopt;
    for (const auto &brandEntry : order.value().menu.beerBrands) {
        if (brandEntry.brand != brandIdentifier)
            continue;
        for (const auto &beer : brandEntry.beers) {
            if (beer.id != productIdentifier)
                continue;
            for (const auto &price : beer.prices) {
                if (price.id == column)
                    return price.price;
            }
        }
    }
    return std::nullopt;
}
