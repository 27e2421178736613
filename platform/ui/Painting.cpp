// The painted picture of windows.
#include "Painting.h"

#include <algorithm>

#include "Controls.h"
#include "WindowTable.h"

namespace ls::ui {

namespace {

// Stores for each window the list of steps it was last painted with. A PaintDc collects steps on
// its own, and nothing reaches the window until EndPaint replaces the stored list as a whole.
struct PaintState : detail::KindState {
    std::vector<PaintStep> steps;
};

} // namespace

PaintDc BeginPaint(WindowHandle window) { return PaintDc{window, {}}; }

void FillRect(PaintDc& dc, const Rect& rect, uint32_t rgb) {
    // Drops the top byte, so 0xFF0089D3 is kept as 0x0089D3.
    dc.steps.push_back(PaintStep{PaintStep::kFill, rect, rgb & 0xFFFFFF, nullptr});
}

void DrawPicture(PaintDc& dc, Point at, std::shared_ptr<const Picture> picture) {
    if (!picture) return;
    // The size has to be read before the next line moves `picture` away.
    const Rect r{at.x, at.y, at.x + picture->width, at.y + picture->height};
    dc.steps.push_back(PaintStep{PaintStep::kPicture, r, 0, std::move(picture)});
}

bool EndPaint(PaintDc& dc) {
    return detail::ChangeState<PaintState>(
        dc.window, Change::kPaint, [](ControlKind) { return true; },
        [&](detail::WindowData&, PaintState& s) {
            // Moving leaves the dc without its steps; a new painting starts from BeginPaint.
            s.steps = std::move(dc.steps);
            return true;
        });
}

std::vector<PaintStep> PaintSteps(WindowHandle window) {
    std::vector<PaintStep> steps;
    detail::WithState<PaintState>(window, [&](PaintState& s) { steps = s.steps; });
    return steps;
}

Rect GetClientRect(WindowHandle window) {
    Rect r;
    if (!GetWindowRect(window, r)) return Rect{};
    const int frame = GetWindowKind(window) == ControlKind::kList ? 2 * kListBorderWidth : 0;
    // A list smaller than its two borders gets a size of 0, not a negative one.
    return Rect{0, 0, std::max(r.Width() - frame, 0), std::max(r.Height() - frame, 0)};
}

} // namespace ls::ui
