#pragma once
// A file the game finds but cannot read, in the forms a player's disk can give it: a pipe in
// its place, a folder in its place and, when the tests do not run as root (root reads any
// file), the file itself with mode 000. place() puts the form at a path (the file there is set
// aside, or kept for mode 000), intact() says whether the path still holds that very form
// (same kind, same inode: nothing was written over it), restore() brings the file back.
#include <sys/stat.h>
#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

class UnreadablePath {
public:
    enum class Form { Pipe, Folder, NoPermission };

    // The forms this process can make unreadable.
    static std::vector<Form> forms() {
        std::vector<Form> all{Form::Pipe, Form::Folder};
        if (::geteuid() != 0) all.push_back(Form::NoPermission);
        return all;
    }
    static const char* name(Form form) {
        switch (form) {
            case Form::Pipe: return "a pipe in its place";
            case Form::Folder: return "a folder in its place";
            case Form::NoPermission: return "mode 000";
        }
        return "";
    }

    UnreadablePath(std::filesystem::path path, Form form) : _path(std::move(path)), _form(form) {}
    UnreadablePath(const UnreadablePath&) = delete;
    UnreadablePath& operator=(const UnreadablePath&) = delete;
    ~UnreadablePath() { restore(); }

    bool place() {
        std::error_code ec;
        _aside = _path;
        _aside += ".kept-by-test";
        if (_form == Form::NoPermission) {
            if (!std::filesystem::exists(_path, ec)) {
                if (FILE* f = std::fopen(_path.c_str(), "w")) {
                    std::fputs("{}", f);
                    std::fclose(f);
                }
            }
            if (::chmod(_path.c_str(), 0) != 0) return false;
        } else {
            if (std::filesystem::exists(_path, ec)) std::filesystem::rename(_path, _aside, ec);
            if (ec) return false;
            const bool made = _form == Form::Pipe ? ::mkfifo(_path.c_str(), 0600) == 0
                                                  : std::filesystem::create_directory(_path, ec);
            if (!made) return false;
        }
        _placed = true;
        return ::lstat(_path.c_str(), &_made) == 0;
    }

    bool intact() const {
        struct stat now {};
        if (!_placed || ::lstat(_path.c_str(), &now) != 0) return false;
        return now.st_ino == _made.st_ino && (now.st_mode & S_IFMT) == (_made.st_mode & S_IFMT);
    }

    void restore() {
        if (!_placed) return;
        _placed = false;
        std::error_code ec;
        if (_form == Form::NoPermission) {
            ::chmod(_path.c_str(), 0600);
            return;
        }
        std::filesystem::remove_all(_path, ec);
        if (std::filesystem::exists(_aside, ec)) std::filesystem::rename(_aside, _path, ec);
    }

private:
    std::filesystem::path _path;
    std::filesystem::path _aside;
    Form _form;
    bool _placed = false;
    struct stat _made {};
};

}  // namespace testing_support
