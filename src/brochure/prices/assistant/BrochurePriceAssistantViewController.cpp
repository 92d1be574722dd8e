/*
 * Shows a price recommendation as a read-only table of labels. loadView creates the labels and
 * places them in the grid by tag, viewDidLoad then sorts the member lists by tag, and
 * viewWillAppear fills them by index from the data. That order matters: the index of a value finds
 * its proper cell only once the lists are sorted. The data has to be set before the view appears,
 * or the labels keep the text they have.
 */
#include "brochure/prices/assistant/BrochurePriceAssistantViewController.h"

#include "app/kit/SharedStyle.h"
#include "platform/ui/ViewTags.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Labels are laid out in an order of their own; their tags say which is which, as the
// person reading the table sees it.
QList<QPointer<QLabel>> makeLabels(QWidget *parent, const QString &name, int count, const QString &text)
{
    QList<QPointer<QLabel>> labels;
    // Counts down, so a group of three comes back with tags 2, 1, 0. Code that picks labels by
    // position must sort by tag first.
    for (int index = count - 1; index >= 0; --index) {
        auto *label = new QLabel(text, parent);
        label->setObjectName(QStringLiteral("%1_%2").arg(name).arg(index));
        label->setAlignment(Qt::AlignCenter);
        ViewTags::setTag(label, index);
        labels.append(label);
    }
    return labels;
}

void sortByTag(BrochurePriceAssistantViewController::Labels &labels)
{
    if (!labels)
        return;
    std::stable_sort(labels->begin(), labels->end(), [](const QPointer<QLabel> &a, const QPointer<QLabel> &b) {
        return ViewTags::tag(a) < ViewTags::tag(b);
    });
}

// Gives null for a missing group, for an index past its end and for a label already deleted, so
// callers can run over longer data and skip what has no label. The index must not be negative.
QLabel *labelAt(const BrochurePriceAssistantViewController::Labels &labels, qsizetype index)
{
    return labels && index < labels->size() ? labels->at(index).data() : nullptr;
}
}

BrochurePriceAssistantViewController::BrochurePriceAssistantViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("BrochurePriceAssistantViewController"));
}

void BrochurePriceAssistantViewController::loadView()
{
    SharedStyle::applyDarkScreen(this);
    auto *outer = new QVBoxLayout(this);
    brandLabel = new QLabel(this);
    brandLabel->setObjectName(QStringLiteral("brandLabel"));
    formatLabel = new QLabel(this);
    formatLabel->setObjectName(QStringLiteral("formatLabel"));
    // The brand is the sheet's title; the way out stands beside it, at the top right as on
    // every other screen.
    SharedStyle::heading(brandLabel);
    closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
    SharedStyle::backButton(closeButton);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton, &QPushButton::clicked, this, [this] { dismiss(); });
    auto *top = new QHBoxLayout;
    top->addWidget(brandLabel, 1);
    top->addWidget(closeButton, 0, Qt::AlignTop);
    outer->addLayout(top);
    outer->addWidget(formatLabel);

    auto *grid = new QGridLayout;
    columns = makeLabels(this, QStringLiteral("columns"), columnCount, QString());
    brochureNumbers = makeLabels(this, QStringLiteral("brochureNumbers"), groupCount, QString());
    // Plain pointers to the members, so that one loop can fill the five numbered groups; the order
    // here is the group number.
    Labels *rowGroups[] = {&rows0, &rows1, &rows2, &rows3, &rows4};
    Labels *priceGroups[] = {&prices0, &prices1, &prices2, &prices3, &prices4};
    for (int group = 0; group < groupCount; ++group) {
        *rowGroups[group] = makeLabels(this, QStringLiteral("rows%1").arg(group), rowsPerGroup, QString());
        *priceGroups[group] = makeLabels(this, QStringLiteral("prices%1").arg(group), cellsPerGroup, QString());
    }
    // Placed by tag: a column title over each column, then per group its row titles
    // beside its cells and the group's brochure number at its end.
    Labels ordered = columns;
    // Only the copy is sorted. It points to the same labels, while the member list keeps its order
    // until viewDidLoad.
    sortByTag(ordered);
    for (int column = 0; column < columnCount; ++column)
        grid->addWidget(ordered->at(column), 0, column + 1);
    for (int group = 0; group < groupCount; ++group) {
        Labels rows = *rowGroups[group];
        Labels cells = *priceGroups[group];
        sortByTag(rows);
        sortByTag(cells);
        // Grid row 0 holds the column titles, hence the 1. Row title 1 of group 2 lands in grid
        // row 1 + 2 * 3 + 1 = 8.
        for (int row = 0; row < rowsPerGroup; ++row)
            grid->addWidget(rows->at(row), 1 + group * rowsPerGroup + row, 0);
        // Cells run left to right, then down. Cell 5 of group 1 lands in grid row 1 + 3 + 5 / 3 =
        // 5 and grid column 1 + 5 % 3 = 3, since column 0 belongs to the row titles.
        for (int cell = 0; cell < cellsPerGroup; ++cell)
            grid->addWidget(cells->at(cell), 1 + group * rowsPerGroup + cell / columnCount, 1 + cell % columnCount);
        Labels numbers = brochureNumbers;
        sortByTag(numbers);
        // The number stands level with the first row of its group, in the column right of the
        // cells.
        grid->addWidget(numbers->at(group), 1 + group * rowsPerGroup, columnCount + 1);
    }
    outer->addLayout(grid, 1);
}

