#pragma once
#include <cstdint>

// The Windows version as the installer tells versions apart. The code and
// its short name hold for the whole run (kept in the run state). This
// machine answers as the NT family's version 5.1 ("XP"), the newest the
// installer knows; tests give other version records.
namespace ls::setup {

struct OsVersionInfo {
    uint32_t platform = 2; // 0 Win32s, 1 the 9x family, 2 the NT family
    uint32_t major = 5;
    uint32_t minor = 1;
    uint32_t build = 2600;
    char csdVersion[128] = {};
};

// The code of a version record: 1 Win32s, 2 95, 3 98, 4 ME, 5 NT 3.x,
// 6 NT 4, 7 NT 5.0, 8 NT 5.x with minor not 0, 0 any other version.
int OsCodeFor(const OsVersionInfo& info);
// Its short name ("16", "95", "98", "ME", "NT351", "NT40", "NT50", "XP"; "" for 0).
const char* OsShortName(int code);
// Fills the run's code and short name from the record (none: this machine's)
// and writes the record to the debug channel.
void DetectOS(const OsVersionInfo* info = nullptr);
const char* GetOSName();

bool IsWin32s();
bool IsWin95();
bool IsWin98();
bool IsWinME();
bool IsWin9x();
bool IsNT351();
bool IsNT40();
bool IsNT50();
bool IsWinXP();
bool IsWinNT();
bool IsWin32();
bool IsWin9xOrNT5();
bool IsOldNT();

} // namespace ls::setup
