/*
 * Builds the surroundings a promotion form needs and tears them down again, and offers the moves a
 * test makes on an open form. setUp() starts the back-office peer, then puts its own session,
 * brochure and image loader in place of the program's shared ones, and finally shows a window with
 * an empty root screen. open() presents a form over that root, so it needs a setUp() that
 * succeeded. The remaining helpers act on the form's table cells and fields as they stand on
 * screen. tearDown() closes the window and takes the shared objects out again.
 */
#include "PromotionFormFixture.h"

#include "app/shared/RemoteImages.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"
#include "program/SectionLinks.h"
#include "promotion/form/PromotionFormCells.h"
#include "promotion/form/PromotionViewController.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
// The same two keys that sendPath() and customersPath() look up; a key renamed here has to be
// renamed there too.
const char *const endpointKeys[] = {"promotionOrderSendURL", "getCustomerDataFromOrvoCodeURL"};

// The key doubles as the file name, so "promo_11_es" gives .../images/promo_11_es.png. The loader
// put in by setUp() notes the key and fetches nothing.
HashedResource picture(const QString &key)
{
    return HashedResource{key, QUrl(QStringLiteral("http://127.0.0.1:1/images/") + key + QStringLiteral(".png")), 0};
}

Attribute attribute(qint64 id, const QString &name, qint64 typeId, qint64 maxLength = 0,
                    QList<Attribute::SortableElement> values = {})
{
    Attribute made;
    made.id = id;
    made.name = name;
    made.typeId = typeId;
    made.maxLength = maxLength;
    made.values = std::move(values);
    return made;
}
}

bool PromotionFormFixture::setUp()
{
    // A peer that does not start ends the set-up here, with no window and no root made.
    if (!startPeer(endpointKeys, true))
        return false;
    // The back office's sample answer to a promotion order.
    peer->script(sendPath(), ScriptedAnswer::json(200, R"({"url": ")" + peer->baseAddress().toUtf8()
                                                           + R"(/web/preview/3001.pdf", "order_id": 3001})"));

    // A new session for each set-up, so nothing a former test stored carries over. It has to be
    // installed before shared() is called, since the reference taken below must be to this one.
    AppSingleton::installShared(std::make_unique<AppSingleton>());
    AppSingleton &session = AppSingleton::shared();
    LoginResult login;
    login.customerCodeRequired = true;
    session.loginResult = login;
    ApplicationInformation catalogue;
    catalogue.validations.promotionHourDayInit = QStringLiteral("6:00");
    session.applicationInformation = catalogue;
    session.actualApplicationType = ApplicationType::carteleria;
    session.actualSection = SectionIdentifier::Promotion(PromotionType::promotion);
    session.appendPromotionToMenu = false;
    BrochureIntermediateData::installShared(std::make_shared<BrochureIntermediateData>(BrochureCatalogueSource{}));
    // Menu mode reaches that brochure through the program's link.
    installSectionLinks();

    recordAlerts();
    loadedImages = std::make_shared<QStringList>();
    // The loader holds its own share of the list, so the list stays alive as long as the loader
    // does. It leaves the label without a picture.
    RemoteImages::setLoader([images = loadedImages](QLabel *, const HashedResource &resource) {
        images->append(resource.cacheKey);
    });
    decideConnection();

    window = std::make_unique<AppWindow>();
    root = new ViewController;
    window->setRootViewController(root);
    window->show();
    return true;
}

void PromotionFormFixture::tearDown()
{
    // The window goes first, while the loader, the session and the brochure its screens may use
    // are still there.
    window.reset();
    RemoteImages::setLoader({});
    releaseSession();
    BrochureIntermediateData::installShared(nullptr);
}

PromotionListEntry PromotionFormFixture::promotion(bool withLogo)
{
    PromotionListEntry entry;
    entry.identifier = 11;
    entry.classificationIdentifier = 1;
    entry.image = picture(QStringLiteral("promo_11_es"));
    entry.brandId = 1;
    entry.brandName = QStringLiteral("Velmo Especial");
    entry.promotionName = QStringLiteral("Partido + caña");
    entry.languajes = {Posters::Promotion::Language{1, QStringLiteral("Castellano"), true, picture(QStringLiteral("promo_11_es"))},
                       Posters::Promotion::Language{2, QStringLiteral("Català"), false, picture(QStringLiteral("promo_11_ca"))}};
    entry.formatos = {Posters::Promotion::Support{1, 1, QStringLiteral("Cartel A3"), 1},
                      Posters::Promotion::Support{2, 2, QStringLiteral("Lona"), 2}};
    entry.attributes = {attribute(priceId, QStringLiteral("Precio de la promoción"), 3, 5),
                        attribute(hourId, QStringLiteral("Horario"), 1, 30)};
    // The logo stands between the hour and the weekday: with it the order is price, hour, logo,
    // day, picture. Taken out, the day moves from 3 to 2 and the picture from 4 to 3, which is
    // what dayRow and pictureRow count on.
    if (withLogo)
        entry.attributes.append(attribute(logoId, QStringLiteral("Logotipo"), 2));
    entry.attributes.append(attribute(dayId, QStringLiteral("Día de la semana"), 9, 0,
                                      {Attribute::SortableElement{30, QStringLiteral("Viernes"), 3},
                                       Attribute::SortableElement{31, QStringLiteral("Lunes"), 1},
                                       Attribute::SortableElement{32, QStringLiteral("Martes"), 2}}));
    entry.attributes.append(attribute(pictureId, QStringLiteral("Foto del local"), 2));
    entry.showMenuOnline = true;
    entry.withRrss = true;
    return entry;
}

PromotionViewController *PromotionFormFixture::open(const PromotionListEntry &entry, bool byMenuOrder,
                                                    const std::optional<MenuPromotion> &menuPromotion)
{
    auto *form = new PromotionViewController;
    form->promotionSelected = entry;
    form->byMenuOrder = byMenuOrder;
    form->menuPromotion = menuPromotion;
    form->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    root->present(form);
    // Runs the event loop for a moment, so that pending show and layout events are handled before
    // a test looks at cells or visibility.
    QTest::qWait(20);
    return form;
}

void PromotionFormFixture::type(PromotionViewController *form, QLineEdit *field, const QString &text)
{
    // keyClicks() inserts at the cursor, so text already in the field stays. The end of the edit
    // is reported by calling the form directly, without moving the focus elsewhere.
    field->setFocus();
    QTest::keyClicks(field, text);
    form->textFieldDidEndEditing(field);
}

QLineEdit *PromotionFormFixture::attributeField(PromotionViewController *form, int row)
{
    // Null when the row has no cell at the moment (scrolled out, say) or its cell is of another
    // kind, so callers check the result.
    auto *cell = qobject_cast<AttributesTableViewCell *>(form->attributeTable->cellForRowAt(IndexPath{0, row}));
    return cell ? cell->inputTextField.data() : nullptr;
}

void PromotionFormFixture::switchFormat(PromotionViewController *form, int row, bool on)
{
    // Clicks when the state differs from the one wanted, so a second call with the same value
    // changes nothing. A row without a cell is passed over silently.
    auto *cell = qobject_cast<FormatTableViewCell *>(form->formatTable->cellForRowAt(IndexPath{0, row}));
    if (cell && cell->isSelectedSwitch->isChecked() != on)
        cell->isSelectedSwitch->click();
}
