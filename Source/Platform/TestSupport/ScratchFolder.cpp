/*
 * Test folders under the private temporary folder: one with a unique mkdtemp name, or one with a
 * fixed name that is emptied and recreated. U8 joins entry names onto the root, and Write, Read
 * and Exists act on those paths. Either way the tree is removed when the object goes.
 */
#include "TestSupport/ScratchFolder.h"

#include "Base/PrivateTempFolder.h"
#include "Base/Utf8Text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// Gives back the permissions a test took away, then removes the tree.
void RemoveTree(const std::string& root)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Adding owner rwx to the root first lets its entries be listed and unlinked even after a test
    // took those rights away.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    // Iteration stops at the first error; links are not descended, and the is_symlink check keeps
    // permissions, which follows links, off their targets.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The error_code form never throws, so this is usable from the destructor.
    fs::remove_all(root, ec);
}

} // namespace

ScratchFolder::ScratchFolder()
{
    const std::string temp = PlatformFiles::PrivateTempFolder();
    if (temp.empty())
        return;
    std::string pattern = temp + "/test-XXXXXX";
    // mkdtemp fills in the XXXXXX inside the buffer itself; on failure m_root stays empty and
    // IsReady is false.
    if (::mkdtemp(pattern.data()) != nullptr)
        m_root = pattern;
}

ScratchFolder::ScratchFolder(const std::string& name)
{
    const std::string temp = PlatformFiles::PrivateTempFolder();
    if (temp.empty() || name.empty())
        return;
    const std::string root = temp + "/" + name;
    // A tree left by an earlier run goes first, since create_directory returns false for a folder
    // that already exists.
    RemoveTree(root);
    std::error_code ec;
    if (std::filesystem::create_directory(root, ec) && !ec)
        m_root = root;
}

ScratchFolder::~ScratchFolder()
{
    if (!m_root.empty())
        RemoveTree(m_root);
}

std::u16string ScratchFolder::U16(const std::string& name) const
{
    const std::string path = U8(name);
    std::u16string units;
    // Invalid UTF-8 becomes U+FFFD; a failed conversion gives an empty string.
    if (!Utf8Text::ToUtf16(path.data(), path.size(), units, Utf8Text::eInvalidBecomesFFFD))
        units.clear();
    return units;
}

bool ScratchFolder::Write(const std::string& name, const std::string& bytes) const
{
    return Write(name, bytes.data(), bytes.size());
}

bool ScratchFolder::Write(const std::string& name, const void* bytes, size_t count) const
{
    std::ofstream out(U8(name), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    // A stream that failed to open or write stays failed, so the flush result covers all three
    // steps.
    return static_cast<bool>(out.flush());
}

std::string ScratchFolder::Read(const std::string& name) const
{
    std::ifstream in(U8(name), std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ScratchFolder::Exists(const std::string& name) const
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts; an error gives false.
    return std::filesystem::exists(std::filesystem::symlink_status(U8(name), ec));
}
