// The registry of CAPI objects: routing down the chain and the fan-outs up.
#include "CapiRegistry.h"

#include "CapiAccess.h"

namespace ls::capi {

CapiRegistry& CapiRegistry::Instance() {
    static CapiRegistry r;
    return r;
}

int CapiRegistry::RouteToController(CapiApplication* application, CapiMessage& m) {
    const uint8_t number = m.Octet(8);
    for (size_t i = 0; i < controllers.Size(); ++i) {
        CapiController* c = controllers.At(i);
        if (c && c->Application() == application && c->Number() == number) return c->HandleMessage(m);
    }
    return -1;
}

int CapiRegistry::RouteToPlci(CapiController* controller, CapiMessage& m) {
    if (m.CommandWord() == cmd::kConnectConf) {
        CapiPlci* p = plcis.At(m.Number());
        return p && p->Controller() == controller ? p->HandleMessage(m) : -1;
    }
    const uint16_t word = m.Word(8);
    for (size_t i = 0; i < plcis.Size(); ++i) {
        CapiPlci* p = plcis.At(i);
        if (p && p->Controller() == controller && uint16_t(p->Plci()) == word) return p->HandleMessage(m);
    }
    return -1;
}

int CapiRegistry::RouteToNcci(CapiPlci* plci, CapiMessage& m) {
    if (m.CommandWord() == cmd::kConnectB3Conf) {
        CapiNcci* n = nccis.At(m.Number());
        return n && n->Plci() == plci ? n->HandleMessage(m) : -1;
    }
    const uint32_t address = m.Dword(8);
    for (size_t i = 0; i < nccis.Size(); ++i) {
        CapiNcci* n = nccis.At(i);
        if (n && n->Plci() == plci && n->Ncci() == address) return n->HandleMessage(m);
    }
    return -1;
}

int CapiRegistry::RouteToDataBlock(CapiNcci* ncci, CapiMessage& m) {
    switch (m.CommandWord()) {
    case cmd::kDataB3Conf: {
        CapiDataBlock* b = dataBlocks.At(m.Word(12));
        if (!b || b->Ncci() != ncci || b->State() != CapiDataBlock::kSent) return -1;
        return b->HandleMessage(m);
    }
    case cmd::kDataB3Ind: {
        auto* b = new CapiDataBlock;
        if (b->Attach(ncci) < 0) {
            delete b;
            return -1;
        }
        return b->HandleMessage(m);
    }
    default: return -1;
    }
}

int CapiRegistry::ApplicationLost(CapiApplication* application) {
    int n = 0;
    for (size_t i = 0; i < controllers.Size(); ++i) {
        CapiController* c = controllers.At(i);
        if (c && c->Application() == application) {
            ControllerLost(c);
            ++n;
        }
    }
    return n;
}

int CapiRegistry::ControllerLost(CapiController* controller) {
    int n = 0;
    for (size_t i = 0; i < plcis.Size(); ++i) {
        CapiPlci* p = plcis.At(i);
        if (p && p->Controller() == controller) {
            PlciLost(p);
            ++n;
        }
    }
    return n;
}

int CapiRegistry::PlciLost(CapiPlci* plci) {
    int n = 0;
    for (size_t i = 0; i < nccis.Size(); ++i) {
        CapiNcci* c = nccis.At(i);
        if (c && c->Plci() == plci) {
            c->SetState(CapiNcci::kIdle);
            NcciLost(c);
            ++n;
        }
    }
    return n;
}

int CapiRegistry::PlciActive(CapiPlci* plci) {
    int n = 0;
    for (size_t i = 0; i < nccis.Size(); ++i) {
        CapiNcci* c = nccis.At(i);
        if (c && c->Plci() == plci) {
            c->Connect();
            ++n;
        }
    }
    return n;
}

int CapiRegistry::NcciActive(CapiNcci* ncci) {
    int n = 0;
    for (size_t i = 0; i < accesses.Size(); ++i) {
        CapiAccess* a = accesses.At(i);
        if (a && a->GetNcci() == ncci) {
            a->NotifyConnected(ncci);
            ++n;
        }
    }
    return n;
}

int CapiRegistry::NcciLost(CapiNcci* ncci) {
    int n = 0;
    for (size_t i = 0; i < accesses.Size(); ++i) {
        CapiAccess* a = accesses.At(i);
        if (a && a->GetNcci() == ncci) {
            a->NotifyLost(ncci);
            ++n;
        }
    }
    return n;
}

int CapiRegistry::DataConfirmed(CapiDataBlock* block) {
    int n = 0;
    for (size_t i = 0; i < accesses.Size(); ++i) {
        CapiAccess* a = accesses.At(i);
        if (a && a->GetNcci() == block->Ncci()) {
            a->OnDataConf(block);
            ++n;
        }
    }
    return n;
}

int CapiRegistry::DataReceived(CapiDataBlock* block) {
    int n = 0;
    for (size_t i = 0; i < accesses.Size(); ++i) {
        CapiAccess* a = accesses.At(i);
        if (a && a->GetNcci() == block->Ncci()) {
            a->OnDataInd(block);
            ++n;
        }
    }
    return n;
}

void CapiRegistry::DeleteDataBlocks(const CapiNcci* ncci) {
    for (size_t i = 0; i < dataBlocks.Size(); ++i) {
        CapiDataBlock* b = dataBlocks.At(i);
        if (b && b->Ncci() == ncci) delete b;
    }
}

} // namespace ls::capi
