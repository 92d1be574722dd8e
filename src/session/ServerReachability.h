#pragma once

#include "session/NetworkResponses.h"

// A failed request that never reached the back office: no connection to it could be made
// (refused, no route, no such host, or broken before the request went out). Nothing of the
// request arrived, so it counts as being offline, and keeping the order to send it later
// cannot make a second copy. A time-out or a lost connection after the request went out,
// a TLS failure and every HTTP answer (an error status included) are not this.
bool cannotReachServer(const http::HttpError &error);
bool cannotReachServer(const NetworkError &error);

// A failed request that the back office may have taken all the same: it went out and no
// answer said what became of it (a time-out or a connection lost after sending, an
// answer too large to read, a status that speaks of the server or a gateway rather than
// of the request: 5xx, 408, 409, 425, 429), or an accepted answer does not say (it does
// not decode). A refusal, a request that never went out and one never built are not.
bool outcomeUnknown(const http::HttpError &error);
bool outcomeUnknown(const NetworkError &error);

// A failure that settles an order: the back office answered about the request itself
// and did not take it (a 4xx other than those above, the update-needed answer). Its key
// is done with; the order sent again after it is sent as a new one.
bool refusesOrder(const NetworkError &error);
