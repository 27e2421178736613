#pragma once
#include <string>
#include <vector>

// How the recorder hands a file to another program: the desktop's "open"
// (xdg-open) and the program registered for text files. Every program is
// started from an argument vector, never through a shell, so a file name
// is one argument whatever it holds.
namespace ls::recorder {

class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // The desktop's "open" of the file (or web address); false when it
    // cannot be started.
    virtual bool Open(const std::string& path) = 0;
    // The program registered for text files (text/plain), "" when none.
    virtual std::string TextProgram() = 0;
    // Starts the program with the file as its one argument, without
    // waiting; false when it cannot be started.
    virtual bool StartWith(const std::string& program, const std::string& path) = 0;
};

// xdg-open, and the text program from the desktop's mimeapps.list files.
class SystemDocumentOpener : public DocumentOpener {
public:
    bool Open(const std::string& path) override;
    std::string TextProgram() override;
    bool StartWith(const std::string& program, const std::string& path) override;
};

// The desktop's default program for a MIME type, as the mimeapps.list and
// defaults.list files in `configFolders` (mimeapps.list) and `dataFolders`
// (applications/mimeapps.list, applications/defaults.list) name it, in that
// order: the first program of the first desktop entry that exists, has an
// Exec line and does not need a terminal. "" when there is none.
std::string DefaultProgramFor(const char* mimeType, const std::vector<std::string>& configFolders,
                              const std::vector<std::string>& dataFolders);
// The folders of the XDG base directories, the user's first:
// $XDG_CONFIG_HOME (~/.config) and $XDG_CONFIG_DIRS (/etc/xdg);
// $XDG_DATA_HOME (~/.local/share) and $XDG_DATA_DIRS (/usr/local/share:/usr/share).
std::vector<std::string> XdgConfigFolders();
std::vector<std::string> XdgDataFolders();

} // namespace ls::recorder
