// Code page 1252 texts in the terminal's character set, through iconv.
#include "TerminalText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

namespace ls::platform {

namespace {

// Makes code page 1252 text fit for the terminal in two steps. TerminalText first turns control
// bytes into printable ASCII escapes, then ConvertFromCp1252 runs the result through iconv into
// the locale's character set. Text of ASCII only skips the conversion. The conversion itself does
// no escaping, so a direct caller of it gets control bytes back as they were.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The text with each control byte written as an escape.
std::string EscapeControls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        if (!IsControl(c)) {
            out += char(c);
            continue;
        }
        static const char kHex[] = "0123456789abcdef";
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            out += "\\x";
            // High half first, then low: 0x1B gives 1 and 11, so the text gets "\x1b".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool AsciiOnly(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

} // namespace

std::string ConvertFromCp1252(const std::string& cp1252, const char* charset) {
    // Bytes below 0x80 are passed on untouched, whatever the target set. A null or empty set name
    // also leaves the text as it is.
    if (AsciiOnly(cp1252) || !charset || !*charset) return cp1252;
    if (::strcasecmp(charset, "CP1252") == 0 || ::strcasecmp(charset, "WINDOWS-1252") == 0) return cp1252;
    const std::string target = std::string(charset) + "//TRANSLIT";
    iconv_t cd = ::iconv_open(target.c_str(), "CP1252");
    // A set that iconv does not know gives the unconverted bytes instead of an error.
    if (cd == iconv_t(-1)) return cp1252;
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(cp1252.data());
    size_t inLeft = cp1252.size();
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        const size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, size_t(o - buffer));
        // E2BIG just means the 256-byte buffer is full: its content is already appended, and the
        // next round goes on where `in` stopped. After another error `in` stands at the byte that
        // failed, so it must be stepped over by hand or the loop would never end.
        if (r == size_t(-1) && errno != E2BIG) {
            // A byte code page 1252 leaves undefined, or one the set cannot show.
            out += '?';
            ++in;
            --inLeft;
        }
    }
    ::iconv_close(cd);
    return out;
}

std::string TerminalText(const std::string& cp1252) {
    const bool plain = std::none_of(cp1252.begin(), cp1252.end(), [](char c) { return IsControl(uint8_t(c)); });
    // Escaping comes before conversion, while one byte is still one character. The escapes are
    // ASCII, so a text whose other bytes are ASCII too needs no iconv.
    const std::string text = plain ? cp1252 : EscapeControls(cp1252);
    if (AsciiOnly(text)) return text;
    return ConvertFromCp1252(text, ::nl_langinfo(CODESET));
}

} // namespace ls::platform
