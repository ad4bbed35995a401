// A fresh folder inside the process's private temporary folder, removed with
// everything in it when it goes: the one scratch folder of every library's
// tests and of the fuzz targets that read files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

class ScratchFolder
{
public:
    // A folder of a unique name ("test-XXXXXX").
    ScratchFolder();
    // A folder of the given name, emptied first (a fuzz target reuses one
    // per run).
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // False when the folder could not be made.
    bool IsReady() const { return !m_root.empty(); }
    const std::string& Path() const { return m_root; }
    // UTF-8 path of a name inside the folder ("" for the folder itself).
    std::string U8(const std::string& name = "") const { return name.empty() ? m_root : m_root + "/" + name; }
    std::string File(const std::string& name) const { return U8(name); }
    // The same as UTF-16.
    std::u16string U16(const std::string& name = "") const;

    // Writes (replacing) a file of the folder; false when it cannot.
    bool Write(const std::string& name, const std::string& bytes) const;
    bool Write(const std::string& name, const void* bytes, size_t count) const;
    // The file's bytes; empty when it cannot be read.
    std::string Read(const std::string& name) const;
    // Whether the name exists (a dangling link counts).
    bool Exists(const std::string& name) const;

private:
    std::string m_root;
};
