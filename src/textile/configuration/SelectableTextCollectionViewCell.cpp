/*
 * Draws one font sample of the grid and keeps its look in step with two states: whether the font
 * was found and whether the cell is selected. The methods that change or reset those states end in
 * updateLook(), which rebuilds the whole style sheet from both.
 */
#include "textile/configuration/SelectableTextCollectionViewCell.h"

#include "app/kit/HexColor.h"
#include "app/kit/SharedStyle.h"
#include "session/PostScriptFonts.h"

#include <QLabel>
#include <QVBoxLayout>

SelectableTextCollectionViewCell::SelectableTextCollectionViewCell(QWidget *parent) : CollectionViewCell(parent)
{
    setObjectName(QStringLiteral("SelectableTextCollectionViewCell"));
    // A custom QWidget subclass needs this attribute for its style sheet background and border to
    // be painted.
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // The name in the app's face until its typography is at hand.
    const QFont base = SharedStyle::appFont(17);
    label->setFont(base);
    // Kept so that a reused cell can drop the font of its previous item.
    m_defaultFont = base;
    layout->addWidget(label);
    updateLook();
}

bool SelectableTextCollectionViewCell::applyFont(const QString &postScriptName)
{
    const qreal size = label->font().pointSizeF();
    if (const auto font = PostScriptFonts::font(postScriptName, size)) {
        SharedStyle::catalogueFace(label, *font);
        m_fontAvailable = true;
    } else {
        // The label keeps the font it already has; only the text colour changes.
        m_fontAvailable = false;
    }
    updateLook();
    return m_fontAvailable;
}

void SelectableTextCollectionViewCell::prepareForReuse()
{
    label->setFont(m_defaultFont);
    m_fontAvailable = false;
    updateLook();
}

void SelectableTextCollectionViewCell::selectedChanged()
{
    updateLook();
}

void SelectableTextCollectionViewCell::updateLook()
{
    const QString text = m_fontAvailable ? QStringLiteral("white") : colorWithHexString(QStringLiteral("#FF4A4A"))->name();
    const QString border = isSelected() ? QStringLiteral("3px solid %1").arg(SharedStyle::highlightGreen().name())
                                        : QStringLiteral("1px solid #555555");
    // The id selector keeps the background and border off the label, which inherits this sheet.
    setStyleSheet(QStringLiteral("#SelectableTextCollectionViewCell { background-color: #2B2B2B; border: %1;"
                                 " border-radius: 6px; } QLabel { color: %2; }")
                      .arg(border, text));
}
