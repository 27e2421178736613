// One product's removal: its steps' outcome, and its record as the last step.
#include "RemovalOutcome.h"

#include <cstdio>

#include "InstalledRecords.h"
#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupRun.h"

namespace ls::setup {

RemovalOutcome::RemovalOutcome(ProductRecord* product) : product_(product) {
    ClearRefusal();
    ForgetFailurePlace();
    ForgetNote();
}

void RemovalOutcome::TakeRefusal() {
    if (removed_) return; // Finish makes a note of it
    const std::string refused = TakeRefusalText();
    if (refused.empty() || failed_) return;
    failed_ = true;
    reason_ = refused;
    DebugLog("%s: %s", product_->Product, reason_.c_str());
}

void RemovalOutcome::FailWith(const std::string& reason) {
    TakeRefusal(); // refused before this failure: the first one
    if (removed_) {
        DebugLog("%s: %s (after its record went)", product_->Product, reason.c_str());
        return;
    }
    if (failed_) return;
    failed_ = true;
    reason_ = reason;
    place_ = Run().failedAt;
    DebugLog("%s: %s", product_->Product, reason_.c_str());
}

bool RemovalOutcome::Failed() {
    TakeRefusal();
    return failed_;
}

bool RemovalOutcome::DeleteRecord() {
    if (asked_) return removed_;
    asked_ = true;
    if (Failed()) {
        DebugLog("UninstallProduct(%s): failed, its record kept for its next removal", product_->Product);
        return false;
    }
    uint32_t error = 0;
    removed_ = DeleteProductRecord(product_->Product, &error);
    if (!removed_) {
        const std::string key = std::string(kLocalMachine) + "\\" + Run().keys.uninstall + "\\" + product_->Product;
        DebugLog("UninstallProduct(%s): its record %s cannot be deleted: %s", product_->Product, key.c_str(),
                 FormatSystemError(error));
        ForgetFailurePlace(); // what an earlier step noted did not fail it
        NoteFailurePlace(key);
        Fail(913);
    }
    return removed_;
}

int RemovalOutcome::Finish() {
    DeleteRecord();
    RefusalAsNote();                    // what was refused after the record went
    product_->Abort = removed_ ? 0 : 1; // removed, whatever a program of it said
    if (!removed_) {
        std::snprintf(product_->AbortReason, sizeof product_->AbortReason, "%s", reason_.c_str());
        ForgetFailurePlace();
        NoteFailurePlace(place_);
        KeepFailurePlace(product_);
    }
    KeepNote(product_);
    return removed_ ? 1 : 0;
}

} // namespace ls::setup
