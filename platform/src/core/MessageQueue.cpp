// The message queue and dispatch: posting, sending, peeking, waiting, default processing.
// Retrieval order: posted messages, the quit request, input (keys and mouse in arrival
// order), then WM_PAINT and WM_TIMER, which are made when the queue is read.
#include "WindowBackend.h"
#include "WindowInternal.h"
#include "win32/Gdi.h"
#include "win32/Kernel.h"

#include <deque>
#include <initializer_list>

namespace platform {
namespace {

// Bits 0 to 15 of a key message's lParam: how many presses the message stands for.
constexpr LPARAM kRepeatCountMask = 0xFFFF;
// GetKeyState's high bit: the key is down.
constexpr int kKeyDownBit = 0x8000;
// The command bits of WM_SYSCOMMAND's wParam; the low four bits are the system's own.
constexpr WPARAM kSysCommandMask = 0xFFF0;

struct QueueState {
    std::deque<MSG> Posted;
    // Keys, buttons, the wheel and the pointer's motion. A motion merges into a motion of
    // the same window waiting at the end, so a burst of motion leaves one message; a key's
    // auto-repeat adds to the repeat count of its repeat waiting at the end, and the key's
    // release drops that repeat.
    std::deque<MSG> Input;
    bool QuitPosted = false;
    int QuitCode = 0;
};

QueueState& Queue() {
    static QueueState state;
    return state;
}

// Whether Window is Filter or one of its descendants (Filter 0 takes every window).
bool MatchesWindow(HWND window, HWND filter) {
    if (filter == 0) return true;
    for (Window* w = FindWindow(window); w; w = FindWindow(w->Parent))
        if (w->Handle == filter) return true;
    return false;
}

bool MatchesRange(UINT message, UINT low, UINT high) {
    if (low == 0 && high == 0) return true;
    return message >= low && message <= high;
}

// The first window that waits for WM_PAINT: parents before their children.
HWND FindWindowToPaint(HWND filter) {
    HWND found = 0;
    WindowsState().Windows.ForEach([&](HANDLE h, Window& w) {
        if (found || !w.NeedsPaint || w.Destroying || !IsShownOnScreen(w)) return;
        if (MatchesWindow(h, filter)) found = h;
    });
    return found;
}

// Whether a queued message passes the window and range filters (0 windows: thread messages).
bool Matches(const MSG& m, HWND filter, UINT low, UINT high) {
    if (!MatchesRange(m.message, low, high)) return false;
    return m.hwnd != 0 ? MatchesWindow(m.hwnd, filter) : filter == 0;
}

// Takes the first message of Messages the filters accept; Retrieved runs on removal.
bool TakeFrom(std::deque<MSG>& messages, MSG* msg, HWND filter, UINT low, UINT high, bool remove,
              void (*retrieved)(const MSG&)) {
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        if (!Matches(*it, filter, low, high)) continue;
        *msg = *it;
        if (remove) {
            messages.erase(it);
            if (retrieved) retrieved(*msg);
        }
        return true;
    }
    return false;
}

// Looks for the next message without waiting; removes queued ones when Remove is set.
bool TakeMessage(MSG* msg, HWND filter, UINT low, UINT high, bool remove) {
    QueueState& q = Queue();
    if (TakeFrom(q.Posted, msg, filter, low, high, remove, nullptr)) return true;
    if (q.QuitPosted && filter == 0 && MatchesRange(WM_QUIT, low, high)) {
        *msg =
            MSG{0, WM_QUIT, static_cast<WPARAM>(q.QuitCode), 0, GetTickCount(), InputLastPointer()};
        if (remove) q.QuitPosted = false;
        return true;
    }
    if (TakeFrom(q.Input, msg, filter, low, high, remove, InputRetrieved)) return true;
    if (MatchesRange(WM_PAINT, low, high)) {
        if (HWND h = FindWindowToPaint(filter)) {
            *msg = MSG{h, WM_PAINT, 0, 0, GetTickCount(), InputLastPointer()};
            return true;
        }
    }
    if (MatchesRange(WM_TIMER, low, high) && TakeDueTimer(filter, msg, remove, MatchesWindow)) {
        msg->pt = InputLastPointer();
        return true;
    }
    return false;
}

// The character a key types on a US keyboard, 0 for none.
int CharacterOfKey(int vk, bool shift, bool control) {
    static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return vk - 'A' + 1;
        return shift ? vk : vk - 'A' + 'a';
    }
    if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : vk;
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

} // namespace

