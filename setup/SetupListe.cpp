// The installer's further list classes.
#include "SetupListe.h"

#include <cstring>
#include <string>

#include "DrivePaths.h"
#include "ProcessStart.h"
#include "SetupLog.h"
#include "StringHelpers.h"

namespace ls::setup {

namespace {

// Implements sorted text lists, an index of line starts and a reader of text files on top of
// LISTE. The text lists own copies of their strings, made with the list's Alloc and released in
// RemoveCurrent. The line index stores the distance from one line start to the next in blocks, and
// each block caches a cursor so that lookups close together stay short. The file reader turns a
// line number into an offset through that index and seeks there, so it depends on the lines having
// been added with AddLine. Line numbers start at 1.
int32_t Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Holds the list's lock for one scope.
class Locked {
public:
    // The lock has to nest: AddLine holds it while it calls NewBlock, which takes it again.
    explicit Locked(LISTE& list) : list_(list) { list_.Lock(); }
    ~Locked() { list_.Unlock(); }

private:
    LISTE& list_;
};

// A copy of the text made with the list's Alloc, cut to `max` characters.
char* CopyText(LISTE& list, const char* text, uint32_t max) {
    // The limit also protects the n + 1 below: with the largest one passed here, 0xFFFFFFFE, the
    // size is at most 0xFFFFFFFF and does not wrap to 0.
    uint32_t n = uint32_t(ls::StringLength(text));
    if (n > max) n = max;
    char* copy = static_cast<char*>(list.Alloc(n + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

} // namespace

// ---------------------------------------------------------------- STRINTLISTE

STRINTLISTE::STRINTLISTE() {
    SetUnique(1);
    SetAscending();
}

// The list is emptied here because a virtual call made from the base destructor no longer reaches
// this class's RemoveCurrent, which frees the texts.
STRINTLISTE::~STRINTLISTE() { RemoveAll(0); }

// Sign reduces strcmp's result to -1, 0 or 1, since only its sign is defined. "a" against "b"
// gives -1 in an ascending list and 1 in a descending one.
int32_t STRINTLISTE::Compare(const void* newData, const void* entryData) {
    const auto* a = static_cast<const Entry*>(newData);
    const auto* b = static_cast<const Entry*>(entryData);
    if (!a || !b || !a->text || !b->text) return LISTE::Compare(newData, entryData);
    const int32_t r = Sign(std::strcmp(a->text, b->text));
    return IsAscending() ? r : -r;
}

// The text is freed before the base removes the entry, as the entry is out of reach afterwards.
// The base gets 0 as its lock flag because the lock is already taken here or is the caller's
// business.
void* STRINTLISTE::RemoveCurrent(int lockFlag) {
    if (lockFlag) Lock();
    if (auto* e = static_cast<Entry*>(Current())) {
        Free(e->text);
        e->text = nullptr;
    }
    void* next = LISTE::RemoveCurrent(0);
    if (lockFlag) Unlock();
    return next;
}

int32_t STRINTLISTE::Add(const char* text, uint32_t value1, uint32_t value2) {
    if (!text) return 0;
    Locked hold(*this);
    char* copy = CopyText(*this, text, 0xFFFFFFFEu);
    auto* entry = static_cast<Entry*>(Alloc(sizeof(Entry)));
    if (copy && entry) {
        *entry = Entry{copy, value1, value2};
        // From here on the list owns the entry and its text. If the insertion is turned down, both
        // are still this method's and are freed below, and the result is 0.
        if (InsertSorted(entry, 0, 0)) return CursorPosition();
    }
    Free(copy);
    Free(entry);
    return 0;
}

// Never null. The pointer belongs to the entry and is valid only until RemoveCurrent frees the
// text.
const char* STRINTLISTE::CurrentText() const {
    const auto* e = static_cast<const Entry*>(Current());
    return e && e->text ? e->text : "";
}

int32_t STRINTLISTE::CurrentTextLength() const { return int32_t(ls::StringLength(CurrentText())); }

uint32_t STRINTLISTE::CurrentValue1() const {
    const auto* e = static_cast<const Entry*>(Current());
    return e ? e->value1 : 0;
}

uint32_t STRINTLISTE::CurrentValue2() const {
    const auto* e = static_cast<const Entry*>(Current());
    return e ? e->value2 : 0;
}

// ---------------------------------------------------------------- SaR_LISTE

SaR_LISTE::SaR_LISTE() {
    SetUnique(1);
    SetAscending();
}

SaR_LISTE::~SaR_LISTE() { RemoveAll(0); }

// Only the search texts count, so two entries with the same search text and different replacements
// compare as equal.
int32_t SaR_LISTE::Compare(const void* newData, const void* entryData) {
    const auto* a = static_cast<const Entry*>(newData);
    const auto* b = static_cast<const Entry*>(entryData);
    if (!a || !b || !a->search || !b->search) return LISTE::Compare(newData, entryData);
    return Sign(std::strcmp(a->search, b->search));
}

void* SaR_LISTE::RemoveCurrent(int lockFlag) {
    if (lockFlag) Lock();
    if (auto* e = static_cast<Entry*>(Current())) {
        Free(e->search);
        Free(e->replacement);
        e->search = e->replacement = nullptr;
    }
    void* next = LISTE::RemoveCurrent(0);
    if (lockFlag) Unlock();
    return next;
}

// A pair whose two texts are equal is turned down as well, since it would change nothing. Longer
// texts are cut to kMaxText.
int32_t SaR_LISTE::Add(const char* search, const char* replacement) {
    // An empty search text would be found everywhere, for ever.
    if (!search || !replacement || !*search || std::strcmp(search, replacement) == 0) return 0;
    Locked hold(*this);
    char* s = CopyText(*this, search, kMaxText);
    char* r = CopyText(*this, replacement, kMaxText);
    auto* entry = static_cast<Entry*>(Alloc(sizeof(Entry)));
    if (s && r && entry) {
        *entry = Entry{s, r};
        if (InsertSorted(entry, 0, 0)) return CursorPosition();
    }
    Free(s);
    Free(r);
    Free(entry);
    return 0;
}

// Works only on a buffer that holds a token; without one the buffer stays as it is. The search
// texts themselves need no '%'. A size of 0 means the room is unknown: the result is then cut to
// the former length and environment variables are not expanded.
char* SaR_LISTE::Replace(char* buffer, uint32_t size) {
    if (!buffer) return buffer;
    DebugLog("\nSaR_LISTE::Replace(%s,%d)", buffer, int(size));
    // A token: '%', then a later '%' with no blank, 0xAF or end between.
    bool token = false;
    // When a blank or 0xAF ends the attempt, the search goes on at the next '%'. In "100% of %A%"
    // the first '%' fails at the blank and "%A%" is then found; "5% of 6%" has no token.
    for (const char* p = std::strchr(buffer, '%'); p && !token;) {
        const char* q = p + 1;
        while (*q && *q != '%' && *q != ' ' && static_cast<unsigned char>(*q) != 0xAF) ++q;
        if (*q == '%') token = true;
        else p = *q ? std::strchr(q, '%') : nullptr;
    }
    if (token) {
        const size_t formerLength = std::strlen(buffer);
        std::string text(buffer, formerLength < kMaxText ? formerLength : kMaxText);
        {
            Locked hold(*this);
            // The entries work on the same text one after another, so a later entry also sees what
            // an earlier one put in.
            for (auto* e = static_cast<Entry*>(DoFirst()); e; e = static_cast<Entry*>(DoNext())) {
                const size_t n = std::strlen(e->search);
                const size_t m = std::strlen(e->replacement);
                // The search resumes behind the inserted text. With "a" replaced by "aa", resuming
                // at the same place would find the new "a" again without end.
                for (size_t at = text.find(e->search); at != std::string::npos && n;
                     at = text.find(e->search, at + m)) {
                    text.replace(at, n, e->replacement);
                    if (text.size() > kMaxText) text.resize(kMaxText);
                    // Cutting the text to kMaxText can leave the place to resume at or behind its
                    // end.
                    if (at + m >= text.size()) break;
                }
            }
        }
        size_t room;
        if (size) {
            text = ls::platform::ExpandEnvironmentStrings(text);
            if (text.size() > kMaxText) text.resize(kMaxText);
            // One byte is kept for the closing 0: a size of 10 leaves room for 9 characters.
            room = size - 1;
        } else {
            room = formerLength;
        }
        const size_t n = text.size() < room ? text.size() : room;
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
    }
    DebugLog("\t-> [%s])", buffer);
    return buffer;
}

// ---------------------------------------------------------------- OFFSETLISTE

OFFSETLISTE::Block* OFFSETLISTE::NewBlock(uint32_t offset, uint32_t line) {
    Locked hold(*this);
    Block block;
    // Clearing the block also sets used and cursorPos to 0, which means no deltas yet and a cursor
    // on the first line.
    std::memset(&block, 0, sizeof block);
    block.firstOffset = block.lastOffset = block.cursorOffset = offset;
    block.firstLine = block.lastLine = block.cursorLine = line;
    Block* stored = static_cast<Block*>(Append(&block, sizeof block, 0));
    // The totals move only when the block was stored, so a failed call leaves the last line number
    // as it was.
    if (stored) {
        lastLine_ = line;
        lastOffset_ = offset;
    }
    return stored;
}

int32_t OFFSETLISTE::AddLine(uint32_t offset) {
    Locked hold(*this);
    if (Count() == 0) return NewBlock(0, 1) ? 1 : -1;
    Block* b = static_cast<Block*>(Last(0));
    if (!b) return -1;
    const bool forwards = offset >= b->lastOffset;
    // The subtraction wraps when the offset lies before the last one, so delta is used only
    // together with `forwards`.
    const uint32_t delta = offset - b->lastOffset;
    if (forwards && delta > longestLine_) longestLine_ = delta;
    // The value 255 marks the long form, so a distance of 255 itself already takes three bytes. A
    // distance of 200 is stored as 200, one of 300 as 255, 44, 1, low byte first.
    const uint32_t need = delta < 255 ? 1 : 3;
    if (forwards && delta <= 0xFFFF && b->used + need <= kDeltaBytes) {
        if (need == 1) {
            b->deltas[b->used] = uint8_t(delta);
        } else {
            b->deltas[b->used] = 255;
            b->deltas[b->used + 1] = uint8_t(delta);
            b->deltas[b->used + 2] = uint8_t(delta >> 8);
        }
        b->used = uint16_t(b->used + need);
        b->lastOffset = offset;
        ++b->lastLine;
        lastLine_ = b->lastLine;
        lastOffset_ = offset;
        return int32_t(b->lastLine);
    }
    // Reached when the offset goes backwards, the distance exceeds 0xFFFF or the block is full.
    // The numbering runs on across the blocks.
    const uint32_t line = lastLine_ + 1;
    return NewBlock(offset, line) ? int32_t(line) : -1;
}

// The block that holds the line (the list's lock is held).
OFFSETLISTE::Block* OFFSETLISTE::BlockOfLine(uint32_t line) {
    int32_t n = int32_t(line / 2001 + 1);
    if (n > Count()) n = Count();
    Block* b = static_cast<Block*>(GoTo(n, 0));
    while (b && b->lastLine < line) b = static_cast<Block*>(Next(0));
    while (b && b->firstLine > line) b = static_cast<Block*>(Prev(0));
    return b;
}

namespace {

// Steps from (offset, line, pos) to the next line of the block.
void StepForward(const OFFSETLISTE::Block& b, uint32_t& offset, uint32_t& line, uint32_t& pos) {
    // The test against `used` keeps both bytes behind the marker within the filled part of the
    // block.
    if (b.deltas[pos] == 255 && pos + 2 < b.used) {
        offset += uint32_t(b.deltas[pos + 1]) | uint32_t(b.deltas[pos + 2]) << 8;
        pos += 3;
    } else {
        offset += b.deltas[pos];
        pos += 1;
    }
    ++line;
}

} // namespace

// Deltas are read forwards only: a three-byte delta cannot be told from the
// end in every case, so a walk starts at the block's first line or at its
// cached cursor, whichever lies at or before the line wanted.
uint32_t OFFSETLISTE::OffsetOfLine(uint32_t line) {
    Locked hold(*this);
    // A line past the end gets the start of the last line, not an error.
    if (line >= lastLine_) return lastOffset_;
    if (line <= 1) return 0;
    Block* b = BlockOfLine(line);
    if (!b) return 0;
    uint32_t offset = b->firstOffset, at = b->firstLine, pos = 0;
    // The cursor serves only when it is not past the line wanted; otherwise the walk starts at the
    // block's first line. Asking for rising line numbers thus costs a few steps each.
    if (b->cursorLine <= line && b->cursorLine >= at) {
        offset = b->cursorOffset;
        at = b->cursorLine;
        pos = b->cursorPos;
    }
    while (at < line && pos < b->used) StepForward(*b, offset, at, pos);
    // Offset, line and position describe one place and have to be stored together; a mismatch
    // would spoil the next walk in this block.
    b->cursorOffset = offset;
    b->cursorLine = at;
    b->cursorPos = uint16_t(pos);
    return offset;
}

uint32_t OFFSETLISTE::LineOfOffset(uint32_t offset) {
    Locked hold(*this);
    if (offset >= lastOffset_) return lastLine_;
    if (offset < 1) return 1;
    // The last block that starts at or before the offset.
    Block* b = nullptr;
    for (auto* x = static_cast<Block*>(First(0)); x && x->firstOffset <= offset; x = static_cast<Block*>(Next(0)))
        b = x;
    if (!b) return 1;
    uint32_t at = b->firstLine, start = b->firstOffset, pos = 0;
    if (b->cursorOffset <= offset && b->cursorOffset >= start) {
        at = b->cursorLine;
        start = b->cursorOffset;
        pos = b->cursorPos;
    }
    while (pos < b->used) {
        uint32_t nextOffset = start, nextLine = at, nextPos = pos;
        StepForward(*b, nextOffset, nextLine, nextPos);
        // The step was made on copies, so start, at and pos still name the line that holds the
        // offset.
        if (nextOffset > offset) break;
        start = nextOffset;
        at = nextLine;
        pos = nextPos;
    }
    b->cursorOffset = start;
    b->cursorLine = at;
    b->cursorPos = uint16_t(pos);
    return at;
}

// ---------------------------------------------------------------- DISKSTRLISTE

DISKSTRLISTE::~DISKSTRLISTE() {
    Close();
    RemoveAll(0);
}

// A null path changes nothing and returns the current one. An empty path closes the file and opens
// none. The path is returned even when opening fails; file_ then stays null and the reading
// methods answer with 0, -1 or an empty line.
const char* DISKSTRLISTE::SetPath(const char* path) {
    Locked hold(*this);
    if (path) {
        Close();
        path_[0] = 0;
        std::strncat(path_, path, sizeof path_ - 1);
        Open();
    }
    return path_;
}

bool DISKSTRLISTE::Open() {
    if (file_) return true;
    if (!path_[0]) return false;
    const std::string host = ls::platform::ToHostPath(path_);
    // Binary mode keeps line ends untranslated, so positions in the file match the byte offsets of
    // the index.
    file_ = host.empty() ? nullptr : std::fopen(host.c_str(), "rb");
    return file_ != nullptr;
}

void DISKSTRLISTE::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

int DISKSTRLISTE::Seek(uint32_t offset) { return file_ && std::fseek(file_, long(offset), SEEK_SET) == 0 ? 1 : 0; }

// An offset of -1 reads on from the current position; other negative offsets give 0. At the end of
// the file the count returned is smaller than the one asked for.
uint32_t DISKSTRLISTE::Read(void* buffer, int32_t offset, uint32_t count) {
    if (!file_ || !buffer) return 0;
    if (offset != -1 && (offset < 0 || !Seek(uint32_t(offset)))) return 0;
    return uint32_t(std::fread(buffer, 1, count, file_));
}

long DISKSTRLISTE::FileSize() {
    if (!file_) return -1;
    const long here = std::ftell(file_);
    if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file_);
    // Puts the position back so that a following Read with offset -1 goes on where it was.
    std::fseek(file_, here, SEEK_SET);
    return size;
}

// Returns the object's own buffer, which the next call overwrites. A line that does not fit is cut
// to its size. A number past the last line reads the last line again, as OffsetOfLine gives its
// start.
const char* DISKSTRLISTE::Line(uint32_t n) {
    line_[0] = 0;
    if (!Seek(OffsetOfLine(n)) || !std::fgets(line_, sizeof line_, file_)) {
        line_[0] = 0;
        return line_;
    }
    line_[std::strcspn(line_, "\r\n")] = 0;
    return line_;
}

// Returns the number of the first line containing the text, and 0 when a backward search runs out.
// A forward search that runs out returns the number it stopped at, so a caller has to compare the
// result with LastLine(): with 10 lines, start 1 and step 4 it tries 1, 5 and 9 and returns 13.
int32_t DISKSTRLISTE::Find(const char* text, int32_t start, int32_t step) {
    DebugLog(">DISKSTRLISTE::Find(%s,%ld,%d)", text ? text : "", static_cast<long>(start), int(step));
    int32_t found = 0;
    if (text && step != 0) {
        // The 64-bit counter cannot overflow when a large step is added near the end of the 32-bit
        // range. A step of 0 is kept out above because the loop would never end.
        for (int64_t n = start < 1 ? 1 : start;; n += step) {
            if (n <= 0) break;
            if (n > int64_t(LastLine())) {
                found = int32_t(n);
                break;
            }
            const char* line = Line(uint32_t(n));
            if (*line && std::strstr(line, text)) {
                found = int32_t(n);
                break;
            }
        }
    }
    DebugLog("<DISKSTRLISTE::Find(%s,%ld,%d)", text ? text : "", static_cast<long>(start), int(step));
    return found;
}

} // namespace ls::setup
