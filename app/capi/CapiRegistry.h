#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "CapiObjects.h"

// The one registry of every live CAPI object, in fixed tables whose slot
// numbers are the objects' identities towards CAPI; it routes each message
// CAPI delivers down the chain to the object it belongs to and fans a loss,
// a connection or data out to the objects above.
//
// Its lock serialises the wait threads' routing with the owner's calls into
// the model: whoever enters the model from outside holds a Guard.
namespace ls::capi {

template <class T, size_t N> class CapiTable {
public:
    // The first empty slot, -1 when none is empty.
    int Add(T* object) {
        for (size_t i = 0; i < N; ++i)
            if (!slots_[i]) {
                slots_[i] = object;
                return int(i);
            }
        return -1;
    }
    // Clears the slot holding the object; -1 when absent.
    int Remove(const T* object) {
        const int i = IndexOf(object);
        if (i >= 0) slots_[i] = nullptr;
        return i;
    }
    int IndexOf(const T* object) const {
        if (!object) return -1;
        for (size_t i = 0; i < N; ++i)
            if (slots_[i] == object) return int(i);
        return -1;
    }
    T* At(size_t i) const { return i < N ? slots_[i] : nullptr; }
    static constexpr size_t Size() { return N; }

private:
    T* slots_[N] = {};
};

class CapiRegistry {
public:
    static CapiRegistry& Instance();
    using Guard = std::lock_guard<std::recursive_mutex>;
    std::recursive_mutex& Lock() { return lock_; }

    CapiTable<CapiApplication, 32> applications;
    CapiTable<CapiController, 32> controllers;
    CapiTable<CapiPlci, 32> plcis;
    CapiTable<CapiNcci, 32> nccis;
    CapiTable<CapiDataBlock, 256> dataBlocks;
    CapiTable<CapiAccess, 32> accesses;

    // Routes, each answering the handler's result (0 handled), -1 when no
    // object matched.
    // The first controller of the application whose number is octet 8.
    int RouteToController(CapiApplication* application, CapiMessage& m);
    // CONNECT_CONF: the PLCI of the controller in the slot of the message
    // number; else the one whose PLCI's low word is the word at offset 8.
    int RouteToPlci(CapiController* controller, CapiMessage& m);
    // CONNECT_B3_CONF: the NCCI of the PLCI in the slot of the message
    // number; else the one whose NCCI is the dword at offset 8.
    int RouteToNcci(CapiPlci* plci, CapiMessage& m);
    // DATA_B3_CONF: the block of the NCCI in the slot of the handle, when it
    // was sent; DATA_B3_IND: a new block of the NCCI.
    int RouteToDataBlock(CapiNcci* ncci, CapiMessage& m);

    // Fan-outs, each answering the objects reached.
    int ApplicationLost(CapiApplication* application);
    int ControllerLost(CapiController* controller);
    // Every NCCI of the PLCI goes idle and is lost.
    int PlciLost(CapiPlci* plci);
    // Every NCCI of the PLCI connects.
    int PlciActive(CapiPlci* plci);
    // Every access of the NCCI is told it is connected / lost.
    int NcciActive(CapiNcci* ncci);
    int NcciLost(CapiNcci* ncci);
    int DataConfirmed(CapiDataBlock* block);
    int DataReceived(CapiDataBlock* block);

    // Deletes the data blocks of the NCCI.
    void DeleteDataBlocks(const CapiNcci* ncci);

private:
    CapiRegistry() = default;
    std::recursive_mutex lock_;
};

} // namespace ls::capi
