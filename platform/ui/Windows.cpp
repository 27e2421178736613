// Windows, the per-thread message queues, sent messages and timers.
#include "Windows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Dialogs.h"
#include "WindowTable.h"

namespace ls::ui {

namespace detail {
// Keeps all windows in one table and gives each GUI thread a queue for posted messages, sent
// messages, a pending quit and timers. A window remembers the queue of the thread that made it;
// posts, sends and timers go there, and that thread takes them through Take and runs the procedure
// in DispatchMessage. A sender on another thread sleeps on its own queue until its entry is
// answered. Thread-local counters record how deep the thread is in handlers and modal runs, which
// decides when messages kept for the top level may be taken. The table and each queue have
// separate locks, taken one after the other here, not nested.
struct QueueState;
}

namespace {

using detail::QueueState;
using detail::WindowData;

// A message sent from another thread, answered by the window's thread.
struct SentEntry {
    Message m;
    std::shared_ptr<QueueState> sender; // woken when the answer is there
    bool done = false;                  // under sender->mutex
    bool abandoned = false;             // under sender->mutex: the sender gave up
    // Written together with `done` under the sender's mutex, so a sender that sees `done` also
    // sees the result.
    LResult result = 0;
};

// Times are in milliseconds on the clock of the queue that holds the timer. The pair of window and
// id is unique within a queue, because SetTimer restarts an existing one.
struct Timer {
    WindowHandle window;
    WParam id;
    uint64_t interval;
    uint64_t due;
};

} // namespace

// The queue of one thread. Shared, so that posts and answers to a thread
// that has just ended find a closed queue instead of freed memory.
struct detail::QueueState {
    explicit QueueState(Clock& c) : clock(c) { clock.Attach(&mutex, &cv); }
    ~QueueState() { clock.Detach(&mutex, &cv); }

    // Held by reference and used by the destructor, so the clock must outlive the queue. That can
    // be longer than the thread, since each window shares its queue.
    Clock& clock;
    std::mutex mutex;
    std::condition_variable cv;
    // Posted messages; `topLevel` ones wait while the thread is below the
    // top level of its program's loop.
    struct Posted {
        Message m;
        bool topLevel = false;
    };
    std::deque<Posted> posted;
    // Entries are shared with the sender, so one that gave up and returned leaves valid memory
    // behind.
    std::deque<std::shared_ptr<SentEntry>> sent;
    std::vector<Timer> timers;
    // A flag and not a posted message, so the quit comes after the posted messages that may be
    // taken. A second quit before the first is taken replaces its code.
    bool quit = false;
    int quitCode = 0;
    // Checked under `mutex` by whoever adds a message or timer. Once set it stays set; the
    // thread's next use makes another queue.
    bool closed = false;
    // Told (under `mutex`) whenever the queue gets something to do.
    QueueWaker waker = nullptr;
    void* wakerContext = nullptr;

