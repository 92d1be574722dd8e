#pragma once

#include "session/NetworkResponses.h"

#include "platform/ui/Alerts.h"

// What the shared alerts need of a failed request: the description, and the server's
// update-needed answer when that is what came back.
RequestErrorInfo requestErrorInfo(const NetworkError &error);
