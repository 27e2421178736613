#pragma once
#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>

#include "DesCipher.h"
#include "File.h"
#include "RecorderPaths.h"
#include "TraceSettings.h"
#include "TraceSources.h"
#include "UiTypes.h"

// The base of the recording session: it holds the trace sources and the
// trace file, builds the maintenance requests and the recorder's own records
// (begin, connect, end), and fans every request out: first into the trace
// file, in clear and without the password, then to the CAPI source and to
// the link.
namespace ls::recorder {

namespace maint {
inline constexpr uint16_t kVersion = 2;
inline constexpr uint16_t kHeaderSize = 10;
inline constexpr size_t kRequestSize = 294;       // the longest request
inline constexpr size_t kRequestBuffer = 296;     // room for it rounded up to whole cipher blocks
inline constexpr size_t kLongestOwnPayload = 690; // the begin record's

inline constexpr uint16_t kAuthentReq = 0x0001;
inline constexpr uint16_t kResponderInfoReq = 0x0004;
inline constexpr uint16_t kOptionalConfigReq = 0x0006;
inline constexpr uint16_t kRetrieveStatesReq = 0x000A;
inline constexpr uint16_t kGuardTransactionReq = 0x0010;
inline constexpr uint16_t kGetAllProfilesReq = 0x0014;
inline constexpr uint16_t kGetHardwareConfigsReq = 0x0015;
inline constexpr uint16_t kEepromAccessReq = 0x0017;
inline constexpr uint16_t kStatesAndProgressReq = 0x0019;
inline constexpr uint16_t kGetCapabilitiesReq = 0x00FF;
inline constexpr uint16_t kAuthentConf = 0x0101;
inline constexpr uint16_t kResponderInfoConf = 0x0104;
inline constexpr uint16_t kGetAllProfilesConf = 0x0114;
inline constexpr uint16_t kGuardTransactionResp = 0x0310;
inline constexpr uint16_t kGuardTransactionStateResp = 0x0311;

// Access bits of a trace mask.
inline constexpr uint32_t kAccessDChannelLayer2State = 0x10;
inline constexpr uint32_t kAccessBChannelLayer1State = 0x20;
inline constexpr uint32_t kAccessGenericChannelState = 0x1000;
inline constexpr uint32_t kAccessMonitorPnpAndPower = 0x4000;
inline constexpr uint32_t kRecorderAccess = 0x438F; // what the recorder asks for at a start

// Retrieve flags.
inline constexpr uint32_t kRetrieveSbusLineState = 0x1;
inline constexpr uint32_t kRetrieveDChannelL2State = 0x2;
inline constexpr uint32_t kRetrieveBChannelL1State = 0x4;
inline constexpr uint32_t kRetrieveResponderState = 0x8;
inline constexpr uint32_t kRetrieveChargingInfo = 0x10;
inline constexpr uint32_t kRetrieveMonitorPnpAndPower = 0x20;

inline constexpr uint32_t kOptionExtendedLostTraceInfo = 1;

// Little-endian fields of the records.
inline uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline constexpr uint32_t kCapiIllegalApplication = 0x1101;
} // namespace maint

class TraceSessionBase {
public:
    TraceSessionBase();
    // Deletes the cipher and the CAPI source, logs out and disconnects a
    // link (2000 ms each); the trace file is left to Close.
    virtual ~TraceSessionBase();
    TraceSessionBase(const TraceSessionBase&) = delete;
    TraceSessionBase& operator=(const TraceSessionBase&) = delete;

    // ---- the six operations a session replaces
    // Deletes the CAPI source, logs out of and disconnects a link, closes the
    // trace file; 1.
    virtual int Close();
    // 1: connect record, trace mask 0x40, responder-information request;
    // 2: end record; 3: the block is answered.
    virtual void OnSourceEvent(const SourceEvent& event);
    // Does nothing; the message's header length.
    virtual uint16_t OnLinkData(const uint8_t* message, size_t length);
    virtual uint16_t SendTraceMask(uint32_t accessFlags);
    virtual int Stop() { return -1; }
    // Appends the record to the trace file with one write; the bytes written
    // (0 without file or record, or for length 0). The base wakes nobody.
    virtual size_t WriteRecord(const uint8_t* record, uint16_t length, bool wake);

