#pragma once

#include "app/kit/PickerView.h"
#include "brochure/prices/pricesetter/PriceSetterProductRow.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// Sets the serving volume of one price row in whole centilitres within its format's
// range, or clears it, and hands the choice to the screen that opened it.
class VolumeEditorViewController : public ViewController, public PickerViewDataSource, public PickerViewDelegate {
    Q_OBJECT
public:
    using ChangeVolumeHandler = std::function<bool(std::optional<qint64> volume, const PriceSetterProductRow &row)>;

    explicit VolumeEditorViewController(QWidget *parent = nullptr);

    QPointer<QLabel> formatLabel;
    QPointer<PickerView> volumePickerView;
    QPointer<QLabel> quantityRangeLabel;
    QPointer<QPushButton> saveButton;
    QPointer<QPushButton> closeButton;
    std::optional<PriceSetterProductRow> product;
    ChangeVolumeHandler changeVolumeHandler;
    std::optional<QList<qint64>> possibleVolumes;
    qint64 maximumVolume = 999;

    void saveChangeAction();

    int numberOfComponents(PickerView *picker) override;
    int numberOfRowsInComponent(PickerView *picker, int component) override;
    QWidget *viewForRow(PickerView *picker, int row, int component, QWidget *reusing) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
};
