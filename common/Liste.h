#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

// The general-purpose list: a doubly linked list of data blocks with one
// built-in cursor, 1-based positions (0: cursor off), optional sorted insertion
// with or without duplicates, an in-place sort and a re-entrant lock.
//
// The list owns every block it holds and releases it with Free on removal. A
// block inserted with size 0 is taken over as it is, so it must come from
// Alloc (the C heap); with a size above 0 the list keeps its own copy.
//
// The cursor is shared by every user of the list. Operations with a lock flag
// take the lock around that one operation; a thread that moves the cursor and
// then reads at it in separate calls holds Lock()/Unlock() around the whole
// sequence (the lock is re-entrant for its owner).
//
// Derived classes change behaviour through the virtual operations only. A class
// whose RemoveCurrent releases more than the block calls RemoveAll in its own
// destructor: the base destructor removes entries with the base version.
class LISTE {
public:
    LISTE();
    virtual ~LISTE();
    LISTE(const LISTE&) = delete;
    LISTE& operator=(const LISTE&) = delete;

    // ---- virtual operations
    virtual void* Alloc(uint32_t size); // none for size 0
    virtual void Free(void* block);     // no block, no action
    // Negative when newData belongs before entryData. This version looks at
    // neither block: -1 when ascending, 1 when descending.
    virtual int32_t Compare(const void* newData, const void* entryData);
    virtual void* RemoveCurrent(int lockFlag);
    virtual void RemoveAll(int lockFlag);
    virtual void Lock();
    virtual void Unlock();
    virtual int32_t SelfTest(int lockFlag);

    // ---- unlocked primitives; each returns the data at the cursor afterwards
    void* DoFirst();
    void* DoLast();
    void* DoNext(); // past either end the cursor goes off; off stays off
    void* DoPrev();
    void* DoGoTo(int32_t position);            // outside 1..count: cursor off
    void* DoInsert(void* data, uint32_t size); // before the cursor, or at the end when it is off
    void* DoAppend(void* data, uint32_t size);
    void* DoInsertSorted(void* data, uint32_t size); // none (cursor off) when refused as a duplicate
    void* DoRemoveCurrent();
    // Position before which data belongs by Compare; 0 for the end, -1 when
    // the list is unique and holds an equal entry.
    int32_t FindInsertPosition(const void* data);
    void Swap(int32_t positionA, int32_t positionB); // exchanges the data only
    void QuickSort(int32_t left, int32_t right);     // orders by Compare; the cursor stays

    // ---- the same with a lock flag (0: unlocked, else between Lock and Unlock)
    void* First(int lockFlag);
    void* Last(int lockFlag);
    void* Next(int lockFlag);
    void* Prev(int lockFlag);
    void* GetNext(int lockFlag) { return Next(lockFlag); }
    void* GetPrev(int lockFlag) { return Prev(lockFlag); }
    void* GoTo(int32_t position, int lockFlag);
    void* GoToLocked(int32_t position) { return GoTo(position, 1); }
    void* Insert(void* data, uint32_t size, int lockFlag);
    void* Append(void* data, uint32_t size, int lockFlag);
    void* InsertSorted(void* data, uint32_t size, int lockFlag);
    void Sort(int lockFlag);

    // ---- state
    void* Current() const;
    int32_t Count() const { return count_; }
    int32_t CursorPosition() const { return position_; }
    void SetAscending() { ascending_ = 1; }
    void SetDescending() { ascending_ = 0; }
    bool IsAscending() const { return ascending_ != 0; }
    bool IsDescending() const { return ascending_ == 0; }
    void SetUnique(uint32_t flag) { unique_ = flag; }
    bool IsUnique() const { return unique_ != 0; }
    // 1 when the links are consistent (every node's next node points back to
    // it, and the walk ends at the last node after count nodes), else 0.
    int32_t Test() const;
    // Blocks handed out by Alloc and not yet given back to Free.
    int32_t AllocationCount() const { return allocCount_.load(); }

protected:
    struct Node {
        Node* prev;
        Node* next;
        void* data;
    };
    Node* CurrentNode() const { return cursor_; }
    Node* FirstNode() const { return first_; }
    static void* NodeData(const Node* node) { return node ? node->data : nullptr; }
    Node* NodeAt(int32_t position); // moves the cursor there
    void SwapData(Node* a, Node* b);
    // Relinks a node of this list as the first one, its data unchanged; the
    // cursor ends on it (position 1).
    void MoveToFront(Node* node);
    // Puts the cursor on a node of this list whose position is known.
    void SetCursor(Node* node, int32_t position);
    // Counts every change of which node holds which data (insertion,
    // removal, exchange, moving): a derived class that keeps its own index of
    // nodes knows it is still right while the count stands.
    uint32_t Changes() const { return changes_; }

private:
    Node* WalkTo(int32_t position) const; // the node there, cursor untouched
    void SortRange(Node* leftNode, int32_t left, Node* rightNode, int32_t right);

    uint32_t unique_ = 0;
    uint32_t ascending_ = 1;
    std::atomic<int32_t> count_{0}; // read by Count() without the lock
    int32_t position_ = 0;
    Node* cursor_ = nullptr;
    Node* first_ = nullptr;
    Node* last_ = nullptr;
    std::recursive_mutex lock_;
    std::atomic<int32_t> allocCount_{0};
    uint32_t changes_ = 0;
};

// A list of texts.
class STRLISTE : public LISTE {
public:
    STRLISTE() = default;

    // Text order (negated when descending); a missing text falls back to the
    // base order.
    int32_t Compare(const void* newData, const void* entryData) override;

    // Appends under the lock and returns the count. With size 0 the list takes
    // the caller's block over (it must come from Alloc); pass the text length
    // + 1 for a copy.
    int32_t AddString(char* text, uint32_t size);
    char* CurrentString() const { return static_cast<char*>(Current()); } // none when the cursor is off
    int32_t CurrentLength() const;
    int32_t MaxLength() const { return maxLength_; }
    // From the start position (0 counts as 1) forward, the position of the
    // first text that contains `text`; -1 when there is none.
    int32_t FindString(const char* text, int32_t start);

private:
    int32_t maxLength_ = 0;
};

// A unique list of numbered texts, kept sorted by number.
class STRIDLISTE : public LISTE {
public:
    struct Entry {
        uint32_t id;
        uint32_t useCount;
        char* text; // belongs to the list
    };

    STRIDLISTE();
    ~STRIDLISTE() override;

    int32_t Compare(const void* newData, const void* entryData) override; // by id
    void* RemoveCurrent(int lockFlag) override;                           // releases the text too

    // The new entry's position; 0 when the id is already present (the cursor is
    // then off) or memory ran out.
    int32_t Add(uint32_t id, const char* text);
    uint32_t CurrentId() const;
    const char* CurrentText() const; // "" when the cursor is off
    int32_t CurrentTextLength() const;
    uint32_t UseCount(int countUp);
    // From the start position (0: from the first entry) forward, the position
    // of the first text that contains `text`; 0 when there is none.
    int32_t FindText(const char* text, int32_t start);
    int32_t GoToId(uint32_t id);    // the position, or 0
    const char* IdStr(uint32_t id); // counts a use; "" when absent

private:
    const Entry* CurrentEntry() const { return static_cast<const Entry*>(Current()); }
};
