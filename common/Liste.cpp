/*
 * Implements a doubly linked list with a cursor, plus a list of strings and a list of texts sorted
 * by id. Navigation, insertion and removal work at the cursor, whose 1-based position is kept
 * beside it and is 0 when there is no cursor. Operations with a lock flag go through WithLock to
 * Do... methods, which take no lock themselves. The list owns its nodes and their data blocks and
 * frees both on removal. Changes to the chain or to the data in it raise changes_, by which an
 * index kept outside can tell that it is stale.
 */
#include "Liste.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "StringHelpers.h"

namespace {

// Runs f between Lock and Unlock when the flag asks for it.
template <typename F> auto WithLock(LISTE& list, int lockFlag, F f) {
    if (!lockFlag) return f();
    list.Lock();
    // The guard unlocks after f has produced its result, and also when f throws.
    struct Release {
        LISTE& l;
        ~Release() { l.Unlock(); }
    } release{list};
    return f();
}

int32_t Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

} // namespace

// ---------------------------------------------------------------- LISTE

LISTE::LISTE() = default;

// Virtual calls made here no longer reach a derived class. One whose entries own further memory
// must empty the list in its own destructor, as STRIDLISTE does.
LISTE::~LISTE() { LISTE::RemoveAll(0); }

void* LISTE::Alloc(uint32_t size) {
    if (size == 0) return nullptr;
    void* block = std::malloc(size);
    if (block) allocCount_.fetch_add(1);
    return block;
}

void LISTE::Free(void* block) {
    if (!block) return;
    std::free(block);
    allocCount_.fetch_sub(1);
}

// Without knowledge of the data there is no order and no equality. The answer ends the scan in
// FindInsertPosition at the first entry in either direction, so a sorted insert puts new data at
// the front.
int32_t LISTE::Compare(const void*, const void*) { return ascending_ ? -1 : 1; }

void LISTE::Lock() { lock_.lock(); }

void LISTE::Unlock() { lock_.unlock(); }

void* LISTE::RemoveCurrent(int lockFlag) {
    return WithLock(*this, lockFlag, [this] { return DoRemoveCurrent(); });
}

void LISTE::RemoveAll(int lockFlag) {
    WithLock(*this, lockFlag, [this] {
        // The virtual removal, so a derived class releases what its entries own.
        // A removal that takes nothing away ends the loop.
        while (count_ > 0) {
            const int32_t before = count_;
            DoFirst();
            RemoveCurrent(0);
            if (count_ >= before) break;
        }
    });
}

int32_t LISTE::SelfTest(int lockFlag) {
    return WithLock(*this, lockFlag, [this] { return Test(); });
}

// Returns 1 when the back links, the count and last_ all agree with the forward chain, else 0.
// Stopping once n exceeds count_ also ends the walk on a chain that runs in a circle.
int32_t LISTE::Test() const {
    int32_t n = 0;
    const Node* prev = nullptr;
    for (const Node* node = first_; node; node = node->next) {
        if (node->prev != prev || ++n > count_) return 0;
        prev = node;
    }
    return n == count_ && prev == last_ ? 1 : 0;
}

void* LISTE::Current() const { return NodeData(cursor_); }

void* LISTE::DoFirst() {
    cursor_ = first_;
    position_ = first_ ? 1 : 0;
    return Current();
}

void* LISTE::DoLast() {
    cursor_ = last_;
    position_ = last_ ? count_.load() : 0;
    return Current();
}

// Stepping past the last node clears the cursor, and further steps stay there: the list does not
// wrap around.
void* LISTE::DoNext() {
    if (!cursor_) return nullptr;
    cursor_ = cursor_->next;
    position_ = cursor_ ? position_ + 1 : 0;
    return Current();
}

void* LISTE::DoPrev() {
    if (!cursor_) return nullptr;
    cursor_ = cursor_->prev;
    position_ = cursor_ ? position_ - 1 : 0;
    return Current();
}

// Moves by the shortest way. With 10 nodes, the cursor at 3 and target 9, the end is 1 step from
// the target and the cursor 6, so it jumps to the last node and steps back once. A target outside
// 1..count_ clears the cursor.
void* LISTE::DoGoTo(int32_t target) {
    if (target == position_) return Current();
    if (target < 1 || target > count_) {
        cursor_ = nullptr;
        position_ = 0;
        return nullptr;
    }
    // Without a cursor position_ is 0 and there is no node to step from; the range check above
    // ensures that a first node exists.
    if (!cursor_) DoFirst();
    // Start from whichever of cursor, first and last node is nearest.
    if (target > position_) {
        if (count_ - target < target - position_) DoLast();
    } else if (target - 1 < position_ - target) {
        DoFirst();
    }
    while (position_ < target) DoNext();
    while (position_ > target) DoPrev();
    return Current();
}