    // Call with `mutex` held. The waker runs under that lock, so a waker that posts to this queue
    // would deadlock.
    void Wake() {
        cv.notify_all();
        if (waker) waker(wakerContext);
    }
};

namespace {

// Takes the sender's mutex, so the caller must hold no queue lock: two threads answering each
// other while holding their own could deadlock.
void Answer(const std::shared_ptr<SentEntry>& e, LResult r) {
    std::lock_guard<std::mutex> g(e->sender->mutex);
    e->done = true;
    e->result = r;
    e->sender->cv.notify_all();
}

// Owns the calling thread's queue; closing it answers every waiting sender.
struct ThreadQueue {
    std::shared_ptr<QueueState> state;
    ~ThreadQueue() { Close(); }
    // Windows of this thread keep pointing to the closed queue, so later posts to them fail and
    // messages sent to them yield 0.
    void Close() {
        if (!state) return;
        std::deque<std::shared_ptr<SentEntry>> waiting;
        {
            std::lock_guard<std::mutex> g(state->mutex);
            // Set in the same locked step that takes the waiting entries: a sender either has its
            // entry in `waiting` and is answered, or finds the queue closed and does not wait.
            state->closed = true;
            waiting.swap(state->sent);
            state->posted.clear();
            state->timers.clear();
        }
        for (auto& e : waiting) Answer(e, 0);
        state.reset();
    }
};

thread_local ThreadQueue tQueue;

// Where the calling thread stands in its loops (see BelowTopLevel).
struct LoopLevel {
    unsigned top = 0;            // the dispatch depth at which the program's loop takes its messages
    std::vector<ModalRun*> runs; // the modal runs since that loop began, innermost last
    bool ending = false;         // EndModalRuns ran: runs that begin end at once, until the top level
};
// Raised by DispatchMessage, also for messages sent from another thread. A send within the same
// thread calls the procedure directly and does not count.
thread_local unsigned tDispatching = 0; // queued messages being handled, one inside the other
thread_local LoopLevel tLevel;

// The program's loop, or the test's pumping where none runs, takes its next message here.
bool TakingAtTopLevel() { return tLevel.runs.empty() && tDispatching <= tLevel.top; }

std::shared_ptr<QueueState> CurrentState() {
    if (!tQueue.state) tQueue.state = std::make_shared<QueueState>(ProcessClock());
    return tQueue.state;
}

// Changed under the table's lock. Handles are not reused while the counter grows, and a smaller
// handle means an older window, which the sorted lists and GetDlgItem rely on.
WindowHandle gLastHandle = 0;
std::atomic<WindowPresenter*> gPresenter{nullptr};
std::atomic<MessageLoopRunner> gLoopRunner{nullptr};

using detail::Find;

// A copy of the window's procedure, so that a procedure that replaces itself
// (or is replaced by what it calls) runs to its end.
WindowProc ProcOf(WindowHandle window) {
    std::lock_guard<std::mutex> g(detail::TableLock());
    auto it = detail::Table().find(window);
    return it == detail::Table().end() ? WindowProc() : it->second->proc;
}

// Handles one sent message waiting for this thread; false when there was none.
bool HandleOneSent(QueueState& s, std::unique_lock<std::mutex>& lk) {
    while (!s.sent.empty()) {
        std::shared_ptr<SentEntry> e = s.sent.front();
        s.sent.pop_front();
        // The procedure may post, set timers or send, which needs this mutex, so it must run
        // unlocked.
        lk.unlock();
        bool skip;
        {
            std::lock_guard<std::mutex> g(e->sender->mutex);
            skip = e->abandoned;
        }
        // An entry whose sender gave up before this point is dropped without calling the
        // procedure. If the sender gives up later, the procedure still runs and nobody reads the
        // answer.
        const LResult r = skip ? 0 : DispatchMessage(e->m);
        Answer(e, r);
        lk.lock();
        return true;
    }
    return false;
}

enum class Taken { kMessage, kQuit, kNone };

// Sent messages come first, then posted ones, then the quit, then the timer due earliest. So a
// timer waits as long as posted messages that may be taken keep coming.
Taken Take(Message& m, bool wait) {
    std::shared_ptr<QueueState> s = CurrentState();
    std::unique_lock<std::mutex> lk(s->mutex);
    for (;;) {
        if (HandleOneSent(*s, lk)) continue;
        const bool top = TakingAtTopLevel();
        // Taking a message here shows that the runs being ended have returned, so new runs may
        // work normally again.
        if (top) tLevel.ending = false;
        // Below the top level the search passes over messages kept for it, so later ordinary
        // messages overtake them. They keep their place among themselves.
        const auto posted = std::find_if(s->posted.begin(), s->posted.end(),
                                         [top](const QueueState::Posted& p) { return top || !p.topLevel; });
        if (posted != s->posted.end()) {
            m = posted->m;
            s->posted.erase(posted);
            return Taken::kMessage;
        }
        if (s->quit) {
            s->quit = false;
            m = Message{kNoWindow, msg::kQuit, WParam(s->quitCode), 0};
            return Taken::kQuit;
        }
        const uint64_t now = s->clock.NowMs();
        Timer* next = nullptr;
        // With equal due times the timer set first wins, as only a strictly earlier one replaces
        // it.
        for (Timer& t : s->timers)
            if (!next || t.due < next->due) next = &t;
        if (next && next->due <= now) {
            m = Message{next->window, msg::kTimer, next->id, 0};
            // Counted from now, not from the missed time. With interval 1000 and due 5000, a timer
            // taken at 7300 is next due at 8300, so the missed periods give one message.
            next->due = now + next->interval;
            return Taken::kMessage;
        }
        if (!wait) return Taken::kNone;
        // Whatever ends the wait, the loop starts over with the sent messages and searches for the
        // next timer again, since the timers may have changed.
        s->clock.WaitUntil(lk, s->cv, next ? next->due : kNoDeadline);
    }
}

bool PostTo(const std::shared_ptr<QueueState>& s, const Message& m, bool topLevel = false) {
    std::lock_guard<std::mutex> g(s->mutex);
    if (s->closed) return false;
    // Merging returns true because the waiting paint serves this request too. A paint already
    // taken is no longer in the queue, so one posted while it is handled is queued anew.
    if (m.message == msg::kPaint && m.window != kNoWindow) {
        // One repaint waits at a time.
        for (const QueueState::Posted& p : s->posted)
            if (p.m.message == msg::kPaint && p.m.window == m.window) return true;
    }
    s->posted.push_back({m, topLevel});
    s->Wake();
    return true;
}

} // namespace

namespace detail {
// Not recursive: code run under it, such as the callbacks of WithWindow and the KindState notices,
// must not call functions that lock the table again, like Find or GetWindowText. Being local, it
// is ready at first use, whatever the order of static initialization.
std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}
// Hold TableLock while using the returned reference.
std::unordered_map<WindowHandle, std::shared_ptr<WindowData>>& Table() {
    static std::unordered_map<WindowHandle, std::shared_ptr<WindowData>> table;
    return table;
}
// The pointer keeps the data alive even if the window is destroyed meanwhile, but fields that can
// change still need the lock. `queue` is set before the window enters the table and not changed
// here, so callers read it without.
std::shared_ptr<WindowData> Find(WindowHandle w) {
    std::lock_guard<std::mutex> g(TableLock());
    auto it = Table().find(w);
    return it == Table().end() ? nullptr : it->second;
}
} // namespace detail

