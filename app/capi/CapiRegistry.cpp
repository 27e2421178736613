// The registry of CAPI objects: routing down the chain and the fan-outs up.
#include "CapiRegistry.h"

#include "CapiAccess.h"

namespace ls::capi {

namespace {

// Calls `act` for every object of the table that `match` takes; how many.
template <class T, size_t N, class Match, class Act> int Each(const CapiTable<T, N>& table, Match match, Act act) {
    // Each slot is read when the walk reaches it, so `act` may delete its object or clear its slot
    // without upsetting the walk.
    int n = 0;
    for (size_t i = 0; i < N; ++i) {
        T* o = table.At(i);
        if (o && match(o)) {
            // Nothing reads `o` after this call; DeleteDataBlocks depends on that, since its `act`
            // deletes the object.
            act(o);
            ++n;
        }
    }
    return n;
}

// The first object of the table that `match` takes; null when none.
template <class T, size_t N, class Match> T* First(const CapiTable<T, N>& table, Match match) {
    // When several objects match, the one in the lowest slot wins.
    for (size_t i = 0; i < N; ++i)
        if (T* o = table.At(i); o && match(o)) return o;
    return nullptr;
}

} // namespace

CapiRegistry& CapiRegistry::Instance() {
    // Built on the first call; the language makes that first construction safe when several
    // threads arrive together.
    static CapiRegistry r;
    return r;
}

int CapiRegistry::RouteToController(CapiApplication* application, CapiMessage& m) {
    const uint8_t number = m.Octet(8);
    CapiController* c =
        First(controllers, [&](CapiController* o) { return o->Application() == application && o->Number() == number; });
    return c ? c->HandleMessage(m) : -1;
}

int CapiRegistry::RouteToPlci(CapiController* controller, CapiMessage& m) {
    // A CONNECT_CONF is matched by slot, not by PLCI: the message number is the slot index, and At
    // answers null for 32 and above. The controller is compared too, so a number that lands on
    // another controller's PLCI is refused.
    if (m.CommandWord() == cmd::kConnectConf) {
        CapiPlci* p = plcis.At(m.Number());
        return p && p->Controller() == controller ? p->HandleMessage(m) : -1;
    }
    // Only the low word is compared, so a message addressed by an NCCI finds its PLCI as well: for
    // NCCI 0x00010101 the word at offset 8 is 0x0101.
    const uint16_t word = m.Word(8);
    CapiPlci* p =
        First(plcis, [&](CapiPlci* o) { return o->Controller() == controller && uint16_t(o->Plci()) == word; });
    return p ? p->HandleMessage(m) : -1;
}

int CapiRegistry::RouteToNcci(CapiPlci* plci, CapiMessage& m) {
    if (m.CommandWord() == cmd::kConnectB3Conf) {
        CapiNcci* n = nccis.At(m.Number());
        return n && n->Plci() == plci ? n->HandleMessage(m) : -1;
    }
    // Here the whole dword counts, since two NCCIs of one PLCI differ only in the high word.
    const uint32_t address = m.Dword(8);
    CapiNcci* n = First(nccis, [&](CapiNcci* o) { return o->Plci() == plci && o->Ncci() == address; });
    return n ? n->HandleMessage(m) : -1;
}

int CapiRegistry::RouteToDataBlock(CapiNcci* ncci, CapiMessage& m) {
    switch (m.CommandWord()) {
    case cmd::kDataB3Conf: {
        // The handle is the slot in the data-block table. A slot that is empty, belongs to another
        // NCCI or holds a block not in state kSent gives -1, so a stray confirmation reaches no
        // block.
        CapiDataBlock* b = dataBlocks.At(m.Word(12));
        if (!b || b->Ncci() != ncci || b->State() != CapiDataBlock::kSent) return -1;
        return b->HandleMessage(m);
    }
    case cmd::kDataB3Ind: {
        auto* b = new CapiDataBlock;
        // A block that cannot attach is still owned here and is deleted before -1 is answered.
        if (b->Attach(ncci) < 0) {
            delete b;
            return -1;
        }
        // The block is not touched after this call, because an access may answer it during the
        // event, which deletes it.
        return b->HandleMessage(m);
    }
    default: return -1;
    }
}

// The loss runs down the chain: controllers, their PLCIs, their NCCIs, then the accesses. The
// result counts the controllers alone, not what was reached below them.
int CapiRegistry::ApplicationLost(CapiApplication* application) {
    return Each(
        controllers, [&](CapiController* c) { return c->Application() == application; },
        [&](CapiController* c) { ControllerLost(c); });
}

int CapiRegistry::ControllerLost(CapiController* controller) {
    return Each(
        plcis, [&](CapiPlci* p) { return p->Controller() == controller; }, [&](CapiPlci* p) { PlciLost(p); });
}

int CapiRegistry::PlciLost(CapiPlci* plci) {
    return Each(
        nccis, [&](CapiNcci* n) { return n->Plci() == plci; },
        [&](CapiNcci* n) {
            // The state changes before the accesses are told, so an access that looks at the NCCI
            // in its event finds it idle.
            n->SetState(CapiNcci::kIdle);
            NcciLost(n);
        });
}

int CapiRegistry::PlciActive(CapiPlci* plci) {
    return Each(
        nccis, [&](CapiNcci* n) { return n->Plci() == plci; }, [](CapiNcci* n) { n->Connect(); });
}

int CapiRegistry::NcciActive(CapiNcci* ncci) {
    return Each(
        accesses, [&](CapiAccess* a) { return a->GetNcci() == ncci; },
        [&](CapiAccess* a) { a->NotifyConnected(ncci); });
}

int CapiRegistry::NcciLost(CapiNcci* ncci) {
    return Each(
        accesses, [&](CapiAccess* a) { return a->GetNcci() == ncci; }, [&](CapiAccess* a) { a->NotifyLost(ncci); });
}

int CapiRegistry::DataConfirmed(CapiDataBlock* block) {
    // The block's NCCI is read anew for each access, so the block has to stay alive until the walk
    // ends.
    return Each(
        accesses, [&](CapiAccess* a) { return a->GetNcci() == block->Ncci(); },
        [&](CapiAccess* a) { a->OnDataConf(block); });
}

int CapiRegistry::DataReceived(CapiDataBlock* block) {
    // An access may answer the block in its event, which deletes it: the
    // walk over the other accesses must not read it again.
    const CapiNcci* ncci = block->Ncci();
    return Each(
        accesses, [&](CapiAccess* a) { return a->GetNcci() == ncci; }, [&](CapiAccess* a) { a->OnDataInd(block); });
}

void CapiRegistry::DeleteDataBlocks(const CapiNcci* ncci) {
    Each(
        dataBlocks, [&](CapiDataBlock* b) { return b->Ncci() == ncci; }, [](CapiDataBlock* b) { delete b; });
}

} // namespace ls::capi
