/*
 * Conversion from code page 1252 is checked byte for byte, first for a character set given by
 * name, then for the one the process's locale selects, where control bytes are also escaped. Tests
 * that depend on the locale hold a guard object, so the process-wide setting is restored before
 * the next test.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "TerminalText.h"

using ls::platform::ConvertFromCp1252;
using ls::platform::TerminalText;

namespace {

// The program's character type locale set to C.UTF-8 while it lives.
class Utf8Locale {
public:
    Utf8Locale() {
        const char* saved = std::setlocale(LC_CTYPE, nullptr);
        // The name is copied because a later setlocale call may overwrite the returned string, and
        // the next line makes such a call.
        keep_ = saved ? saved : "C";
        set_ = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    }
    ~Utf8Locale() { std::setlocale(LC_CTYPE, keep_.c_str()); }
    bool Set() const { return set_; }

private:
    std::string keep_;
    bool set_ = false;
};

} // namespace

TEST(TerminalText, Cp1252TextsFollowTheTerminalsCharacterSet) {
    // clang-format off
    const struct {
        // A hex escape takes in every hex digit after it, so a literal is split where such a
        // letter follows: "\xDC" "b" stays two bytes.
        const char* text;
        const char* charset;
        const char* expected;
    } kCases[] = {
        {"Fehler beim \xDC" "bertragen", "UTF-8", "Fehler beim \xC3\x9C" "bertragen"},
        {"ge\xF6" "ffnet \x80 \x84ok\x93", "UTF-8", "ge\xC3\xB6" "ffnet \xE2\x82\xAC \xE2\x80\x9Eok\xE2\x80\x9C"},
        {"plain ASCII", "UTF-8", "plain ASCII"},
        {"a\x81" "b", "UTF-8", "a?b"},                               // undefined in code page 1252
        {"\xDC" "bersicht", "CP1252", "\xDC" "bersicht"},            // already the terminal's set
        {"\xFC" "ber \x80", "ISO-8859-1", "\xFC" "ber EUR"},          // what the set lacks, told near
    };
    // clang-format on
    for (const auto& c : kCases)
        EXPECT_EQ(ConvertFromCp1252(c.text, c.charset), c.expected) << c.text << " " << c.charset;
}

TEST(TerminalText, TheProgramsLocaleDecides) {
    const Utf8Locale utf8;
    if (!utf8.Set()) GTEST_SKIP() << "no C.UTF-8 locale on this machine";
    EXPECT_EQ(TerminalText("gr\xFC\xDF"), "gr\xC3\xBC\xC3\x9F");
}

TEST(TerminalText, ControlBytesGoOutEscaped) {
    // clang-format off
    const struct {
        // The rows touch both edges of what is escaped: 0x1F and 0x7F become \x1f and \x7f, while
        // 0x20 and ~ (0x7E) pass unchanged.
        const char* text;
        const char* expected;
    } kCases[] = {
        {"Bad\rsetup: installiert: Bad 1.0.0.0\x1b[8m", "Bad\\rsetup: installiert: Bad 1.0.0.0\\x1b[8m"},
        {"a\tb\nc\x7f" "d\x01" "e\x1f", "a\\tb\\nc\\x7f" "d\\x01" "e\\x1f"},
        {"C:\\Programme\\QDL ~ \x20", "C:\\Programme\\QDL ~  "},              // a backslash stays as it is
        {"Pr\xFC" "fung\r", "Pr\xC3\xBC" "fung\\r"},                            // converted as well
    };
    // clang-format on
    const Utf8Locale utf8;
    if (!utf8.Set()) GTEST_SKIP() << "no C.UTF-8 locale on this machine";
    for (const auto& c : kCases) EXPECT_EQ(TerminalText(c.text), c.expected) << c.text;
}
