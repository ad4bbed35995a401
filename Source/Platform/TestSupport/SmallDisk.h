// A small file system of its own for one test: a tmpfs of the given size
// mounted on a folder and unmounted when the guard goes, so that a write
// really meets a full disk. Mounting needs root; where the test does not run
// as root, Mounted() is false, the folder is an ordinary one and Fill()
// injects the failure instead (a file size limit of 0, whose EFBIG the
// engine reports as a full disk too, for every write of the process).
#pragma once

#include "TestSupport/ProcessGuards.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class SmallDisk
{
public:
    // size as tmpfs takes it ("64k", "1m").
    SmallDisk(const std::string& path, const char* size) : m_path(path)
    {
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        const std::string options = std::string("size=") + size + ",mode=0777";
        m_mounted = ::geteuid() == 0 && ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }

    // From now until the guard goes, a write to the disk fails as on a full
    // disk: a mounted one is filled to the last byte, else writes are limited.
    void Fill()
    {
        if (!m_mounted) {
            m_limit.emplace(0);
            return;
        }
        FILE* filler = std::fopen((m_path + "/filler").c_str(), "wb");
        if (filler == nullptr)
            return;
        static const char kZeros[4096] = {};
        while (std::fwrite(kZeros, 1, sizeof kZeros, filler) == sizeof kZeros && std::fflush(filler) == 0) {
        }
        // The last partial block still fits byte by byte.
        while (std::fwrite(kZeros, 1, 1, filler) == 1 && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    bool MakeReadOnly() const
    {
        return ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_path;
    bool m_mounted = false;
    std::optional<FileSizeLimitGuard> m_limit;
};
