#pragma once
#include <string>
#include <vector>

// A reader of C++ sources that finds where they change files by their
// paths: the system's calls that create, change or remove a file named by a
// path (mkdir, unlink, bind of a local socket, mkstemp, ...), an open by a
// path that does more than read (a flag that writes, or flags it cannot
// tell), a descriptor that a source opened by a path to read and then
// changes in or through (mkdirat, renameat, FileBeside, fchmod, ... on it,
// also through a function that returns such a descriptor), the same calls
// with AT_FDCWD, std::filesystem's changes, file streams that write, Qt's
// file classes, and programs started (exec..., system, posix_spawn). Reads
// stay quiet: opens that only read, stat and its kin with AT_FDCWD,
// std::remove the algorithm, last_write_time asked for a time. Comments are
// left out, and strings are known as strings (a "/*" or "//" in one starts
// no comment). It reads the text, it does not compile it: names, not types,
// carry a descriptor from its open to its use, within one function (a
// member, within one source).
//
//   auto found = ls::test::ByPathChanges({{"a.cpp", "void f() { ::unlink(p); }"}});
//   // {"a.cpp:1: unlink"}
namespace ls::test {

struct SourceText {
    std::string name; // as the findings name it
    std::string text;
};

// Every change by path in the sources, in order: "name:line: call", where
// the call is the system's (or the class's) name, and for a change in or
// through a descriptor opened by its path, "call on <descriptor>".
std::vector<std::string> ByPathChanges(const std::vector<SourceText>& sources);

} // namespace ls::test
