#pragma once
#include <cstdint>
#include <cstdio>

#include "SetupMemory.h"

// The further classes of the installer's list library. Their blocks come
// from the counted allocation; operations that lock take the list's lock.
//
//   STRINTLISTE    sorted unique texts, each with two numbers
//   SaR_LISTE      search-and-replace pairs applied to %...% texts
//   OFFSETLISTE    the start offsets of a text file's lines, packed in blocks
//   DISKSTRLISTE   a text file read line by line through that index
namespace ls::setup {

class STRINTLISTE : public CountedList<LISTE> {
public:
    struct Entry {
        char* text; // belongs to the list
        uint32_t value1;
        uint32_t value2;
    };

    STRINTLISTE();
    ~STRINTLISTE() override;

    // Byte-wise text order, negated when descending; a missing side falls
    // back to the base order.
    int32_t Compare(const void* newData, const void* entryData) override;
    void* RemoveCurrent(int lockFlag) override; // releases the text too

    // The new entry's position; 0 when the text is present already (the
    // list keeps the first values) or memory ran out.
    int32_t Add(const char* text, uint32_t value1, uint32_t value2);
    const char* CurrentText() const; // "" when the cursor is off
    int32_t CurrentTextLength() const;
    uint32_t CurrentValue1() const; // 0 when the cursor is off
    uint32_t CurrentValue2() const;
};

class SaR_LISTE : public CountedList<LISTE> {
public:
    struct Entry {
        char* search; // both belong to the list
        char* replacement;
    };
    // Texts are cut to this many characters.
    static constexpr uint32_t kMaxText = 259;

    SaR_LISTE();
    ~SaR_LISTE() override;

    int32_t Compare(const void* newData, const void* entryData) override; // by search text, ascending
    void* RemoveCurrent(int lockFlag) override;

    // 0 when the texts are equal, the search text is empty or already
    // present; else the new entry's position.
    int32_t Add(const char* search, const char* replacement);
    // When the buffer holds a %...% token (no blank and no 0xAF between the
    // two '%'), every entry in order replaces each occurrence of its search
    // text; the search goes on behind the inserted text. With a size, the
    // result's environment references are expanded and at most size - 1
    // characters copied back; with size 0 it is copied unexpanded and cut to
    // the buffer's former length, all that the buffer is known to hold.
    // Returns the buffer.
    char* Replace(char* buffer, uint32_t size);
};

class OFFSETLISTE : public CountedList<LISTE> {
public:
    static constexpr uint32_t kDeltaBytes = 2000;
    // One block of the index; a delta below 255 is one byte, a larger one
    // the byte 255 and the distance as u16 little-endian.
    struct Block {
        uint32_t firstOffset;
        uint32_t firstLine;
        uint32_t lastOffset;
        uint32_t lastLine;
        uint32_t cursorOffset;
        uint32_t cursorLine;
        uint16_t cursorPos; // delta byte of the line after the cursor line
        uint16_t used;
        uint8_t deltas[kDeltaBytes];
    };

    // Appends a block starting at (offset, line); the stored block.
    Block* NewBlock(uint32_t offset, uint32_t line);
    // Records the start offset of the next line (the first call stands for
    // line 1 at offset 0) and returns its number; -1 when the last block
    // cannot be read. A distance that does not fit a block's u16 (or goes
    // backwards) starts a new block.
    int32_t AddLine(uint32_t offset);
    // Start offset of a line: a line at or past the last gives the last
    // offset, line 1 or less 0.
    uint32_t OffsetOfLine(uint32_t line);
    // The line whose start is the greatest start not above the offset; an
    // offset at or past the last offset gives the last line, one below 1
    // line 1.
    uint32_t LineOfOffset(uint32_t offset);

    uint32_t LastLine() const { return lastLine_; }
    uint32_t LastOffset() const { return lastOffset_; }
    uint32_t LongestLine() const { return longestLine_; }

private:
    Block* BlockOfLine(uint32_t line);
    uint32_t lastLine_ = 0;
    uint32_t lastOffset_ = 0;
    uint32_t longestLine_ = 0;
};

class DISKSTRLISTE : public OFFSETLISTE {
public:
    DISKSTRLISTE() = default;
    ~DISKSTRLISTE() override;

    // With a path: closes the file, keeps the path (at most 259 characters)
    // and opens it. Returns the path kept.
    const char* SetPath(const char* path);
    const char* GetPath() { return SetPath(nullptr); }
    // Opens the path for reading as raw bytes unless a file is open.
    bool Open();
    void Close();
    // 1 on success, 0 on failure or without a file.
    int Seek(uint32_t offset);
    // Bytes read (an offset of -1 reads at the current position); 0 without
    // a file or after a failed seek.
    uint32_t Read(void* buffer, int32_t offset, uint32_t count);
    // -1 without a file or on failure; the position is kept.
    long FileSize();
    std::FILE* File() const { return file_; }
    // Line n's text (at most 259 characters, cut at CR or LF), empty when
    // any step fails; valid until the next call.
    const char* Line(uint32_t n);
    // From line max(start, 1) in steps of `step`, the first non-empty line
    // that holds the text; past the last line that number, 0 when the steps
    // reach 0 (and for a step of 0).
    int32_t Find(const char* text, int32_t start, int32_t step);

private:
    std::FILE* file_ = nullptr;
    char path_[260] = {};
    char line_[260] = {};
};

} // namespace ls::setup
