/*
 * Lets the user pick a volume in cl for one product, or none, and hands the choice to
 * changeVolumeHandler. viewDidLoad turns the product's range into possibleVolumes, which the
 * picker methods and saveChangeAction then read, so the product has to be set before the view
 * loads. Picker row 0 is the empty choice throughout, and a later row stands for the list entry
 * one below its number. The screen closes on cancel or a successful save and stays open when the
 * save fails.
 */
#include "brochure/prices/volume/VolumeEditorViewController.h"

#include "app/kit/SharedStyle.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

VolumeEditorViewController::VolumeEditorViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("VolumeEditorViewController"));
}

void VolumeEditorViewController::loadView()
{
    SharedStyle::applyDarkScreen(this);
    auto *layout = new QVBoxLayout(this);
    formatLabel = new QLabel(this);
    formatLabel->setObjectName(QStringLiteral("formatLabel"));
    formatLabel->setAlignment(Qt::AlignCenter);
    volumePickerView = new PickerView(this);
    volumePickerView->setObjectName(QStringLiteral("volumePickerView"));
    volumePickerView->setMinimumHeight(220);
    quantityRangeLabel = new QLabel(this);
    quantityRangeLabel->setObjectName(QStringLiteral("quantityRangeLabel"));
    quantityRangeLabel->setAlignment(Qt::AlignCenter);
    auto *buttons = new QHBoxLayout;
    closeButton = new QPushButton(QStringLiteral("Cancelar"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    saveButton = new QPushButton(QStringLiteral("Guardar"), this);
    SharedStyle::primaryButton(saveButton);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(closeButton);
    buttons->addWidget(saveButton);
    layout->addWidget(formatLabel);
    layout->addWidget(volumePickerView, 1);
    layout->addWidget(quantityRangeLabel);
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &VolumeEditorViewController::saveChangeAction);
    connect(closeButton, &QPushButton::clicked, this, [this] { dismiss(); });
}

void VolumeEditorViewController::viewDidLoad()
{
    const PriceSetterProductRow row = product.value_or(PriceSetterProductRow{});
    formatLabel->setText(row.brandName + QStringLiteral(" - ") + row.productName);
    QList<qint64> volumes;
    // The screen's own maximumVolume fills in for a row without a maximum; the range label below
    // mentions a maximum only if the row itself has one.
    const qint64 upper = row.maximumVolume.value_or(maximumVolume);
    // A row without a minimum, or whose range is empty, can only be cleared.
    if (row.isVolumeEditable && row.minimumVolume) {
        // Both ends are included, one entry per cl: 33 to 36 gives four volumes and, with the
        // empty choice, five picker rows. A minimum above the upper end gives none.
        for (qint64 volume = *row.minimumVolume; volume <= upper; ++volume)
            volumes.append(volume);
    }
    possibleVolumes = volumes;
    QString range = QStringLiteral("Mín: ");
    if (row.minimumVolume)
        range += QString::number(*row.minimumVolume);
    range += QStringLiteral(" cl");
    if (row.maximumVolume)
        range += QStringLiteral("     Máx: ") + QString::number(*row.maximumVolume) + QStringLiteral(" cl");
    quantityRangeLabel->setText(range);
    // Connected only once possibleVolumes is set, since the row count and the row texts come from
    // it.
    volumePickerView->dataSource = this;
    volumePickerView->delegate = this;
    // The chosen row is marked as in every picker: the selection colour under the white rows.
    volumePickerView->reloadAllComponents();
}

void VolumeEditorViewController::viewWillAppear()
{
    if (!product || !product->volume || !possibleVolumes)
        return;
    // Index 2 in the list is picker row 3, because of the empty choice at row 0. A stored volume
    // outside the range is not found, and the selection is left alone.
    const qsizetype position = possibleVolumes->indexOf(*product->volume);
    if (position >= 0)
        volumePickerView->selectRow(int(position) + 1, 0);
}

int VolumeEditorViewController::numberOfComponents(PickerView *)
{
    return 1;
}

int VolumeEditorViewController::numberOfRowsInComponent(PickerView *, int)
{
    return int(possibleVolumes.value_or(QList<qint64>()).size()) + 1;
}

QWidget *VolumeEditorViewController::viewForRow(PickerView *, int row, int, QWidget *reusing)
{
    // A label handed back for reuse keeps its font and colours and only gets a new text; null or
    // another kind of widget leads to a new label.
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label) {
        label = new QLabel;
        QFont font(QStringLiteral("Montserrat-Regular"));
        font.setPointSize(19);
        label->setFont(font);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(colours);
        label->setAlignment(Qt::AlignCenter);
    }
    const QList<qint64> volumes = possibleVolumes.value_or(QList<qint64>());
    if (row == 0)
        label->setText(QStringLiteral("Vacío"));
    else if (row - 1 < volumes.size())
        label->setText(QString::number(volumes.at(row - 1)) + QStringLiteral(" cl"));
    return label;
}

void VolumeEditorViewController::saveChangeAction()
{
    const int row = volumePickerView->selectedRowInComponent(0);
    const QList<qint64> volumes = possibleVolumes.value_or(QList<qint64>());
    std::optional<qint64> volume;
    // Row 0, or a row outside the list, leaves volume without a value, which is how the handler is
    // told to clear it.
    if (row >= 1 && row - 1 < volumes.size())
        volume = volumes.at(row - 1);
    // The handler's result decides whether the screen closes. Without a product or a handler the
    // condition stops early, and the alert appears just as it does when the handler returns false.
    if (product && changeVolumeHandler && changeVolumeHandler(volume, *product)) {
        dismiss();
        return;
    }
    Alerts::showOneButtonAlert(AlertPresenter::shared(), this, QStringLiteral("Atención"),
                               QStringLiteral("No se ha podido guardar el cambio."));
}
