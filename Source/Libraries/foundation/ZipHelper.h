// Zipping and unzipping whole files and folders, reading single members, and
// replacing a member in place, over libzip. New members are deflated at level
// 6 and named in UTF-8 with paths relative to the archive's root; members are
// looked up by name ignoring case. Every failure of the library is caught and
// answered with false.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;

// An archive being written, with the folder that member names are relative to.
struct CZipArchive
{
    zip_t* m_pArchive = nullptr;
    std::string m_rootPath;            // UTF-8, no trailing "/"
    zip_source_t* m_pMemory = nullptr; // the bytes of an archive built in memory
    // The archive members are copied from (AddFileOrExtractedMember); it
    // must stay open until this archive is written out.
    zip_t* m_pCopySource = nullptr;
};

// The files an extraction wrote, each with the member it came from and what
// the file looked like once written. While a file is still that same file
// with the member's checksum, it holds exactly the member's bytes, so the
// member's stored (compressed) bytes can go into a new archive in place of
// the file's.
struct CZipExtraction
{
    struct File
    {
        std::uint64_t member = 0; // index in the archive extracted
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        std::uint32_t crc = 0; // the member's CRC-32
    };
    // By path relative to the folder, "/"-separated: the member's stored name.
    std::map<std::string, File> files;
};

// Where an archive is read from: a file, or bytes in memory (a package
// already loaded, a member of another archive) that the caller keeps alive
// while the helper reads them. A file path converts to it, so readers take
// either.
class CZipSource
{
public:
    CZipSource(const COrvelFilePath& file) : m_file(&file) {}
    CZipSource(const void* data, size_t size) : m_data(data), m_size(size) {}

    const COrvelFilePath* File() const { return m_file; }
    const void* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    const COrvelFilePath* m_file = nullptr;
    const void* m_data = nullptr;
    size_t m_size = 0;
};

class CZipHelper
{
public:
    // Always true, as callers expect, also when the file could not be added.
    static bool ZipFileToFile(const COrvelFilePath& file, const COrvelFilePath& zip);
    // S_OK, or the code of the failure (E_DISK_FULL when the disk is full).
    [[nodiscard]] static HRESULT ZipFolderToFile(const COrvelDirectoryPath& folder, const COrvelFilePath& zip);
    // Adds the folder (unless it is the root), its files sorted by name, then
    // each sub-folder the same way; false at the first addition that fails.
    static bool AddFolderToZip(CZipArchive& archive, const COrvelDirectoryPath& folder);
    // Extracts every member into the folder with its stored path. Members
    // whose path is absolute or holds ".." are refused and nothing is written
    // outside the folder; members made from a symbolic link, a device or a
    // pipe are refused and nothing is written for them (they are missing);
    // false when any member was refused or failed.
    // When extraction is given, it lists every file written whole from a
    // member stored under that very path (deflated or stored, unencrypted).
    static bool UnzipToFolder(const CZipSource& zip, const COrvelDirectoryPath& folder,
                              CZipExtraction* extraction = nullptr);
    // The single-member reads find the member by name ignoring case; one
    // made from a link, a device or a pipe counts as missing.
    // The member's bytes in a buffer from malloc (the caller frees it).
    static bool UnzipToMemory(const CZipSource& zip, const CAtlString& name, BYTE** buffer, DWORD* size);
    static bool GetSingleFileFromZipToBuffer(const CZipSource& zip, const CAtlString& name, BYTE* buffer, DWORD size);
    static bool GetSingleFileFromZip(const CZipSource& zip, const CAtlString& name, const COrvelFilePath& target);
    static bool GetFirstSoundFileFromZip(const CZipSource& zip, const COrvelFilePath& target);
    // An archive built in memory, named relative to the root folder; its
    // bytes come out whole at FinishArchiveInMemory, so that the caller
    // decides how and where they are stored.
    static bool CreateArchiveInMemory(CZipArchive& archive, const COrvelDirectoryPath& root);
    // Adds one file lying in the root folder or below it, under its path
    // relative to the root; false when the file is elsewhere or cannot be
    // added.
    static bool AddFileToZip(CZipArchive& archive, const COrvelFilePath& file);
    // Adds the file as AddFileToZip does, unless the extraction from source
    // (bytes in memory, kept alive until the archive is finished or
    // discarded) wrote it and it has not changed since: then the member it
    // came from is copied as stored, without inflating and deflating again.
    static bool AddFileOrExtractedMember(CZipArchive& archive, const COrvelFilePath& file, const CZipSource& source,
                                         const CZipExtraction& extraction);
    // Writes the archive out and hands over its bytes; false when any step
    // fails. The archive is closed either way.
    static bool FinishArchiveInMemory(CZipArchive& archive, std::vector<BYTE>& bytes);
    static void DiscardArchive(CZipArchive& archive);
    // The stored names of all members, in archive order; false when the
    // archive cannot be read. unsafe is set when a name is absolute or climbs
    // out of its folder with "..".
    static bool ListMemberNames(const CZipSource& zip, std::vector<std::string>& names, bool& unsafe);
    // Whether the stored name stays inside the folder it is extracted into.
    static bool IsSafeMemberName(const std::string& name);
    static bool ReplaceFileInArchive(const COrvelFilePath& zip, const CAtlString& nameInZip,
                                     const COrvelFilePath& source);

    static constexpr int kCompressionLevel = 6;
    static constexpr size_t kExtractBufferSize = 65536;
};
