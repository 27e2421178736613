#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "Records.h"

// Trace files in a temporary folder that lives as long as its TempDir.
//
//   TempDir dir;
//   std::string path = dir.WriteCdm({begin, record, end});
//   GrowingFile g(dir.File("live.cdm"));  g.Append(part1);  ...  g.Append(part2);
namespace ls::test {

class TempDir {
public:
    TempDir();  // a fresh folder under $TMPDIR (or /tmp)
    ~TempDir(); // removes it with everything in it
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes the bytes as the file `name` (replacing it); returns its path.
    std::string Write(const std::string& name, const Bytes& bytes) const;
    // A binary trace file: the records one behind the other.
    std::string WriteCdm(const std::vector<Bytes>& records, const std::string& name = "trace.cdm") const;
    // A CAPI trace file: the TRACE_BUFFER blocks one behind the other.
    std::string WriteCap(const std::vector<Bytes>& blocks, const std::string& name = "trace.cap") const;

private:
    std::string path_;
};

void WriteFile(const std::string& path, const Bytes& bytes);
void AppendFile(const std::string& path, const Bytes& bytes);
// The file's bytes; empty when it cannot be read.
Bytes FileBytes(const std::string& path);

// A file that grows while it is read: created empty, each Append reaches the
// file at once, as a recorder writing a trace would.
class GrowingFile {
public:
    explicit GrowingFile(const std::string& path);
    ~GrowingFile();
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;

    const std::string& Path() const { return path_; }
    void Append(const Bytes& bytes);

private:
    std::string path_;
    std::FILE* f_ = nullptr;
};

} // namespace ls::test
