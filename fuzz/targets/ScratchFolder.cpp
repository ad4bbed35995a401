#include "targets/ScratchFolder.h"

#include "foundation/FilePathText.h"
#include "foundation/WinFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

CFuzzScratch::CFuzzScratch(const char* name)
{
    const std::string& temp = WinFileHost::ProcessTempFolder();
    if (temp.empty())
        return;
    const std::filesystem::path root = std::filesystem::path(temp) / name;
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    if (!std::filesystem::create_directory(root, ec) || ec)
        return;
    m_root = root.string();
}

CFuzzScratch::~CFuzzScratch()
{
    if (m_root.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

COrvelFilePath CFuzzScratch::File(const std::string& name) const
{
    return COrvelFilePath(CAtlString(FilePathText::FromUtf8(U8(name)).c_str()));
}

COrvelDirectoryPath CFuzzScratch::Folder(const std::string& name) const
{
    return COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(U8(name)).c_str()));
}

bool CFuzzScratch::Write(const std::string& name, const uint8_t* data, size_t size) const
{
    std::ofstream out(U8(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out.flush());
}
