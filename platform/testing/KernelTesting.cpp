// Test support: the count of open files.
#include "KernelInternal.h"
#include "PlatformTesting.h"

std::size_t OpenFileCount() {
    return platform::LiveFileCount();
}
