#pragma once

#include "core/NetworkResponses.h"
#include "platform/ui/Alerts.h"

// What the shared alerts need of a failed request of the REST client: its
// description and, for the server's "update needed" answer, its message and link.
RequestErrorInfo requestErrorInfo(const NetworkError &error);

// True for the server's "update needed" answer, which screens always show.
bool isServerResponseError(const NetworkError &error);
