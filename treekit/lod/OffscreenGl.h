// An own GL context without a display: Mesa's surfaceless EGL platform with a pbuffer
// and a desktop GL (compatibility) context, made current on the calling thread.
#pragma once

#include <string>

namespace vistral::treekit {

class OffscreenGl {
  public:
    OffscreenGl() = default;
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;
    ~OffscreenGl();

    // A width x height RGBA pbuffer with depth; false with the reason in `error`.
    bool Create(int width, int height, std::string& error);

  private:
    void* Display = nullptr;
    void* Surface = nullptr;
    void* Context = nullptr;
};

} // namespace vistral::treekit
