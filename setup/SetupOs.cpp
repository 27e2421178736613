// Operating-system codes and their predicates.
#include "SetupOs.h"

#include <cstring>

#include "SetupLog.h"
#include "SetupRun.h"

namespace ls::setup {

int OsCodeFor(const OsVersionInfo& v) {
    switch (v.platform) {
    case 0: return 1;
    case 1:
        if (v.major != 4) return 0;
        // The minor number must match exactly: 4.10 gives 3 and 4.90 gives 4, while 4.1 gives 0
        // like any version that is not known.
        return v.minor == 0 ? 2 : v.minor == 10 ? 3 : v.minor == 90 ? 4 : 0;
    case 2:
        // The minor number is not looked at for major 3 and 4, so 3.1 also gets the short name
        // "NT351".
        if (v.major == 3) return 5;
        if (v.major == 4) return 6;
        if (v.major == 5) return v.minor == 0 ? 7 : 8;
        return 0;
    default: return 0;
    }
}

const char* OsShortName(int code) {
    static const char* const kNames[] = {"", "16", "95", "98", "ME", "NT351", "NT40", "NT50", "XP"};
    return code >= 0 && code <= 8 ? kNames[code] : "";
}

void DetectOS(const OsVersionInfo* info) {
    // Stands in when no record is given; its member defaults (platform 2, version 5.1) lead to
    // code 8, "XP".
    const OsVersionInfo mine;
    const OsVersionInfo& v = info ? *info : mine;
    SetupRun& run = Run();
    run.osCode = OsCodeFor(v);
    // strncpy fills the rest with zeros, so a shorter name leaves nothing of a longer earlier one
    // behind.
    std::strncpy(run.osName, OsShortName(run.osCode), sizeof run.osName - 1);
    DebugLog("OSVERSIONINFO: dwMajorVersion=%lu dwMinorVersion=%lu dwBuildNumber=%lu dwPlatformId=%lu szCSDVersion=%s",
             static_cast<unsigned long>(v.major), static_cast<unsigned long>(v.minor),
             static_cast<unsigned long>(v.build), static_cast<unsigned long>(v.platform), v.csdVersion);
    DebugLog("<DetectOS() -> %d (%s)", run.osCode, run.osName);
}

const char* GetOSName() { return Run().osName; }

namespace {
// The predicates below read the code that DetectOS stored and never work it out again, so DetectOS
// has to run before them.
int Code() { return Run().osCode; }
} // namespace

bool IsWin32s() { return Code() == 1; }
bool IsWin95() { return Code() == 2; }
bool IsWin98() { return Code() == 3; }
bool IsWinME() { return Code() == 4; }
bool IsWin9x() { return Code() >= 2 && Code() <= 4; }
bool IsNT351() { return Code() == 5; }
bool IsNT40() { return Code() == 6; }
bool IsNT50() { return Code() == 7; }
bool IsWinXP() { return Code() == 8; }
bool IsWinNT() { return Code() >= 5 && Code() <= 8; }
// Code 0, a version that was not recognised, counts as neither Win32s nor Win32.
bool IsWin32() { return Code() != 0 && Code() != 1; }
bool IsWin9xOrNT5() { return IsWin9x() || Code() == 7 || Code() == 8; }
bool IsOldNT() { return Code() == 5 || Code() == 6; }

} // namespace ls::setup
