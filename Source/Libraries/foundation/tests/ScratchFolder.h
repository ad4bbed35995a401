// A fresh folder per test inside the process's private temporary folder,
// removed with everything in it when the test ends.
#pragma once

#include "foundation/FilePathText.h"
#include "foundation/WinFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string templ = WinFileHost::ProcessTempFolder() + "/test-XXXXXX";
        EXPECT_NE(::mkdtemp(templ.data()), nullptr);
        m_root = templ;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        // Give back write permission that a test took away, then remove.
        for (auto it = std::filesystem::recursive_directory_iterator(m_root, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_root, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // UTF-8 path of a name inside the folder ("" for the folder itself).
    std::string U8(const std::string& name = "") const { return name.empty() ? m_root : m_root + "/" + name; }
    // The same as UTF-16.
    std::u16string U16(const std::string& name = "") const { return FilePathText::FromUtf8(U8(name)); }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(U8(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(U8(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const
    {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(U8(name), ec));
    }

private:
    std::string m_root;
};
