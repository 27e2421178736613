#pragma once
#include <cstdint>

#include "Resources.h"
#include "UiTypes.h"

// The splash logo: a borderless picture in front of all other windows,
// centred in the work area, that goes after its display time, on a key, or
// on a click (press and release) inside it. One per process. It lives on
// the thread that shows it, whose messages run its timer and input: with
// kSplashWait the caller waits in a modal loop until it has gone; without,
// it is modeless and goes by itself.
namespace ls::recorder {

inline constexpr unsigned kSplashWait = 1;
inline constexpr unsigned kSplashTimer = 1;

// 0 shown (and gone again with kSplashWait); 1 when its window cannot be
// made; 2 without a bitmap (or an empty one); 3 while a logo is up.
int ShowSplashLogo(const ls::ui::BitmapTemplate* bitmap, unsigned displayMs, unsigned flags);

// The window of the logo that is up, kNoWindow when none is.
ls::ui::WindowHandle SplashLogoWindow();

// A rectangle of that size centred in the work area of the screen: its
// origin no further up or left than the work area's, its size no larger.
ls::ui::Rect CentreInWorkArea(int width, int height);

// The logo window's procedure.
ls::ui::LResult LogoWndProc(ls::ui::WindowHandle window, uint32_t message, ls::ui::WParam wParam,
                            ls::ui::LParam lParam);

} // namespace ls::recorder