void SetPresenter(WindowPresenter* presenter) { gPresenter = presenter; }
WindowPresenter* Presenter() { return gPresenter.load(); }

WindowHandle CreateWindow(const WindowDesc& desc, WindowProc proc) {
    auto d = std::make_shared<WindowData>();
    d->proc = std::move(proc);
    // This makes the calling thread the owner: messages for the window are handled where this
    // queue is taken from.
    d->queue = CurrentState();
    d->parent = desc.parent;
    d->id = desc.id;
    d->text = desc.text;
    d->rect = desc.rect;
    d->visible = desc.visible;
    d->kind = desc.kind;
    d->style = desc.style;
    WindowHandle h;
    {
        std::lock_guard<std::mutex> g(detail::TableLock());
        h = ++gLastHandle;
        detail::Table()[h] = d;
    }
    // The presenter hears of the window before its procedure gets kCreate, so changes made while
    // handling kCreate concern a window it was already told about. Both calls happen without the
    // table's lock.
    if (WindowPresenter* p = Presenter()) p->Created(h);
    SendMessage(h, msg::kCreate);
    return h;
}

bool DestroyWindow(WindowHandle window) {
    auto d = Find(window);
    if (!d) return false;
    // ChildWindows returns a copy, so the table may shrink during the loop.
    for (WindowHandle c : ChildWindows(window)) DestroyWindow(c);
    // Sent while the window is still in the table, so its procedure can be found and can still
    // read its text and state.
    SendMessage(window, msg::kDestroy);
    {
        std::lock_guard<std::mutex> g(d->queue->mutex);
        auto& t = d->queue->timers;
        // Done after kDestroy, so timers set while handling it go as well.
        t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.window == window; }), t.end());
    }
    {
        std::lock_guard<std::mutex> g(detail::TableLock());
        // Messages already posted to the window stay in the queue; DispatchMessage finds no
        // procedure for them and returns 0.
        detail::Table().erase(window);
    }
    if (WindowPresenter* p = Presenter()) p->Destroyed(window);
    return true;
}

bool IsWindow(WindowHandle window) { return Find(window) != nullptr; }

bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    const Message m{window, message, wParam, lParam};
    if (window == kNoWindow) return PostTo(CurrentState(), m);
    auto d = Find(window);
    return d && PostTo(d->queue, m);
}

bool PostToTopLevel(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    const Message m{window, message, wParam, lParam};
    if (window == kNoWindow) return PostTo(CurrentState(), m, true);
    auto d = Find(window);
    return d && PostTo(d->queue, m, true);
}

void PostQuitMessage(int exitCode) {
    auto s = CurrentState();
    std::lock_guard<std::mutex> g(s->mutex);
    s->quit = true;
    s->quitCode = exitCode;
    s->Wake();
}

// The depth is raised only around the call, so it is back to its former value when the loop takes
// its next message.
LResult DispatchMessage(const Message& m) {
    const WindowProc proc = ProcOf(m.window);
    if (!proc) return 0;
    ++tDispatching;
    const LResult r = proc(m.window, m.message, m.wParam, m.lParam);
    --tDispatching;
    return r;
}

// Registers its own address in the thread's list, so a run must be destroyed on the thread that
// made it.
ModalRun::ModalRun() : ending_(tLevel.ending) { tLevel.runs.push_back(this); }

ModalRun::ModalRun(std::function<void()> abandon) : ModalRun() { abandon_ = std::move(abandon); }

ModalRun::~ModalRun() {
    auto& runs = tLevel.runs;
    const auto self = std::find(runs.rbegin(), runs.rend(), this);
    // `std::next(self).base()` is the forward iterator to the element `self` names: with two runs
    // and `self` at the last, it is end minus one. A run that is not in the current list is left
    // alone.
    if (self != runs.rend()) runs.erase(std::next(self).base());
    if (!runs.empty() || !tQueue.state) return;
    // Back at the top level: what waits for it is taken now, also where the
    // run was begun outside the loop's handlers (a back end's own event).
    QueueState& s = *tQueue.state;
    std::lock_guard<std::mutex> g(s.mutex);
    // Messages kept for the top level were passed over until now, and their own wake is long past.
    // Without another one, a back end that pumps only when woken would leave them waiting.
    if (std::any_of(s.posted.begin(), s.posted.end(), [](const QueueState::Posted& p) { return p.topLevel; })) s.Wake();
}

bool ModalRunEnding() { return !tLevel.runs.empty() && tLevel.runs.back()->Ending(); }

bool EndingModalRuns() { return tLevel.ending; }

size_t ModalRunsOpen() { return tLevel.runs.size(); }

// Asked from inside a handler, hence the 1: with `top` 0, the handler of a message from the
// program's loop runs at depth 1, which is not below. A loop inside that handler dispatches at
// depth 2, which is.
bool BelowTopLevel() { return !tLevel.runs.empty() || tDispatching > tLevel.top + 1; }

void EndModalRuns() {
    // The flags are set before the back end is told, so a loop it wakes already finds its run
    // ending.
    tLevel.ending = true;
    for (ModalRun* run : tLevel.runs) run->ending_ = true;
    Backend().EndModals(0);
}

// With three runs open and `first` 1, the two inner ones end and the outermost goes on. The
// thread's `ending` flag stays untouched, so new runs are not affected.
void EndModalRunsFrom(size_t first) {
    if (first >= tLevel.runs.size()) return;
    for (size_t run = first; run < tLevel.runs.size(); ++run) tLevel.runs[run]->ending_ = true;
    Backend().EndModals(first);
}

void AbandonModalRuns() {
    EndModalRuns();
    // Taken out first: an action may end the run it came with.
    std::vector<std::function<void()>> actions;
    // Each action is moved out of its run, so a second call does not do it again.
    for (auto run = tLevel.runs.rbegin(); run != tLevel.runs.rend(); ++run)
        if ((*run)->abandon_) actions.push_back(std::exchange((*run)->abandon_, nullptr));
    for (const std::function<void()>& action : actions) action();
}

