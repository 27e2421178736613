#pragma once
#include <cstddef>
#include <cstdint>

// The recorder's binding to a CAPI 2.0 library loaded at run time: the
// library is opened by name, its entry points are resolved by their export
// names, and every CAPI application registered through it gets a thread of
// its own that waits for CAPI signals and calls back. All other code reaches
// CAPI only through these functions.
//
// Two forms of library are understood: one exporting the standard names
// ("CAPI_REGISTER" ... "CAPI_INSTALLED", optionally the seven extended ones
// that address a device by name), and the Linux form ("capi20_register" ...),
// whose calls differ in their arguments and are adapted here. The standard
// library name "CAPI2032.DLL" (and an empty name) loads the Linux library.
//
//   if (LoadCapi("") == 0) { FreeCapi(); return; }
//   uint16_t appl;
//   RegisterCapiApplication("", 4096, 1, 7, 2048, &appl, OnSignal, this);
//   ...
//   ReleaseCapiApplication(appl);
//   FreeCapi();
namespace ls::capi {

// CAPI results the recorder names.
namespace info {
inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kTooManyApplications = 0x1001;
inline constexpr uint32_t kOsResourceError = 0x1008;
inline constexpr uint32_t kNotInstalled = 0x1009;
inline constexpr uint32_t kIllegalApplication = 0x1101;
inline constexpr uint32_t kIllegalCommand = 0x1102;
inline constexpr uint32_t kQueueEmpty = 0x1104;
inline constexpr uint32_t kNotInstalledMessage = 0x1109;
inline constexpr uint32_t kIllegalController = 0x2002;
inline constexpr uint32_t kIllegalParameterCoding = 0x2007;
inline constexpr uint32_t kNoEntryPoint = 0xFFFF;
} // namespace info

inline constexpr const char* kDefaultCapiLibrary = "CAPI2032.DLL";
// The file the standard name stands for on Linux.
inline constexpr const char* kLinuxCapiLibrary = "libcapi20.so.3";
inline constexpr unsigned kMaxApplications = 64;

// Called on an application's wait thread after each wait: its ApplID, the
// context given at registration and the wait's result (0 = a message waits).
using CapiWaitCallback = void (*)(uint16_t applId, void* context, uint32_t waitResult);

// The file loaded for a library name: the Linux library for an empty or
// missing name and for "CAPI2032.DLL" in any case; any other name as given.
const char* CapiLibraryFileName(const char* name);

// Loads the CAPI library (see CapiLibraryFileName) and answers the number of
// entry points: 0 when the library cannot be loaded or lacks one of the ten
// required ones, else 1 + the number of optional ones found (1..8). Every
// call raises the load count and must be matched by one FreeCapi, also when
// it answers 0. While loaded, a further call answers the stored count and
// keeps the library of the first load, whatever name it is given.
uint16_t LoadCapi(const char* name);
// Ends one load; the one that ends the last releases every application still
// registered (joining its wait thread) and unloads the library. False when
// nothing was loaded.
bool FreeCapi();
// The stored entry-point count (0 when not loaded).
uint16_t CapiEntryPointCount();
// True while the loaded library is of the Linux form.
bool CapiUsesLinuxNames();

// Registers a CAPI application (through "CAPI_REGISTER_EXT" when the device
// name is not empty and the library has it) and starts its wait thread.
// `applId` gets the ApplID, 0 on failure. Results: 0; 0x1001 when 64
// applications are registered (CAPI is not called); CAPI's refusal; 0x1008
// when the thread cannot be made (the application is released again);
// 0xFFFF when no library is loaded.
uint32_t RegisterCapiApplication(const char* device, uint32_t messageBufferSize, uint32_t maxLogicalConnections,
                                 uint32_t maxBDataBlocks, uint32_t maxBDataLength, uint16_t* applId,
                                 CapiWaitCallback callback, void* context);
// Tells the wait thread to end, releases the application in CAPI and waits
// for the thread to end, so no callback runs once this returns (called from
// the application's own callback, the thread ends after it). Answers CAPI's
// result, 0x1101 for an ApplID that is not registered.
uint32_t ReleaseCapiApplication(uint16_t applId);

// CAPI_PUT_MESSAGE and CAPI_GET_MESSAGE as they are; `message` of GET gets
// CAPI's buffer, valid until the next GET of the application.
uint32_t PutCapiMessage(uint16_t applId, const uint8_t* message);
uint32_t GetCapiMessage(uint16_t applId, uint8_t** message);

// Queries; each calls the extended form with the device name when the name
// is not empty and the library has it, else the standard form. Buffers are
// zeroed first. The controller is passed on only by the profile query; the
// other Linux-form queries, which always take one, ask CAPI as a whole (0).
uint32_t GetCapiManufacturer(const char* device, uint16_t controller, uint8_t (&buffer)[64]);
uint32_t GetCapiVersion(const char* device, uint16_t controller, uint16_t* capiMajor, uint16_t* capiMinor,
                        uint16_t* manufacturerMajor, uint16_t* manufacturerMinor);
uint32_t GetCapiSerialNumber(const char* device, uint16_t controller, uint8_t (&buffer)[64]);
uint32_t GetCapiProfile(const char* device, uint8_t controller, uint8_t (&buffer)[64]);
uint32_t CapiInstalled(const char* device);
// "CAPI_SET_DEVICE_NAME"; 0xFFFF when the name is empty or the library
// lacks it.
uint32_t SetCapiDeviceName(const char* name);

} // namespace ls::capi
