// The include walks of a catalogue build: each file read and resolved once,
// what each file's walk reaches summed up once, INFs walked on their own
// only where their order or their strings are their own.
#include "IncludeWalks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "ConfigFiles.h"
#include "DrivePaths.h"
#include "FolderWatch.h"
#include "ProductCatalogue.h"
#include "ProductList.h"
#include "SetupOs.h"
#include "SetupPaths.h"
#include "SetupRun.h"

namespace ls::setup {

namespace pf = ls::platform;

namespace {

// A field as the catalogue reads it: empty when it does not fit 259 characters.
std::string Fitted(std::string text) {
    if (text.size() >= kPathSize) text.clear();
    return text;
}

} // namespace

struct IncludeWalks::Impl {
    struct File;
    // What a name beside the INFs stands for.
    struct Target {
        enum Kind : uint8_t { kNone, kFile, kFails } kind = kNone; // none: no name, or nothing of that name
        File* file = nullptr;
        std::string path; // kFails: the path, whose append fails again
    };
    struct Include {
        std::string raw;               // field 1 as written
        bool named = false;            // with %...%
        std::vector<std::string> keys; // the strings it names, in lower case
        // What it names; for a named include as the file was last prepared,
        // null when that depends on the walk.
        const Target* target = nullptr;
    };
    // What counts as adding something to a walk, by what the walk reaches:
    // with no product lines only an include that fails (kFailures); with
    // product lines that use no strings also product lines (kProducts); with
    // product lines that use strings also strings (kStrings).
    enum AddKind : uint8_t { kFailures, kProducts, kStrings, kAddKinds };
    // The adding files kept per kind: the INF itself and two others tell
    // whether more than one file beside the INF adds something.
    static constexpr size_t kAddersKept = 3;
    // What the walk of a file reaches, itself included. `adding[kind]` holds
    // up to kAddersKept of the files that add something to it, as counted
    // for that kind.
    struct Closure {
        bool products = false, usesStrings = false, dependent = false;
        std::array<std::array<const File*, kAddersKept>, kAddKinds> adding{};
        std::array<uint8_t, kAddKinds> count{};
        void Add(AddKind kind, const File* f);
        // Takes in the file's product lines: `offers` when the catalogue still reads them.
        void Offering(const File& f, bool offers);
        void Own(const File& f, ProductList& list);
        void Merge(const Closure& other);
        // How what a file adds to this walk is counted.
        AddKind Kind() const { return !products ? kFailures : !usesStrings ? kProducts : kStrings; }
    };
    struct File {
        std::string path; // as first named
        pf::FileStamp stamp;
        bool usesStrings = false; // an Install line of a product section with %...%
        // The product names of its Install lines when each is as written (no
        // %...%, fits 259 characters); `named` when one is not.
        std::vector<std::string> names;
        bool named = false;
        std::unordered_map<std::string, std::string> strings; // [Strings]: key in lower case -> its first value
        std::vector<Include> includes;
        bool resolved = false; // the includes without %...%
        // Of the current generation: the files its includes append, whether
        // one fails or depends on the walk.
        uint32_t prepared = 0;
        std::vector<File*> next;
        bool fails = false, dependent = false;
        uint32_t summed = 0; // the generation of `closure`
        Closure closure;
        uint32_t run = 0, index = 0, low = 0; // the summing up's pass
        bool onStack = false;
        uint32_t walk = 0;
        // Product lines the catalogue still reads: once each names a
        // product offered already, the catalogue passes them by.
        bool Offers(ProductList& list) const;
        bool Adds(AddKind kind, ProductList& list) const {
            return kind != kFailures && (Offers(list) || (kind == kStrings && !strings.empty()));
        }
    };
    // A string's values over every file read: none, one (every file that
    // defines it alike) or more; and whether a named include uses it.
    struct Key {
        uint8_t values = 0;
        std::string value;
        bool used = false;
    };