// Inserts before the cursor, or at the end without one, and leaves the cursor on the new node. A
// size above 0 stores a copy; size 0 takes over the caller's block, which must come from Alloc
// because removal passes it to Free.
void* LISTE::DoInsert(void* data, uint32_t size) {
    if (!data) return nullptr;
    // Both allocations before anything is linked in: a failure leaves the list
    // as it was.
    void* block = data;
    if (size > 0) {
        block = Alloc(size);
        if (!block) return nullptr;
        ls::CopyBytes(data, block, size);
    }
    Node* node = static_cast<Node*>(Alloc(sizeof(Node)));
    if (!node) {
        // Only a copy made here is released; on failure a block passed with size 0 still belongs
        // to the caller.
        if (block != data) Free(block);
        return nullptr;
    }
    new (node) Node{nullptr, nullptr, block};

    if (cursor_) {
        node->next = cursor_;
        node->prev = cursor_->prev;
        if (cursor_->prev) cursor_->prev->next = node;
        else first_ = node;
        cursor_->prev = node;
        // The new node takes over the cursor's position number.
    } else {
        node->prev = last_;
        if (last_) last_->next = node;
        else first_ = node;
        last_ = node;
        position_ = count_ + 1;
    }
    cursor_ = node;
    ++count_;
    ++changes_;
    return block;
}

void* LISTE::DoAppend(void* data, uint32_t size) {
    // Clearing the cursor is what selects the insertion at the end in DoInsert.
    cursor_ = nullptr;
    position_ = 0;
    return DoInsert(data, size);
}

// Leaves the cursor on the node the new data goes before, or cleared (returning 0) when it goes
// last; -1 reports a duplicate in a unique list. With ascending ids 10, 20, 30 and a new 25, the
// scan stops at 30 and returns 3, so DoInsert makes 25 the third entry.
int32_t LISTE::FindInsertPosition(const void* data) {
    for (DoFirst(); cursor_; DoNext()) {
        const int32_t r = Compare(data, cursor_->data);
        if (r == 0 && unique_) {
            cursor_ = nullptr;
            position_ = 0;
            return -1;
        }
        // Equal data goes before the first equal entry.
        if (r == 0 || (r > 0 && !ascending_) || (r < 0 && ascending_)) break;
    }
    return position_;
}

void* LISTE::DoInsertSorted(void* data, uint32_t size) {
    if (FindInsertPosition(data) < 0) return nullptr;
    return DoInsert(data, size);
}

// Returns the data now under the cursor, not the removed data. Removing 3 of 5 leaves position 3
// on the former fourth entry; removing 5 of 5 steps back to 4.
void* LISTE::DoRemoveCurrent() {
    Node* node = cursor_;
    if (!node) return nullptr;
    if (node->prev) node->prev->next = node->next;
    else first_ = node->next;
    if (node->next) {
        node->next->prev = node->prev;
        cursor_ = node->next; // takes over the position number
    } else {
        last_ = node->prev;
        cursor_ = node->prev;
        position_ = count_ - 1;
    }
    --count_;
    ++changes_;
    if (!cursor_) position_ = 0;
    Free(node->data);
    Free(node);
    return Current();
}

LISTE::Node* LISTE::NodeAt(int32_t position) {
    DoGoTo(position);
    return cursor_;
}

// Walks from the nearer end without touching the cursor, unlike NodeAt. Position 8 of 10 is
// reached from the last node in two steps.
LISTE::Node* LISTE::WalkTo(int32_t position) const {
    if (position < 1 || position > count_) return nullptr;
    Node* node;
    if (position - 1 <= count_ - position) {
        node = first_;
        for (int32_t p = 1; p < position; ++p) node = node->next;
    } else {
        node = last_;
        for (int32_t p = count_; p > position; --p) node = node->prev;
    }
    return node;
}

// Exchanges the data pointers and leaves the nodes linked as they are. The cursor keeps its node
// and position but may show other data afterwards, and node pointers held outside no longer match
// their data, hence the raised change count.
void LISTE::SwapData(Node* a, Node* b) {
    if (!a || !b) return;
    void* d = a->data;
    a->data = b->data;
    b->data = d;
    ++changes_;
}

void LISTE::MoveToFront(Node* node) {
    if (!node) return;
    if (node != first_) {
        // A node other than first_ has a predecessor, so prev needs no check.
        node->prev->next = node->next;
        if (node->next) node->next->prev = node->prev;
        else last_ = node->prev;
        node->prev = nullptr;
        node->next = first_;
        first_->prev = node;
        first_ = node;
        ++changes_;
    }
    cursor_ = node;
    position_ = 1;
}

