// Fixed parts inside struct parameters, as data: one row per command word,
// struct path and condition.
#include "CapiFixedParts.h"

#include <algorithm>
#include <iterator>

#include "CapiMessage.h"

namespace ls::capi {

namespace {

// What selects a row besides command, selector and path.
enum class When : uint8_t {
    kAlways,
    kFirstWord, // the first u16 of the struct itself
    kB2,        // the second u16 of the B protocol (the path's parameter)
    kB3,        // its third u16
    kFunction,  // the first u16 of parameter 1, which holds at least 3 octets
};

constexpr int kAnySelector = -1;
constexpr uint16_t kAnyIndex = 0;

struct Row {
    uint16_t command;
    int selector; // the facility selector, kAnySelector
    uint8_t depth;
    uint16_t path[4]; // kAnyIndex matches every index
    When when;
    uint8_t fixed;
    uint16_t values[7];
    uint8_t count; // values used
};

// Sorted by command word.
constexpr Row kRows[] = {
    {0x8001, kAnySelector, 2, {1, 1}, When::kFirstWord, 2, {4, 6}, 2},
    {0x8002, kAnySelector, 1, {5}, When::kAlways, 6, {}, 0},
    {0x8002, kAnySelector, 2, {5, 2}, When::kB2, 4, {0, 2, 3, 9, 11, 12}, 6},
    {0x8002, kAnySelector, 2, {5, 3}, When::kB3, 4, {4, 5}, 2},
    {0x8002, kAnySelector, 2, {9, 1}, When::kFirstWord, 2, {4}, 1},
    {0x8002, kAnySelector, 2, {10, 1}, When::kAlways, 8, {}, 0},
    {0x8004, kAnySelector, 2, {1, 1}, When::kFirstWord, 2, {4}, 1},
    {0x8008, kAnySelector, 2, {2, 1}, When::kFirstWord, 2, {4}, 1},
    {0x8041, kAnySelector, 1, {1}, When::kAlways, 6, {}, 0},
    {0x8041, kAnySelector, 2, {1, 2}, When::kB2, 4, {0, 2, 3, 9, 11, 12}, 6},
    {0x8041, kAnySelector, 2, {1, 3}, When::kB3, 4, {4, 5}, 2},
    {0x8080, 1, 1, {1}, When::kAlways, 6, {}, 0},
    {0x8080, 3, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8080, 4, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8080, 5, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8080, 6, 1, {1}, When::kAlways, 4, {}, 0},
    {0x8080, 7, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8080, 3, 2, {1, 1}, When::kFunction, 8, {9, 10, 11}, 3},
    {0x8080, 3, 2, {1, 1}, When::kFunction, 2, {13}, 1},
    {0x8080, 3, 2, {1, 1}, When::kFunction, 6, {17, 18, 22}, 3},
    {0x8080, 3, 2, {1, 1}, When::kFunction, 12, {19}, 1},
    {0x8080, 3, 2, {1, 1}, When::kFunction, 4, {20}, 1},
    {0x8080, 3, 3, {1, 1, 1}, When::kFunction, 6, {18}, 1},
    {0x8080, 5, 2, {1, 1}, When::kFunction, 4, {1}, 1},
    {0x8082, kAnySelector, 1, {1}, When::kAlways, 8, {}, 0},
    {0x8084, kAnySelector, 1, {1}, When::kAlways, 8, {}, 0},
    {0x8087, kAnySelector, 1, {1}, When::kAlways, 8, {}, 0},
    {0x8180, 3, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8180, 5, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8180, 6, 1, {1}, When::kAlways, 4, {}, 0},
    {0x8180, 7, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8180, 5, 2, {1, 1}, When::kFunction, 2, {1, 2}, 2},
    {0x8180, 7, 2, {1, 1}, When::kFunction, 4, {0}, 1},
    {0x8202, kAnySelector, 2, {8, 1}, When::kFirstWord, 2, {4}, 1},
    {0x8202, kAnySelector, 2, {10, 1}, When::kAlways, 8, {}, 0},
    {0x8280, 3, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8280, 5, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8280, 7, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8280, 3, 2, {1, 1}, When::kFunction, 6, {11, 12, 0x8008}, 3},
    {0x8280, 3, 2, {1, 1}, When::kFunction, 8, {17, 22}, 2},
    {0x8280, 3, 2, {1, 1}, When::kFunction, 4, {0x8006, 0x8007}, 2},
    {0x8280, 3, 2, {1, 1}, When::kFunction, 2, {0x800D}, 1},
    {0x8280, 3, 2, {1, 1}, When::kFunction, 6, {0x800E, 0x800F, 0x8010}, 3},
    {0x8280, 3, 2, {1, 1}, When::kFunction, 8, {0x8011}, 1},
    {0x8280, 3, 2, {1, 1}, When::kFunction, 10, {0x8014}, 1},
    {0x8280, 3, 4, {1, 1, 1, kAnyIndex}, When::kFunction, 4, {11}, 1},
    {0x8280, 3, 4, {1, 1, 1, kAnyIndex}, When::kFunction, 3, {17, 22}, 2},
    {0x8280, 7, 2, {1, 1}, When::kFunction, 8, {1}, 1},
    {0x8282, kAnySelector, 1, {1}, When::kAlways, 8, {}, 0},
    {0x8283, kAnySelector, 1, {1}, When::kAlways, 8, {}, 0},
    {0x8284, kAnySelector, 1, {1}, When::kAlways, 8, {}, 0},
    {0x8288, kAnySelector, 1, {1}, When::kAlways, 8, {}, 0},
    {0x8302, kAnySelector, 1, {1}, When::kAlways, 6, {}, 0},
    {0x8302, kAnySelector, 2, {1, 2}, When::kB2, 4, {0, 2, 3, 9, 11, 12}, 6},
    {0x8302, kAnySelector, 2, {1, 3}, When::kB3, 16, {1, 2, 3}, 3},
    {0x8302, kAnySelector, 2, {1, 3}, When::kB3, 4, {4, 5}, 2},
    {0x8302, kAnySelector, 2, {5, 1}, When::kFirstWord, 2, {4}, 1},
    {0x8380, 3, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8380, 5, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8380, 7, 1, {1}, When::kAlways, 2, {}, 0},
    {0x8382, kAnySelector, 1, {1}, When::kAlways, 8, {}, 0},
    {0x8387, kAnySelector, 1, {1}, When::kAlways, 8, {}, 0},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const Row& a, const Row& b) { return a.command < b.command; }));

