// File CRC and version, and the kept-files list. The CRC is zlib's CRC-32
// with the complement it applies at both ends taken off again.
#include "FileCheck.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "BoundedText.h"
#include "DrivePaths.h"
#include "File.h"
#include "FileVersion.h"
#include "IniFile.h"
#include "ProductList.h"
#include "SetupLog.h"
#include "SetupMemory.h"

namespace ls::setup {

namespace {
// Must stay at or below 65535: FileCRC casts each read's size to uint16_t, and a full piece of
// 65536 would wrap to 0, which CrcUpdate skips.
constexpr uint32_t kPiece = 64000;
constexpr uint32_t kEntrySize = 260;
} // namespace

uint32_t CrcUpdate(const void* buffer, uint16_t length, uint32_t running) {
    if (!buffer || length == 0) return running;
    // zlib complements the value it is given and the one it returns. The two XORs cancel that, so
    // a running value of 0 really starts the table at 0 and each result can be passed back in for
    // the next piece.
    return uint32_t(::crc32(running ^ 0xFFFFFFFFul, static_cast<const Bytef*>(buffer), length) ^ 0xFFFFFFFFul);
}

uint32_t FileCRC(const char* path) {
    const std::string host = path ? ls::platform::ToHostPath(path) : std::string();
    const int fd = host.empty() ? -1 : ls::platform::OpenRegularFile(host.c_str()); // never waits on a pipe
    if (fd < 0) return 0;
    auto* buffer = static_cast<uint8_t*>(MemAlloc(kPiece));
    uint32_t crc = 0;
    if (buffer) {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, kPiece);
            if (n <= 0) break;
            crc = CrcUpdate(buffer, uint16_t(n), crc);
        }
        MemFree(buffer);
    }
    ::close(fd);
    // A null path never gets here, as its empty host path has already returned 0.
    DebugLog("<FileCRC(%s) -> 0x%08X", path, crc);
    return crc;
}

char* GetFileVersionString(const char* path, char* output, size_t capacity) {
    if (!output || capacity == 0) return output;
    output[0] = 0;
    uint32_t ms = 0, ls = 0;
    // For example, ms 0x00050001 and ls 0x0A280003 give "5.1.2600.3".
    if (path && ls::platform::GetFixedFileVersion(path, ms, ls))
        std::snprintf(output, capacity, "%ld.%ld.%ld.%ld", long(ms >> 16), long(ms & 0xFFFF), long(ls >> 16),
                      long(ls & 0xFFFF));
    return output;
}

ls::platform::Reading FileList_Fill(LISTE* list, const char* iniFile, const char* section) {
    const ls::platform::Reading none = ls::platform::Reading::Done();
    if (!list) return none;
    // Emptied before the other arguments are checked, so a null file or section also leaves no old
    // entries behind.
    List_RemoveAll(list);
    if (!iniFile || !section) return none;
    std::vector<std::string> entries;
    const ls::platform::Reading read =
        ls::platform::IniFile(ls::platform::ToHostPath(iniFile)).NumberedValues(section, kEntrySize - 1, entries);
    if (read.Failed()) return read;
    for (const std::string& value : entries) {
        char entry[kEntrySize] = {};
        ls::BoundedAppend(entry, sizeof entry, value.c_str());
        // Filelist_Exist folds its name the same way, which lets a plain strcmp ignore case. The
        // cast keeps bytes above 127 from reaching toupper as negative values.
        for (char* c = entry; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
        list->Append(entry, kEntrySize, 1);
    }
    return none;
}

int Filelist_Exist(LISTE* list, const char* path) {
    if (!list || !path) return 0;
    // "C:\App\Setup.ini" is looked up as "SETUP.INI"; a path without a backslash is taken whole.
    const char* name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    std::string upper = name;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    int found = 0;
    // Held from DoFirst to the last DoNext, so the whole search runs under one lock.
    list->Lock();
    for (auto* e = static_cast<const char*>(list->DoFirst()); e && !found; e = static_cast<const char*>(list->DoNext()))
        found = std::strcmp(e, upper.c_str()) == 0;
    list->Unlock();
    return found;
}

} // namespace ls::setup
