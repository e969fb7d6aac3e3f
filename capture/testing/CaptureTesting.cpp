// Test support of the GL capture.
#include "CaptureTesting.h"

#include "CaptureState.h"

namespace vistral::capture {

// A fresh state: nothing recorded, nothing known.
void CaptureReset() {
    S() = State{};
}

} // namespace vistral::capture
