// The shaped image button: picture loading on creation, painting, hover and press states.
#include "vistral/ImageButton.h"

#include "vistral/Bitmaps.h"

#include <map>
#include <string>

const char* BMPType = "";

namespace {

constexpr const char* kNormalProp = "NORMALBITMAP";
constexpr const char* kHoverProp = "HOVERBITMAP";
constexpr const char* kPressProp = "PRESSBITMAP";
constexpr const char* kModeProp = "HOVERMODEBYTE";
constexpr const char* kRegionProp = "HOVERBUTTONREGION";

constexpr const char* kNormalSuffix = "N.BMP";
constexpr const char* kHoverSuffix = "H.BMP";
constexpr const char* kPressSuffix = "P.BMP";

constexpr COLORREF kShapeTransparent = 0x00FF00FF; // magenta
constexpr BYTE kShapeTolerance = 1;

constexpr HANDLE kModeNormal = 1;
constexpr HANDLE kModeHover = 2;
constexpr HANDLE kModePressed = 3;

// The button is placed as if its parent had a 3-pixel left frame and a 19-pixel top frame
// with caption.
constexpr LONG kParentFrameLeft = 3;
constexpr LONG kParentFrameTop = 19;

constexpr WPARAM kHeldButtons = MK_LBUTTON | MK_RBUTTON;

// What was selected into a picture context, so the button can give it back and free it.
struct TPictureSelection {
    HBITMAP Picture;
    HPALETTE Palette;
    HGDIOBJ PreviousBitmap;
    HPALETTE PreviousPalette;
};

// The selections of every live picture context, keyed by the context.
std::map<HDC, TPictureSelection> PictureSelections;

// The file name of one of the three pictures of the button being created.
std::string PictureName(const char* suffix) {
    std::string name = BMPType != nullptr ? BMPType : "";
    name += suffix;
    return name;
}

// A memory context holding a loaded picture and its realised palette (empty when the file fails).
HDC MakePictureContext(HBITMAP picture, HPALETTE palette) {
    HDC dc = CreateCompatibleDC(0);
    if (dc == 0) {
        // Nothing will hold them: release them now rather than lose them.
        if (palette != 0) DeleteObject(palette);
        if (picture != 0) DeleteObject(picture);
        return 0;
    }
    TPictureSelection selection = {picture, palette, 0, 0};
    selection.PreviousBitmap = SelectObject(dc, picture);
    selection.PreviousPalette = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    PictureSelections[dc] = selection;
    return dc;
}

// Loads a picture file into a new memory context.
HDC LoadPictureContext(const char* suffix) {
    HPALETTE palette = 0;
    HBITMAP picture = LoadBMPFromFile(PictureName(suffix).c_str(), palette);
    return MakePictureContext(picture, palette);
}

// Deletes a picture context with the picture and palette it holds.
void FreePictureContext(HDC dc) {
    auto found = PictureSelections.find(dc);
    if (found != PictureSelections.end()) {
        const TPictureSelection& s = found->second;
        if (s.PreviousPalette != 0) SelectPalette(dc, s.PreviousPalette, FALSE);
        if (s.PreviousBitmap != 0) SelectObject(dc, s.PreviousBitmap);
        DeleteDC(dc);
        if (s.Palette != 0) DeleteObject(s.Palette);
        if (s.Picture != 0) DeleteObject(s.Picture);
        PictureSelections.erase(found);
    } else {
        DeleteDC(dc);
    }
}

// Marks the whole button for repainting.
void Repaint(HWND wnd) {
    InvalidateRect(wnd, nullptr, FALSE);
}

// Sets the button state.
void SetMode(HWND wnd, HANDLE mode) {
    SetPropA(wnd, kModeProp, mode);
}

// Creation: size and place the button, load the three pictures, clip it to the shape.
void OnCreate(HWND wnd) {
    HPALETTE normalPalette = 0;
    HBITMAP normal = LoadBMPFromFile(PictureName(kNormalSuffix).c_str(), normalPalette);
    BITMAP picture = {};
    const bool sized = normal != 0 && GetObjectA(normal, sizeof(picture), &picture) != 0;

    RECT button = {};
    RECT parent = {};
    GetWindowRect(wnd, &button);
    GetWindowRect(GetParent(wnd), &parent);
    // Without a normal picture the button keeps the size it was created with.
    const LONG width = sized ? picture.bmWidth : button.right - button.left;
    const LONG height = sized ? picture.bmHeight : button.bottom - button.top;
    MoveWindow(wnd, button.left - parent.left - kParentFrameLeft,
               button.top - parent.top - kParentFrameTop, width, height, FALSE);

    SetPropA(wnd, kNormalProp, MakePictureContext(normal, normalPalette));
    SetPropA(wnd, kHoverProp, LoadPictureContext(kHoverSuffix));
    SetPropA(wnd, kPressProp, LoadPictureContext(kPressSuffix));
    SetMode(wnd, kModeNormal);

    std::string shapeName = PictureName(kNormalSuffix);
    HRGN clip = BitmapToRegion(shapeName.c_str(), kShapeTransparent, kShapeTolerance);
    if (clip != 0) {
        // The window system owns the clip region; hit tests use a copy of their own.
        SetWindowRgn(wnd, clip, FALSE);
        SetPropA(wnd, kRegionProp,
                 BitmapToRegion(shapeName.c_str(), kShapeTransparent, kShapeTolerance));
    }
}

// Destruction: drop the state and the hit region, free the three picture contexts.
void OnDestroy(HWND wnd) {
    RemovePropA(wnd, kModeProp);
    HRGN region = GetPropA(wnd, kRegionProp);
    if (region != 0) DeleteObject(region);
    RemovePropA(wnd, kRegionProp);
    for (const char* prop : {kPressProp, kHoverProp, kNormalProp}) {
        HDC dc = GetPropA(wnd, prop);
        if (dc != 0) FreePictureContext(dc);
        RemovePropA(wnd, prop);
    }
}

// Painting: copy the picture of the current state.
void OnPaint(HWND wnd) {
    RECT bounds = {};
    GetWindowRect(wnd, &bounds);
    HANDLE mode = GetPropA(wnd, kModeProp);
    HDC picture = 0;
    if (mode == kModeNormal) picture = GetPropA(wnd, kNormalProp);
    if (mode == kModeHover) picture = GetPropA(wnd, kHoverProp);
    if (mode == kModePressed) picture = GetPropA(wnd, kPressProp);
    PAINTSTRUCT paint = {};
    HDC target = BeginPaint(wnd, &paint);
    // Without a picture the paint is still validated, so it is not asked for again and again.
    if (picture != 0)
        BitBlt(target, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top, picture, 0, 0,
               SRCCOPY);
    EndPaint(wnd, &paint);
}

// Motion: entering the shape hovers (or presses, with a button held); leaving it resets.
void OnMouseMove(HWND wnd, WPARAM keys, LPARAM position) {
    HRGN region = GetPropA(wnd, kRegionProp);
    HANDLE mode = GetPropA(wnd, kModeProp);
    if (region == 0 || mode == 0) return;
    // Unsigned halves: positions left of or above the button (while captured) fall outside.
    int x = LOWORD(static_cast<std::uintptr_t>(position));
    int y = HIWORD(static_cast<std::uintptr_t>(position));
    if (PtInRegion(region, x, y)) {
        if (mode != kModeNormal) return;
        SetMode(wnd, (keys & kHeldButtons) != 0 ? kModePressed : kModeHover);
        SetCapture(wnd);
        Repaint(wnd);
    } else {
        SetMode(wnd, kModeNormal);
        ReleaseCapture();
        Repaint(wnd);
    }
}

// Left press: capture the mouse and show the pressed picture.
void OnLeftDown(HWND wnd) {
    SetCapture(wnd);
    SetMode(wnd, kModePressed);
    Repaint(wnd);
}

// Left release: a press that stayed on the shape notifies the parent.
void OnLeftUp(HWND wnd) {
    if (GetPropA(wnd, kModeProp) == kModePressed)
        PostMessageA(GetParent(wnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(wnd)), 0);
    SetMode(wnd, kModeNormal);
    ReleaseCapture();
    Repaint(wnd);
}

} // namespace

// Window procedure of the "IMAGEBUTTON" class.
LRESULT HoverButtonHandler(HWND Wnd, UINT IMsg, WPARAM WParam, LPARAM LParam) {
    switch (IMsg) {
    case WM_CREATE:
        OnCreate(Wnd);
        return 0;
    case WM_DESTROY:
        OnDestroy(Wnd);
        return 0;
    case WM_PAINT:
        OnPaint(Wnd);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(Wnd, WParam, LParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftDown(Wnd);
        return 0;
    case WM_LBUTTONUP:
        OnLeftUp(Wnd);
        return 0;
    default:
        return DefWindowProcA(Wnd, IMsg, WParam, LParam);
    }
}