// False means only that the time ran out. A missing window or a closed queue gives true with
// result 0.
bool SendMessageTimeout(WindowHandle window, uint32_t message, WParam wParam, LParam lParam, unsigned timeoutMs,
                        LResult* result) {
    if (result) *result = 0;
    auto d = Find(window);
    if (!d) return true;
    const Message m{window, message, wParam, lParam};
    auto self = CurrentState();
    // On the window's own thread the procedure is called at once and the timeout plays no part;
    // queuing would make the thread wait for itself.
    if (d->queue == self) {
        const WindowProc proc = ProcOf(window);
        const LResult r = proc ? proc(window, message, wParam, lParam) : 0;
        if (result) *result = r;
        return true;
    }
    auto e = std::make_shared<SentEntry>();
    e->m = m;
    e->sender = self;
    {
        std::lock_guard<std::mutex> g(d->queue->mutex);
        // Checked in the same locked step as the push, so no entry can land in a queue that has
        // already answered its senders.
        if (d->queue->closed) return true;
        d->queue->sent.push_back(e);
        d->queue->Wake();
    }
    // Real time, not the queue's replaceable clock, so a clock that a test holds still does not
    // stop the timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lk(self->mutex);
    while (!e->done) {
        // Without this, two threads sending to each other would both wait forever.
        if (HandleOneSent(*self, lk)) continue;
        if (timeoutMs == 0xFFFFFFFFu) {
            self->cv.wait(lk);
        } else if (self->cv.wait_until(lk, deadline) == std::cv_status::timeout && !e->done) {
            // Reached only if the answer is still missing after the timeout, checked under the
            // lock; one that arrives just in time is returned.
            e->abandoned = true;
            return false;
        }
    }
    if (result) *result = e->result;
    return true;
}

LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    LResult r = 0;
    SendMessageTimeout(window, message, wParam, lParam, 0xFFFFFFFFu, &r);
    return r;
}

// With waiting on, Take returns only a message or the quit, so false means the quit.
bool GetMessage(Message& m) { return Take(m, true) == Taken::kMessage; }

bool PeekMessage(Message& m) { return Take(m, false) != Taken::kNone; }

size_t PumpPending() {
    size_t n = 0;
    Message m;
    for (;;) {
        const Taken t = Take(m, false);
        if (t == Taken::kNone) break;
        if (t == Taken::kQuit) {
            // Take has cleared the quit, so it is set again for the loop that should end by it.
            // Stopping here is needed: going on would take the same quit again and again.
            PostQuitMessage(int(m.wParam));
            break;
        }
        DispatchMessage(m);
        ++n;
    }
    return n;
}

// May be called from any thread; the timer fires on the window's own. At 2000 with an interval of
// 500 it is first due at 2500.
bool SetTimer(WindowHandle window, WParam id, unsigned intervalMs) {
    auto d = Find(window);
    if (!d) return false;
    QueueState& s = *d->queue;
    std::lock_guard<std::mutex> g(s.mutex);
    if (s.closed) return false;
    const uint64_t due = s.clock.NowMs() + intervalMs;
    for (Timer& t : s.timers) {
        if (t.window == window && t.id == id) {
            t.interval = intervalMs;
            t.due = due;
            s.Wake();
            return true;
        }
    }
    s.timers.push_back(Timer{window, id, intervalMs, due});
    // A thread asleep until a later timer must wake to work out its new, earlier deadline.
    s.Wake();
    return true;
}

// Due timers become messages only when taken and do not wait among the posted ones, so after this
// no kTimer is left over in the queue.
bool KillTimer(WindowHandle window, WParam id) {
    auto d = Find(window);
    if (!d) return false;
    std::lock_guard<std::mutex> g(d->queue->mutex);
    auto& t = d->queue->timers;
    const auto it =
        std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.window == window && x.id == id; });
    // Read before the erase, which invalidates `it`.
    const bool found = it != t.end();
    t.erase(it, t.end());
    return found;
}

using detail::ChangeWindow;
using detail::WithWindow;

