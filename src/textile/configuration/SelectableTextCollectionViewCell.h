#pragma once

#include "app/kit/CollectionView.h"

#include <QPointer>

class QLabel;

// One font of the textile form's font grid: a sample of the text to print in that font.
// A font that is not on the device keeps the label's own font and shows its sample in red.
class SelectableTextCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit SelectableTextCollectionViewCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("SelectableTextCollectionViewCell"); }

    QPointer<QLabel> label;

    // Asks for the font by its PostScript name at the label's current size; true when
    // the device has it.
    bool applyFont(const QString &postScriptName);
    bool fontAvailable() const { return m_fontAvailable; }

protected:
    void selectedChanged() override;
    void prepareForReuse() override;

private:
    void updateLook();

    QFont m_defaultFont;
    bool m_fontAvailable = false;
};
