// Test support of the GL capture, in the capture_testing library that only tests and
// benchmarks link.
#pragma once

namespace vistral::capture {

// Forgets everything the capture holds: textures, lists, names and tracked state, so a
// test starts from a capture that has seen nothing.
void CaptureReset();

} // namespace vistral::capture
