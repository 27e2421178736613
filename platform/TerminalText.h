#pragma once
#include <string>

// Text for the terminal. The installer's texts are 8-bit code page 1252;
// what goes to standard output and standard error follows the character
// set of the locale (LC_CTYPE, as the program set it with setlocale): they
// are converted to UTF-8 under a UTF-8 locale, to the locale's own set
// otherwise (what it lacks becomes a near letter or '?'). Every control
// byte (below 0x20, and 0x7F) goes out escaped, so that no text can move the
// cursor or change what the terminal shows: "\t", "\n", "\r", else "\x1b"
// and the like; a backslash stays as it is. Files keep their bytes: only
// what is written to the terminal is converted.
//
//   std::setlocale(LC_CTYPE, "");                       // once, at the start
//   std::fputs(ls::platform::TerminalText(line).c_str(), stdout);
namespace ls::platform {

// The code page 1252 text in the locale's character set (unchanged when
// that is code page 1252 itself, and for text of ASCII only), its control
// bytes escaped.
std::string TerminalText(const std::string& cp1252);
// The same into a given character set ("UTF-8", "ANSI_X3.4-1968", ...).
std::string ConvertFromCp1252(const std::string& cp1252, const char* charset);

} // namespace ls::platform
