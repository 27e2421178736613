#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ConfigFiles.h"
#include "IniFile.h"
#include "Reading.h"
#include "TempFiles.h"

using ls::platform::IniFile;

namespace {

std::string Read(const std::string& path) {
    std::string s;
    ls::platform::ReadWholeFile(path, s);
    return s;
}

// Counts the files made in a folder since the watch began: a replacement
// of a file makes one (its new content, under a name of its own).
class Replacements {
public:
    explicit Replacements(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
    }
    ~Replacements() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Count() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;
                 at += ssize_t(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buffer + at)->len))
                ++count_;
        return count_;
    }

private:
    int fd_;
    int count_ = 0;
};

// A file of two sections, a comment and a blank line.
const std::string kTwoSections = "; kept comment\n"
                                 "[Capi]\n"
                                 "ApplName = Mine\n"
                                 "Controller=2\n"
                                 "\n"
                                 "[Options]\n"
                                 "Number=1\n";

int Mode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

TEST(IniFile, RoundTripWithDefaultsAndCaseInsensitiveNames) {
    ls::test::TempDir dir;
    IniFile ini(dir.File("a/b/linescope.ini"));
    // Nothing there yet: every read gives its default.
    EXPECT_EQ(ini.GetString("Paths", "DataPath", "dflt"), "dflt");
    EXPECT_EQ(ini.GetInt("Options", "Number", 3), 3);

    ASSERT_TRUE(ini.WriteString("Paths", "DataPath", "/var/x y"));
    ASSERT_TRUE(ini.WriteInt("Options", "Number", -15));
    EXPECT_EQ(ini.GetString("paths", "DATAPATH", "dflt"), "/var/x y");
    EXPECT_EQ(ini.GetInt("OPTIONS", "number", 3), -15);
    EXPECT_EQ(ini.GetString("Paths", "Program1", "p"), "p"); // other key of a present section
    EXPECT_EQ(ini.GetInt("Filter", "SaveMode", 2), 2);       // other section

    // A write under another spelling changes the same key.
    ASSERT_TRUE(ini.WriteString("PATHS", "datapath", "/other"));
    EXPECT_EQ(Read(ini.Path()), "[Paths]\nDataPath=/other\n\n[Options]\nNumber=-15\n");

    // The file and the folders made for it are the owner's only.
    EXPECT_EQ(Mode(ini.Path()), 0600);
    EXPECT_EQ(Mode(dir.File("a/b")), 0700);
    EXPECT_EQ(Mode(dir.File("a")), 0700);
}

TEST(IniFile, ValuesAsTheProfileRulesReadThem) {
    ls::test::TempDir dir;
    const std::string path = dir.Write("t.ini", {});
    ls::test::WriteFile(path, [] {
        const std::string text = "; comment\n"
                                 "[ Options ]\r\n"
                                 "  Number =  12abc  \n"
                                 "Language=abc\n"
                                 "Plus=+7\n"
                                 "Quoted=\"  spaced  \"\n"
                                 "Single='x'\n"
                                 "Half=\"x\n"
                                 "Empty=\n"
                                 "novalue\n"
                                 "[Other]\n"
                                 "Number=99\n";
        return ls::test::Bytes(text.begin(), text.end());
    }());
    IniFile ini(path);
    EXPECT_EQ(ini.GetInt("Options", "Number", 1), 12);
    EXPECT_EQ(ini.GetInt("Options", "Language", 10), 0); // present but no digits
    EXPECT_EQ(ini.GetInt("Options", "Plus", 0), 7);
    EXPECT_EQ(ini.GetString("Options", "Quoted"), "  spaced  ");
    EXPECT_EQ(ini.GetString("Options", "Single"), "x");
    EXPECT_EQ(ini.GetString("Options", "Half"), "\"x");
    EXPECT_EQ(ini.GetString("Options", "Empty", "d"), "");
    EXPECT_TRUE(ini.HasKey("Options", "Empty"));
    EXPECT_FALSE(ini.HasKey("Options", "novalue"));
    EXPECT_EQ(ini.GetInt("Other", "Number", 1), 99);

    // The bounded form cuts to its buffer.
    char small[4];
    EXPECT_EQ(ini.GetString("Options", "Quoted", "", small, sizeof small), 3u);
    EXPECT_STREQ(small, "  s");
}

