// The promotion form's way out: the checks, the order built from the inputs, its sending
// and the server's answer, and the append to a brochure menu.
#include "promotion/form/PromotionViewController.h"

#include "promotion/form/InputViewTextField.h"
#include "promotion/form/PromotionFormCells.h"
#include "promotion/handover/PromotionOrderChecks.h"

#include "app/kit/RoundedUITextField.h"
#include "app/kit/VeilView.h"
#include "session/AppSingleton.h"
#include "model/orders/CustomerLogo.h"
#include "platform/ui/ViewTags.h"

#include <QCheckBox>
#include <QDate>
#include <QDebug>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {
// Turns the form's inputs into a PromotionOrder and hands it, with the errors found, to handOver,
// or else writes the promotion into a brochure menu. Both ways out call endEditing first, because
// a text still being edited reaches attributesToSend only when its editing ends. Placing and
// previewing share one path and differ by a flag, which leaves pictures out of a preview. The menu
// path changes the list behind menuPromotions in place, then clears menuPromotion, announces the
// result and closes the form.
const QString fieldDateFormat = QStringLiteral("dd-MM-yyyy");
const QString serverDateFormat = QStringLiteral("yyyy-MM-dd");

PromotionViewController::MenuPromotionsSource &menuPromotionsSource()
{
    // Made at the first call and kept for the life of the program, so one source serves all forms.
    // Until it is set it is an empty function, which appendByOrderAction takes as having no menu.
    static PromotionViewController::MenuPromotionsSource source;
    return source;
}
}

void PromotionViewController::setMenuPromotionsSource(MenuPromotionsSource source)
{
    menuPromotionsSource() = std::move(source);
}

void PromotionViewController::endEditing()
{
    // The field being edited hands its value over before anything reads the inputs.
    QWidget *focused = focusWidget();
    if (!focused || !isAncestorOf(focused))
        return;
    // Called directly so that the value is recorded here and now, before the focus is cleared.
    if (auto *field = qobject_cast<QLineEdit *>(focused))
        textFieldDidEndEditing(field);
    focused->clearFocus();
}

// --- place or preview -------------------------------------------------------------------

void PromotionViewController::comprobateAndSendAction(QObject *sender)
{
    auto *widget = qobject_cast<QWidget *>(sender);
    // The button's tag picks the action: 1 places the order, 0 asks for a preview. A sender that
    // is not a widget gets -1 and is ignored.
    const int tag = widget ? ViewTags::tag(widget) : -1;
    if (tag != 0 && tag != 1)
        return;
    const bool isSend = tag == 1;
    endEditing();
    // The order is built even when there are errors; both go on together and handOver receives
    // them side by side.
    submitPromotionOrder(makePromotionOrder(isSend), formValidationErrors(isSend));
}

QStringList PromotionViewController::formValidationErrors(bool isSend) const
{
    PromotionFormEntries entries;
    entries.customerCode = customerBlock->orvoTextField->text();
    entries.establishmentName = customerBlock->establishmentNameTextField->text();
    // A format switched on and off again is still in the map with false, so the values are tested
    // rather than whether the map is empty.
    entries.formatChosen = std::any_of(switchValues.cbegin(), switchValues.cend(), [](bool on) { return on; });
    QStringList errors = promotionEntryErrors(entries, isSend);
    // Goes through the recorded values in order of attribute id; problems are added after the
    // general ones in the same list.
    for (auto it = attributesToSend.cbegin(); it != attributesToSend.cend(); ++it)
        checkPriceAttribute(it.key(), it.value(), errors);
    return errors;
}

void PromotionViewController::checkPriceAttribute(qint64 id, const QString &value, QStringList &errors) const
{
    checkPromotionPrice(attributeWithId(id), value, errors);
}

PromotionOrder PromotionViewController::makePromotionOrder(bool save) const
{
    PromotionOrder order;
    order.save = save;
    order.promotionId = promotionSelected ? promotionSelected->identifier : 0;
    if (save && imageLogo->hasPicture())
        order.imageLogo = customerLogoText(imageLogo->picture()); // none when PNG fails
    else
        order.imageLogo = QString();
    for (const QPointer<RoundedUITextField> &field : emailTextFieldList) {
        if (field && !field->text().isEmpty())
            order.emails.append(PromotionOrder::Email{field->text()});
    }
    const int languageRow = languagePickerView->selectedRowInComponent(0);
    const bool hasLanguage = promotionSelected && languageRow >= 0 && languageRow < promotionSelected->languajes.size();
    // Every chosen format goes out with the one selected language: formats 3 and 7 switched on
    // with language 2 give the pairs 3-2 and 7-2.
    for (auto it = switchValues.cbegin(); it != switchValues.cend(); ++it) {
        // A promotion without languages never gets this far: its entry is not listed.
        if (it.value() && hasLanguage)
            order.supports.append(PromotionOrder::Support{it.key(), promotionSelected->languajes.at(languageRow).id});
    }
    for (auto it = attributesToSend.cbegin(); it != attributesToSend.cend(); ++it) {
        const std::optional<Attribute> attribute = attributeWithId(it.key());
        const bool picture = attribute && attribute->rowKind() == Attribute::RowKind::image;
        // A preview keeps the picture attribute in the list but empties its value; other values go
        // unchanged in both cases.
        order.attributes.append(PromotionOrder::Attribute{it.key(), !save && picture ? QString() : it.value()});
    }
    order.customer.id = customerId;
    order.customer.codOrvo = customerBlock->orvoTextField->text();
    order.customer.name = customerBlock->establishmentNameTextField->text();
    order.dateFrom = formatDateForServer(dateFromTextView->text());
    order.dateTo = formatDateForServer(dateToTextView->text());
    order.showMenu = showMenuSwitch->isChecked();
    // Pointers to the seven separate fields let one loop fill them: switch 0 sets
    // showPromotionDay1, switch 6 sets showPromotionDay7. A missing switch counts as off.
    bool *days[] = {&order.showPromotionDay1, &order.showPromotionDay2, &order.showPromotionDay3,
                    &order.showPromotionDay4, &order.showPromotionDay5, &order.showPromotionDay6,
                    &order.showPromotionDay7};
    for (int day = 0; day < 7; ++day)
        *days[day] = showPromotionDaySwitches.value(day) && showPromotionDaySwitches.value(day)->isChecked();
    order.comment = freeTextForSupport->toPlainText();
    return order;
}

