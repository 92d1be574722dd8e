#pragma once

#include "app/shared/AttributeCells.h"
#include "app/kit/TableView.h"

#include <QImage>
#include <QLabel>
#include <QPointer>

class QCheckBox;

// An image view that keeps the picture it was given at full size, so the form can encode
// what the person picked rather than the scaled copy it shows.
class PictureView : public QLabel {
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);

    QImage picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // A null image removes the picture.
    void setPicture(const QImage &picture);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showScaled();

    QImage m_picture;
};

// One format of the promotion, switched on or off. Like the attribute rows the form
// shares with the brochure style screen, it holds no behaviour: the form fills it and
// hears its switch through its tag (the row's index).
class FormatTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("formateCell"); }
    explicit FormatTableViewCell(QWidget *parent = nullptr);

    QPointer<QCheckBox> isSelectedSwitch;
    QPointer<QLabel> nameLabel;
};

// The reuse identifiers of the attribute rows in the promotion form.
namespace PromotionFormCells {
inline const QString attributeCell = QStringLiteral("attributeCell");
inline const QString pickerAttributeCell = QStringLiteral("pickerAttributeCell");
inline const QString imageAttributeCell = QStringLiteral("imageAttributeCell");
}

// The picture an image view of the form shows (null for none), and showing one there (a
// null image removes it). The logo block keeps the full picture; an image row's small
// view keeps it as its pixmap, scaled only when drawn.
QImage pictureIn(const QLabel *view);
void showPicture(QLabel *view, const QImage &picture);
