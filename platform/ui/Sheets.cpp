// Property sheets: pages made when first shown, tabs or wizard buttons, and
// the notifications that move between the pages.
#include "Sheets.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "DialogInput.h"
#include "Dialogs.h"
#include "UiLanguage.h"
#include "WindowTable.h"

namespace ls::ui {

namespace {

// What pages send their sheet.
namespace psm {
inline constexpr uint32_t kSetTitle = msg::kUser + 111;      // lParam: const std::string*
inline constexpr uint32_t kSetWizButtons = msg::kUser + 112; // wParam: wizb::...
inline constexpr uint32_t kSetFinishText = msg::kUser + 115; // lParam: const std::string*
inline constexpr uint32_t kGetCurrentPage = msg::kUser + 118;
inline constexpr uint32_t kEndAsCancelled = msg::kUser + 199; // the program's quit ended the run
} // namespace psm

constexpr int kMargin = 8;
constexpr int kTabHeight = 26;
constexpr int kButtonWidth = 100; // room for "&Fertig stellen"
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 6;
constexpr size_t kNone = size_t(-1);

struct Page {
    PageDesc desc;
    const DialogTemplate* dialog = nullptr;
    WindowHandle window = kNoWindow;
};

class Sheet : public std::enable_shared_from_this<Sheet> {
public:
    explicit Sheet(const SheetDesc& desc) : desc_(desc) {}

    bool Make();
    // The owner takes no input while the sheet runs, as a modal dialog's
    // owner; it is enabled again as the sheet closes.
    void DisableOwner();
    void EnableOwner();
    int Result() const { return result_; }
    WindowHandle Window() const { return window_; }

private:
    LResult Procedure(uint32_t message, WParam wParam, LParam lParam);
    LResult Notify(size_t index, uint32_t code);
    bool Activate(size_t index);
    void Show(size_t index, int step);
    void Next(bool forward);
    void Confirm();
    void AskCancel();
    void Cancel();
    void Close(int result);
    void MakeButton(uint16_t id, int slot, bool visible);
    void KeepFocusUsable(WindowHandle had);
    size_t IndexOf(LResult templateId) const;