bool GetWindowRect(WindowHandle w, Rect& rect) {
    return WithWindow(w, [&](WindowData& d) { rect = d.rect; });
}
// True means that the window exists, not that it moved; the presenter is told only of a real
// change. A move that keeps the width does not call WidthChanged.
bool MoveWindow(WindowHandle w, const Rect& rect) {
    return ChangeWindow(w, Change::kRect, [&](WindowData& d) {
        const bool widthChanged = d.rect.Width() != rect.Width();
        const bool changed = std::exchange(d.rect, rect) != rect;
        if (widthChanged && d.state) d.state->WidthChanged();
        return changed;
    });
}
bool SetWindowText(WindowHandle w, const std::string& text) {
    return ChangeWindow(w, Change::kText, [&](WindowData& d) {
        const bool changed = std::exchange(d.text, text) != text;
        // Comes before TextChanged, and also when the text is the same; setting an equal text
        // calls only this one.
        if (d.state) d.state->ProgramSetText();
        if (changed && d.state) d.state->TextChanged();
        return changed;
    });
}
std::string GetWindowText(WindowHandle w) {
    std::string text;
    WithWindow(w, [&](WindowData& d) { text = d.text; });
    return text;
}
bool ShowWindow(WindowHandle w, bool visible) {
    return ChangeWindow(w, Change::kVisible,
                        [&](WindowData& d) { return std::exchange(d.visible, visible) != visible; });
}
bool IsWindowVisible(WindowHandle w) {
    bool v = false;
    WithWindow(w, [&](WindowData& d) { v = d.visible; });
    return v;
}
bool EnableWindow(WindowHandle w, bool enabled) {
    return ChangeWindow(w, Change::kEnabled,
                        [&](WindowData& d) { return std::exchange(d.enabled, enabled) != enabled; });
}
bool IsWindowEnabled(WindowHandle w) {
    bool v = false;
    WithWindow(w, [&](WindowData& d) { v = d.enabled; });
    return v;
}
// kNoWindow stands both for a window without a parent and for one that does not exist.
WindowHandle GetParent(WindowHandle w) {
    WindowHandle p = kNoWindow;
    WithWindow(w, [&](WindowData& d) { p = d.parent; });
    return p;
}
ControlKind GetWindowKind(WindowHandle w) {
    ControlKind k = ControlKind::kWindow;
    WithWindow(w, [&](WindowData& d) { k = d.kind; });
    return k;
}
// The table has no order, so among children with the same id the smallest handle is chosen: of 9
// and 5 it returns 5, the older one.
WindowHandle GetDlgItem(WindowHandle parent, uint16_t id) {
    std::lock_guard<std::mutex> g(detail::TableLock());
    WindowHandle found = kNoWindow;
    for (auto& [h, d] : detail::Table())
        if (d->parent == parent && d->id == id && (found == kNoWindow || h < found)) found = h;
    return found;
}
uint16_t GetDlgCtrlID(WindowHandle window) {
    uint16_t id = 0;
    WithWindow(window, [&](WindowData& d) { id = d.id; });
    return id;
}
// For kNoWindow the list is empty; windows without a parent come from TopLevelWindows.
std::vector<WindowHandle> ChildWindows(WindowHandle parent) {
    std::vector<WindowHandle> children;
    {
        std::lock_guard<std::mutex> g(detail::TableLock());
        for (auto& [h, d] : detail::Table())
            if (d->parent == parent && parent != kNoWindow) children.push_back(h);
    }
    std::sort(children.begin(), children.end()); // handles grow: oldest first
    return children;
}
std::vector<WindowHandle> TopLevelWindows() {
    std::vector<WindowHandle> windows;
    {
        std::lock_guard<std::mutex> g(detail::TableLock());
        for (auto& [h, d] : detail::Table())
            if (d->parent == kNoWindow) windows.push_back(h);
    }
    std::sort(windows.begin(), windows.end());
    return windows;
}
bool SetWindowFont(WindowHandle w, const FontDesc& font) {
    return ChangeWindow(w, Change::kFont, [&](WindowData& d) { return std::exchange(d.font, font) != font; });
}
FontDesc GetWindowFont(WindowHandle w) {
    FontDesc font;
    WithWindow(w, [&](WindowData& d) { font = d.font; });
    return font;
}
// A call already running keeps its own copy of the old procedure; the new one serves the messages
// after it. If the window does not exist, `proc` is dropped.
WindowProc SetWindowProc(WindowHandle w, WindowProc proc) {
    WindowProc previous;
    WithWindow(w, [&](WindowData& d) { previous = std::exchange(d.proc, std::move(proc)); });
    return previous;
}
bool SetWindowData(WindowHandle w, intptr_t value) {
    return WithWindow(w, [&](WindowData& d) { d.data = value; });
}
intptr_t GetWindowData(WindowHandle w) {
    intptr_t v = 0;
    WithWindow(w, [&](WindowData& d) { v = d.data; });
    return v;
}