    File* FileOf(const pf::InfFile& inf, const char* infPath);
    File* Add(const pf::InfFile& read, const std::string& path);
    const Target* Resolve(const std::string& name);
    bool Look(const std::string& host);
    const Target* Independent(File& f, size_t at);
    void ResolveStatic(File& f);
    void Prepare(File& f);
    bool Sum(File& x);
    void Failures(const File& f);
    void Walk(File& x);
    void Reset();
    void NewGeneration() {
        ++generation;
        offered = list ? list->Count() : 0;
    }

    const pf::InfFile* inf = nullptr; // the INF at work
    const char* infPath = nullptr;
    ProductList* list = nullptr; // the catalogue
    std::string folder;          // of the INFs: the includes' names are taken beside them
    std::vector<std::unique_ptr<File>> files;
    std::map<std::pair<uint64_t, uint64_t>, File*> byIdentity;
    std::unordered_map<std::string, Target> targets; // by the path beside the INFs
    std::unordered_map<std::string, Key> keys;
    std::unordered_set<std::string> seen; // the files and folders looked at (paths of this machine, in lower case)
    const Target none{};
    // Moves on when a string a named include uses gets another value, and
    // when products offered since may leave fewer files that add something.
    uint32_t generation = 1;
    int32_t offered = 0; // the catalogue's entries when the generation began
    uint32_t runs = 0, walks = 0;
    bool untold = false; // a file read whose changes may go untold
    pf::FolderWatch watch;
    std::vector<std::string> appends;
};

void IncludeWalks::Impl::Closure::Add(AddKind kind, const File* f) {
    auto& list = adding[kind];
    uint8_t& n = count[kind];
    if (n < list.size() && std::find(list.begin(), list.begin() + n, f) == list.begin() + n) list[n++] = f;
}

void IncludeWalks::Impl::Closure::Offering(const File& f, bool offers) {
    products = products || offers;
    usesStrings = usesStrings || (offers && f.usesStrings);
}

void IncludeWalks::Impl::Closure::Own(const File& f, ProductList& list) {
    const bool offers = f.Offers(list);
    Offering(f, offers);
    dependent = dependent || f.dependent;
    if (f.fails) Add(kFailures, &f);
    if (f.fails || offers) Add(kProducts, &f);
    if (f.fails || offers || !f.strings.empty()) Add(kStrings, &f);
}

// The catalogue's entries only grow while its INFs are read: a file that
// offers nothing new now never will in this build.
bool IncludeWalks::Impl::File::Offers(ProductList& list) const {
    if (named) return true;
    for (const std::string& name : names)
        if (!ProductNameExists(name, &list)) return true;
    return false;
}

void IncludeWalks::Impl::Closure::Merge(const Closure& other) {
    products = products || other.products;
    usesStrings = usesStrings || other.usesStrings;
    dependent = dependent || other.dependent;
    for (int kind = kFailures; kind < kAddKinds; ++kind)
        for (uint8_t i = 0; i < other.count[kind]; ++i) Add(AddKind(kind), other.adding[kind][i]);
}

void IncludeWalks::Impl::Reset() {
    files.clear();
    byIdentity.clear();
    targets.clear();
    keys.clear();
    seen.clear();
    untold = false;
    NewGeneration();
}

// Watches the folder of a file (a path of this machine) before it is read:
// its changes tell of every file and name there; a file with other names
// elsewhere (hard links) is watched itself. What a symbolic link leads to
// may change unseen: then the walks start afresh for each INF. False when
// the file does not exist (as FileExists tells).
bool IncludeWalks::Impl::Look(const std::string& host) {
    const std::string folder = pf::FolderOf(host);
    seen.insert(pf::FoldCase(host)); // a name of another case made there may stand for it now
    seen.insert(pf::FoldCase(folder));
    if (host.empty() || !watch.Watch(folder)) untold = true;
    struct stat st;
    if (host.empty() || ::lstat(host.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        untold = true;
        return ::stat(host.c_str(), &st) == 0;
    }
    if (S_ISREG(st.st_mode) && st.st_nlink > 1 && !watch.WatchFile(host)) untold = true;
    return true;
}

IncludeWalks::Impl::File* IncludeWalks::Impl::Add(const pf::InfFile& read, const std::string& path) {
    auto f = std::make_unique<File>();
    f->path = path;
    f->stamp = read.Stamp(0);
    const std::string os = std::string("AppSetup.") + GetOSName();
    pf::InfContext line;
    for (const char* section : {"AppSetup", "AppSetup.NT", "AppSetup.9X", os.c_str()})
        for (bool ok = read.FindFirstLine(section, "Install", line); ok; ok = read.FindNextMatchLine(line, "Install")) {
            std::string field;
            for (uint32_t n = 1; n <= read.GetFieldCount(line); ++n)
                if (read.GetRawField(line, n, field) && field.find('%') != std::string::npos) f->usesStrings = true;
            if (!read.GetRawField(line, 3, field)) field.clear();
            if (field.find('%') != std::string::npos || field.size() >= kPathSize) f->named = true;
            else f->names.push_back(field);
        }
    for (bool ok = read.FindFirstLine("Strings", nullptr, line); ok; ok = read.FindNextLine(line)) {
        std::string key, value;
        if (!read.GetRawField(line, 0, key) || key.empty()) continue; // no line a name finds
        read.GetRawField(line, 1, value);
        f->strings.emplace(pf::FoldCase(key), value);
    }
    for (bool ok = read.FindFirstLine("Includes", "Include", line); ok; ok = read.FindNextMatchLine(line, "Include")) {
        Include inc;
        read.GetRawField(line, 1, inc.raw);
        inc.named = inc.raw.find('%') != std::string::npos;
        if (inc.named)
            pf::SubstituteText(
                inc.raw,
                [&inc](const std::string& name, std::string&) {
                    inc.keys.push_back(pf::FoldCase(name));
                    return false;
                },
                [](uint32_t) { return std::string(); });
        f->includes.push_back(std::move(inc));
    }
    // What a string stands for in the walks may change with this file; the
    // file's own uses come after, as its includes are followed after its
    // strings joined.
    for (const auto& [name, value] : f->strings) {
        Key& key = keys[name];
        const uint8_t before = key.values;
        if (key.values == 0) key.value = value;
        key.values = key.values == 0 ? 1 : key.values == 1 && key.value != value ? 2 : key.values;
        if (key.values != before && key.used) NewGeneration();
    }
    for (const Include& inc : f->includes)
        for (const std::string& name : inc.keys) keys[name].used = true;
    byIdentity[f->stamp.Identity()] = f.get();
    files.push_back(std::move(f));
    return files.back().get();
}

IncludeWalks::Impl::File* IncludeWalks::Impl::FileOf(const pf::InfFile& open, const char* path) {
    const pf::FileStamp stamp = open.Stamp(0);
    const auto known = byIdentity.find(stamp.Identity());
    if (known != byIdentity.end() && known->second->stamp == stamp) return known->second;
    if (known != byIdentity.end()) Reset(); // changed untold
    Look(pf::ToHostPath(path));
    return Add(open, path);
}

const IncludeWalks::Impl::Target* IncludeWalks::Impl::Resolve(const std::string& name) {
    if (name.empty()) return &none;
    const std::string path = PathBeside(infPath, name);
    const auto [it, fresh] = targets.try_emplace(path);
    Target& t = it->second;
    if (!fresh) return &t;
    if (!Look(pf::ToHostPath(path))) return &t;
    pf::InfFile probe;
    if (!probe.Open(path, &Run().infFiles)) {
        t.kind = Target::kFails;
        t.path = path;
        return &t;
    }
    const pf::FileStamp stamp = probe.Stamp(0);
    const auto known = byIdentity.find(stamp.Identity());
    t.kind = Target::kFile;
    t.file = known != byIdentity.end() ? known->second : Add(probe, path);
    return &t;
}

// What the named include `at` of the file names whatever the walk appended
// before it, or null when that depends on the walk. Each string it uses is
// defined by no file read (and stays as written), or alike by every file
// that defines it and by one appended before the include for certain: the
// file itself, or one that an include before it appends.
const IncludeWalks::Impl::Target* IncludeWalks::Impl::Independent(File& f, size_t at) {
    const Include& inc = f.includes[at];
    for (const std::string& name : inc.keys) {
        const Key& key = keys[name];
        if (key.values == 0 || (key.values == 1 && f.strings.count(name))) continue;
        bool before = false;
        for (size_t i = 0; i < at && key.values == 1 && !before; ++i) {
            const Target* t = f.includes[i].target;
            before = t && t->kind == Target::kFile && t->file->strings.count(name);
        }
        if (!before) return nullptr;
    }
    return Resolve(Fitted(pf::SubstituteText(
        inc.raw,
        [this](const std::string& name, std::string& value) {
            const auto it = keys.find(pf::FoldCase(name));
            if (it == keys.end() || it->second.values != 1) return false;
            value = it->second.value;
            return true;
        },
        [this](uint32_t id) { return inf->DirectoryPath(id); })));
}

void IncludeWalks::Impl::ResolveStatic(File& f) {
    if (f.resolved) return;
    for (Include& inc : f.includes)
        if (!inc.named) inc.target = Resolve(Fitted(inc.raw));
    f.resolved = true;
}

// The files the includes of the file append in this generation (may move
// the generation on: then the file stays unprepared).
void IncludeWalks::Impl::Prepare(File& f) {
    if (f.prepared == generation) return;
    const uint32_t now = generation;
    ResolveStatic(f);
    f.next.clear();
    f.fails = f.dependent = false;
    for (size_t at = 0; at < f.includes.size() && generation == now; ++at) {
        Include& inc = f.includes[at];
        if (inc.named) inc.target = Independent(f, at);
        if (!inc.target) f.dependent = true;
        else if (inc.target->kind == Target::kFails) f.fails = true;
        else if (inc.target->kind == Target::kFile) f.next.push_back(inc.target->file);
    }
    if (generation == now) f.prepared = now;
}

// Sums up what the walks of the file and of every file it reaches reach
// (files that reach each other reach the same), each file once per
// generation. False when the generation moved on meanwhile. It is Tarjan's
// walk for strongly connected components, without recursion (`calls`):
// each component, once found, is summed up as one.
bool IncludeWalks::Impl::Sum(File& x) {
    const uint32_t now = generation;
    if (x.summed == now) return true;
    const uint32_t run = ++runs;
    uint32_t counter = 0;
    std::vector<std::pair<File*, size_t>> calls;
    std::vector<File*> stack;
    auto enter = [&](File* f) {
        Prepare(*f);
        f->run = run;
        f->index = f->low = counter++;
        f->onStack = true;
        stack.push_back(f);
        calls.emplace_back(f, 0);
    };
    enter(&x);
    while (!calls.empty() && generation == now) {
        File* f = calls.back().first;
        if (size_t& next = calls.back().second; next < f->next.size()) {
            File* w = f->next[next++];
            if (w->summed == now) continue;
            if (w->run != run) enter(w);
            else if (w->onStack) f->low = std::min(f->low, w->index);
            continue;
        }
        calls.pop_back();
        if (!calls.empty()) calls.back().first->low = std::min(calls.back().first->low, f->low);
        if (f->low != f->index) continue;
        size_t first = stack.size();
        while (stack[--first] != f) {}
        Closure c;
        for (size_t i = first; i < stack.size(); ++i) c.Own(*stack[i], *list);
        for (size_t i = first; i < stack.size(); ++i)
            for (const File* w : stack[i]->next)
                if (w->summed == now) c.Merge(w->closure);
        for (size_t i = first; i < stack.size(); ++i) {
            stack[i]->closure = c;
            stack[i]->summed = now;
            stack[i]->onStack = false;
        }
        stack.resize(first);
    }
    return generation == now;
}

void IncludeWalks::Impl::Failures(const File& f) {
    for (const Include& inc : f.includes)
        if (inc.target && inc.target->kind == Target::kFails) appends.push_back(inc.target->path);
}

// The walk of the INF itself, in memory: its includes, then theirs, in
// order, each named include with the strings of the files appended before.
void IncludeWalks::Impl::Walk(File& x) {
    const uint32_t walk = ++walks;
    std::vector<File*> queue{&x};
    x.walk = walk;
    std::vector<std::pair<const Target*, const File*>> met; // an append that fails, or a file appended
    std::unordered_map<std::string, std::string> strings;   // of queue[0, joined)
    size_t joined = 0;
    Closure reached; // only its products and strings
    const auto lookUp = [&strings](const std::string& name, std::string& value) {
        const auto it = strings.find(pf::FoldCase(name));
        if (it == strings.end()) return false;
        value = it->second;
        return true;
    };
    const auto folders = [this](uint32_t id) { return inf->DirectoryPath(id); };
    for (size_t i = 0; i < queue.size(); ++i) {
        File& f = *queue[i];
        reached.Offering(f, f.Offers(*list));
        ResolveStatic(f);
        for (const Include& inc : f.includes) {
            const Target* t = inc.target;
            if (inc.named) {
                for (; joined < queue.size(); ++joined)
                    strings.insert(queue[joined]->strings.begin(), queue[joined]->strings.end());
                t = Resolve(Fitted(pf::SubstituteText(inc.raw, lookUp, folders)));
            }
            if (t->kind == Target::kFails) {
                met.emplace_back(t, nullptr);
            } else if (t->kind == Target::kFile && t->file->walk != walk) {
                t->file->walk = walk;
                queue.push_back(t->file);
                met.emplace_back(nullptr, t->file);
            }
        }
    }
    const AddKind kind = reached.Kind();
    for (const auto& [fails, file] : met) {
        if (fails) appends.push_back(fails->path);
        else if (file->Adds(kind, *list)) appends.push_back(file->path);
    }
}

IncludeWalks::IncludeWalks() : impl_(std::make_unique<Impl>()) {}

IncludeWalks::~IncludeWalks() = default;

void IncludeWalks::TakeChanges() {
    Impl& w = *impl_;
    std::vector<std::string> told;
    bool fresh = !w.watch.Changes(told) || w.untold;
    for (const std::string& path : told) {
        // Read again, though the change may have left the file's stamp as it was.
        Run().infFiles.Forget(path);
        fresh = fresh || w.seen.count(pf::FoldCase(path));
    }
    if (fresh) w.Reset();
}

const std::vector<std::string>& IncludeWalks::Appends(const pf::InfFile& inf, const char* infPath, ProductList* list) {
    Impl& w = *impl_;
    w.appends.clear();
    w.list = list;
    pf::InfContext line;
    if (!inf.FindFirstLine("Includes", "Include", line)) return w.appends;
    const std::string path = infPath;
    const std::string folder = path.substr(0, path.find_last_of("\\/") + 1);
    if (folder != w.folder) w.Reset();
    w.folder = folder;
    w.inf = &inf;
    w.infPath = infPath;
    Impl::File* x = w.FileOf(inf, infPath);
    Impl::AddKind kind = Impl::kFailures;
    int others = 0;
    const Impl::File* other = nullptr;
    for (bool again = true; again;) {
        // Sum fails only when a file read for the first time gives a string
        // that a named include uses its first value or a second one: at most
        // twice per string, so this ends.
        while (!w.Sum(*x)) {}
        const Impl::Closure& c = x->closure;
        kind = c.Kind();
        others = 0;
        other = nullptr;
        for (uint8_t i = 0; i < c.count[kind]; ++i)
            if (c.adding[kind][i] != x) {
                other = c.adding[kind][i];
                ++others;
            }
        // Summed up before products offered since: fewer files may add something now.
        again = !c.dependent && others > 1 && w.offered != list->Count();
        if (again) w.NewGeneration();
    }
    if (x->closure.dependent || others > 1) {
        w.Walk(*x);
        return w.appends;
    }
    // At most one file beside the INF adds something: its order is the walk's.
    w.Failures(*x);
    if (other && other->Adds(kind, *list)) w.appends.push_back(other->path);
    if (other) w.Failures(*other);
    return w.appends;
}

} // namespace ls::setup
