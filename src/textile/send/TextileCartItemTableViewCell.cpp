/*
 * Fills one cart row from a cart item: a picture on the left, then a description rebuilt from
 * scratch for every item. The constructor sets up three small factories for labels, bullets and
 * horizontal rows, and puts the fixed widgets into the base cell's layout. The caller sets
 * shoppingCartItem and then calls configureCell, which clears the old lines, looks the identifiers
 * up in the shared catalogue and adds the new ones. descriptionLines reads the texts back from
 * those widgets.
 */
#include "textile/send/TextileCartItemTableViewCell.h"

#include "app/kit/SharedImages.h"
#include "session/PostScriptFonts.h"
#include "platform/images/ImageDownloader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Linear search where the first record with the identifier wins. An unknown identifier gives an
// empty string, so the caller needs no check of its own.
template <class Record>
QString nameOf(const QList<Record> &records, qint64 identifier)
{
    for (const Record &record : records) {
        if (record.identifier == identifier)
            return record.name;
    }
    return QString();
}
}

TextileCartItemTableViewCell::TextileCartItemTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    setObjectName(QStringLiteral("TextileCartItemTableViewCell"));
    labelGenerator = [](const QString &text, bool bold) {
        auto *label = new QLabel(text);
        label->setWordWrap(true); // up to two lines in the row's width
        label->setMaximumHeight(2 * label->fontMetrics().lineSpacing() + 8);
        // When the named font can't be had, a default QFont stands in; weight and size are set
        // again below so that both cases look alike.
        QFont font = PostScriptFonts::font(bold ? QStringLiteral("Montserrat-Bold") : QStringLiteral("Montserrat-Regular"),
                                           16)
                         .value_or(QFont());
        font.setBold(bold);
        font.setPointSize(16);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: white;"));
        QSizePolicy policy = label->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        label->setSizePolicy(policy);
        return label;
    };
    // The bullet is a QLabel with a pixmap and no text, which is how descriptionLines tells it
    // from a real line.
    circleGenerator = [] {
        auto *circle = new QLabel;
        circle->setPixmap(SharedImages::named(QStringLiteral("circulo")).scaled(12, 12, Qt::KeepAspectRatio,
                                                                               Qt::SmoothTransformation));
        circle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return circle;
    };
    // The views arrive without a parent; adding them to the row's layout makes them children of
    // the stack, so they are deleted along with it.
    stackViewGenerator = [](const QList<QWidget *> &views) {
        auto *stack = new QWidget;
        auto *row = new QHBoxLayout(stack);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        for (QWidget *view : views)
            row->addWidget(view, 0, Qt::AlignVCenter);
        return stack;
    };

    // The base cell's own label gives way to the two widgets inserted before it. This relies on
    // the base class having installed a QHBoxLayout.
    textLabel()->hide();
    auto *layout = qobject_cast<QHBoxLayout *>(this->layout());
    textileItemImageView = new QLabel(this);
    textileItemImageView->setObjectName(QStringLiteral("textileItemImageView"));
    textileItemImageView->setFixedSize(96, 96);
    textileItemImageView->setScaledContents(true);
    layout->insertWidget(0, textileItemImageView);
    descriptionStackView = new QWidget(this);
    descriptionStackView->setObjectName(QStringLiteral("descriptionStackView"));
    m_description = new QVBoxLayout(descriptionStackView);
    m_description->setContentsMargins(0, 0, 0, 0);
    layout->insertWidget(1, descriptionStackView, 1);
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TextileCartItemTableViewCell { background-color: #1E1E1E; }"));
    setMinimumHeight(112);
}

void TextileCartItemTableViewCell::prepareForReuse()
{
    // takeAt hands over the layout item but not its widget, so each is disposed of separately. The
    // widget is hidden at once because deleteLater acts only when control returns to the event
    // loop, and the old line would otherwise stay visible under the new ones.
    while (QLayoutItem *item = m_description->takeAt(0)) {
        if (QWidget *view = item->widget()) {
            view->hide();
            view->deleteLater();
        }
        delete item;
    }
}

void TextileCartItemTableViewCell::configureCell()
{
    // Clearing first keeps a second call from doubling the lines, and leaves the description empty
    // when there is no item.
    prepareForReuse();
    if (!shoppingCartItem)
        return;
    const Textile::Item &article = shoppingCartItem->item;
    ImageLoading::setImage(textileItemImageView, ImageResource{article.image.cacheKey, article.image.downloadURL});
    const Textile *textile = TextileIntermediateData::catalogue();
    QString format, gender, color;
    if (textile) {
        format = nameOf(textile->types, article.typeIdentifier);
        gender = nameOf(textile->genders, article.genderIdentifier);
        color = nameOf(textile->colors, article.colorIdentifier);
    }
    // A name that isn't found leaves its place empty but keeps the separators: with no gender the
    // line reads "format -  - color".
    m_description->addWidget(labelGenerator(QStringList{format, gender, color}.join(QStringLiteral(" - ")), true));
    for (const TextileIntermediateData::SizeQuantity &size : shoppingCartItem->sizes) {
        QString code;
        if (textile) {
            for (const Textile::Size &known : textile->sizes) {
                if (known.identifier == size.sizeIdentifier) {
                    code = known.code;
                    break;
                }
            }
        }
        // A quantity of 3 in a size with code M gives "3 uds. M"; a size missing from the
        // catalogue gives the quantity without a code.
        m_description->addWidget(stackViewGenerator(
            {circleGenerator(), labelGenerator(QString::number(size.quantity) + QStringLiteral(" uds. ") + code, false)}));
    }
}

// The bold line is a label directly in the layout, while size lines are labels inside a stack,
// hence the two cases. Views cleared by prepareForReuse have already left the layout and are not
// read, even if their deletion is still pending.
QStringList TextileCartItemTableViewCell::descriptionLines() const
{
    QStringList lines;
    for (int i = 0; i < m_description->count(); ++i) {
        QWidget *view = m_description->itemAt(i)->widget();
        if (!view)
            continue;
        if (auto *label = qobject_cast<QLabel *>(view)) {
            lines.append(label->text());
            continue;
        }
        for (QLabel *label : view->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                lines.append(label->text());
        }
    }
    return lines;
}
