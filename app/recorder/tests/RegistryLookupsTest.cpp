/*
 * Fills a registry kept in a temporary directory with CAPI devices, services and maintenance
 * logins, then checks what the lookup functions return, what they leave in the caller's buffers
 * and how many message boxes they raise. The helpers write below the local machine key, so their
 * paths start at SOFTWARE or SYSTEM. Each test, and each row of the login table, starts from its
 * own empty registry, so a row has to write every key its lookup is meant to meet.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecorderFakes.h"
#include "RegistryLookups.h"
#include "TempFiles.h"

using namespace ls::recorder;
using ls::platform::Registry;
using ls::platform::RegKey;

namespace {

// Called again for the same path, it adds a value to the key already there, as Device and Login
// need. A failed ASSERT here leaves only this helper; the calling test runs on.
void Put(const Registry& reg, const std::string& path, const char* name, const std::string& value) {
    RegKey k;
    ASSERT_TRUE(k.Create(reg, (std::string(kLocalMachine) + "\\" + path).c_str()));
    ASSERT_TRUE(k.SetString(name, value.c_str()));
}

const std::string kServices = "SYSTEM\\CurrentControlSet\\Services\\";

// A null service leaves the value out altogether, which is what sends the lookup on to the OEM
// key.
void Device(const Registry& reg, const char* sub, const char* name, const char* service) {
    Put(reg, std::string("SOFTWARE\\CAPI20\\") + sub, "DeviceName", name);
    if (service) Put(reg, std::string("SOFTWARE\\CAPI20\\") + sub, "Service", service);
}

void Login(const Registry& reg, const std::string& service, const char* user, const char* password) {
    const std::string key = kServices + service + "\\Parameters\\Maintenance";
    if (user) Put(reg, key, "username", user);
    if (password) Put(reg, key, "password", password);
    // Put creates a key only together with a value. Without this step, a login lacking both values
    // would have no key at all and would look like "nothing anywhere", which raises no box instead
    // of two.
    if (!user && !password) {
        RegKey k;
        k.Create(reg, (std::string(kLocalMachine) + "\\" + key).c_str());
    }
}

// The expected user and password hold for failures too: with only the user name stored, the result
// is -1 but the name is still delivered.
struct Chain {
    const char* name;
    const char* device; // asked for
    std::function<void(const Registry&)> fill;
    int result;
    const char* user;
    const char* password;
    // One box for each value missing from a key that was found; finding no key raises none.
    int boxes; // "No needed registry entry found !"
};

} // namespace

TEST(RegistryLookups, MaintenanceLoginByEveryChain) {
    // clang-format off
    const Chain chains[] = {
        {"the device's service", "ISDN1",
         [](const Registry& r) {
             Device(r, "0001", "ISDN1", "Svc1");
             Login(r, "Svc1", "maint", "secret");
             // A decoy: these values would show up if the default service were taken before the
             // device's own.
             Login(r, "Tavrin", "wrong", "wrong");
         },
         0, "maint", "secret", 0},
        {"no name looks up CAPI201", "",
         [](const Registry& r) {
             // Comes first among the subkeys, so taking the first device instead of CAPI201 would
             // give "one".
             Device(r, "0001", "ISDN1", "Svc1");
             Device(r, "0002", "CAPI201", "Svc2");
             Login(r, "Svc1", "one", "1");
             Login(r, "Svc2", "two", "2");
         },
         0, "two", "2", 0},
        {"device without service: the OEM key's", "ISDN1",
         [](const Registry& r) {
             Device(r, "0001", "ISDN1", nullptr);
             Put(r, "SOFTWARE\\TV-OEM", "Service", "Oem");
             Login(r, "Oem", "oem", "o");
         },
         0, "oem", "o", 0},
        {"no device, no OEM key: Tavrin", "Nowhere",
         [](const Registry& r) { Login(r, "Tavrin", "tav", "t"); }, 0, "tav", "t", 0},
        {"device names are case-sensitive", "isdn1",
         [](const Registry& r) {
             Device(r, "0001", "ISDN1", "Svc1");
             Login(r, "Svc1", "maint", "secret");
             Login(r, "Tavrin", "tav", "t");
         },
         0, "tav", "t", 0},
        {"service without key: TavrinPCI", "ISDN1",
         [](const Registry& r) {
             // Names a service that has no Maintenance key, so the lookup has to move on although
             // the device was found.
             Device(r, "0001", "ISDN1", "Gone");
             Login(r, "TavrinPCI", "pci", "p");
         },
         0, "pci", "p", 0},
        {"nothing anywhere", "ISDN1", [](const Registry&) {}, -1, "", "", 0},
        {"a missing value is no login", "ISDN1",
         [](const Registry& r) { Login(r, "Tavrin", "only-user", nullptr); }, -1, "only-user", "", 1},
        {"both missing: two boxes", "ISDN1", [](const Registry& r) { Login(r, "Tavrin", nullptr, nullptr); }, -1, "",
         "", 2},
        {"values cut to 79 characters", "ISDN1",
         [](const Registry& r) { Login(r, "Tavrin", std::string(100, 'u').c_str(), std::string(90, 'p').c_str()); },
         0, "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu",
         "ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp", 0},
    };
    // clang-format on
    for (const Chain& c : chains) {
        ls::test::TempDir dir;
        ls::test::ScriptedUi ui;
        Registry reg(dir.File("registry"));
        c.fill(reg);
        // The "x" shows that a failed lookup empties both buffers. Their 80 bytes hold 79
        // characters and the NUL, so the stored 100 and 90 characters both come back as 79.
        char password[80] = "x", user[80] = "x";
        EXPECT_EQ(GetMaintenanceLogin(reg, c.device, password, user), c.result) << c.name;
        EXPECT_STREQ(user, c.user) << c.name;
        EXPECT_STREQ(password, c.password) << c.name;
        EXPECT_EQ(int(ui.Boxes().size()), c.boxes) << c.name;
        for (const auto& b : ui.Boxes()) {
            EXPECT_EQ(b.text, "No needed registry entry found !");
            EXPECT_EQ(b.caption, "Error");
        }
    }
}

TEST(RegistryLookups, ValueOfAnotherTypeIsEmptyWithoutABox) {
    ls::test::TempDir dir;
    ls::test::ScriptedUi ui;
    Registry reg(dir.File("registry"));
    Login(reg, "Tavrin", "maint", nullptr);
    RegKey k;
    ASSERT_TRUE(OpenHklmKey(reg, (kServices + "Tavrin\\Parameters\\Maintenance").c_str(), k));
    // The value exists but is no string: the login fails as for a missing password, yet without
    // the box.
    ASSERT_TRUE(k.SetDword("password", 7));
    char password[80], user[80];
    // A null device name is accepted as well; with no device stored, the lookup ends at Tavrin.
    EXPECT_EQ(GetMaintenanceLogin(reg, nullptr, password, user), -1);
    EXPECT_STREQ(password, "");
    EXPECT_STREQ(user, "maint");
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST(RegistryLookups, CapiDevicesAndStringLimits) {
    ls::test::TempDir dir;
    Registry reg(dir.File("registry"));
    // The old entry must be gone even when there is no key to list.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(ListCapiDevices(reg, names), 0); // no CAPI20 key
    EXPECT_TRUE(names.empty());

    // Written in reverse, so that the expected order can only come from the subkey names, not from
    // the order of creation.
    Device(reg, "0002", "Second", nullptr);
    Device(reg, "0001", "First", nullptr);
    // A subkey without DeviceName is neither listed nor counted: three subkeys give 2.
    Put(reg, "SOFTWARE\\CAPI20\\0003", "Other", "no device name");
    EXPECT_EQ(ListCapiDevices(reg, names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second"}));
    RegKey found;
    ASSERT_TRUE(FindCapiDevice(reg, "Second", found));
    char value[256];
    EXPECT_EQ(ReadRegString(found, "DeviceName", value), 1);
    EXPECT_FALSE(FindCapiDevice(reg, "Third", found));

    // 255 characters and the NUL fill the buffer; one more does not fit.
    Put(reg, "T", "fits", std::string(255, 'a'));
    // With its NUL this needs 257 bytes. ReadRegString then fails and empties the buffer, whereas
    // the login lookup cuts long values.
    Put(reg, "T", "long", std::string(256, 'a'));
    RegKey t;
    ASSERT_TRUE(OpenHklmKey(reg, "T", t));
    EXPECT_EQ(ReadRegString(t, "fits", value), 1);
    EXPECT_EQ(std::string(value), std::string(255, 'a'));
    EXPECT_EQ(ReadRegString(t, "long", value), 0);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(WriteRegDword(t, "d", 0x12345678), 1);
    EXPECT_EQ(ReadRegDword(t, "d"), 0x12345678u);
    // A value of another type reads as 0, so the caller can't tell it from a stored 0.
    EXPECT_EQ(ReadRegDword(t, "fits"), 0u);

    EXPECT_EQ(GetOsVersionCode(), kNtFamilyVersion);
}
