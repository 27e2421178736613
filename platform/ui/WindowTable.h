#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Controls.h"
#include "Presenter.h"
#include "Windows.h"

// Inside the window layer only: the table of windows and what each holds.
// Windows.cpp keeps the queues; Controls.cpp and Menus.cpp add their state
// to the windows through this table.
namespace ls::ui::detail {

struct QueueState;

struct StatusPartState {
    int right = -1;
    std::string text;
    uint32_t flags = 0;
};

struct WindowData {
    WindowProc proc;
    std::shared_ptr<QueueState> queue;
    WindowHandle parent = kNoWindow;
    uint16_t id = 0;
    std::string text;
    Rect rect;
    bool visible = false;
    bool enabled = true;
    intptr_t data = 0;
    ControlKind kind = ControlKind::kWindow;
    uint32_t style = 0;
    int check = 0;
    bool paintPending = false;
    // a multi-line edit control: its lines (start and length in `text`), made when first asked for
    std::vector<std::pair<size_t, size_t>> lines;
    bool linesValid = false;
    uint32_t menu = 0;
    const BitmapTemplate* icon = nullptr;
    const AcceleratorTemplate* accelerators = nullptr;
    // a toolbar
    std::vector<ToolbarButton> buttons;
    const BitmapTemplate* images = nullptr;
    int imageSize = 16;
    // a status bar
    std::vector<StatusPartState> parts;
    bool simple = false;
    std::string simpleText;
    // a tool-tip control
    std::vector<ToolInfo> tools;
    bool active = true;
    // a list or a tab row
    std::vector<std::string> items;
    int selected = -1;
    // an edit
    size_t limit = 0;
    // DialogInput.h: the title's close button; the pointer over a control
    bool closeEnabled = true;
    const BitmapTemplate* cursor = nullptr;
    Point cursorHotSpot;
};

// Makes a dialog or a sheet's page from a template: the window as `frame`
// gives it (kind, parent, id, position; its size is the template's), each
// control as a child, then kInitDialog with `initParam` to `proc`.
WindowHandle CreateFromTemplate(const DialogTemplate& t, WindowDesc frame, WindowProc proc, LParam initParam);

// Gives the buttons of every open property sheet the texts of the layer's
// language (UiLanguage.h); Sheets.cpp.
void RetextSheetButtons();

std::mutex& TableLock();
std::unordered_map<WindowHandle, std::shared_ptr<WindowData>>& Table();

std::shared_ptr<WindowData> Find(WindowHandle w);

// Reads or changes a window's state under the table's lock.
template <typename F>
bool WithWindow(WindowHandle window, F f) {
    std::lock_guard<std::mutex> g(TableLock());
    auto it = Table().find(window);
    if (it == Table().end()) return false;
    f(*it->second);
    return true;
}

// Changes the state under the lock; tells the presenter afterwards when `f`
// returns true (something changed). False when the window does not exist.
template <typename F>
bool ChangeWindow(WindowHandle window, Change what, F f) {
    bool changed = false;
    if (!WithWindow(window, [&](WindowData& d) { changed = f(d); })) return false;
    if (changed)
        if (WindowPresenter* p = Presenter()) p->Changed(window, what);
    return true;
}

} // namespace ls::ui::detail
