// The summary line of a quiet run.
#include "RunSummary.h"

#include <cstdio>
#include <string>
#include <vector>

#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupRun.h"
#include "SetupTexts.h"

namespace ls::setup {

namespace {

constexpr uint32_t kInstalledText = 965, kUpdatedText = 966, kRemovedText = 967, kFailedText = 968, kAlreadyText = 969,
                   kNothingText = 970, kNoneOfferedText = 971, kNotInstalledText = 972, kAnotherSetupText = 975,
                   kRestartText = 976, kFileAccessText = 940;

struct Group {
    uint32_t label;
    std::vector<std::string> items;
};

std::string Named(const ProductRecord& p) {
    return p.Version[0] ? std::string(p.Product) + " " + p.Version : p.Product;
}

// A product installed, updated or removed, with what it could not do on
// the way.
std::string Done(const ProductRecord& p) {
    const std::string note = ProductNote(p.Product);
    return note.empty() ? Named(p) : Named(p) + " (" + note + ")";
}

// The product with why it failed and, where its text names none, the file,
// section or key at fault.
std::string Failed(const ProductRecord& p) {
    std::string why = p.AbortReason;
    const std::string place = FailurePlace(p.Product);
    if (!place.empty()) why += (why.empty() ? "" : ": ") + place;
    return why.empty() ? std::string(p.Product) : std::string(p.Product) + " (" + why + ")";
}

// A text of the string table, copied out of the shared buffer.
std::string Text(uint32_t id) { return GetResourceString(id); }

// A group as the summary gives it: its label, then its items.
std::string Said(const Group& g) {
    std::string text = Text(g.label) + (g.items.empty() ? "" : ":");
    for (size_t n = 0; n < g.items.size(); ++n) text += (n ? ", " : " ") + g.items[n];
    return text;
}

// The line with what the run itself could not do at its end; with
// `restart`, what still waits for the restart before it (a summary of
// products gives that among its groups).
std::string Line(const std::string& text, bool restart = true) {
    std::string line = "setup: " + text;
    if (restart && Run().rebootNeeded) line += "; " + Said({kRestartText, Run().restartWaits});
    for (const KeptText& note : Run().runNotes) line += "; " + RunNoteText(note);
    return line;
}

} // namespace

std::string BuildRunSummary(ProductList* catalogue, int mode) {
    std::vector<Group> groups;
    if (mode == kUninstall) groups = {{kRemovedText, {}}, {kFailedText, {}}};
    else groups = {{kInstalledText, {}}, {kUpdatedText, {}}, {kAlreadyText, {}}, {kFailedText, {}}};
    for (int32_t i = 1; catalogue && i <= catalogue->Count(); ++i) {
        const auto* p = static_cast<const ProductRecord*>(catalogue->GoTo(i, 1));
        if (mode == kUninstall) {
            if (!(p->InstallFlags & (INSF_SELECTED | INSF_FIXED))) continue;
            if (p->Abort) groups[1].items.push_back(Failed(*p));
            else groups[0].items.push_back(Done(*p));
            continue;
        }
        if (!(p->InstallFlags & INSF_SELECTED)) continue;
        if (p->Installed) groups[2].items.push_back(Named(*p));
        else if (p->Abort) groups[3].items.push_back(Failed(*p));
        else if (p->PreviousInstall) groups[1].items.push_back(Done(*p));
        else groups[0].items.push_back(Done(*p));
    }
    // What the restart still has to do: the run has not finished it.
    if (Run().rebootNeeded) groups.push_back({kRestartText, Run().restartWaits});
    std::string line;
    for (const Group& g : groups) {
        if (g.items.empty() && g.label != kRestartText) continue;
        line += (line.empty() ? "" : "; ") + Said(g);
    }
    // What could not be read leaves nothing that could be chosen: it is named.
    if (line.empty() && Run().readFault.text) line = RunNoteText(Run().readFault);
    return Line(line.empty() ? Text(kNothingText) : line, false);
}

std::string NothingOfferedSummary(const char* folder) {
    // What could not be read may have offered what is missing.
    if (Run().readFault.text) return Line(RunNoteText(Run().readFault));
    const CatalogueRefusal& r = Run().catalogueRefusal;
    if (!r.text) return Line(FormatResourceString(kNoneOfferedText, folder ? folder : ""));
    return Line(FormatResourceString(r.text, r.inf.c_str(), r.product.c_str(), r.field));
}

std::string NotInstalledSummary(const char* product) {
    return Line(FormatResourceString(kNotInstalledText, product ? product : ""));
}

std::string AnotherSetupSummary() { return Line(Text(kAnotherSetupText)); }

std::string FileAccessSummary(const std::string& path, const std::string& reason) {
    return Line(FormatResourceString(kFileAccessText, path.c_str()) + (reason.empty() ? "" : ": " + reason));
}

void PrintRunSummary(const std::string& line) {
    DebugLog("%s", line.c_str()); // the trace's channel: standard output, or the sink
    FlushTrace();
}

} // namespace ls::setup
