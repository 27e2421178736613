// Releasing, counting and describing lists of products.
#include "ProductList.h"

#include <cstdarg>
#include <cstdio>

#include "BoundedText.h"
#include "ConfigFiles.h"
#include "ProductCatalogue.h"
#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupTexts.h"

namespace ls::setup {

// Whether the index is current has to be settled before the base class appends, since the append
// may move the Changes() count that the test compares. A current index then just gains the new
// record; a stale one stays stale, and Names() rebuilds it on the next lookup. When the append
// yields null, nothing is indexed.
ProductRecord* ProductList::Append(const ProductRecord& record) {
    const bool current = indexed_ && indexedAt_ == Changes();
    auto* added = static_cast<ProductRecord*>(LISTE::Append(const_cast<ProductRecord*>(&record), sizeof record, 1));
    if (current && added) {
        Index(added);
        indexedAt_ = Changes();
    }
    return added;
}

// Rebuilds the index only when Changes() differs from the count noted at the last build. The walk
// runs in list order, so records sharing a key stay in that order and the front one is the first
// in the list. The caller's cursor position is put back afterwards.
const ProductList::NameIndex& ProductList::Names() {
    if (indexed_ && indexedAt_ == Changes()) return names_;
    names_ = NameIndex();
    Lock();
    const int32_t position = CursorPosition();
    for (auto* p = static_cast<ProductRecord*>(DoFirst()); p; p = static_cast<ProductRecord*>(DoNext())) Index(p);
    DoGoTo(position);
    Unlock();
    indexed_ = true;
    indexedAt_ = Changes();
    return names_;
}

// Files one record under its exact name, its case-folded name and its alias key. SubList is looked
// at only now, so one attached later shows up in withSubList only after a rebuild.
void ProductList::Index(ProductRecord* record) {
    names_.exact[record->Product].push_back(record);
    names_.folded[ls::platform::FoldCase(record->Product)].push_back(record);
    names_.alias[ProductAliasKey(record->Product)].push_back(record);
    if (record->SubList) names_.withSubList.push_back(record);
}

namespace {

// Appends the formatted text, whatever its length.
void AppendF(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendF(std::string& out, const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    char small[1024];
    const int n = std::vsnprintf(small, sizeof small, format, args);
    // vsnprintf returns the length without the terminator: 1023 characters still fit in small,
    // while 1024 take the other branch with a buffer of 1025 bytes. A negative result appends
    // nothing.
    if (n >= 0 && size_t(n) < sizeof small) {
        out += small;
    } else if (n > 0) {
        std::string big(size_t(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, again);
        big.resize(size_t(n));
        out += big;
    }
    va_end(again);
    va_end(args);
}

// Formats the texts are built from: each takes the arguments named.
void AppendEntries(ProductList* list, const char* entryFormat, const char* stateFormat, const char* reasonFormat,
                   bool result, std::string& out) {
    if (!list) return;
    list->Lock();
    for (auto* p = static_cast<ProductRecord*>(list->DoFirst()); p; p = static_cast<ProductRecord*>(list->DoNext())) {
        // Skipping an entry also skips its SubList, so selected sub-entries below an unselected or
        // installed parent are not described.
        if (!(p->InstallFlags & INSF_SELECTED) || p->Installed) continue;
        AppendF(out, entryFormat, p->Product, p->ManufacturerPath);
        if (result) {
            // The state's text is copied before the next string call overwrites it.
            const std::string state = GetResourceString(p->Abort ? 939 : 937);
            AppendF(out, stateFormat, state.c_str());
            // A product installed tells what it could not do on the way.
            const std::string note = p->Abort ? std::string() : ProductNote(p->Product);
            if (p->Abort) AppendF(out, reasonFormat, p->AbortReason);
            else if (!note.empty()) AppendF(out, reasonFormat, note.c_str());
        }
        if (p->SubList) {
            // The loop goes on from the list's cursor, which must stand on this entry again after
            // the recursion.
            const int32_t position = list->CursorPosition();
            AppendEntries(p->SubList, entryFormat, stateFormat, reasonFormat, result, out);
            list->DoGoTo(position);
        }
    }
    list->Unlock();
}

// The buffer is made an empty string first because BoundedAppend adds to the text already there. A
// null buffer or zero capacity gives 0 and writes nothing.
size_t CopyOut(const std::string& text, char* output, size_t capacity) {
    if (!output || capacity == 0) return 0;
    output[0] = 0;
    return ls::BoundedAppend(output, capacity, text.c_str());
}

} // namespace

void List_RemoveAll(LISTE* list) {
    if (!list) return;
    while (list->First(1)) list->RemoveCurrent(1);
}

// Deletes the list object itself as well as its entries, so the caller's pointer is dead
// afterwards and must be dropped, as is done here for SubList. The logged count covers this level
// only; each SubList logs its own.
void List_ClearAll(ProductList* list) {
    DebugLog(">List_ClearAll(%p)", static_cast<void*>(list));
    int count = 0;
    if (list) {
        list->Lock();
        // Each pass starts again at the front because the entry found there has just been removed.
        while (auto* p = static_cast<ProductRecord*>(list->DoFirst())) {
            MemFree(p->PreviousInstall);
            p->PreviousInstall = nullptr;
            List_ClearAll(p->SubList);
            p->SubList = nullptr;
            list->RemoveCurrent(0);
            ++count;
        }
        list->Unlock();
        delete list;
    }
    DebugLog("<List_ClearAll(%p) -> %d", static_cast<void*>(list), count);
}

// Counts entries at every depth: three entries, one of them with a SubList of two, give 5. A null
// list gives 0, and the caller's cursor is restored.
int32_t List_Count(ProductList* list) {
    DebugLog(">List_Count(%p)", static_cast<void*>(list));
    int32_t n = 0;
    if (list) {
        list->Lock();
        const int32_t position = list->CursorPosition();
        for (auto* p = static_cast<ProductRecord*>(list->DoFirst()); p;
             p = static_cast<ProductRecord*>(list->DoNext())) {
            ++n;
            if (p->SubList) {
                const int32_t here = list->CursorPosition();
                n += List_Count(p->SubList);
                list->DoGoTo(here);
            }
        }
        list->DoGoTo(position);
        list->Unlock();
    }
    DebugLog("<List_Count(%p) -> %ld", static_cast<void*>(list), static_cast<long>(n));
    return n;
}

// The format receives Product, then ManufacturerPath. String 956 stands in when no entry
// qualified.
std::string OverviewText(ProductList* list, const char* format) {
    std::string out;
    AppendEntries(list, format, nullptr, nullptr, false, out);
    if (out.empty()) out = GetResourceString(956);
    return out;
}

// Here stateFormat and reasonFormat each take one string, and the reason is left out for a product
// that was not aborted and has no note.
std::string ResultText(ProductList* list, const char* entryFormat, const char* stateFormat, const char* reasonFormat) {
    std::string out;
    AppendEntries(list, entryFormat, stateFormat, reasonFormat, true, out);
    if (out.empty()) out = GetResourceString(956);
    return out;
}

size_t BuildOverviewText(ProductList* list, const char* format, char* output, size_t capacity) {
    return CopyOut(OverviewText(list, format), output, capacity);
}

size_t BuildResultText(ProductList* list, const char* entryFormat, const char* stateFormat, const char* reasonFormat,
                       char* output, size_t capacity) {
    return CopyOut(ResultText(list, entryFormat, stateFormat, reasonFormat), output, capacity);
}

} // namespace ls::setup
