// One product's removal: its steps' outcome, and its record as the last step.
#include "RemovalOutcome.h"

#include "InstalledRecords.h"
#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupRun.h"

namespace ls::setup {

RemovalOutcome::RemovalOutcome(ProductRecord* product)
    : ProductOutcome(product), record_(kLocalMachine, RecordKey(product->Product)),
      listed_(kLocalMachine, SystemEntryKey(product->Product)) {
    for (const RegKeySnapshot* key : {&record_, &listed_}) FailUnlessTaken(*key);
}

void RemovalOutcome::KeepWhole() {
    record_.Restore();
    listed_.Restore();
    RecordChanged(Product());
}

bool RemovalOutcome::DeleteRecord() {
    if (asked_) return removed_;
    asked_ = true;
    if (Failed()) {
        DebugLog("UninstallProduct(%s): failed, its record kept for its next removal", Product());
        KeepWhole();
        return false;
    }
    // The entry in the system's list first: while the record stays, the
    // entry it was listed with stays too.
    for (const RegKeySnapshot* key : {&listed_, &record_}) {
        uint32_t error = 0;
        const bool gone = key == &record_ ? DeleteProductRecord(Product(), &error)
                                          : DeleteRegKeyGone(kLocalMachine, SystemEntryKey(Product()).c_str(), &error);
        if (gone) continue;
        DebugLog("UninstallProduct(%s): %s cannot be deleted: %s", Product(), key->Name().c_str(),
                 FormatSystemError(error));
        ForgetFailurePlace(); // what an earlier step noted did not fail it
        NoteFailurePlace(key->Name());
        Fail(913);
        KeepWhole();
        return false;
    }
    removed_ = true;
    Settle();
    return true;
}

int RemovalOutcome::Finish() {
    DeleteRecord();
    return WriteOutcome();
}

} // namespace ls::setup