    SheetDesc desc_;
    std::vector<Page> pages_;
    WindowHandle window_ = kNoWindow;
    WindowHandle tabs_ = kNoWindow;
    Rect pageArea_;
    size_t current_ = kNone;
    int result_ = 0;
    bool ownerDisabled_ = false;
};

void Sheet::DisableOwner() {
    if (desc_.owner == kNoWindow || !IsWindowEnabled(desc_.owner)) return;
    EnableWindow(desc_.owner, false);
    ownerDisabled_ = true;
}

void Sheet::EnableOwner() {
    if (std::exchange(ownerDisabled_, false) && IsWindow(desc_.owner)) EnableWindow(desc_.owner, true);
}

bool Sheet::Make() {
    if (!desc_.library || desc_.pages.empty()) return false;
    int width = 0, height = 0;
    for (const PageDesc& p : desc_.pages) {
        const DialogTemplate* t = desc_.library->Dialog(p.templateId);
        if (!t) return false;
        pages_.push_back(Page{p, t, kNoWindow});
        width = std::max(width, t->width);
        height = std::max(height, t->height);
    }
    uint32_t style = desc_.style;
    if (desc_.callback) desc_.callback(kNoWindow, pscb::kPreCreate, LParam(&style));

    const int top = desc_.wizard ? kMargin : kMargin + kTabHeight;
    pageArea_ = Rect{kMargin, top, kMargin + width, top + height};
    WindowDesc frame;
    frame.parent = desc_.owner;
    frame.text = desc_.caption;
    frame.kind = ControlKind::kSheet;
    frame.style = style;
    frame.rect = Rect{0, 0, width + 2 * kMargin, pageArea_.bottom + 2 * kMargin + kButtonHeight};
    std::weak_ptr<Sheet> self = shared_from_this();
    window_ = CreateWindow(frame, [self](WindowHandle, uint32_t m, WParam wp, LParam lp) -> LResult {
        auto sheet = self.lock();
        return sheet ? sheet->Procedure(m, wp, lp) : 0;
    });

    if (desc_.wizard) {
        MakeButton(sheetid::kBack, 3, true);
        MakeButton(sheetid::kNext, 2, true);
        MakeButton(sheetid::kFinish, 2, false);
        MakeButton(sheetid::kCancel, 1, true);
    } else {
        MakeButton(sheetid::kOk, 2, true);
        MakeButton(sheetid::kCancel, 1, true);
        WindowDesc t;
        t.parent = window_;
        t.id = sheetid::kTabs;
        t.kind = ControlKind::kTabs;
        t.visible = true;
        t.rect = Rect{kMargin, kMargin, kMargin + width, kMargin + kTabHeight};
        tabs_ = CreateWindow(t, nullptr);
        for (const Page& p : pages_)
            ListAddItem(tabs_, !p.desc.title.empty() ? p.desc.title : p.dialog->caption ? p.dialog->caption : "");
    }
    if (desc_.callback) desc_.callback(window_, pscb::kInitialized, 0);
    Show(std::min(desc_.startPage, pages_.size() - 1), 1);
    return true;
}

// The text of a sheet's button in the layer's language.
std::string ButtonText(uint16_t id, const ButtonTexts& b) {
    switch (id) {
    case sheetid::kOk: return b.ok;
    case sheetid::kCancel: return b.cancel;
    case sheetid::kBack: return b.back;
    case sheetid::kNext: return b.next;
    case sheetid::kFinish: return b.finish;
    default: return std::string();
    }
}

constexpr uint16_t kSheetButtons[] = {sheetid::kOk, sheetid::kCancel, sheetid::kBack, sheetid::kNext, sheetid::kFinish};

void Sheet::MakeButton(uint16_t id, int slot, bool visible) {
    Rect r;
    GetWindowRect(window_, r);
    const int right = r.Width() - kMargin - (slot - 1) * (kButtonWidth + kButtonGap);
    WindowDesc b;
    b.parent = window_;
    b.id = id;
    b.text = ButtonText(id, GetUiLanguage().buttons);
    b.kind = ControlKind::kButton;
    b.visible = visible;
    // Return presses Next, Finish (which takes Next's place) or OK.
    b.style = id == sheetid::kNext || id == sheetid::kFinish || id == sheetid::kOk ? ctl::kDefault : 0;
    const int top = pageArea_.bottom + kMargin;
    b.rect = Rect{right - kButtonWidth, top, right, top + kButtonHeight};
    CreateWindow(b, nullptr);
}

LResult Sheet::Notify(size_t index, uint32_t code) {
    if (index >= pages_.size() || pages_[index].window == kNoWindow) return 0;
    SheetNotify n;
    n.header = NotifyHeader{window_, 0, code};
    SendMessage(pages_[index].window, msg::kNotify, 0, LParam(&n));
    return n.result;
}

bool Sheet::Activate(size_t index) {
    Page& p = pages_[index];
    if (p.window == kNoWindow) {
        WindowDesc frame;
        frame.parent = window_;
        frame.id = uint16_t(p.desc.templateId);
        frame.text = p.dialog->caption ? p.dialog->caption : "";
        frame.kind = ControlKind::kPage;
        frame.rect = Rect{pageArea_.left, pageArea_.top, pageArea_.left, pageArea_.top};
        p.window = detail::CreateFromTemplate(*p.dialog, desc_.library, frame, p.desc.proc, p.desc.param);
        if (!IsWindow(window_)) return false; // the page closed the sheet while it was made
    }
    return Notify(index, psn::kSetActive) != -1;
}

// Shows the page at `index`, or the first one from there in the direction
// `step` that agrees to be shown.
void Sheet::Show(size_t index, int step) {
    for (size_t i = index; i < pages_.size(); i += size_t(step)) {
        if (!Activate(i)) continue;
        if (!IsWindow(window_)) return;
        // The sheet opens with the focus on its first page's first control
        // that takes input, and a focus on the page that goes (a key pressed
        // there) moves to the new page's; a page that put the focus on one
        // of its controls itself keeps it there, and a focus on the sheet's
        // buttons stays.
        const bool opening = current_ == kNone;
        const bool focusLeaves = !opening && current_ != i && IsWithin(GetFocus(), pages_[current_].window);
        if (!opening && current_ != i) ShowWindow(pages_[current_].window, false);
        current_ = i;
        ShowWindow(pages_[i].window, true);
        if ((opening || focusLeaves) && !IsWithin(GetFocus(), pages_[i].window))
            if (const WindowHandle first = FirstTabStop(window_)) SetFocus(first);
        if (tabs_) ListSelect(tabs_, int(i));
        return;
    }
    if (tabs_ && current_ != kNone) ListSelect(tabs_, int(current_));
}

// A button of the sheet that had the focus and is hidden or disabled now
// passes it on to the default button (Finish for Next, say), else to the
// first control, as Windows' wizards do.
void Sheet::KeepFocusUsable(WindowHandle had) {
    if (GetParent(had) != window_ || (IsWindowVisible(had) && IsWindowEnabled(had))) return;
    WindowHandle to = DefaultButton(window_);
    if (to == kNoWindow) to = FirstTabStop(window_);
    if (to != kNoWindow) SetFocus(to);
}

size_t Sheet::IndexOf(LResult templateId) const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (LResult(pages_[i].desc.templateId) == templateId) return i;
    return kNone;
}

void Sheet::Next(bool forward) {
    if (current_ == kNone || Notify(current_, psn::kKillActive) != 0) return;
    const LResult r = Notify(current_, forward ? psn::kWizNext : psn::kWizBack);
    if (r == -1 || !IsWindow(window_)) return;
    // A page named that the sheet does not hold: the neighbour, as for 0.
    size_t target = r == 0 ? kNone : IndexOf(r);
    if (target == kNone) {
        if (!forward && current_ == 0) return;
        target = forward ? current_ + 1 : current_ - 1;
    }
    if (target < pages_.size()) Show(target, forward ? 1 : -1);
}

void Sheet::Confirm() {
    if (current_ == kNone || Notify(current_, psn::kKillActive) != 0) return;
    if (desc_.wizard) {
        if (Notify(current_, psn::kWizFinish) != 0) return;
    } else {
        for (size_t i = 0; i < pages_.size(); ++i)
            if (Notify(i, psn::kApply) != 0) return;
    }
    Close(1);
}

// Cancel as the user asks it: the page shown may keep the sheet open.
void Sheet::AskCancel() {
    if (current_ != kNone && Notify(current_, psn::kQueryCancel) != 0) return;
    if (IsWindow(window_)) Cancel();
}

void Sheet::Cancel() {
    for (size_t i = 0; i < pages_.size(); ++i) Notify(i, psn::kReset);
    Close(0);
}

void Sheet::Close(int result) {
    if (!IsWindow(window_)) return;
    result_ = result;
    EnableOwner(); // before the sheet goes, so that the owner is usable as soon as it is gone
    DestroyWindow(window_);
}

LResult Sheet::Procedure(uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case msg::kCommand:
        switch (LowWord(wParam)) {
        case sheetid::kBack: Next(false); break;
        case sheetid::kNext: Next(true); break;
        case sheetid::kFinish:
        case sheetid::kOk: Confirm(); break;
        case sheetid::kCancel: AskCancel(); break;
        default: break;
        }
        return 0;
    case msg::kClose: AskCancel(); return 0;
    case psm::kEndAsCancelled: Cancel(); return 0;
    case msg::kNotify: {
        const auto* n = reinterpret_cast<const ListNotify*>(lParam);
        if (n->header.from != tabs_ || n->header.code != tcn::kSelChange) return 0;
        // Another tab: the page shown may refuse to be left.
        const size_t wanted = size_t(n->item);
        if (current_ != kNone && Notify(current_, psn::kKillActive) != 0) {
            ListSelect(tabs_, int(current_));
            return 0;
        }
        if (wanted < pages_.size()) Show(wanted, 1);
        return 0;
    }
    case psm::kSetTitle: SetWindowText(window_, *reinterpret_cast<const std::string*>(lParam)); return 1;
    case psm::kSetWizButtons: {
        const WindowHandle had = GetFocus();
        const uint32_t b = uint32_t(wParam);
        const bool finish = b & (wizb::kFinish | wizb::kDisabledFinish);
        EnableWindow(SheetButton(window_, sheetid::kBack), b & wizb::kBack);
        ShowWindow(SheetButton(window_, sheetid::kFinish), finish);
        EnableWindow(SheetButton(window_, sheetid::kFinish), b & wizb::kFinish);
        ShowWindow(SheetButton(window_, sheetid::kNext), !finish);
        EnableWindow(SheetButton(window_, sheetid::kNext), b & wizb::kNext);
        KeepFocusUsable(had);
        return 1;
    }
    case psm::kSetFinishText: {
        const WindowHandle had = GetFocus();
        const WindowHandle finish = SheetButton(window_, sheetid::kFinish);
        SetWindowText(finish, *reinterpret_cast<const std::string*>(lParam));
        EnableWindow(finish, true);
        ShowWindow(finish, true);
        ShowWindow(SheetButton(window_, sheetid::kNext), false);
        ShowWindow(SheetButton(window_, sheetid::kBack), false);
        KeepFocusUsable(had);
        return 1;
    }
    case psm::kGetCurrentPage: return current_ == kNone ? 0 : LResult(pages_[current_].window);
    default: return 0;
    }
}

} // namespace