// The position must be the node's real one, since DoGoTo counts its steps from it.
void LISTE::SetCursor(Node* node, int32_t position) {
    cursor_ = node;
    position_ = node ? position : 0;
}

void LISTE::Swap(int32_t positionA, int32_t positionB) { SwapData(WalkTo(positionA), WalkTo(positionB)); }

void LISTE::QuickSort(int32_t left, int32_t right) {
    if (left < 1) left = 1;
    if (right > count_) right = count_;
    if (left >= right) return;
    SortRange(WalkTo(left), left, WalkTo(right), right);
}

// Partitions around the data of the middle node, taken once (the node's data
// changes as blocks are exchanged). Both scans are kept inside left..right, so
// a comparison that never answers 0 or >= 0 (the base Compare) cannot run them
// off the range. The smaller side is sorted by recursion, the larger by the
// loop, so the depth stays logarithmic.
void LISTE::SortRange(Node* leftNode, int32_t left, Node* rightNode, int32_t right) {
    while (left < right) {
        Node* mid = leftNode;
        // For left 3 and right 8 the middle is 5, two steps from leftNode.
        for (int32_t p = left, m = left + (right - left) / 2; p < m; ++p) mid = mid->next;
        const void* pivot = mid->data;

        Node* i = leftNode;
        int32_t ip = left;
        Node* j = rightNode;
        int32_t jp = right;
        while (ip <= jp) {
            // Both scans stop at data equal to the pivot, so long runs of equal entries still
            // split evenly; equal entries may change their order.
            while (ip < right && Compare(i->data, pivot) < 0) {
                i = i->next;
                ++ip;
            }
            while (jp > left && Compare(pivot, j->data) < 0) {
                j = j->prev;
                --jp;
            }
            if (ip <= jp) {
                SwapData(i, j);
                // i or j can become null here at an end of the list. The positions have then
                // crossed, so the loop ends and the null node is not used.
                i = i->next;
                ++ip;
                j = j->prev;
                --jp;
            }
        }
        // left..jp and ip..right are both shorter than left..right.
        if (jp - left < right - ip) {
            if (left < jp) SortRange(leftNode, left, j, jp);
            leftNode = i;
            left = ip;
        } else {
            if (ip < right) SortRange(i, ip, rightNode, right);
            rightNode = j;
            right = jp;
        }
    }
}

void* LISTE::First(int lockFlag) {
    return WithLock(*this, lockFlag, [this] { return DoFirst(); });
}

void* LISTE::Last(int lockFlag) {
    return WithLock(*this, lockFlag, [this] { return DoLast(); });
}

void* LISTE::Next(int lockFlag) {
    return WithLock(*this, lockFlag, [this] { return DoNext(); });
}

void* LISTE::Prev(int lockFlag) {
    return WithLock(*this, lockFlag, [this] { return DoPrev(); });
}

void* LISTE::GoTo(int32_t position, int lockFlag) {
    return WithLock(*this, lockFlag, [this, position] { return DoGoTo(position); });
}

void* LISTE::Insert(void* data, uint32_t size, int lockFlag) {
    return WithLock(*this, lockFlag, [this, data, size] { return DoInsert(data, size); });
}

void* LISTE::Append(void* data, uint32_t size, int lockFlag) {
    return WithLock(*this, lockFlag, [this, data, size] { return DoAppend(data, size); });
}

void* LISTE::InsertSorted(void* data, uint32_t size, int lockFlag) {
    return WithLock(*this, lockFlag, [this, data, size] { return DoInsertSorted(data, size); });
}

void LISTE::Sort(int lockFlag) {
    WithLock(*this, lockFlag, [this] { QuickSort(1, count_); });
}

// ---------------------------------------------------------------- STRLISTE

int32_t STRLISTE::Compare(const void* newData, const void* entryData) {
    if (!newData || !entryData) return LISTE::Compare(newData, entryData);
    const int32_t r = Sign(ls::StringCompare(static_cast<const char*>(newData), static_cast<const char*>(entryData)));
    return IsAscending() ? r : -r;
}

// With a size above 0 the copied bytes must include the NUL, because later reads treat the block
// as a C string. The returned count stays as it was when the append fails.
int32_t STRLISTE::AddString(char* text, uint32_t size) {
    if (!text) return Count();
    const size_t length = ls::StringLength(text);
    if (length > size_t(maxLength_)) maxLength_ = length > size_t(INT32_MAX) ? INT32_MAX : int32_t(length);
    Append(text, size, 1);
    return Count();
}

