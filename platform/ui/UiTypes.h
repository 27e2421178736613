#pragma once
#include <cstdint>
#include <string>

// The vocabulary of the message-based window layer: window handles, messages
// and their parameters, rectangles, and the message numbers the layer itself
// knows. Programs add their own private messages from kApp on.
namespace ls::ui {

// A window; 0 is no window. Handles are not reused while the process runs.
using WindowHandle = uint32_t;
inline constexpr WindowHandle kNoWindow = 0;

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

struct Message {
    WindowHandle window = kNoWindow; // kNoWindow: a message to the thread
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

struct Point {
    int x = 0;
    int y = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightBold = 700;

// A font as a device makes it: its face, its height in the device's units
// (on the screen: pixels, 96 to the inch), as Windows takes it: positive
// for the character cell, negative for the characters without the leading,
// 0 for the default, and its weight. A control's font; the empty one stands
// for the dialog font every control has until it is given another.
struct FontDesc {
    std::string face;
    int height = 0;
    int weight = kWeightNormal;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontDesc&) const = default;
};

namespace msg {
inline constexpr uint32_t kCreate = 0x0001;
inline constexpr uint32_t kDestroy = 0x0002;
inline constexpr uint32_t kSize = 0x0005;
inline constexpr uint32_t kPaint = 0x000F;
inline constexpr uint32_t kClose = 0x0010;
inline constexpr uint32_t kQuit = 0x0012;
inline constexpr uint32_t kNotify = 0x004E;
inline constexpr uint32_t kKeyDown = 0x0100; // a key pressed (key::... in wParam)
inline constexpr uint32_t kInitDialog = 0x0110;
inline constexpr uint32_t kChar = 0x0102; // a typed character in wParam
inline constexpr uint32_t kCommand = 0x0111;
inline constexpr uint32_t kTimer = 0x0113;
inline constexpr uint32_t kInitMenuPopup = 0x0117;
inline constexpr uint32_t kMenuSelect = 0x011F;
inline constexpr uint32_t kLButtonDown = 0x0201;     // the left mouse button pressed in the window
inline constexpr uint32_t kLButtonUp = 0x0202;       // ... released over it
inline constexpr uint32_t kQueryNewPalette = 0x030F; // the window may realise its palette
inline constexpr uint32_t kPaletteChanged = 0x0311;  // another window (wParam) changed the palette
inline constexpr uint32_t kUser = 0x0400;
inline constexpr uint32_t kApp = 0x8000; // first private message of a program
} // namespace msg

// The parameter of kCommand: the command id in the low word, the
// notification code in the high word.
inline WParam CommandParam(uint16_t id, uint16_t notification = 0) { return WParam(id) | WParam(notification) << 16; }
inline uint16_t LowWord(WParam w) { return uint16_t(w & 0xFFFF); }
inline uint16_t HighWord(WParam w) { return uint16_t((w >> 16) & 0xFFFF); }

} // namespace ls::ui