    // ---- requests; each returns the refNumber it took
    uint16_t NextRefNumber();
    uint16_t SendResponderInfoReq();
    // Always 0.
    uint16_t SendOptionalConfigReq(uint32_t optionsRequested);
    // At most once per session (0 when nothing was sent).
    uint16_t SendRetrieveStatesReq();
    uint16_t SendGetAllProfilesReq(uint16_t controller);
    uint16_t SendGetHardwareConfigsReq(uint16_t controller);
    uint16_t SendGetCapabilitiesReq();
    uint16_t SendGuardTransactionResp(uint32_t a, uint32_t b, uint32_t c, uint8_t length, const uint8_t* data);
    uint16_t SendGuardTransactionReq(uint32_t a, uint32_t b, uint8_t length, const uint8_t* data);
    uint16_t SendGuardTransactionStateResp(uint32_t a);
    // The data follows only for operation 1 with a length and data; a
    // length that does not fit the request buffer sends nothing (0).
    uint16_t SendEepromAccessReq(uint16_t controller, uint32_t operation, uint32_t unit, uint32_t value,
                                 uint32_t length, const uint8_t* data);
    uint16_t SendStatesAndProgressReq(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e);
    // Asks the trace service of the link to send back ten zero bytes within
    // `timeoutMs`: the link's answer (0 when they came back), or
    // kEchoWithoutLink for a session without link.
    static constexpr uint16_t kEchoWithoutLink = 7; // as the client answers when it is not connected
    uint16_t SendLinkEcho(unsigned timeoutMs);

    // The base's own end and connect records, with refNumber 0.
    void WriteEndRecord();
    void WriteConnectRecord();

    // ---- the encryption hook (no session here sets a cipher)
    // Encrypts `length` bytes rounded up to whole blocks (the buffer must hold them).
    void EncryptBlocks(uint8_t* buffer, size_t length) const;
    // Decrypts the record up to its totalLength, rounded to whole blocks
    // within `available` bytes.
    void DecryptBlocks(uint8_t* record, size_t available) const;
    // On: a cipher (mode 0) with the key by formula, the formula's result;
    // off: the cipher is dropped, 0.
    int SetEncryption(bool on, uint32_t formula, const uint8_t key[8]);

    // The local time the records carry; tests put a fixed one in.
    using LocalTimeFn = std::tm (*)();
    void SetLocalTime(LocalTimeFn fn) { localTime_ = fn; }

    uint32_t AccessFlags() const { return accessFlags_; }
    const char* TraceFileName() const { return traceFileName_; }
    const TraceSettings& Settings() const { return settings_; }

protected:
    // Fills the header (refNumber from NextRefNumber), writes the request to
    // the trace file with the wake flag, then sends it (with the password,
    // when given, at offset 98) to the CAPI source and the link; with
    // `skipLinkOnIllegalApp` the link is not used when the CAPI source
    // refused with an illegal application. The refNumber the request took.
    uint16_t FanOut(uint8_t* request, uint16_t command, uint16_t fixedLength, uint16_t totalLength,
                    const char* password = nullptr, bool skipLinkOnIllegalApp = false);
    // Writes a record of the recorder (begin, end or connect): its header and
    // payload (at most kLongestOwnPayload bytes) with one write, under the
    // record lock; refNumber 0 or the next one.
    void WriteOwnRecord(uint16_t command, const uint8_t* payload, uint16_t payloadLength, bool numbered);
    // The end record (its payload of 42 bytes) and the connect record (the
    // header alone), with refNumber 0 or the next one.
    void WriteEnd(bool numbered);
    void WriteConnect(bool numbered);
    // Base info: u16 18, u32 accessFlags, local year, month, day, hour, minute, second.
    void PutBase(uint8_t* at, const std::tm& now) const;
    std::tm Now() const { return localTime_(); }

    std::recursive_mutex recordLock_; // record writes and refNumbers
    uint16_t refNumber_ = 0;
    uint16_t retrieveStatesEnabled_ = 1;
    std::atomic<uint32_t> accessFlags_{0}; // set on the main thread, read by the dispatch thread's requests
    char capiInterface_[101] = "";
    char devicePath_[12] = "";
    char traceFileName_[kPathSize] = "";
    TraceSettings settings_{};
    ls::platform::AppendFile traceFile_;
    ls::ui::WindowHandle owner_ = ls::ui::kNoWindow;
    uint16_t connectionType_ = 1;
    std::unique_ptr<DesCipher> cipher_;
    std::unique_ptr<TraceLinkSource> link_;
    uint16_t destinationId_ = 0;
    std::atomic<bool> started_{false};
    uint16_t port_ = 18246;
    char ipAddress_[260] = "127.0.0.1";
    char applicationName_[256] = "ZOLM_Application";
    std::unique_ptr<CapiSource> capi_;
    bool retrieveStatesSent_ = false;

private:
    LocalTimeFn localTime_;
};

} // namespace ls::recorder