// Both values change under the queue's lock, so Wake cannot pair a new function with an old
// context.
void SetQueueWaker(QueueWaker waker, void* context) {
    auto s = CurrentState();
    std::lock_guard<std::mutex> g(s->mutex);
    s->waker = waker;
    s->wakerContext = context;
}

// An absolute time, to be compared with ThreadClockNowMs; it may lie in the past when a timer is
// overdue.
uint64_t NextTimerDueMs() {
    auto s = CurrentState();
    std::lock_guard<std::mutex> g(s->mutex);
    uint64_t due = kNoDeadline;
    for (const Timer& t : s->timers) due = std::min(due, t.due);
    return due;
}

uint64_t ThreadClockNowMs() { return CurrentState()->clock.NowMs(); }

void SetMessageLoopRunner(MessageLoopRunner runner) { gLoopRunner = runner; }

int RunMessageLoop(WindowHandle mainWindow) {
    // The thread's top level while it runs; the runs below it (where the
    // display's loss runs this loop inside a box) are not this loop's.
    struct TopLevel {
        // Called from a handler at depth 2, the new level has `top` 2: its own messages are
        // handled at depth 3 and do not count as below the top level.
        LoopLevel outer = std::exchange(tLevel, LoopLevel{tDispatching, {}, false});
        // Begun outside any run, the loop is the top level that an end of
        // the runs before it waited for.
        TopLevel() {
            if (outer.runs.empty()) outer.ending = false;
        }
        // Restores the outer runs however the loop ends, also when a runner returns.
        ~TopLevel() { tLevel = std::move(outer); }
    } level;
    if (MessageLoopRunner runner = gLoopRunner.load()) return runner(mainWindow);
    Message m;
    while (GetMessage(m)) DispatchForLoop(m, mainWindow);
    // The last message taken is the quit, which carries the exit code in wParam.
    return int(m.wParam);
}

namespace {
std::atomic<ModalLoopRunner> gModalRunner{nullptr};
std::mutex gDisplayLostLock;
DisplayLostHandler gDisplayLost; // under gDisplayLostLock
} // namespace

void SetDisplayLostHandler(DisplayLostHandler handler) {
    std::lock_guard<std::mutex> g(gDisplayLostLock);
    gDisplayLost = std::move(handler);
}

bool OnDisplayLost() {
    // Comes before the handler, which may end the program without these runs ever returning to
    // their callers.
    AbandonModalRuns();
    DisplayLostHandler handler;
    {
        std::lock_guard<std::mutex> g(gDisplayLostLock);
        // Taken out, so a second loss does not run it again, and called after the lock is
        // released, so it may itself set a handler.
        handler = std::exchange(gDisplayLost, nullptr);
    }
    if (!handler) return false;
    handler();
    return true;
}

void SetModalLoopRunner(ModalLoopRunner runner) { gModalRunner = runner; }

void RunModalLoop(WindowHandle window) {
    // Made before the runner is chosen, so the run is counted and can be ended whichever loop
    // serves it.
    const ModalRun run;
    if (ModalLoopRunner runner = gModalRunner.load()) return runner(window);
    Message m;
    while (IsWindow(window) && !run.Ending()) {
        if (!GetMessage(m)) {
            // Taking the quit has cleared it; set again, it also ends each enclosing loop in turn,
            // out to the program's own.
            PostQuitMessage(int(m.wParam));
            return;
        }
        DispatchMessage(m);
    }
}

// Takes the message by value because it may change its window.
LResult DispatchForLoop(Message m, WindowHandle mainWindow) {
    if (m.window == kNoWindow) m.window = mainWindow;
    return DispatchMessage(m);
}

void ResetThreadQueue() {
    tQueue.Close();
    // Only the flag is cleared. The list of runs stays, because those objects still live on the
    // stack and remove themselves.
    tLevel.ending = false;
}

} // namespace ls::ui