int32_t STRLISTE::CurrentLength() const {
    const char* text = CurrentString();
    return text ? int32_t(ls::StringLength(text)) : 0;
}

// Finds the first entry from start on that contains text and leaves the cursor on it. A miss
// returns -1 with the cursor cleared. One lock covers the whole search.
int32_t STRLISTE::FindString(const char* text, int32_t start) {
    if (!text) return -1;
    Lock();
    int32_t found = -1;
    for (const char* s = static_cast<const char*>(DoGoTo(start < 1 ? 1 : start)); s;
         s = static_cast<const char*>(DoNext())) {
        if (std::strstr(s, text)) {
            found = CursorPosition();
            break;
        }
    }
    Unlock();
    return found;
}

// ---------------------------------------------------------------- STRIDLISTE

STRIDLISTE::STRIDLISTE() {
    // GoToId relies on both settings: it steers by comparing ids and expects at most one entry for
    // each.
    SetUnique(1);
    SetAscending();
}

// Emptied here, while the virtual RemoveCurrent is still this class's own; the base destructor
// would free the entries but not their texts.
STRIDLISTE::~STRIDLISTE() { RemoveAll(0); }

int32_t STRIDLISTE::Compare(const void* newData, const void* entryData) {
    if (!newData || !entryData) return LISTE::Compare(newData, entryData);
    // A comparison, not a subtraction: ids use all 32 bits.
    const uint32_t a = static_cast<const Entry*>(newData)->id;
    const uint32_t b = static_cast<const Entry*>(entryData)->id;
    return a < b ? -1 : a > b ? 1 : 0;
}

void* STRIDLISTE::RemoveCurrent(int lockFlag) {
    return WithLock(*this, lockFlag, [this] {
        if (Entry* e = static_cast<Entry*>(Current())) {
            // The text is a separate block that the base removal does not know of, so it goes
            // before the entry that points to it.
            Free(e->text);
            e->text = nullptr;
        }
        return LISTE::RemoveCurrent(1);
    });
}

// Returns the new entry's position, or 0 for a null text, a failed allocation or an id already
// held.
int32_t STRIDLISTE::Add(uint32_t id, const char* text) {
    if (!text) return 0;
    Lock();
    int32_t result = 0;
    const uint32_t size = uint32_t(ls::StringLength(text)) + 1;
    char* copy = static_cast<char*>(Alloc(size));
    Entry* entry = static_cast<Entry*>(Alloc(sizeof(Entry)));
    if (copy && entry) {
        ls::CopyBytes(text, copy, size);
        *entry = Entry{id, 0, copy};
        // Size 0 hands the entry block itself to the list. Clearing both pointers afterwards makes
        // the Free calls below release only what the list did not take.
        if (InsertSorted(entry, 0, 1)) {
            result = CursorPosition();
            copy = nullptr;
            entry = nullptr;
        }
    }
    Free(copy);
    Free(entry);
    Unlock();
    return result;
}

uint32_t STRIDLISTE::CurrentId() const {
    const Entry* e = CurrentEntry();
    return e ? e->id : 0;
}

const char* STRIDLISTE::CurrentText() const {
    const Entry* e = CurrentEntry();
    return e && e->text ? e->text : "";
}

int32_t STRIDLISTE::CurrentTextLength() const { return int32_t(ls::StringLength(CurrentText())); }

uint32_t STRIDLISTE::UseCount(int countUp) {
    Entry* e = static_cast<Entry*>(Current());
    if (!e) return 0;
    if (countUp) ++e->useCount;
    return e->useCount;
}

// Reports a miss as 0, where STRLISTE::FindString reports -1.
int32_t STRIDLISTE::FindText(const char* text, int32_t start) {
    if (!text) return 0;
    for (GoTo(start < 1 ? 1 : start, 1); CurrentEntry(); Next(1)) {
        if (std::strstr(CurrentText(), text)) return CursorPosition();
    }
    return 0;
}

// Searches from the current cursor, so ids close to the last one found take few steps. With ids
// 10, 20, 30, looking for 25 ends on 20 and returns 0; looking for 40 runs off the end, and the
// next search starts at the first entry.
int32_t STRIDLISTE::GoToId(uint32_t id) {
    if (!CurrentEntry()) First(1);
    while (CurrentEntry() && CurrentEntry()->id < id) Next(1);
    while (CurrentEntry() && CurrentEntry()->id > id) Prev(1);
    return CurrentEntry() && CurrentEntry()->id == id ? CursorPosition() : 0;
}

// Each successful lookup counts as a use. The returned text belongs to the list and ends with its
// entry.
const char* STRIDLISTE::IdStr(uint32_t id) {
    if (!GoToId(id)) return "";
    UseCount(1);
    return CurrentText();
}
