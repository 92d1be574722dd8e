#pragma once

#include "model/orders/PriceRecommendationResponse.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;

// The recommended prices of one format as the price-guidance service sent them: five
// groups of rows under the column titles, each group closed by its brochure number.
class BrochurePriceAssistantViewController : public ViewController {
    Q_OBJECT
public:
    using Labels = std::optional<QList<QPointer<QLabel>>>;

    // How many labels each group of the layout holds.
    static constexpr int groupCount = 5;
    static constexpr int rowsPerGroup = 3;
    static constexpr int columnCount = 3;
    static constexpr int cellsPerGroup = rowsPerGroup * columnCount;

    explicit BrochurePriceAssistantViewController(QWidget *parent = nullptr);

    QPointer<QLabel> brandLabel;
    QPointer<QLabel> formatLabel;
    Labels rows0, rows1, rows2, rows3, rows4;
    Labels columns;
    Labels prices0, prices1, prices2, prices3, prices4;
    Labels brochureNumbers;
    std::optional<PriceRecommendationResponse> data;

    QPointer<QPushButton> closeButton;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
};
