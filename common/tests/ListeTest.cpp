/*
 * Exercises the cursor list LISTE and the text, id and handle lists that offer the same cursor
 * operations. IntListe fills LISTE with ints and a selectable order, and a table runs one short
 * operation per row on a fresh list, then checks the data answered, the cursor, the contents and
 * the list's own Test(). The other tests cover sorting of large inputs, ownership of blocks by
 * allocation counts, locking between threads, and what the other lists add. Positions count from
 * 1, and position 0 means the cursor is off, which is why so many expectations pair 0 with no
 * data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "HandleListe.h"
#include "Liste.h"

namespace {

// A list of ints ordered by value / 10, so that 30 and 31 compare equal.
// Keyed turns the order round in a descending list (as the text list does);
// Raw leaves the direction to the list's sorted insertion (as the id list
// does); Base is the list's own order that looks at no data.
enum class Order { Keyed, Raw, Base };

// LISTE hands out untyped pointers, so the casts back to int hold only as long as nothing but ints
// is put into this list.
class IntListe : public LISTE {
public:
    // Appends the values as given and does not sort them, so a case for sorted insertion has to
    // list its start values in order already.
    explicit IntListe(const std::vector<int>& values = {}, Order order = Order::Keyed) : order_(order) {
        for (int v : values) Append(&v, sizeof v, 0);
        GoTo(0, 0); // cases start with the cursor off
    }
    // Only the tens count: 30 and 32 both give 3 and answer 0. For 10 against 50 the answer is -1
    // in an ascending list; in a descending one Keyed turns it into 1 while Raw still answers -1.
    int32_t Compare(const void* a, const void* b) override {
        if (order_ == Order::Base) return LISTE::Compare(a, b);
        const int x = *static_cast<const int*>(a) / 10, y = *static_cast<const int*>(b) / 10;
        const int32_t r = x < y ? -1 : x > y ? 1 : 0;
        // The condition groups as (ascending or Raw) ? r : -r, so only a descending Keyed list
        // gets the negated answer.
        return IsAscending() || order_ == Order::Raw ? r : -r;
    }
    // The values in list order; the cursor is left where it was.
    std::string Contents() {
        // The walk uses the list's single cursor and ends with it off, so the position is saved
        // before and set again after; a saved 0 turns it off again.
        const int32_t at = CursorPosition();
        std::string s;
        for (void* d = DoFirst(); d; d = DoNext()) s += (s.empty() ? "" : " ") + std::to_string(*static_cast<int*>(d));
        DoGoTo(at);
        return s;
    }
    // Unlike Contents() this leaves the cursor off, because the walk runs past the last entry.
    std::vector<int> Values() {
        std::vector<int> v;
        for (void* d = DoFirst(); d; d = DoNext()) v.push_back(*static_cast<int*>(d));
        return v;
    }

private:
    Order order_;
};

void* Ins(IntListe& l, int v) { return l.Insert(&v, sizeof v, 0); }
// The 1 asks for the list's lock around the append; the thread test depends on this. Ins passes 0
// and is used from one thread only.
void* App(IntListe& l, int v) { return l.Append(&v, sizeof v, 1); }
void* Sorted(IntListe& l, int v) { return l.InsertSorted(&v, sizeof v, 1); }

// Stands for a null answer in the table, which works because no case stores -1 as a value.
constexpr int kNone = -1;

// One row of the table. The list is built from start with the cursor off, so an op that needs a
// current entry has to place the cursor itself.
struct ListCase {
    const char* name;
    std::vector<int> start;
    Order order;
    // Its result is compared with data. Where the operation under test answers nothing, as with
    // Sort, Swap or RemoveAll, the op ends with Current() instead.
    std::function<void*(IntListe&)> op;
    const char* after; // contents afterwards
    int32_t position;  // cursor position afterwards
    int data;          // data the operation answered, kNone for none
};

TEST(Liste, CursorInsertRemoveUniqueAndSortCases) {
    const std::vector<int> abc = {10, 20, 30};
    const std::vector<int> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // clang-format off
    const ListCase cases[] = {
        // cursor
        {"First on an empty list", {}, Order::Keyed, [](IntListe& l) { return l.First(0); }, "", 0, kNone},
        {"Last on an empty list", {}, Order::Keyed, [](IntListe& l) { return l.Last(1); }, "", 0, kNone},
        {"GoTo 1 on an empty list", {}, Order::Keyed, [](IntListe& l) { return l.GoTo(1, 0); }, "", 0, kNone},
        {"Last", abc, Order::Keyed, [](IntListe& l) { return l.Last(0); }, "10 20 30", 3, 30},
        {"Next on the last entry goes off", abc, Order::Keyed, [](IntListe& l) { l.Last(0); return l.Next(0); }, "10 20 30", 0,
         kNone},
        {"Next with the cursor off stays off", abc, Order::Keyed,
         [](IntListe& l) {
             // Last and Next leave the cursor off behind the end; GetNext must then answer null
             // and not start again at the first entry.
             l.Last(0);
             l.Next(0);
             return l.GetNext(1);
         },
         "10 20 30", 0, kNone},
        {"Prev on the first entry goes off", abc, Order::Keyed, [](IntListe& l) { l.First(0); return l.GetPrev(0); }, "10 20 30", 0,
         kNone},
        {"Prev with the cursor off stays off", abc, Order::Keyed, [](IntListe& l) { return l.Prev(0); }, "10 20 30", 0, kNone},
        {"Next and Prev follow the position", abc, Order::Keyed,
         [](IntListe& l) {
             // First and two Next calls reach position 3, so Prev must land on position 2 with 20.
             l.First(0);
             l.Next(0);
             l.Next(0);
             return l.Prev(0);
         },
         "10 20 30", 2, 20},
        {"GoTo 0 turns the cursor off", abc, Order::Keyed, [](IntListe& l) { l.First(0); return l.GoTo(0, 0); }, "10 20 30", 0,
         kNone},
        {"GoTo count + 1 turns the cursor off", abc, Order::Keyed, [](IntListe& l) { l.First(0); return l.GoTo(4, 0); },
         "10 20 30", 0, kNone},
        {"GoTo a negative position", abc, Order::Keyed, [](IntListe& l) { l.First(0); return l.GoTo(-2, 0); }, "10 20 30", 0,
         kNone},
        {"GoTo k from k stays", abc, Order::Keyed, [](IntListe& l) { l.GoTo(2, 0); return l.GoToLocked(2); }, "10 20 30", 2, 20},
        {"GoTo from the cursor off", ten, Order::Keyed, [](IntListe& l) { return l.GoTo(7, 0); }, "1 2 3 4 5 6 7 8 9 10", 7, 7},
        {"GoTo forward near the end", ten, Order::Keyed, [](IntListe& l) { l.GoTo(2, 0); return l.GoTo(9, 0); },
         "1 2 3 4 5 6 7 8 9 10", 9, 9},
        {"GoTo back near the start", ten, Order::Keyed, [](IntListe& l) { l.GoTo(9, 0); return l.GoTo(2, 0); },
         "1 2 3 4 5 6 7 8 9 10", 2, 2},
        {"GoTo back from the cursor", ten, Order::Keyed, [](IntListe& l) { l.GoTo(9, 0); return l.GoTo(7, 0); },
         "1 2 3 4 5 6 7 8 9 10", 7, 7},
        // insert
        {"Insert into an empty list", {}, Order::Keyed, [](IntListe& l) { return Ins(l, 5); }, "5", 1, 5},
        {"Insert with the cursor off appends", abc, Order::Keyed, [](IntListe& l) { return Ins(l, 99); }, "10 20 30 99", 4, 99},
        {"Insert on position 3", abc, Order::Keyed, [](IntListe& l) { l.GoTo(3, 0); return Ins(l, 99); }, "10 20 99 30", 3, 99},
        {"Insert on position 1 becomes first", abc, Order::Keyed, [](IntListe& l) { l.First(0); return Ins(l, 99); },
         "99 10 20 30", 1, 99},
        {"Insert of no data", abc, Order::Keyed,
         [](IntListe& l) {
             // A null block adds no entry even with a size given, and the cursor stays on 2
             // although the call answers null.
             l.GoTo(2, 0);
             return l.Insert(nullptr, 4, 0);
         },
         "10 20 30", 2, kNone},
        {"Append with the cursor on", abc, Order::Keyed, [](IntListe& l) { l.First(0); return App(l, 99); }, "10 20 30 99", 4, 99},
        {"Swap exchanges data only", abc, Order::Keyed,
         [](IntListe& l) {
             // The cursor stays on position 1 while the data of 1 and 3 changes places, so
             // Current() answers 30 instead of 10.
             l.GoTo(1, 0);
             l.Swap(1, 3);
             l.Swap(2, 9);   // a position outside: nothing
             return l.Current();
         },
         "30 20 10", 1, 30},
        // remove
        {"Remove the last of three", abc, Order::Keyed, [](IntListe& l) { l.Last(0); return l.RemoveCurrent(1); }, "10 20", 2, 20},
        {"Remove the middle one", abc, Order::Keyed, [](IntListe& l) { l.GoTo(2, 0); return l.RemoveCurrent(0); }, "10 30", 2, 30},
        {"Remove the first one", abc, Order::Keyed, [](IntListe& l) { l.First(0); return l.RemoveCurrent(0); }, "20 30", 1, 20},
        {"Remove the only entry", {7}, Order::Keyed, [](IntListe& l) { l.First(0); return l.RemoveCurrent(0); }, "", 0, kNone},
        {"Remove with the cursor off", abc, Order::Keyed, [](IntListe& l) { return l.RemoveCurrent(0); }, "10 20 30", 0, kNone},
        {"RemoveAll", abc, Order::Keyed,
         [](IntListe& l) {
             // The cursor is placed on an entry first to show that emptying the list turns it off
             // rather than leaving it on a released entry.
             l.GoTo(2, 0);
             l.RemoveAll(1);
             return l.Current();
         },
         "", 0, kNone},
        // sorted insertion and unique
        {"InsertSorted in the middle", {10, 30, 50}, Order::Keyed, [](IntListe& l) { return Sorted(l, 40); }, "10 30 40 50", 3, 40},
        {"InsertSorted before all", {10, 30, 50}, Order::Keyed, [](IntListe& l) { return Sorted(l, 1); }, "1 10 30 50", 1, 1},
        {"InsertSorted after all appends", {10, 30, 50}, Order::Keyed, [](IntListe& l) { return Sorted(l, 90); }, "10 30 50 90", 4,
         90},
        {"InsertSorted into an empty list", {}, Order::Keyed, [](IntListe& l) { return Sorted(l, 5); }, "5", 1, 5},
        {"InsertSorted equal goes before the first equal entry", {10, 30, 31, 50}, Order::Keyed,
         [](IntListe& l) { return Sorted(l, 32); }, "10 32 30 31 50", 2, 32},
        {"InsertSorted equal into a unique list is refused", {10, 30, 50}, Order::Keyed,
         [](IntListe& l) {
             // 31 has the same key as 30 and so counts as a duplicate. The cursor starts on 1 to
             // show that a refusal turns it off instead of leaving it where it was.
             l.SetUnique(1);
             l.GoTo(1, 0);
             return Sorted(l, 31);
         },
         "10 30 50", 0, kNone},
        {"InsertSorted new into a unique list", {10, 30, 50}, Order::Keyed,
         [](IntListe& l) {
             // The key of 40 is 4, which lies between 3 and 5, so a unique list still takes it.
             l.SetUnique(1);
             return Sorted(l, 40);
         },
         "10 30 40 50", 3, 40},
        {"InsertSorted descending", {50, 30, 10}, Order::Raw,
         [](IntListe& l) {
             // Raw keeps the ascending answers of Compare, so the list itself has to reverse them
             // to put 20 between 30 and 10.
             l.SetDescending();
             return Sorted(l, 20);
         },
         "50 30 20 10", 3, 20},
        {"InsertSorted with the base order puts new data first", {10, 30, 50}, Order::Base,
         [](IntListe& l) { return Sorted(l, 40); }, "40 10 30 50", 1, 40},
        {"InsertSorted with the base order, descending", {10, 30, 50}, Order::Base,
         [](IntListe& l) {
             // With an order that looks at no data the direction makes no difference: the new
             // entry goes to the front here just as in the ascending case.
             l.SetDescending();
             return Sorted(l, 40);
         },
         "40 10 30 50", 1, 40},
        // sort
        {"Sort ascending", {50, 30, 90, 10, 70}, Order::Keyed, [](IntListe& l) { l.Sort(1); return l.Current(); }, "10 30 50 70 90",
         0, kNone},
        {"Sort descending", {50, 30, 90, 10, 70}, Order::Keyed,
         [](IntListe& l) {
             // Compare already negates its answers for a descending Keyed list, so Sort has to
             // take them as they are; turning them round once more would give ascending order.
             l.SetDescending();
             l.Sort(0);
             return l.Current();
         },
         "90 70 50 30 10", 0, kNone},
        {"Sort with equal entries", {30, 10, 30, 20, 10}, Order::Keyed, [](IntListe& l) { l.Sort(0); return l.Current(); },
         "10 10 20 30 30", 0, kNone},
        {"Sort keeps the cursor's position", {50, 30, 90}, Order::Keyed,
         [](IntListe& l) {
             // The position is kept, not the entry: position 2 held 30 before the sort and holds
             // 50 after it.
             l.GoTo(2, 0);
             l.Sort(1);
             return l.Current();
         },
         "30 50 90", 2, 50},
        {"Sort of one entry", {5}, Order::Keyed, [](IntListe& l) { l.Sort(0); return l.Current(); }, "5", 0, kNone},
        {"Sort of an empty list", {}, Order::Keyed, [](IntListe& l) { l.Sort(0); return l.Current(); }, "", 0, kNone},
        {"QuickSort of a part", {90, 70, 50, 30, 10}, Order::Keyed,
         [](IntListe& l) {
             // Both bounds are positions and both are included: 70 50 30 becomes 30 50 70, while
             // 90 and 10 outside the range stay in place.
             l.QuickSort(2, 4);
             return l.Current();
         },
         "90 30 50 70 10", 0, kNone},
    };
    // clang-format on
    for (const ListCase& c : cases) {
        IntListe l(c.start, c.order);
        void* d = c.op(l);
        EXPECT_EQ(d ? *static_cast<int*>(d) : kNone, c.data) << c.name;
        EXPECT_EQ(l.CursorPosition(), c.position) << c.name;
        // Current() has to be null exactly when the position is 0, so the two ways of asking
        // whether the cursor is off can never disagree.
        EXPECT_EQ(l.Current() == nullptr, c.position == 0) << c.name;
        EXPECT_EQ(l.Contents(), c.after) << c.name;
        EXPECT_EQ(l.Test(), 1) << c.name;
    }
}

TEST(Liste, BaseOrderInsertsFirstAndSortsWithoutRunningOffTheList) {
    IntListe l({}, Order::Base);
    // Each new value goes in front of those already there, hence 3 2 1.
    for (int v : {1, 2, 3}) Sorted(l, v);
    EXPECT_EQ(l.Contents(), "3 2 1");

    // The base order answers -1 (or 1) for every pair; sorting with it must stay
    // inside the list and keep every entry.
    for (int n : {2, 3, 4, 7, 16, 33}) {
        for (bool descending : {false, true}) {
            std::vector<int> values(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) values[size_t(i)] = i;
            IntListe b(values, Order::Base);
            if (descending) b.SetDescending();
            b.Sort(1);
            // Such an order has no correct result to compare with, so only the set of entries is
            // checked. The values were filled in ascending, so sorting the copy is enough to match
            // them.
            std::vector<int> after = b.Values();
            std::sort(after.begin(), after.end());
            EXPECT_EQ(after, values) << n;
            EXPECT_EQ(b.SelfTest(1), 1) << n;
        }
    }
}

TEST(Liste, SortsLargeListsOfEveryShape) {
    // The fixed seed gives the same input on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::vector<int>> inputs;
    std::vector<int> v(3000);
    for (int& x : v) x = int(rng() % 100000);
    inputs.push_back(v); // random
    std::sort(v.begin(), v.end());
    inputs.push_back(v); // sorted
    std::reverse(v.begin(), v.end());
    inputs.push_back(v);                           // reversed
    inputs.push_back(std::vector<int>(3000, 420)); // all equal
    // Leaves the five keys 0 to 4 for 3000 entries, so long runs of equal keys meet in the
    // partitioning.
    for (int& x : v) x = int(rng() % 5) * 10;
    inputs.push_back(v); // few distinct keys
    for (const auto& in : inputs) {
        IntListe l(in);
        l.Sort(1);
        // Only the keys have to be in order, since 421 and 429 compare equal and may stand either
        // way. That no entry was lost or doubled is checked apart, by sorting both sides in full.
        std::vector<int> keys;
        for (int x : l.Values()) keys.push_back(x / 10);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        std::vector<int> got = l.Values(), want = in;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(l.Test(), 1);
    }
}

TEST(Liste, OwnsItsBlocksAndCountsAllocations) {
    IntListe l;
    EXPECT_EQ(l.Alloc(0), nullptr);
    int v = 5;
    void* copy = l.Insert(&v, sizeof v, 0);
    EXPECT_NE(copy, &v); // a copy of the data
    EXPECT_EQ(*static_cast<int*>(copy), 5);
    EXPECT_EQ(l.AllocationCount(), 2); // block and node

    // With size 0 the caller's block is taken over and released on removal.
    auto* own = static_cast<int*>(l.Alloc(sizeof(int)));
    *own = 6;
    // The same pointer comes back because nothing is copied. The block has to come from the list's
    // own Alloc, since the list releases it later.
    EXPECT_EQ(l.Append(own, 0, 1), own);
    // Two for the first entry, one for the block taken over and one for its node; removing that
    // entry gives back both of the latter.
    EXPECT_EQ(l.AllocationCount(), 4);
    l.Last(0);
    l.RemoveCurrent(0);
    EXPECT_EQ(l.AllocationCount(), 2);
    l.RemoveAll(0);
    EXPECT_EQ(l.AllocationCount(), 0);
    EXPECT_EQ(l.Count(), 0);
}

TEST(Liste, LockKeepsOtherThreadsOutAndIsReentrant) {
    IntListe l;
    // Re-entrant for its owner.
    l.Lock();
    // A second Lock by the same thread must not block, and it needs its own Unlock: after the
    // first Unlock below the list is still held, which the waiting thread shows.
    l.Lock();
    App(l, 1);
    l.Unlock();
    // Held here: another thread's locked append waits for the release.
    std::atomic<bool> appended{false};
    std::thread t([&] {
        App(l, 2);
        appended = true;
    });
    // Gives the other thread time to reach the lock. On a slow machine it may not have started
    // yet, but the checks below hold then too, so the delay cannot make a working lock fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(appended.load());
    EXPECT_EQ(l.Count(), 1);
    l.Unlock();
    t.join();
    EXPECT_TRUE(appended.load());
    EXPECT_EQ(l.Contents(), "1 2");

    // Several threads appending and removing under the lock.
    IntListe shared;
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) {
        threads.emplace_back([&shared, k] {
            // Each thread appends 500 values and removes one whenever i is a multiple of 5, which
            // is 100 times; 400 remain per thread and 1600 in all.
            for (int i = 0; i < 500; ++i) {
                App(shared, k * 1000 + i);
                if (i % 5 == 0) {
                    // First and RemoveCurrent share the one cursor, so they must run under a
                    // single hold; an append by another thread in between would move it to the new
                    // entry. Each thread appends before it removes, so the list is never empty
                    // here.
                    shared.Lock();
                    shared.First(0);
                    shared.RemoveCurrent(0);
                    shared.Unlock();
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(shared.Count(), 4 * 400);
    EXPECT_EQ(shared.SelfTest(1), 1);
    // Two allocations for each of the 1600 remaining entries, the data block and the node.
    EXPECT_EQ(shared.AllocationCount(), 2 * 4 * 400);
}

TEST(StrListe, AddFindAndSortTexts) {
    STRLISTE l;
    char pear[] = "pear";
    char apple[] = "apple";
    char grape[] = "grapefruit";
    EXPECT_EQ(l.AddString(pear, sizeof pear), 1);
    EXPECT_EQ(l.AddString(apple, sizeof apple), 2);
    // Four octets for the three letters and the NUL, since AddString with size 0 takes the block
    // as it stands.
    auto* owned = static_cast<char*>(l.Alloc(4));
    std::memcpy(owned, "fig", 4);
    EXPECT_EQ(l.AddString(owned, 0), 3); // taken over
    EXPECT_EQ(l.AddString(grape, sizeof grape), 4);
    // Lengths leave out the NUL: grape is passed with size 11 and counts as 10. The cursor is on
    // the text added last, so CurrentLength() agrees.
    EXPECT_EQ(l.MaxLength(), 10);
    EXPECT_EQ(l.CurrentLength(), 10);

    // The text is looked for anywhere in an entry, not just at its start: it opens "pear" but
    // stands in the middle of "grapefruit".
    EXPECT_EQ(l.FindString("pe", 0), 1); // from the first entry
    EXPECT_EQ(l.FindString("pe", 2), 4); // "grapefruit"
    EXPECT_EQ(l.FindString("fig", 1), 3);
    EXPECT_EQ(l.FindString("kiwi", 0), -1);
    // A start position beyond the four entries answers -1, the same as a text that is not found.
    // Both leave the cursor off, which the null text and the length 0 below show.
    EXPECT_EQ(l.FindString("pe", 9), -1);
    EXPECT_STREQ(l.CurrentString(), nullptr);
    EXPECT_EQ(l.CurrentLength(), 0);

    l.Sort(1);
    std::string order;
    for (char* s = static_cast<char*>(l.First(1)); s; s = static_cast<char*>(l.Next(1))) order += std::string(s) + ",";
    EXPECT_EQ(order, "apple,fig,grapefruit,pear,");
    // The new direction takes effect only with the next Sort, so the list is sorted again before
    // it is read.
    l.SetDescending();
    l.Sort(1);
    order.clear();
    for (char* s = static_cast<char*>(l.First(1)); s; s = static_cast<char*>(l.Next(1))) order += std::string(s) + ",";
    EXPECT_EQ(order, "pear,grapefruit,fig,apple,");
}

TEST(StrIdListe, KeepsUniqueIdsInOrderOverTheWholeRange) {
    STRIDLISTE l;
    EXPECT_TRUE(l.IsUnique());
    EXPECT_TRUE(l.IsAscending());
    // Ids far apart: a subtraction would put 0 after 0xFFFFFFFF.
    EXPECT_EQ(l.Add(0xFFFFFFFFu, "top"), 1);
    // Add answers the position the entry gets at that moment. Id 0 goes before the one already
    // there, so both of the first two adds answer 1.
    EXPECT_EQ(l.Add(0, "zero"), 1);
    EXPECT_EQ(l.Add(0x80000001u, "high"), 2);
    EXPECT_EQ(l.Add(1, "one"), 2);
    EXPECT_EQ(l.Add(0x7FFFFFFFu, "mid"), 3);
    std::vector<uint32_t> ids;
    // The loop tests the position and not the id, because 0 is a valid id here and CurrentId()
    // also answers 0 with the cursor off.
    for (l.First(1); l.CursorPosition(); l.Next(1)) ids.push_back(l.CurrentId());
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1, 0x7FFFFFFFu, 0x80000001u, 0xFFFFFFFFu}));
    l.Sort(1);
    ids.clear();
    for (l.First(1); l.CursorPosition(); l.Next(1)) ids.push_back(l.CurrentId());
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1, 0x7FFFFFFFu, 0x80000001u, 0xFFFFFFFFu}));

    // An id already present: 0, the list unchanged, the cursor off.
    EXPECT_EQ(l.Add(1, "again"), 0);
    EXPECT_EQ(l.Count(), 5);
    EXPECT_EQ(l.CursorPosition(), 0);
    EXPECT_EQ(l.CurrentId(), 0u);
    EXPECT_STREQ(l.CurrentText(), "");
    EXPECT_EQ(l.CurrentTextLength(), 0);
    EXPECT_EQ(l.UseCount(1), 0u);

    // GoToId from wherever the cursor is, found or not (between two ids,
    // beyond either end).
    struct Go {
        // The position the cursor is put on before the search, with 0 for off, so that the search
        // is tried both forwards and backwards.
        int32_t from;
        uint32_t id;
        int32_t position;
    };
    // The ids stand as 0, 1, 0x7FFFFFFF, 0x80000001, 0xFFFFFFFF on positions 1 to 5. A row
    // expecting 0 asks for an id that falls between two of them, such as 2 between positions 2 and
    // 3.
    const Go gos[] = {{0, 1, 2}, {5, 0, 1},           {1, 0xFFFFFFFFu, 5}, {3, 0x80000001u, 4},
                      {4, 2, 0}, {1, 0x80000000u, 0}, {5, 0x7FFFFFFEu, 0}, {2, 0xFFFFFFFEu, 0}};
    for (const Go& g : gos) {
        l.GoTo(g.from, 1);
        EXPECT_EQ(l.GoToId(g.id), g.position) << g.from << " " << g.id;
    }

    // IdStr leaves the cursor on the entry it found and counts the use there, which is what
    // UseCount(0) then reads.
    EXPECT_STREQ(l.IdStr(0x80000001u), "high");
    EXPECT_EQ(l.UseCount(0), 1u);
    EXPECT_STREQ(l.IdStr(0x80000001u), "high");
    EXPECT_EQ(l.UseCount(0), 2u);
    EXPECT_STREQ(l.IdStr(2), ""); // absent: counts nothing
    // The count belongs to the single entry and GoToId does not raise it, so id 1 still has 0
    // after the lookups of another id.
    l.GoToId(1);
    EXPECT_EQ(l.UseCount(0), 0u);
    EXPECT_EQ(l.CurrentTextLength(), 3);

    EXPECT_EQ(l.FindText("i", 0), 3); // "mid"
    // The entry at the start position is searched as well, so starting on 4 finds "high" itself.
    EXPECT_EQ(l.FindText("i", 4), 4); // "high"
    EXPECT_EQ(l.FindText("kiwi", 0), 0);
    // A null text is refused with 0, the same answer as for a duplicate id, and the count of 4
    // after one removal below confirms that nothing was added.
    EXPECT_EQ(l.Add(9, nullptr), 0);

    // Removal releases each entry's text as well.
    l.GoToId(0x7FFFFFFFu);
    l.RemoveCurrent(1);
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.AllocationCount(), 4 * 3); // node, entry and text each
    l.RemoveAll(1);                        // locks again inside RemoveCurrent
    EXPECT_EQ(l.AllocationCount(), 0);
}

// firstFrameValue and size are not set here, so what the tests read in them comes from HandleEntry
// or the list.
HandleEntry Entry(uint32_t handle, uint16_t b2, uint16_t second = 0xFFFF) {
    HandleEntry e;
    e.handle = handle;
    e.b1 = 1;
    e.b2 = b2;
    e.b3 = 0;
    e.secondFrameValue = second;
    return e;
}

// GetEntry counts from 1 and answers null outside the list; the loop bound keeps i within it, so
// the result is used unchecked.
std::string Handles(HandleListe& l) {
    std::string s;
    for (uint32_t i = 1; i <= l.Count(); ++i) s += (s.empty() ? "" : " ") + std::to_string(l.GetEntry(i)->handle);
    return s;
}

TEST(HandleListe, NewestFirstUniqueByHandle) {
    HandleListe l(sizeof(HandleEntry));
    l.AddHandle(nullptr);
    EXPECT_EQ(l.Count(), 0u);

    HandleEntry e = Entry(1, 8);
    l.AddHandle(&e);
    e = Entry(2, 8);
    l.AddHandle(&e);
    EXPECT_EQ(Handles(l), "2 1");
    e = Entry(3, 9, 7);
    l.AddHandle(&e);
    EXPECT_EQ(Handles(l), "3 2 1");
    // Taken with three handles held, so that any allocation made by the refills below shows as a
    // difference.
    const int32_t allocated = l.AllocationCount();

    // A handle already held is refilled and moves to the front; the count stays
    // and nothing more is allocated.
    e = Entry(1, 2, 5);
    l.AddHandle(&e);
    EXPECT_EQ(Handles(l), "1 3 2");
    HandleEntry* first = l.GetEntry(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->b2, 2);
    EXPECT_EQ(first->secondFrameValue, 5);
    EXPECT_EQ(first->firstFrameValue, 0xFFFF);
    EXPECT_EQ(first->size, sizeof(HandleEntry));
    // From 1 3 2 the adds give 2 1 3, then 3 2 1, then 2 3 1 and at last 1 2 3. This moves an
    // entry from the middle, from the end and from the end again.
    for (uint32_t h : {2u, 3u, 2u, 1u}) {
        e = Entry(h, 8);
        l.AddHandle(&e);
    }
    EXPECT_EQ(Handles(l), "1 2 3");
    EXPECT_EQ(l.AllocationCount(), allocated);
    EXPECT_EQ(l.Test(), 1);

    // The list holds copies: the caller's entry can be refilled.
    e.handle = 77;
    EXPECT_EQ(l.FindHandle(77), nullptr);
    HandleEntry* three = l.FindHandle(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->handle, 3u);
    EXPECT_EQ(l.CursorPosition(), 3); // left on the entry found

    EXPECT_EQ(l.GetEntry(0), nullptr);
    EXPECT_EQ(l.GetEntry(4), nullptr);
    // As a signed 32-bit position this would be -1, so the upper bound has to be checked before
    // any such conversion matters.
    EXPECT_EQ(l.GetEntry(0xFFFFFFFFu), nullptr);

    l.RemoveHandle(2);
    // Removing a handle that is not held changes nothing.
    l.RemoveHandle(42);
    EXPECT_EQ(Handles(l), "1 3");
    EXPECT_EQ(l.Count(), 2u);
}

TEST(HandleListe, ChangesMadeThroughTheGeneralListOperationsAreSeen) {
    HandleListe l(sizeof(HandleEntry));
    for (uint32_t h : {1u, 2u, 3u}) {
        HandleEntry e = Entry(h, 8);
        l.AddHandle(&e);
    }
    // Removed, exchanged and inserted behind the handle list's back.
    l.GoTo(2, 1);
    l.RemoveCurrent(1);
    // The adds gave 3 2 1; removing position 2 leaves 3 1, and the exchange makes it 1 3 before 9
    // is appended.
    l.Swap(1, 2);
    HandleEntry outside = Entry(9, 8);
    l.Append(&outside, sizeof outside, 1);
    EXPECT_EQ(Handles(l), "1 3 9");
    // Handle 2 was removed and has to be added anew, 9 came in through Append and has to be
    // recognised as held, and 3 changed its position. The order goes 2 1 3 9, then 9 2 1 3, then 3
    // 9 2 1.
    for (uint32_t h : {2u, 9u, 3u}) {
        HandleEntry e = Entry(h, 7);
        l.AddHandle(&e);
    }
    EXPECT_EQ(Handles(l), "3 9 2 1");
    EXPECT_EQ(l.GetEntry(2)->b2, 7);
    ASSERT_NE(l.FindHandle(1), nullptr);
    EXPECT_EQ(l.CursorPosition(), 4);
    l.RemoveAll(1);
    // After RemoveAll a lookup must not answer an entry that has been released, and adding the
    // same handle again must create a new one.
    EXPECT_EQ(l.FindHandle(3), nullptr);
    HandleEntry e = Entry(3, 8);
    l.AddHandle(&e);
    EXPECT_EQ(Handles(l), "3");
    EXPECT_EQ(l.Test(), 1);
}

} // namespace
