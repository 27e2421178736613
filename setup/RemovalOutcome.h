#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ProductList.h"
#include "ProductOutcome.h"
#include "SetupRegistry.h"

// The outcome of one product's removal (ProductOutcome.h), with the product's
// record under the setup Uninstall key as the one last step of its work. The
// record goes only when no step failed (DeleteRecord), and after the
// product's entry in the system's list of programs (HKLM
// Software\Microsoft\Windows\CurrentVersion\Uninstall\<product>): an entry or
// a record that cannot be deleted fails the removal itself, naming its key.
// The outcome (Finish) is what the record says: removed once it is gone,
// failed while it stays. A removal that fails keeps all that its next one
// needs: its record and its entry in the system's list are put back whole as
// they were when it started (what the uninstall sections' registry lines and
// the links took from them: SetupPath, UninstallString, the Folder and Item
// values), so that `setup /r` and the wizard still offer it, and a later
// removal finishes the job. What comes after the record (the installer's own
// files) no longer decides the outcome: what the guards refuse there becomes
// the product's note.
//
//   RemovalOutcome removal(product);
//   if (!left.empty()) removal.Fail(963, file, why);  // a step that failed
//   ...
//   if (removal.DeleteRecord()) TryDeleteFile(inf);     // after the record
//   return removal.Finish();
namespace ls::setup {

class RemovalOutcome : public ProductOutcome {
public:
    // Starts the product's removal: its record and its entry in the system's
    // list are taken as they are; one that cannot be read fails the removal
    // at once (text 913 naming its key), which then changes nothing.
    explicit RemovalOutcome(ProductRecord* product);

    // The last step of the product's work: when nothing failed, deletes the
    // product's entry in the system's list and then its record (one already
    // gone counts as deleted). One that cannot be deleted fails the removal
    // with text 913, its key as the place at fault. When the removal failed,
    // the record and the entry are put back whole. True when the record is
    // gone; asked again, the same answer.
    bool DeleteRecord();
    // The keys DeleteRecord deletes whole (the entry in the system's list and
    // the record), with their root: the removal's own registry lines leave
    // them as they are, so that a removal cut short before its last step
    // leaves them with every value its next run needs.
    std::vector<std::string> KeysDeletedLast() const { return {listed_.Name(), record_.Name()}; }
    // Ends the removal (with DeleteRecord when it was not asked): the outcome
    // written into the product, what was refused after the record went taken
    // as its note. 1 when removed.
    int Finish();

private:
    // What failed fails without the record's and the entry's values lost.
    void KeepWhole();

    RegKeySnapshot record_, listed_;
    bool asked_ = false; // DeleteRecord was called
    bool removed_ = false;
};

} // namespace ls::setup
