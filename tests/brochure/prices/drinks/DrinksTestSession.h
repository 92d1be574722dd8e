#pragma once

// The session the drinks screens read: the sample catalogue (which a test may change
// first), an open brochure section, a fresh shared order, and the recording alert
// presenter; documents in the test location.

#include "brochure/editing/BrochureIntermediateData.h"
#include "model/catalogue/ApplicationInformation.h"
#include "platform/ui/RecordingAlertPresenter.h"

#include <QStringList>

#include <memory>

class QLineEdit;

struct DrinksTestSession {
    std::shared_ptr<RecordingAlertPresenter> alerts;

    // The sample catalogue, to change before start().
    static ApplicationInformation catalogue();
    void start(ApplicationInformation catalogue, BrochureType type = BrochureType::menu);
    void stop();

    static Brochures::Drink &category(ApplicationInformation &catalogue, qint64 identifier);
    static Brochures::Drink::Product product(qint64 identifier, const char *name, qint64 position);
    static std::shared_ptr<BrochureIntermediateData> order() { return BrochureIntermediateData::shared(); }

    // Focus moves as a tap would move it; the window must be shown.
    static void focus(QWidget *field);
};
