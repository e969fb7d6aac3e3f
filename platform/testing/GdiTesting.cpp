// Test support: the live count of the GDI object store.
#include "GdiObjects.h"
#include "PlatformTesting.h"

using namespace platform;

// Live objects made by the program, without stock objects and window DCs.
std::size_t GdiObjectCount() {
    GdiStore& store = Gdi();
    std::size_t windowDcs = 0;
    store.Dcs.ForEach([&](HANDLE, const GdiDc& dc) {
        if (dc.WindowDc) ++windowDcs;
    });
    return store.Bitmaps.LiveCount() + store.Palettes.LiveCount() + store.Regions.LiveCount() +
           store.Brushes.LiveCount() + store.Dcs.LiveCount() - store.StockCount - windowDcs;
}
