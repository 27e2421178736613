#pragma once
// Breakdown lines composed one after another as one block and closed as one
// text: for a decoder whose lines are many and short, the builder's work per
// line (the level filter, the pending line, the close) falls to a few moves.
// The block is written straight behind the caller's text where that has room
// for all the block can hold, else composed in a local buffer and handed to
// the builder, which closes and cuts it as it would the lines one by one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ProtocolOutputLine.h"

#define LS_LINES_INLINE __attribute__((always_inline)) inline

namespace ls {

// A short text in a table that holds N characters from the text's start (its
// own and those behind it), so that a block copies it in one move; to the
// builder it is a string view.
template <size_t N> struct PaddedText {
    const char* text;
    size_t size;
    constexpr operator std::string_view() const { return {text, size}; }
};

// The block and the moves that compose it. A closed line ends with a line
// feed; what follows the last one is the open line. Nothing else may write
// through the builder while a block is being composed: Emit (and the end of
// the object) hands it on first.
class ClosedLines {
public:
    ClosedLines(const ClosedLines&) = delete;
    ClosedLines& operator=(const ClosedLines&) = delete;

    // Hands the block on: the closed lines as one closed text without the
    // last line feed, an open line onto the builder's pending line. What is
    // composed after it is handed on from the local buffer: the builder and
    // the caller's text are whole again, others may write through them.
    LS_LINES_INLINE void Emit() {
        HandOn(b_, start_, p_, start_ != local_);
        start_ = p_ = local_;
    }

protected:
    // `local` holds `room` characters, the most the block is to hold.
    LS_LINES_INLINE ClosedLines(ProtocolOutputLine& b, char* local, size_t room) : b_(b), local_(local), room_(room) {
        char* const at = b.LinesAt(room);
        start_ = p_ = at ? at : local;
    }
    LS_LINES_INLINE ~ClosedLines() {
        if (start_ != local_ || p_ != start_) Emit();
    }
    // Hands the block on and starts the next, while nothing else writes.
    LS_LINES_INLINE void Restart() { start_ = p_ = HandOnAndBegin(b_, start_, p_, local_, room_); }

    ProtocolOutputLine& b_;
    char* start_; // in the caller's text, or local_
    char* p_;     // the end of the block

private:
    // Out of line, and with the block's state as values (the object's
    // address does not escape, so its members stay in registers while the
    // lines are composed).
    __attribute__((noinline)) static void HandOn(ProtocolOutputLine& b, char* start, char* p, bool direct) {
        char* open = p;
        while (open != start && open[-1] != '\n') --open;
        char* const closed = open == start ? open : open - 1;
        if (direct) {
            // The open line is taken before the end of the text is written,
            // which can be its first character.
            if (open != p) b.LineAppendN(open, size_t(p - open));
            b.EndLinesAt(start, closed);
        } else {
            if (closed != start)
                b.AddField(1, std::string_view(start, size_t(closed - start)), 0,
                           ProtocolOutputLine::TextKind::kDetail);
            if (open != p) b.LineAppendN(open, size_t(p - open));
        }
    }
    __attribute__((noinline)) static char* HandOnAndBegin(ProtocolOutputLine& b, char* start, char* p, char* local,
                                                          size_t room) {
        HandOn(b, start, p, start != local);
        char* const at = b.LinesAt(room);
        return at ? at : local;
    }

    char* const local_;
    const size_t room_;

protected:
    // The picture of the bits `shown` of an octet.
    LS_LINES_INLINE static char* Pictured(char* p, uint8_t octet, unsigned shown) {
        return ProtocolOutputLine::PutBitPictureOf(p, octet, shown);
    }
    LS_LINES_INLINE static char* Put(char* p, const char* text) {
        return text ? Copy(p, text, __builtin_strlen(text)) : p;
    }
    LS_LINES_INLINE static char* Put(char* p, std::string_view text) { return Copy(p, text.data(), text.size()); }
    template <size_t N> LS_LINES_INLINE static char* Put(char* p, PaddedText<N> text) {
        __builtin_memcpy(p, text.text, N);
        return p + text.size;
    }
    // Copies n characters, a short text of a table with words that overlap
    // inside it (nothing outside it is read). Inlined for a short local text, the
    // compiler cannot see that n stays below its size on the long path,
    // hence the pragmas.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
    LS_LINES_INLINE static char* Copy(char* d, const char* s, size_t n) {
        if (__builtin_constant_p(n)) {
            // A literal: the compiler writes it with a few moves.
            __builtin_memcpy(d, s, n);
        } else if (n > 64) {
            __builtin_memcpy(d, s, n);
        } else if (n > 16) {
            Words<16>(d, s, n);
        } else if (n >= 8) {
            Words<8>(d, s, n);
        } else if (n >= 4) {
            Words<4>(d, s, n);
        } else if (n) {
            d[0] = s[0];
            d[n / 2] = s[n / 2];
            d[n - 1] = s[n - 1];
        }
        return d + n;
    }
    // N <= n <= 4 N characters in words of N, the last one ending at n.
    template <size_t N> LS_LINES_INLINE static void Words(char* d, const char* s, size_t n) {
        struct Word {
            char c[N];
        } w[4];
        const size_t k = (n - 1) / N; // whole words before the last
        for (size_t i = 0; i < k; ++i) __builtin_memcpy(&w[i], s + i * N, N);
        __builtin_memcpy(&w[3], s + n - N, N);
        for (size_t i = 0; i < k; ++i) __builtin_memcpy(d + i * N, &w[i], N);
        __builtin_memcpy(d + n - N, &w[3], N);
    }
#pragma GCC diagnostic pop
    LS_LINES_INLINE static char* Fill(char* d, unsigned count) {
        __builtin_memset(d, ' ', count);
        return d + count;
    }
};

} // namespace ls
