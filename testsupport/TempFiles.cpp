/*
 * Gives tests files on disk to work with. A TempDir owns a folder from its constructor to its
 * destructor, and its Write methods all end in Put, which opens, writes and closes in one go;
 * GrowingFile instead keeps its file open between appends. Failures to open a file for writing
 * throw std::runtime_error, whereas reading reports none.
 */
#include "TempFiles.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace ls::test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/linescope-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer ending in NUL.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which in a destructor
    // would end the program.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const {
    const std::string p = File(name);
    WriteFile(p, bytes);
    return p;
}

std::string TempDir::WriteCdm(const std::vector<Bytes>& records, const std::string& name) const {
    Bytes all;
    for (const Bytes& r : records) PutBytes(all, r);
    return Write(name, all);
}

std::string TempDir::WriteCap(const std::vector<Bytes>& blocks, const std::string& name) const {
    return WriteCdm(blocks, name);
}

static void Put(const std::string& path, const Bytes& bytes, const char* mode) {
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f) throw std::runtime_error("cannot write " + path);
    // An empty vector may have a null data pointer, so fwrite is skipped; fopen has still created
    // the file, or emptied it in "wb" mode.
    const size_t n = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (n != bytes.size()) throw std::runtime_error("short write to " + path);
}

void WriteFile(const std::string& path, const Bytes& bytes) { Put(path, bytes, "wb"); }
void AppendFile(const std::string& path, const Bytes& bytes) { Put(path, bytes, "ab"); }

Bytes FileBytes(const std::string& path) {
    Bytes bytes;
    // A file that cannot be opened gives the same empty result as an empty file.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

GrowingFile::GrowingFile(const std::string& path) : path_(path) {
    // "wb" cuts a file that already exists to nothing.
    f_ = std::fopen(path.c_str(), "wb");
    if (!f_) throw std::runtime_error("cannot create " + path);
}

GrowingFile::~GrowingFile() {
    if (f_) std::fclose(f_);
}

void GrowingFile::Append(const Bytes& bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size())
        throw std::runtime_error("short write to " + path_);
    // Hands the bytes to the system now, so that a reader of the path sees them while this file is
    // still open.
    std::fflush(f_);
}

} // namespace ls::test
