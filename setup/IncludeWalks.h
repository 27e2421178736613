#pragma once
#include <memory>
#include <string>
#include <vector>

#include "InfFile.h"
#include "ProductList.h"

// The include walks of the setup INFs of one folder, shared over one
// catalogue build.
//
// An INF's Include lines (section Includes) name files beside it, each
// appended to it when it exists; the Include lines of an appended file join
// the section, so that its includes are followed in turn, after those named
// before them (the INF's own includes first, then those of the files they
// appended, in the order appended). A file already appended (by any name)
// adds nothing, and an append that fails is traced and the INF goes on
// without it. A name written with %strings% is what the strings of the
// files appended so far make of it.
//
// Of what a walk appends the catalogue reads the product lines and, where
// those use strings, the strings; and it traces every append that fails.
// IncludeWalks gives for each INF the appends that matter, in the walk's
// order: files with product lines, files with strings (where product lines
// the walk reaches use strings), each only where the walk reaches product
// lines at all, and every append that fails, as often as the walk makes
// it. A file whose every product line names, as written, a product the
// catalogue offers already adds nothing: the catalogue passes such lines
// by. Appending these gives the trace and the offer of the whole walk.
//
// What is shared: each file is read once and each name resolved once per
// build; what each file's walk reaches is summed up once (whether product
// lines or strings used by them, and up to three of the files that add
// something), and again when products offered since may leave fewer files
// that add something. An INF whose walk reaches at most one file that
// adds something beside itself is answered from that alone. An INF is
// walked on its own, in memory, costing the files and includes it
// reaches, when it reaches two or more such files (their order is its
// own), or an include
// whose name depends on what its walk appended before it (a string that
// files define differently, or that only a file not appended before that
// include for certain defines). A change to a file or name looked at,
// told by the system in the folders watched, makes the walks start
// afresh; so does every INF where a change might go untold (a file system
// that does not tell every change, a file named through a symbolic link).
namespace ls::setup {

class IncludeWalks {
public:
    IncludeWalks();
    ~IncludeWalks();
    IncludeWalks(const IncludeWalks&) = delete;
    IncludeWalks& operator=(const IncludeWalks&) = delete;

    // Takes in what changed since the last INF; called before each INF is
    // opened, so that a file changed is read again.
    void TakeChanges();
    // The paths to append to the INF open in `inf` (at infPath, its own
    // file alone) before its products join the catalogue `list`, in order:
    // each append that succeeds or fails as it would in the whole walk.
    // The list only grows while the build's INFs are read.
    const std::vector<std::string>& Appends(const ls::platform::InfFile& inf, const char* infPath, ProductList* list);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ls::setup
