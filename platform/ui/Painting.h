#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Windows.h"

// Painting a window: on kPaint its procedure makes the window's picture
// anew, from BeginPaint to EndPaint, out of filled rectangles and pictures;
// the layer keeps the steps and a back end draws them (the headless one
// keeps them for tests to read).
//
//   PaintDc dc = BeginPaint(window);
//   FillRect(dc, GetClientRect(window), 0x0089D3);
//   DrawPicture(dc, Point{0, 0}, picture);
//   EndPaint(dc);
namespace ls::ui {

// A picture in true colour: rows from the top, each pixel 0xRRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct PaintStep {
    enum Kind : uint8_t { kFill, kPicture } kind = kFill;
    Rect rect;        // what is filled; where the picture goes, in its own size
    uint32_t rgb = 0; // the fill's colour, 0xRRGGBB
    std::shared_ptr<const Picture> picture;
};

// What a window is painted with between BeginPaint and EndPaint.
struct PaintDc {
    WindowHandle window = kNoWindow;
    std::vector<PaintStep> steps;
};

PaintDc BeginPaint(WindowHandle window);
void FillRect(PaintDc& dc, const Rect& rect, uint32_t rgb);
void DrawPicture(PaintDc& dc, Point at, std::shared_ptr<const Picture> picture);
// The steps become the window's picture; false for no window.
bool EndPaint(PaintDc& dc);
std::vector<PaintStep> PaintSteps(WindowHandle window);

// The window's area in its own coordinates: its size at (0, 0), inside the
// frame of a list (kListBorderWidth on every side).
Rect GetClientRect(WindowHandle window);

} // namespace ls::ui