// The facility selector: after the controller, after the Info of a FACILITY_CONF.
int Selector(const CapiMessage& m) {
    const uint16_t c = m.CommandWord();
    if ((c & 0xFF) != 0x80) return kAnySelector;
    return m.Word(c == cmd::kFacilityConf ? 14 : 12);
}

bool Holds(const Row& r, uint16_t v) { return std::find(r.values, r.values + r.count, v) != r.values + r.count; }

bool Matches(const Row& r, CapiMessage& m, const uint16_t* path, size_t depth, int selector) {
    if (r.depth != depth || (r.selector != kAnySelector && r.selector != selector)) return false;
    for (size_t i = 0; i < depth; ++i)
        if (r.path[i] != kAnyIndex && r.path[i] != path[i]) return false;
    switch (r.when) {
    case When::kAlways: return true;
    case When::kFirstWord: return Holds(r, m.GetStruct(path, depth).Word(0));
    case When::kB2: return Holds(r, m.GetStruct(path, 1).Word(2));
    case When::kB3: return Holds(r, m.GetStruct(path, 1).Word(4));
    case When::kFunction: {
        const uint16_t first = 1;
        const CapiStruct p1 = m.GetStruct(&first, 1);
        return p1.Length() >= 3 && Holds(r, p1.Word(0));
    }
    }
    return false;
}

} // namespace

uint8_t LookupFixedPart(CapiMessage& m, const uint16_t* path, size_t depth) {
    const uint16_t c = m.CommandWord();
    const Row* row =
        std::lower_bound(std::begin(kRows), std::end(kRows), c, [](const Row& r, uint16_t v) { return r.command < v; });
    const int selector = Selector(m);
    for (; row != std::end(kRows) && row->command == c; ++row)
        if (Matches(*row, m, path, depth, selector)) return row->fixed;
    return 0;
}

} // namespace ls::capi
