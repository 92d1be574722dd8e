#pragma once

// What the carousel tests share: numbered labels as items, and a small window holding a
// carousel fed and told by one recorder.

#include "app/kit/CarouselView.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <memory>

// A label showing `index`, `width` by 60: the one offered for reuse when it is a label.
inline QLabel *numberedLabel(QWidget *reusing, int index, int width)
{
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label)
        label = new QLabel;
    label->setText(QString::number(index));
    label->resize(width, 60);
    return label;
}

// `window` made afresh, 400 by 100, with a carousel as large whose data source and
// delegate is `recorder`; shown, with the items loaded.
template <class Recorder>
CarouselView *showCarousel(std::unique_ptr<QWidget> &window, Recorder &recorder)
{
    window = std::make_unique<QWidget>();
    window->resize(400, 100);
    auto *carousel = new CarouselView(window.get());
    carousel->resize(400, 100);
    carousel->dataSource = &recorder;
    carousel->delegate = &recorder;
    window->show();
    carousel->reloadData();
    return carousel;
}
