// The blackboard's own lines (the form, editing and deleting them) and the preview of
// the catalogue's price file.
#include "brochure/prices/pricesetter/BrochurePriceSetterViewController.h"

#include "app/shared/RoundedUITextField.h"
#include "core/AppFormatter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "storage/PDFCacheManager.h"

#include <QStringList>

// Drives the form that adds or changes a blackboard line, the deletion of a line and the opening
// of the cached price file. One form serves both uses: blackboardProductEditTag is empty for a new
// line and holds the index of the line being edited, and saving reads it to choose between
// replacing and appending. The lines live in the optional list blackboardProducts, which the first
// save creates. After a save or a deletion the table is reloaded and the progress updated, so both
// follow the list.
void BrochurePriceSetterViewController::addNewBlackboardProductBtn()
{
    blackboardProductEditTag.reset();
    newProductTextField->clear();
    newFormatTextField->clear();
    newPriceTextField->clear();
    // isLandscape may be unset, so it is tested before it is called; without it the form gets the
    // 313.5 spacing.
    topSpacingNewBlackboard = isLandscape && isLandscape() ? 70 : 313.5;
    veloView->show();
    formAddNewBlackboardProductView->show();
    placeBlackboardForm();
}

void BrochurePriceSetterViewController::editBlackboardProduct(int line)
{
    if (!blackboardProducts || line < 0 || line >= blackboardProducts->size())
        return;
    blackboardProductEditTag = line;
    const auto &product = blackboardProducts->at(line);
    newProductTextField->setText(product.name);
    newFormatTextField->setText(product.format.value_or(QString()));
    // Written with the same numberFormatter that parses the field on saving, so an untouched price
    // is read back in the format it was shown in. A missing price leaves the field empty.
    newPriceTextField->setText(product.price ? AppFormatter::shared().numberFormatter.string(*product.price)
                                             : QString());
    veloView->show();
    formAddNewBlackboardProductView->show();
    placeBlackboardForm();
}

// Hides the form but keeps its texts and the edit tag. That is harmless because both ways of
// opening the form set the tag and the three fields anew.
void BrochurePriceSetterViewController::closeFormNewBrandBtn()
{
    veloView->hide();
    formAddNewBlackboardProductView->hide();
}

void BrochurePriceSetterViewController::deleteBlackboardProduct(int line)
{
    if (!blackboardProducts || line < 0 || line >= blackboardProducts->size())
        return;
    const auto product = blackboardProducts->at(line);
    QString message = QStringLiteral("¿Desea borrar ") + product.name;
    if (product.format && !product.format->isEmpty())
        message += QStringLiteral(" - ") + *product.format;
    message += QLatin1Char('?');
    QPointer<BrochurePriceSetterViewController> self(this);
    // "No" takes the cancel place and "Sí" the destructive one, which is why the handler compares
    // the tap with destructiveButtonIndex before removing the line.
    AlertPresenter::shared().showAlert(
        this, QStringLiteral("Atención"), message, QStringLiteral("No"), QStringLiteral("Sí"), {},
        [self, line](const AlertTap &tap) {
            // The answer comes after this method has returned, so the screen, the list and the
            // upper bound are tested again; the lower bound was settled before the alert.
            if (!self || tap.buttonIndex != AlertPresenter::destructiveButtonIndex || !self->blackboardProducts
                || line >= self->blackboardProducts->size())
                return;
            self->blackboardProducts->removeAt(line);
            self->blackboardProductTable->reloadData();
            self->updateBlackboardProgress();
        });
}

void BrochurePriceSetterViewController::createNewBlackboardProductBtn()
{
    const QString name = newProductTextField->text();
    const QString format = newFormatTextField->text();
    const QString priceText = newPriceTextField->text();
    if (name.isEmpty()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                   QStringLiteral("Se han de informar todos los campos obligatorios *"));
        return;
    }
    // Without validations both limits are 0, and since an empty name has already been refused, the
    // name then fails. Both lengths are tested before the alert, so one message can report the two
    // problems: with a limit of 30, a name of 32 gives "Actual: 32 Max: 30".
    const qint64 nameLimit = validations ? validations->blackboardProductNameLength : 0;
    const qint64 formatLimit = validations ? validations->blackboardFormatNameLength : 0;
    // Characters as a person counts them, not UTF-16 units.
    const qsizetype nameLength = name.toUcs4().size();
    const qsizetype formatLength = format.toUcs4().size();
    QStringList messages;
    if (nameLength > nameLimit)
        messages.append(QStringLiteral("La longitud del producto es superior a lo permitido. Actual: %1 Max: %2")
                            .arg(nameLength)
                            .arg(nameLimit));
    if (formatLength > formatLimit)
        messages.append(QStringLiteral("La longitud del formato es superior a lo permitido. Actual: %1 Max: %2")
                            .arg(formatLength)
                            .arg(formatLimit));
    if (!messages.isEmpty()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                                   messages.join(QLatin1Char('\n')));
        return;
    }
    SaveBrochuresOrder::Menu::BlackboardProduct product;
    product.name = name;
    // The format is what the field holds, empty included: the line is sent with it.
    product.format = format;
    product.price = AppFormatter::shared().numberFormatter.number(priceText);
    if (!blackboardProducts)
        blackboardProducts = QList<SaveBrochuresOrder::Menu::BlackboardProduct>();
    // With three lines, tag 2 replaces the last one; an empty tag, or one past the end of the
    // list, appends instead.
    if (blackboardProductEditTag && *blackboardProductEditTag >= 0 && *blackboardProductEditTag < blackboardProducts->size())
        (*blackboardProducts)[*blackboardProductEditTag] = product;
    else
        blackboardProducts->append(product);
    blackboardProductTable->reloadData();
    updateBlackboardProgress();
    closeFormNewBrandBtn();
}

void BrochurePriceSetterViewController::showPriceRecomendedBtn()
{
    // Set before the segue starts, and set to nothing when there is no archivePrice, so an earlier
    // address does not linger.
    previewURL = archivePrice ? cachedDocumentURL(archivePrice->downloadURL.toString()) : std::nullopt;
    performSegue(rawValue(SegueIdentifier::preview), this);
}

std::optional<QUrl> BrochurePriceSetterViewController::cachedDocumentURL(const QString &address)
{
    return PDFCacheManager::shared().cachedFileURL(address);
}