void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Queue().Posted.push_back(
        MSG{window, message, wParam, lParam, GetTickCount(), InputLastPointer()});
}

void PostInputToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Queue().Input.push_back(
        MSG{window, message, wParam, lParam, GetTickCount(), InputLastPointer()});
}

void PostMotionToQueue(HWND window, WPARAM wParam, LPARAM lParam) {
    auto& input = Queue().Input;
    if (!input.empty() && input.back().message == WM_MOUSEMOVE && input.back().hwnd == window) {
        input.back() =
            MSG{window, WM_MOUSEMOVE, wParam, lParam, GetTickCount(), InputLastPointer()};
        return;
    }
    PostInputToQueue(window, WM_MOUSEMOVE, wParam, lParam);
}

void PostKeyToQueue(HWND window, UINT message, WPARAM key, LPARAM data) {
    auto& input = Queue().Input;
    const bool released = (data & KEYDATA_RELEASED) != 0;
    const bool repeat = (data & KEYDATA_WAS_DOWN) && !released;
    const auto isRepeatOfKey = [&](const MSG& m) {
        return m.hwnd == window && m.wParam == key && (m.lParam & KEYDATA_WAS_DOWN) &&
               !(m.lParam & KEYDATA_RELEASED) &&
               (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN);
    };
    if (repeat && !input.empty() && input.back().message == message &&
        isRepeatOfKey(input.back())) {
        MSG& last = input.back();
        const LPARAM count = last.lParam & kRepeatCountMask;
        if (count < kRepeatCountMask) {
            last.lParam = (last.lParam & ~kRepeatCountMask) | (count + 1);
            last.time = GetTickCount();
            return;
        }
    }
    // A repeat still waiting when its key is released tells nothing more: the key is up.
    if (released && !input.empty() && isRepeatOfKey(input.back())) input.pop_back();
    PostInputToQueue(window, message, key, data);
}

void DiscardMessagesFor(HWND window) {
    for (auto* queue : {&Queue().Posted, &Queue().Input})
        for (auto it = queue->begin(); it != queue->end();)
            it = it->hwnd == window ? queue->erase(it) : it + 1;
}

} // namespace platform

using namespace platform;

LRESULT SendMessageA(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindow(h);
    if (!w || !w->Proc) return 0;
    return w->Proc(h, message, wParam, lParam);
}

BOOL PostMessageA(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (h != 0 && !FindWindow(h)) return FALSE;
    PostToQueue(h, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Queue().QuitPosted = true;
    Queue().QuitCode = exitCode;
}

BOOL PeekMessageA(MSG* msg, HWND h, UINT low, UINT high, UINT remove) {
    if (!msg || (h != 0 && !FindWindow(h))) return FALSE;
    BackendPumpEvents(false);
    return TakeMessage(msg, h, low, high, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND h, UINT low, UINT high) {
    if (!msg || (h != 0 && !FindWindow(h))) return -1;
    BackendPumpEvents(false);
    while (!TakeMessage(msg, h, low, high, true)) {
        BackendPumpEvents(true);
        if (h != 0 && !FindWindow(h)) return -1;
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    const bool shift = (GetKeyState(VK_SHIFT) & kKeyDownBit) != 0;
    const bool control = (GetKeyState(VK_CONTROL) & kKeyDownBit) != 0;
    const int c = CharacterOfKey(static_cast<int>(msg->wParam), shift, control);
    if (c == 0) return FALSE;
    PostToQueue(msg->hwnd, WM_CHAR, static_cast<WPARAM>(c), msg->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || msg->hwnd == 0) return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindow(h);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(h, &ps)) EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        if (!w->Class || !w->Class->Background || !wParam) return 0;
        RECT client{0, 0, ClientWidth(*w), ClientHeight(*w)};
        return FillRect(static_cast<HDC>(wParam), &client, w->Class->Background) ? 1 : 0;
    }
    case WM_SETTEXT:
        StoreWindowTitle(*w, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_SYSKEYDOWN:
        if (static_cast<int>(wParam) == VK_F4 && IsTopLevel(*w))
            SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & kSysCommandMask) {
        case SC_CLOSE:
            SendMessageA(h, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(h, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(h, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}