QString PromotionViewController::formatDateForServer(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QDate date = QDate::fromString(text, fieldDateFormat);
    // Turns 31-12-2030 into 2030-12-31. Text that is not a date in the form's format is passed on
    // as it is, and an empty field stays empty.
    return date.isValid() ? date.toString(serverDateFormat) : text;
}

void PromotionViewController::submitPromotionOrder(const PromotionOrder &order, const QStringList &errors)
{
    handOver->sendOrder(order, errors);
}

void PromotionViewController::showVeil(bool shown)
{
    VeilView::setShown(veloView, shown);
}

void PromotionViewController::showPreview(const QUrl &url)
{
    // Stored before the segue starts, so the address is already in place while it runs.
    previewUrl = url;
    performSegue(previewPromotionSegue(), this);
}

QWidget *PromotionViewController::failureVeil() const
{
    return veloView;
}

// --- append to a brochure menu ----------------------------------------------------------

qint64 PromotionViewController::nextMenuPromotionIdentifier(const QList<MenuPromotion> &promotions)
{
    // Starting from 0 keeps new identifiers negative and below those in use: an empty list gives
    // -1, and 5, -1, -2 give -3.
    qint64 smallest = 0;
    for (const MenuPromotion &promotion : promotions)
        smallest = std::min(smallest, promotion.id);
    return smallest - 1;
}

QList<MenuPromotion::PromotionAttribute>
PromotionViewController::makeMenuPromotionAttributes(const QMap<qint64, QString> &values) const
{
    QList<MenuPromotion::PromotionAttribute> attributes;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        attributes.append(MenuPromotion::PromotionAttribute{it.key(), it.value(), std::nullopt});
    return attributes;
}

void PromotionViewController::appendByOrderAction()
{
    endEditing();
    if (!promotionSelected) {
        // Nothing to put on the menu: the form only closes.
        leaveForm();
        return;
    }
    const MenuPromotionsSource &source = menuPromotionsSource();
    // Asked for at each append. The pointer leads to the menu's own list, so the changes below
    // need no writing back.
    menuPromotions = source ? source() : nullptr;
    if (!menuPromotions) {
        qInfo() << "No brochure menu to put the promotion on";
        leaveForm();
        return;
    }
    QList<MenuPromotion> &promotions = *menuPromotions;
    // Stays at end() for a new promotion as well as for a changed one no longer in the list; both
    // are appended below.
    const auto existing = menuPromotion ? std::find_if(promotions.begin(), promotions.end(),
                                                       [this](const MenuPromotion &p) { return p.id == menuPromotion->id; })
                                        : promotions.end();

    MenuPromotion promotion;
    promotion.id = menuPromotion ? menuPromotion->id : nextMenuPromotionIdentifier(promotions);
    promotion.promotionId = promotionSelected->identifier;
    promotion.promotionName = promotionSelected->promotionName;
    promotion.brandName = promotionSelected->brandName;
    if (menuPromotion) {
        // A change starts from what the menu holds, so values not touched in this visit
        // (a stored text, a picture) survive; this visit's values lay over them.
        promotion.attributes = menuPromotion->attributes;
        // A copy, because take() empties it along the way. Stored 1=a, 2=b with 2=c, 3=d from this
        // visit end as 1=a, 2=c, 3=d, where only 3 is left over to be appended.
        QMap<qint64, QString> added = attributesToSend;
        for (MenuPromotion::PromotionAttribute &stored : promotion.attributes) {
            if (added.contains(stored.id)) {
                stored.value = added.take(stored.id);
                // The list id kept with the old value is dropped together with it.
                stored.valueListId = std::nullopt;
            }
        }
        promotion.attributes.append(makeMenuPromotionAttributes(added));
    } else {
        promotion.attributes = makeMenuPromotionAttributes(attributesToSend);
    }

    if (existing != promotions.end())
        *existing = promotion;
    else
        // A changed promotion that left the menu meanwhile comes back with its identifier.
        promotions.append(promotion);
    AppSingleton::shared().appendPromotionToMenu = true;
    // The change is finished before the signal goes out, so a receiver finds the form no longer
    // tied to a menu promotion.
    menuPromotion = std::nullopt;
    emit promotionAppended(promotion);
    leaveForm();
}