void BrochurePriceAssistantViewController::viewDidLoad()
{
    // From here on a label's position in its list equals its tag, which viewWillAppear depends on.
    for (Labels *labels : {&columns, &brochureNumbers, &prices0, &prices1, &prices2, &prices3, &prices4, &rows0, &rows1,
                           &rows2, &rows3, &rows4})
        sortByTag(*labels);
}

void BrochurePriceAssistantViewController::viewWillAppear()
{
    if (!data)
        return;
    brandLabel->setText(data->brandName.value_or(QString()));
    formatLabel->setText(data->productName.value_or(QString()));

    // The last row title names the brochure numbers, which stand apart.
    if (data->files.size() >= 2) {
        // Each group repeats the same row titles. With four titles, j runs from 0 to 2 and the
        // fourth is left out; with fewer than two, the row labels are not touched.
        for (Labels *group : {&rows0, &rows1, &rows2, &rows3, &rows4}) {
            for (qsizetype j = 0; j + 1 < data->files.size(); ++j) {
                if (QLabel *label = labelAt(*group, j))
                    label->setText(data->files.at(j));
            }
        }
    }
    for (qsizetype j = 0; j < data->columns.size(); ++j) {
        if (QLabel *label = labelAt(columns, j))
            label->setText(data->columns.at(j));
    }
    for (qsizetype k = 0; k < data->table.size(); ++k) {
        QLabel *label = labelAt(brochureNumbers, k);
        if (!label)
            break;
        // The brochure number is the last value of an entry; an empty entry or a missing value
        // blanks the label.
        const auto &entry = data->table.at(k);
        label->setText(entry.isEmpty() ? QString() : entry.last().value_or(QString()));
    }
    Labels *groups[] = {&prices0, &prices1, &prices2, &prices3, &prices4};
    // groups is a plain array of five, so k needs its own bound; further entries are not shown.
    for (qsizetype k = 0; k < data->table.size() && k < groupCount; ++k) {
        const auto &entry = data->table.at(k);
        // The loop covers the whole entry. With ten values, the last has index 9, for which a
        // group of nine cells has no label, so it is passed over here.
        for (qsizetype j = 0; j < entry.size(); ++j) {
            // A value the service left out shows as a dash, while an index beyond the entry leaves
            // its label as it was.
            if (QLabel *label = labelAt(*groups[k], j))
                label->setText(entry.at(j).value_or(QStringLiteral("-")));
        }
    }
}
