// The splash logo.
#include "SplashLogo.h"

#include <algorithm>
#include <atomic>

#include "Controls.h"
#include "Dialogs.h"
#include "Windows.h"

namespace ls::recorder {

using namespace ls::ui;

namespace {

std::atomic<WindowHandle> gLogo{kNoWindow};
bool gButtonPressed = false; // a left button press in the logo, on its thread

} // namespace

WindowHandle SplashLogoWindow() {
    const WindowHandle w = gLogo.load();
    return IsWindow(w) ? w : kNoWindow;
}

Rect CentreInWorkArea(int width, int height) {
    const Rect wa = Backend().WorkArea();
    const int x = std::max((wa.Width() - width) / 2 + wa.left, wa.left);
    const int y = std::max((wa.Height() - height) / 2 + wa.top, wa.top);
    return Rect{x, y, x + std::min(width, wa.Width()), y + std::min(height, wa.Height())};
}

LResult LogoWndProc(WindowHandle window, uint32_t message, WParam, LParam) {
    switch (message) {
    case msg::kLButtonDown: gButtonPressed = true; return 0;
    case msg::kLButtonUp:
        if (gButtonPressed) DestroyWindow(window);
        return 0;
    case msg::kChar:
    case msg::kCommand:
    case msg::kTimer: DestroyWindow(window); return 0;
    case msg::kDestroy: {
        WindowHandle self = window;
        gLogo.compare_exchange_strong(self, kNoWindow);
        return 0;
    }
    default: return 0; // the back end draws the picture
    }
}

int ShowSplashLogo(const BitmapTemplate* bitmap, unsigned displayMs, unsigned flags) {
    if (SplashLogoWindow() != kNoWindow) return 3;
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return 2;
    WindowDesc desc;
    desc.kind = ControlKind::kPicture;
    desc.rect = CentreInWorkArea(bitmap->width, bitmap->height);
    gButtonPressed = false;
    const WindowHandle window = CreateWindow(desc, &LogoWndProc);
    if (window == kNoWindow) return 1;
    SetWindowIcon(window, bitmap);
    ShowWindow(window, true);
    SetTimer(window, kSplashTimer, displayMs);
    // Told once its time runs: another thread that sees the logo and moves
    // the clock on finds its timer set.
    gLogo = window;
    if (flags & kSplashWait) {
        RunModalLoop(window);
        // A wait that the end of the modal runs ended (a stop signal) takes the logo too.
        if (EndingModalRuns() && IsWindow(window)) DestroyWindow(window);
    }
    return 0;
}

} // namespace ls::recorder
