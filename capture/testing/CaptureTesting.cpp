// Test support of the GL capture.
#include "CaptureTesting.h"

#include "CaptureState.h"

namespace vistral::capture {

// A fresh state: nothing recorded, nothing known.
void CaptureReset() {
    detail::S() = detail::State{};
}

} // namespace vistral::capture