TEST(IniFile, WritesKeepEveryOtherLine) {
    ls::test::TempDir dir;
    const std::string path = dir.Write("t.ini", ls::test::Bytes(kTwoSections.begin(), kTwoSections.end()));
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("capi", "TypeOfConnection", "3")); // new key: at the end of its section
    ASSERT_TRUE(ini.WriteString("Capi", "applname", "Other"));     // existing key keeps its spelling
    EXPECT_EQ(Read(path),
              "; kept comment\n[Capi]\nApplName =Other\nController=2\nTypeOfConnection=3\n\n[Options]\nNumber=1\n");

    ASSERT_TRUE(ini.WriteString("Capi", "Controller", nullptr)); // removes the key
    ASSERT_TRUE(ini.WriteString("Options", nullptr, nullptr));   // removes the section
    EXPECT_EQ(Read(path), "; kept comment\n[Capi]\nApplName =Other\nTypeOfConnection=3\n\n");
}

// Many values written at once come out as the same writes one by one would
// leave them, in one replacement of the file.
TEST(IniFile, ManyValuesInOneReplacement) {
    ls::test::TempDir dir;
    const std::string path = dir.Write("t.ini", ls::test::Bytes(kTwoSections.begin(), kTwoSections.end()));
    IniFile ini(path);
    Replacements replaced(dir.Path());
    ASSERT_TRUE(ini.WriteValues({{"capi", "TypeOfConnection", "3"},
                                 {"Capi", "applname", "Other"},
                                 {"Paths", "DataPath", "/tmp/d"}, // a new section, at the end
                                 {"paths", "Program1", ""},
                                 {"Options", "Number", "2"},
                                 {"Options", "number", "3"}})); // the later write wins
    EXPECT_EQ(Read(path), "; kept comment\n[Capi]\nApplName =Other\nController=2\nTypeOfConnection=3\n\n"
                          "[Options]\nNumber=3\n\n[Paths]\nDataPath=/tmp/d\nProgram1=\n");
    EXPECT_EQ(replaced.Count(), 1);

    // A value without its key writes nothing.
    const std::string written = Read(path);
    EXPECT_FALSE(ini.WriteValues({{"Options", "Number", "4"}, {"Options", nullptr, "5"}}));
    EXPECT_EQ(Read(path), written);
    EXPECT_EQ(replaced.Count(), 1);
}

namespace {

int FailingRead(int) { return EIO; }

} // namespace

// The readers that give a Reading tell a file that is missing (absent) from
// one that cannot be read (a failure with the system's reason): neither
// answers "nothing there" for the second. A section gives only its final
// NUL unless read.
TEST(IniFile, AFileThatCannotBeReadIsNoMissingOne) {
    ls::test::TempDir dir;
    const std::string path = dir.File("a.ini");
    ls::test::WriteFile(path, ls::test::Bytes(kTwoSections.begin(), kTwoSections.end()));
    const struct {
        const char* name;
        std::string path;
        bool failing;
        const char* state;   // "read", "absent" or "failed"
        std::string section; // of [Capi]
        std::string value;   // of Controller
    } cases[] = {
        {"read", path, false, "read", std::string("ApplName=Mine\0Controller=2\0\0", 28), "2"},
        {"missing", dir.File("none.ini"), false, "absent", std::string(1, '\0'), ""},
        {"the disk's error", path, true, "failed", std::string(1, '\0'), ""},
    };
    const auto said = [](const ls::platform::Reading& r) {
        return r.Read() ? "read" : r.Absent() ? "absent" : "failed";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failing) ls::platform::SetReadFaultHook(&FailingRead);
        std::string section = "x", value;
        const ls::platform::Reading sectionRead = IniFile(c.path).GetSection("Capi", section);
        const ls::platform::Reading valueRead = IniFile(c.path).Value("Capi", "Controller", value);
        ls::platform::SetReadFaultHook(nullptr);
        EXPECT_STREQ(said(sectionRead), c.state);
        EXPECT_STREQ(said(valueRead), c.state);
        EXPECT_EQ(section, c.section);
        EXPECT_EQ(value, c.value);
        if (c.failing) {
            EXPECT_EQ(sectionRead.Error(), EIO);
        }
    }
}