namespace detail {

void RetextSheetButtons() {
    std::vector<WindowHandle> sheets;
    {
        std::lock_guard<std::mutex> g(TableLock());
        for (const auto& [handle, data] : Table())
            if (data->kind == ControlKind::kSheet) sheets.push_back(handle);
    }
    const ButtonTexts texts = GetUiLanguage().buttons;
    for (WindowHandle sheet : sheets)
        for (uint16_t id : kSheetButtons)
            if (const WindowHandle b = SheetButton(sheet, id)) SetWindowText(b, ButtonText(id, texts));
}

} // namespace detail

int RunPropertySheet(const SheetDesc& desc) {
    auto sheet = std::make_shared<Sheet>(desc);
    if (!sheet->Make()) {
        if (IsWindow(sheet->Window())) DestroyWindow(sheet->Window());
        return -1;
    }
    const ModalRun run;
    if (IsWindow(sheet->Window())) {
        sheet->DisableOwner();
        ShowWindow(sheet->Window(), true);
        if (!run.Ending()) Backend().RunModal(sheet->Window());
        // A run ended by the program's quit, or by EndModalRuns, leaves the
        // sheet open: it goes as cancelled, so that no page outlives the
        // caller its procedure uses.
        if (IsWindow(sheet->Window())) SendMessage(sheet->Window(), psm::kEndAsCancelled);
        sheet->EnableOwner();
    }
    return sheet->Result();
}

bool SheetSetWizardButtons(WindowHandle sheet, uint32_t buttons) {
    return SendMessage(sheet, psm::kSetWizButtons, buttons) != 0;
}

bool SheetSetTitle(WindowHandle sheet, const std::string& title) {
    return SendMessage(sheet, psm::kSetTitle, 0, LParam(&title)) != 0;
}

bool SheetSetFinishText(WindowHandle sheet, const std::string& text) {
    return SendMessage(sheet, psm::kSetFinishText, 0, LParam(&text)) != 0;
}

WindowHandle SheetCurrentPage(WindowHandle sheet) { return WindowHandle(SendMessage(sheet, psm::kGetCurrentPage)); }

} // namespace ls::ui
