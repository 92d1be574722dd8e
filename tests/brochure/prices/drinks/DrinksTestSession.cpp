/*
 * Puts the shared state of the drinks tests in place and clears the alert recorder away again. The
 * caller takes the catalogue by value, changes it and hands it to start(), which fills the session
 * before it makes the fresh order, as that order is set to take its catalogue from the session.
 * stop() undoes just the alert presenter.
 */
#include "DrinksTestSession.h"

#include "brochure/editing/EditingFixture.h"
#include "session/AppSingleton.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

ApplicationInformation DrinksTestSession::catalogue()
{
    return EditingFixture::sampleCatalogue();
}

void DrinksTestSession::start(ApplicationInformation catalogue, BrochureType type)
{
    EditingFixture::clearDocuments();
    // A new session object drops what an earlier test left; the next two lines fill this one, so
    // they come after.
    AppSingleton::installShared(std::make_unique<AppSingleton>());
    AppSingleton::shared().applicationInformation = std::move(catalogue);
    AppSingleton::shared().actualSection = SectionIdentifier::Brochure(type);
    BrochureIntermediateData::setSharedCatalogueSource(BrochureCatalogueSource::session());
    BrochureIntermediateData::replaceSharedWithFresh();
    alerts = std::make_shared<RecordingAlertPresenter>();
    AlertPresenter::installShared(alerts);
}

void DrinksTestSession::stop()
{
    AlertPresenter::installShared(nullptr);
    alerts.reset();
}

Brochures::Drink &DrinksTestSession::category(ApplicationInformation &catalogue, qint64 identifier)
{
    for (auto &drink : catalogue.brochures->drinks) {
        if (drink.id == identifier)
            return drink;
    }
    // qFatal() ends the process, so no return follows the loop.
    qFatal("no drink category %lld", identifier);
}

Brochures::Drink::Product DrinksTestSession::product(qint64 identifier, const char *name, qint64 position)
{
    Brochures::Drink::Product product;
    product.id = identifier;
    product.name = QString::fromUtf8(name);
    product.position = position;
    return product;
}

void DrinksTestSession::focus(QWidget *field)
{
    field->window()->activateWindow();
    QApplication::setActiveWindow(field->window());
    (void)QTest::qWaitForWindowActive(field->window());
    field->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}
