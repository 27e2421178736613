#pragma once
#include <cstdint>
#include <string>

#include "ProductList.h"
#include "SetupRegistry.h"
#include "SetupTexts.h"

// The outcome of one product's install or removal, decided in one place from
// its steps. A step that fails says so (Fail); what the guards refused
// meanwhile (SetupGuard.h) fails the product as well; the first failure
// gives the reason, with the place at fault noted for it. The outcome is
// written into the product (Abort, AbortReason, the place at fault and the
// note of the run's summary) once, when the work ends (Finish); until then
// no step writes into the product's Abort or AbortReason.
//
//   InstallOutcome install(product);
//   if (!copied) install.Fail(912);          // a step that failed
//   if (!install.Failed()) ...               // the next step runs only then
//   return install.Finish();
//
// A removal's outcome, with its record as the last step, is RemovalOutcome.h.
namespace ls::setup {

class ProductOutcome {
public:
    // Starts the product's work: nothing refused, noted or failed yet.
    explicit ProductOutcome(ProductRecord* product);
    ProductOutcome(const ProductOutcome&) = delete;
    ProductOutcome& operator=(const ProductOutcome&) = delete;

    const char* Product() const { return product_->Product; }

    // A step failed with text `textId` and its arguments (FailWith).
    template <typename... Arguments> void Fail(uint32_t textId, Arguments... arguments) {
        FailWith(FormatResourceString(textId, arguments...));
    }
    // A step failed with the reason: unless an earlier step failed (or the
    // guards refused something before), it is the product's reason, with the
    // place at fault noted for it (SetupGuard.h). Once the work is settled
    // (RemovalOutcome: the record is gone) it is only traced.
    void FailWith(const std::string& reason);
    // The step that saw a failure tells its reason better: it replaces the
    // reason of the failure (or fails the product with it).
    void ReplaceReason(const std::string& reason);
    // True when a step failed or the guards refused something.
    bool Failed();
    // A program of the product asked for its abort (RunPrograms.h), with the
    // reason it left: the product fails with it (with `replace` in place of
    // the reason of an abort before), and no program of the product runs any
    // more.
    void Abort(const std::string& reason, bool replace = false);
    bool Aborted() const { return aborted_; }

protected:
    // A key the work must be able to put back that could not be read fails
    // the work before it starts (text 913 naming the key): nothing is
    // changed that could not be put back.
    void FailUnlessTaken(const RegKeySnapshot& key);
    // Writes the outcome into the product: Abort (1 failed, else 0),
    // AbortReason (emptied when it succeeded), the place at fault, and the
    // note, what was refused after the work was settled taken as its note.
    // 1 when it succeeded.
    int WriteOutcome();
    void Settle() { settled_ = true; }
    bool Settled() const { return settled_; }

    ProductRecord* product_;

private:
    void TakeRefusal();
    void Set(const std::string& reason); // the reason of the failure

    bool failed_ = false;
    bool aborted_ = false;
    bool settled_ = false; // the outcome no longer changes: what fails now is traced (and refused: noted)
    std::string reason_, place_;
};

// One product's install: its steps report to it, and a failed install puts
// the product's key under the setup Uninstall key back as it was before (what
// the install wrote there, its INF's registry lines, its links, a half
// record, goes again), so that no half record stands for an installed product.
// A key that cannot be read at the start fails the install at once.
class InstallOutcome : public ProductOutcome {
public:
    explicit InstallOutcome(ProductRecord* product);
    // Ends the install: the outcome written into the product, its key put
    // back when it failed. 1 installed.
    int Finish();

private:
    RegKeySnapshot key_;
};

} // namespace ls::setup
