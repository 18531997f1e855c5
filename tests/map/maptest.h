#pragma once
// Helpers of the map tests.
#include "map/areafiles.h"
#include "tests/support/testutil.h"

// The readers' echo to standard error would only clutter the test output.
inline const bool kAreaEchoOff = [] {
    SetAreaMessageEcho(false);
    return true;
}();
