#pragma once
#include <cstdint>
#include <string>

#include "ProductList.h"
#include "SetupTexts.h"

// The outcome of one product's removal, decided in one place from its
// steps. A step that fails says so (Fail); what the guards refused
// meanwhile (SetupGuard.h) fails the removal as well, the first failure
// giving the reason. The product's record under the setup Uninstall key
// goes only as the one last step of its work, and only when no step failed
// (DeleteRecord); a record that cannot be deleted fails the removal itself,
// naming its key. The outcome (Finish) is what the record says: removed
// once it is gone, failed while it stays, so that a later removal finishes
// the job. What comes after the record (the installer's own files) no longer
// decides the outcome: what the guards refuse there becomes the product's
// note.
//
//   RemovalOutcome removal(product);
//   if (!left.empty()) removal.Fail(963, file, why);  // a step that failed
//   ...
//   if (removal.DeleteRecord()) TryDeleteFile(inf);     // after the record
//   return removal.Finish();
namespace ls::setup {

class RemovalOutcome {
public:
    // Starts the product's removal: nothing refused, noted or failed yet.
    explicit RemovalOutcome(ProductRecord* product);
    RemovalOutcome(const RemovalOutcome&) = delete;
    RemovalOutcome& operator=(const RemovalOutcome&) = delete;

    // A step failed with text `textId` and its arguments (FailWith).
    template <typename... Arguments> void Fail(uint32_t textId, Arguments... arguments) {
        FailWith(FormatResourceString(textId, arguments...));
    }
    // A step failed with the reason: unless an earlier step failed (or the
    // guards refused something before), it is the removal's reason, with
    // the place at fault noted for it (SetupGuard.h). After the record went
    // it is only traced.
    void FailWith(const std::string& reason);
    // True when a step failed or the guards refused something.
    bool Failed();
    // The last step of the product's work: when nothing failed, deletes the
    // product's record (one already gone counts as deleted). A record that
    // cannot be deleted fails the removal with text 913, its key as the place
    // at fault. True when the record is gone; asked again, the same answer.
    bool DeleteRecord();
    // Ends the removal (with DeleteRecord when it was not asked): the
    // product's Abort (0 removed, 1 failed), AbortReason, place at fault and
    // note, what was refused after the record went taken as its note. 1
    // when removed.
    int Finish();

private:
    void TakeRefusal();

    ProductRecord* product_;
    bool failed_ = false;
    bool asked_ = false; // DeleteRecord was called
    bool removed_ = false;
    std::string reason_, place_;
};

} // namespace ls::setup
