// The free CAPI information functions and open tests: each opens an access
// of its own for the query and deletes it again.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "CapiAccess.h"
#include "Dialogs.h"

namespace ls::capi {

namespace {

void Warn(bool show, const char* text, const char* title) {
    if (show) ls::ui::MessageBox(ls::ui::kNoWindow, text, title, ls::ui::mb::kOk | ls::ui::mb::kIconWarning);
}

// An access opened for a query, or null after the box for what failed.
std::unique_ptr<CapiAccess> OpenForQuery(const char* library, const char* device, bool showErrors, const char* title) {
    std::unique_ptr<CapiAccess> a(new (std::nothrow) CapiAccess);
    if (!a) {
        Warn(showErrors, "No CAPI !", title);
        return nullptr;
    }
    if (a->Open(1, library, device) != 0) {
        Warn(showErrors, "No such CAPI Interface!", title);
        return nullptr;
    }
    return a;
}

} // namespace

void GetCapiProfileInfo(uint16_t controller, uint8_t (&profile)[64], const char* library, const char* device,
                        bool showErrors) {
    static constexpr const char* kTitle = "Error - GetProfile";
    std::memset(profile, 0, sizeof profile);
    auto a = OpenForQuery(library, device, showErrors, kTitle);
    if (!a) return;
    if (CapiAccess::GetProfile(controller, profile, device) != 0) Warn(showErrors, "No CAPI_GET_PROFILE !", kTitle);
}

int GetCapiSerialNumberText(uint16_t controller, std::string& serial, const char* library, const char* device,
                            bool showErrors) {
    static constexpr const char* kTitle = "Error - GetSerialNumber";
    serial.clear();
    auto a = OpenForQuery(library, device, showErrors, kTitle);
    if (!a) return 0;
    uint8_t buffer[64];
    if (CapiAccess::GetSerialNumber(controller, buffer, device) != 0) {
        Warn(showErrors, "No CAPI_GET_SERIAL_NUMBER !", kTitle);
        return 0;
    }
    // The serial number is an 8-octet CAPI buffer; its octets stay as they are.
    serial.assign(reinterpret_cast<const char*>(buffer), strnlen(reinterpret_cast<const char*>(buffer), 8));
    return 1;
}

uint32_t GetCapiVersionText(uint16_t controller, std::string& manufacturer, std::string& capi, const char* library,
                            const char* device, bool showErrors) {
    static constexpr const char* kTitle = "Error - GetVersion";
    manufacturer.clear();
    capi.clear();
    auto a = OpenForQuery(library, device, showErrors, kTitle);
    if (!a) return 0;
    uint16_t capiMajor = 0, capiMinor = 0, major = 0, minor = 0;
    if (CapiAccess::GetVersion(controller, &capiMajor, &capiMinor, &major, &minor, device) != 0) {
        Warn(showErrors, "No CAPI_GET_VERSION", kTitle);
        return 0;
    }
    const unsigned step = minor < 100 ? 10 : 100;
    char text[64];
    std::snprintf(text, sizeof text, "v%u.%u (rev.%02u)", unsigned(major), unsigned(minor / step),
                  unsigned(minor % step));
    manufacturer = text;
    std::snprintf(text, sizeof text, "v%u.%u", unsigned(capiMajor), unsigned(capiMinor));
    capi = text;
    return uint32_t(major) << 16 | minor;
}

uint16_t CapiEntryPointCount(const char* library, const char* device) {
    CapiAccess a;
    return a.Open(1, library, device) == 0 ? a.EntryPointCount() : 0;
}

uint16_t CapiOpenTest(const char* library, const char* device) {
    CapiAccess a;
    return uint16_t(a.Open(1, library, device));
}

} // namespace ls::capi
