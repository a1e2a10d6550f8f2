/*
 * Holds one process-wide request, full screen by default, which a later request replaces whole.
 */
#include "common/screen_request.h"

namespace standin {

namespace {

ScreenRequest requested;

}  // namespace

void RequestScreen(const ScreenRequest& request) {
  requested = request;
}

const ScreenRequest& RequestedScreen() {
  return requested;
}

}  // namespace standin
