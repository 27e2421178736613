#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FolderFiles.h"
#include "PendingOperations.h"
#include "Registry.h"

// What a test reads back of the installer's world, where a read that
// fails is a fault of the test's world: the test fails naming it, and the
// result is empty. Absent counts as empty.
namespace ls::test {

// The entries of a folder of the installer's world (ListDirectory).
inline std::vector<ls::platform::DirEntry> Entries(const std::string& folder) {
    std::vector<ls::platform::DirEntry> entries;
    const ls::platform::Reading read = ls::platform::ListDirectory(folder, entries);
    if (read.Failed()) ADD_FAILURE() << folder << " cannot be read: errno " << read.Error();
    return entries;
}

// The operations the pending-operations file holds.
inline std::vector<ls::platform::PendingOperation> PendingList() {
    std::vector<ls::platform::PendingOperation> ops;
    const ls::platform::Reading read = ls::platform::ReadPendingOperations(ops);
    if (read.Failed()) ADD_FAILURE() << "the pending operations cannot be read: errno " << read.Error();
    return ops;
}

// Carries out the pending operations (RunPendingOperations): how many were done.
inline size_t RunPending() {
    std::vector<ls::platform::PendingOutcome> outcomes;
    const ls::platform::Reading read = ls::platform::RunPendingOperations(&outcomes);
    if (read.Failed()) ADD_FAILURE() << "the pending operations cannot be read: errno " << read.Error();
    size_t done = 0;
    for (const ls::platform::PendingOutcome& o : outcomes) done += o.result == ls::platform::PendingOutcome::kDone;
    return done;
}

// The names of a key's values.
inline std::vector<std::string> ValueNames(const ls::platform::RegKey& key) {
    std::vector<std::string> names;
    const ls::platform::Reading read = key.ValueNames(names);
    if (read.Failed()) ADD_FAILURE() << "the values cannot be read: errno " << read.Error();
    return names;
}

} // namespace ls::test
