#pragma once
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// Every file, folder and link below a folder of this machine, with what
// tells a change (kind, size, mode, time of change, contents), except the
// names left out at its top. Changes() lists what differs from the state at
// construction: so a test sees anything the installer created, changed or
// deleted outside its drives and registry.
class TreeWatch {
public:
    TreeWatch(std::string root, std::vector<std::string> leftOut)
        : root_(std::move(root)), leftOut_(std::move(leftOut)) {
        before_ = Snapshot();
    }
    std::vector<std::string> Changes() const {
        const std::map<std::string, std::string> now = Snapshot();
        std::vector<std::string> changes;
        for (const auto& [path, state] : before_) {
            auto it = now.find(path);
            if (it == now.end()) changes.push_back("deleted " + path);
            else if (it->second != state) changes.push_back("changed " + path);
        }
        for (const auto& [path, state] : now)
            if (!before_.count(path)) changes.push_back("created " + path);
        return changes;
    }

private:
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> out;
        Walk(root_, true, out);
        return out;
    }
    void Walk(const std::string& folder, bool top, std::map<std::string, std::string>& out) const {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return;
        while (dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            bool skip = false;
            for (const std::string& l : leftOut_) skip = skip || (top && name == l);
            if (skip) continue;
            const std::string path = folder + "/" + name;
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0) continue;
            std::string state = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
            if (S_ISREG(st.st_mode)) {
                std::ifstream in(path, std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                state += " " + text.str();
            }
            out[path] = state;
            if (S_ISDIR(st.st_mode)) Walk(path, false, out);
        }
        ::closedir(dir);
    }
    std::string root_;
    std::vector<std::string> leftOut_;
    std::map<std::string, std::string> before_;
};
