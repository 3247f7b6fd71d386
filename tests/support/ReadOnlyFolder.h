// A folder that this process may not write in: a read-only bind mount when
// running as root (who writes through a folder's permissions), a folder
// without write permission otherwise. Usable() is false where neither works.
#pragma once

#include <filesystem>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
    // Creates path; prepare fills it before it becomes read-only.
    template <class Prepare>
    ReadOnlyFolder(std::string path, Prepare prepare)
        : path_(std::move(path))
    {
        std::filesystem::create_directory(path_);
        prepare(path_);
        if (::geteuid() != 0) {
            usable_ = ::chmod(path_.c_str(), 0555) == 0;
            return;
        }
        mounted_ = ::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
        usable_ = mounted_ && ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (mounted_) ::umount(path_.c_str());
        ::chmod(path_.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Usable() const { return usable_; }
    const std::string& Path() const { return path_; }
    // The system's reason for a refused write here.
    static std::string Reason() { return ::geteuid() == 0 ? "Read-only file system" : "Permission denied"; }
    static constexpr const char* SkipReason =
        "running as root without the right to mount: root writes through a folder's permissions, and a read-only "
        "bind mount was refused";

private:
    std::string path_;
    bool mounted_ = false;
    bool usable_ = false;
};
