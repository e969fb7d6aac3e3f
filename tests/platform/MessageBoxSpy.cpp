// Loaded with LD_PRELOAD into the X11 probe by its question test: writes the buttons the
// platform hands to SDL's message box to stderr, one line each in the order given
// ("BUTTON id flags label", the label in UTF-8), then shows the real box.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

namespace {

using ShowFunction = int (*)(const SDL_MessageBoxData*, int*);

} // namespace

extern "C" int SDL_ShowMessageBox(const SDL_MessageBoxData* data, int* buttonId) {
    static const auto real = reinterpret_cast<ShowFunction>(dlsym(RTLD_NEXT, "SDL_ShowMessageBox"));
    if (data) {
        std::fprintf(stderr, "BOX %u\n", static_cast<unsigned>(data->flags));
        for (int i = 0; i < data->numbuttons; ++i)
            std::fprintf(stderr, "BUTTON %d %u %s\n", data->buttons[i].buttonid,
                         static_cast<unsigned>(data->buttons[i].flags), data->buttons[i].text);
        std::fflush(stderr);
    }
    return real ? real(data, buttonId) : -1;
}
