// One product's install or removal: its steps' outcome in one place.
#include "ProductOutcome.h"

#include <cstdio>

#include "FolderFiles.h"
#include "InstalledRecords.h"
#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupRun.h"

namespace ls::setup {

ProductOutcome::ProductOutcome(ProductRecord* product) : product_(product) {
    ClearRefusal();
    ForgetFailurePlace();
    ForgetNote();
}

// A refusal is fetched even when the product has already failed, but then dropped, so the first
// reason stands.
void ProductOutcome::TakeRefusal() {
    if (settled_) return; // WriteOutcome makes a note of it
    const std::string refused = TakeRefusalText();
    if (refused.empty() || failed_) return;
    failed_ = true;
    reason_ = refused;
    DebugLog("%s: %s", Product(), reason_.c_str());
}

void ProductOutcome::FailWith(const std::string& reason) {
    TakeRefusal(); // refused before this failure: the first one
    // Settled work goes through as well, since Set then only traces the reason and changes
    // nothing.
    if (!failed_ || settled_) Set(reason);
}

void ProductOutcome::ReplaceReason(const std::string& reason) {
    TakeRefusal();
    Set(reason);
}

void ProductOutcome::Set(const std::string& reason) {
    if (settled_) {
        DebugLog("%s: %s (after its record went)", Product(), reason.c_str());
        return;
    }
    failed_ = true;
    reason_ = reason;
    // Copied now because later steps may note another place in the run; WriteOutcome puts this one
    // back.
    place_ = Run().failedAt;
    DebugLog("%s: %s", Product(), reason_.c_str());
}

// A program that exits with 11111 and also leaves SysCheck.Result 0 gets here twice: AbortReason
// first, then the check's comment with `replace`, which wins. Without an earlier abort, `replace`
// does not displace an earlier step's reason.
void ProductOutcome::Abort(const std::string& reason, bool replace) {
    const bool again = aborted_;
    aborted_ = true;
    if (replace && again) ReplaceReason(reason);
    else FailWith(reason);
}

void ProductOutcome::FailUnlessTaken(const RegKeySnapshot& key) {
    if (!key.Taken().Failed() || Failed()) return;
    DebugLog("%s: %s cannot be read: %s", Product(), key.Name().c_str(),
             FormatSystemError(ls::platform::WinErrorOf(key.Taken())));
    // Must precede Fail, which ends in Set copying the run's place at fault.
    NoteFailurePlace(key.Name());
    Fail(913);
}

bool ProductOutcome::Failed() {
    TakeRefusal();
    return failed_;
}

int ProductOutcome::WriteOutcome() {
    // Asked before RefusalAsNote, so that a refusal made before settling counts as a failure, not
    // as a note.
    const bool failed = Failed();
    RefusalAsNote(); // what was refused after the work was settled
    product_->Abort = failed ? 1 : 0;
    if (failed) {
        std::snprintf(product_->AbortReason, sizeof product_->AbortReason, "%s", reason_.c_str());
        ForgetFailurePlace();
        NoteFailurePlace(place_);
        KeepFailurePlace(product_);
    }
    KeepNote(product_);
    return failed ? 0 : 1;
}

InstallOutcome::InstallOutcome(ProductRecord* product)
    : ProductOutcome(product), key_(kLocalMachine, RecordKey(product->Product)) {
    FailUnlessTaken(key_);
}

int InstallOutcome::Finish() {
    const int installed = WriteOutcome();
    if (!installed) key_.Restore();
    // Needed after success and failure alike: the steps or Restore may have altered the record.
    RecordChanged(Product());
    return installed;
}

} // namespace ls::setup
