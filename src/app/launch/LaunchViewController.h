#pragma once

#include "platform/ui/ViewController.h"

class QLabel;

// The screen shown while the app logs in again with the stored credentials: the
// app's name and a busy indicator, nothing to touch.
class LaunchViewController : public ViewController {
    Q_OBJECT
public:
    explicit LaunchViewController(QWidget *parent = nullptr);

    QLabel *titleLabel = nullptr;
};
