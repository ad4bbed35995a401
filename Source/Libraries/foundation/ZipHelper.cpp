#include "foundation/ZipHelper.h"

#include "Base/FileSystem.h"
#include "foundation/Check.h"
#include "foundation/CompressedFile.h"
#include "foundation/FilePathText.h"
#include "foundation/StreamFactory.h"
#include "foundation/WholeFile.h"
#include "foundation/WinFile.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string FolderUtf8(const COrvelDirectoryPath& folder)
{
    const CAtlString text = folder.GetDirectoryPathString();
    std::string path = FilePathText::ToUtf8(text.GetString(), static_cast<size_t>(text.GetLength()));
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

struct ArchiveCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

ArchivePtr Open(const COrvelFilePath& zip, int flags)
{
    int error = 0;
    return ArchivePtr(zip_open(FilePathUtf8(zip).c_str(), flags, &error));
}

// An archive opened for reading from a file or from memory.
ArchivePtr OpenForReading(const CZipSource& zip)
{
    if (zip.File() != nullptr)
        return Open(*zip.File(), ZIP_RDONLY);
    zip_error_t error;
    zip_error_init(&error);
    // The source does not copy the bytes and does not free them.
    zip_source_t* source = zip_source_buffer_create(zip.Data(), zip.Size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (source != nullptr && archive == nullptr)
        zip_source_free(source);
    zip_error_fini(&error);
    return ArchivePtr(archive);
}

// The code of the archive's last failure: the file system's error when it
// was one (a full disk is E_DISK_FULL here too), else E_FAIL.
HRESULT LastFailure(zip_t* archive)
{
    zip_error_t* error = zip_get_error(archive);
    if (error != nullptr && zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return HResultFromErrno(zip_error_code_system(error));
    return E_FAIL;
}

// Writes the archive out; the archive is gone afterwards either way.
HRESULT Close(ArchivePtr archive, const COrvelFilePath& zip)
{
    if (!archive)
        return E_FAIL;
    const bool empty = zip_get_num_entries(archive.get(), 0) == 0;
    if (zip_close(archive.get()) != 0)
        return LastFailure(archive.get());
    archive.release();
    if (!empty)
        return S_OK;
    // libzip writes no file at all for an archive without members; callers
    // expect an archive, so store the bare end record of an empty one.
    static const char kEmptyArchive[22] = {'P', 'K', 5, 6};
    return WholeFile::Replace(FilePathUtf8(zip), kEmptyArchive, sizeof kEmptyArchive);
}

// Adds one file under the name, deflated at the helper's level.
bool AddFile(zip_t* archive, const std::string& path, const std::string& name)
{
    zip_source_t* source = zip_source_file(archive, path.c_str(), 0, 0);
    if (source == nullptr)
        return false;
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                    CZipHelper::kCompressionLevel) == 0;
}

// The index of the first member whose stored name equals the wanted one
// ignoring case, or -1.
zip_int64_t FindMember(zip_t* archive, const CAtlString& wanted)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr)
            continue;
        const CAtlString stored(FilePathText::FromUtf8(name).c_str());
        if (stored.CompareNoCase(wanted) == 0)
            return i;
    }
    return -1;
}

// Whether the member carries content of its own: a file, or a folder entry
// when its name ends in a separator. A member that an archiver made from a
// symbolic link, a device or a pipe (the file type in the Unix mode of its
// external attributes) is never taken, not even as a file holding the
// link's text: it counts as missing.
bool IsPlainMember(zip_t* archive, zip_int64_t index, bool folder)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, &system, &attributes) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX)
        return true;
    // Archivers that store only the permission bits leave the type 0.
    const zip_uint32_t type = (attributes >> 16) & S_IFMT;
    return type == 0 || type == (folder ? S_IFDIR : S_IFREG);
}

// The member a single-member read takes: found by name ignoring case, and
// plain; -1 otherwise.
zip_int64_t FindReadableMember(zip_t* archive, const CAtlString& wanted)
{
    const zip_int64_t index = FindMember(archive, wanted);
    return index >= 0 && IsPlainMember(archive, index, false) ? index : -1;
}

// Reads a whole member, refusing more than a hostile archive should make us hold.
bool ReadMember(zip_t* archive, zip_int64_t index, std::vector<BYTE>& bytes)
{
    bytes.clear();
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr)
        return false;
    std::unique_ptr<BYTE[]> chunk(new BYTE[CZipHelper::kExtractBufferSize]);
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk.get(), CZipHelper::kExtractBufferSize);
        if (got < 0 || bytes.size() + static_cast<size_t>(got) > nMaxDecompressedFileSize_G) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk.get(), chunk.get() + got);
    }
    zip_fclose(file);
    return ok;
}

// Streams a member into a new file; false when any step fails. A member
// that claims or inflates to more than the archive readers' limit is left
// out: what was written of it goes again, so a small hostile archive cannot
// fill the disk.
bool ExtractMemberToFile(zip_t* archive, zip_int64_t index, const std::string& path)
{
    const size_t limit = nMaxDecompressedFileSize_G;
    zip_stat_t claimed;
    zip_stat_init(&claimed);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &claimed) == 0 &&
        (claimed.valid & ZIP_STAT_SIZE) != 0 && claimed.size > limit)
        return false;
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr)
        return false;
    // Never follow a link planted where the member goes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    bool ok = fd >= 0;
    std::unique_ptr<BYTE[]> chunk(new BYTE[CZipHelper::kExtractBufferSize]);
    size_t total = 0;
    while (ok) {
        const zip_int64_t got = zip_fread(file, chunk.get(), CZipHelper::kExtractBufferSize);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (static_cast<size_t>(got) > limit - total) {
            ok = false;
            break;
        }
        total += static_cast<size_t>(got);
        for (zip_int64_t done = 0; ok && done < got;) {
            const ssize_t n = ::write(fd, chunk.get() + done, static_cast<size_t>(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += n > 0 ? n : 0;
        }
    }
    zip_fclose(file);
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    if (!ok && fd >= 0)
        ::unlink(path.c_str());
    return ok;
}

// The member's path split into its parts, "\" counting as a separator; false
// for an absolute path or one that climbs out with "..".
bool SafeParts(const std::string& name, std::vector<std::string>& parts)
{
    parts.clear();
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false; // a drive letter
    std::string part;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (part == "..")
                return false;
            if (!part.empty() && part != ".")
                parts.push_back(part);
            part.clear();
        } else {
            part += name[i];
        }
    }
    return !parts.empty();
}

// Creates each folder of the chain below root that is missing; false when a
// part exists as something other than a real folder.
bool MakeFolders(const std::string& root, const std::vector<std::string>& parts, size_t count)
{
    std::string path = root;
    for (size_t i = 0; i < count; ++i) {
        path += "/" + parts[i];
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

bool ExtractToTarget(zip_t* archive, zip_int64_t index, const COrvelFilePath& target)
{
    std::vector<BYTE> bytes;
    if (!ReadMember(archive, index, bytes))
        return false;
    return SUCCEEDED(WholeFile::Replace(FilePathUtf8(target), bytes.data(), bytes.size()));
}

// What the file at the path is now; false unless it is a regular file.
bool IdentifyFile(const std::string& path, CZipExtraction::File& file)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    file.device = static_cast<std::uint64_t>(st.st_dev);
    file.inode = static_cast<std::uint64_t>(st.st_ino);
    file.size = static_cast<std::uint64_t>(st.st_size);
    file.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    file.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

// The CRC-32 of the whole file; false when it cannot be read.
bool FileCrc(const std::string& path, std::uint32_t& crc)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::unique_ptr<BYTE[]> chunk(new BYTE[CZipHelper::kExtractBufferSize]);
    uLong sum = crc32(0L, Z_NULL, 0);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.get(), CZipHelper::kExtractBufferSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        sum = crc32(sum, chunk.get(), static_cast<uInt>(got));
    }
    ::close(fd);
    crc = static_cast<std::uint32_t>(sum);
    return ok;
}

// Whether the file at the path is still the one extracted, with the
// member's bytes: the same file, untouched by its times and size, and
// with the member's checksum (times may not tell a rewrite made within
// the file system's clock tick).
bool IsStillExtracted(const std::string& path, const CZipExtraction::File& extracted)
{
    CZipExtraction::File now;
    if (!IdentifyFile(path, now) || now.device != extracted.device || now.inode != extracted.inode ||
        now.size != extracted.size || now.modifiedNs != extracted.modifiedNs || now.changedNs != extracted.changedNs)
        return false;
    std::uint32_t crc = 0;
    return FileCrc(path, crc) && crc == extracted.crc;
}

// Whether the member's stored bytes can be copied into another archive as
// they are: deflated or stored, not encrypted, with a known checksum; its
// checksum goes to crc.
bool IsCopyableMember(zip_t* archive, zip_int64_t index, std::uint32_t& crc)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        return false;
    const bool plain = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method == ZIP_EM_NONE;
    const bool method =
        (st.valid & ZIP_STAT_COMP_METHOD) != 0 && (st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE);
    crc = st.crc;
    return plain && method && (st.valid & ZIP_STAT_CRC) != 0;
}

// One member's file of an extraction, and how its writing went.
struct ExtractionJob
{
    zip_int64_t index = 0;
    std::string relative; // "/"-separated, below the extraction's folder
    std::string target;
    bool storedAsWritten = false;
    bool extracted = false;
    bool copyable = false; // written whole; written.member holds its index
    CZipExtraction::File written;
};

void RunExtractionJob(zip_t* archive, ExtractionJob& job)
{
    job.extracted = ExtractMemberToFile(archive, job.index, job.target);
    job.copyable = job.extracted && job.storedAsWritten && IsCopyableMember(archive, job.index, job.written.crc) &&
                   IdentifyFile(job.target, job.written);
    if (job.copyable)
        job.written.member = static_cast<std::uint64_t>(job.index);
}

// Makes the folders of the members and finds each file member's target,
// in archive order; false when any member was refused. A later member
// written to the same file replaces the earlier one, as if they were
// written in turn.
bool PlanExtraction(zip_t* archive, const std::string& root, std::vector<ExtractionJob>& jobs)
{
    bool allPlanned = true;
    std::map<std::string, size_t> jobOfTarget;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        std::vector<std::string> parts;
        if (name == nullptr || !SafeParts(name, parts)) {
            allPlanned = false;
            continue;
        }
        const char last = name[std::strlen(name) - 1];
        const bool isFolder = last == '/' || last == '\\';
        if (!IsPlainMember(archive, i, isFolder) ||
            !MakeFolders(root, parts, isFolder ? parts.size() : parts.size() - 1)) {
            allPlanned = false;
            continue;
        }
        if (isFolder)
            continue;
        ExtractionJob job;
        job.index = i;
        for (const std::string& part : parts)
            job.relative += (job.relative.empty() ? "" : "/") + part;
        job.target = root + "/" + job.relative;
        // Only a member stored under the very path it was written to can
        // stand in for its file: the name goes into a new archive as stored.
        job.storedAsWritten = job.relative == name;
        const auto [found, added] = jobOfTarget.emplace(job.target, jobs.size());
        if (added)
            jobs.push_back(std::move(job));
        else
            jobs[found->second] = std::move(job);
    }
    return allPlanned;
}

// Members a helper thread takes on before another one is worth starting.
constexpr size_t kMembersPerExtractionThread = 16;
constexpr unsigned kMostExtractionThreads = 4;

// Writes every job's file. Inflating is most of the cost of a package of
// many pages, so several threads share the jobs, each reading the archive
// through a handle of its own; the calling thread takes its share too.
void ExtractJobs(const CZipSource& zip, zip_t* archive, std::vector<ExtractionJob>& jobs)
{
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers =
        std::min<size_t>({processors, kMostExtractionThreads, jobs.size() / kMembersPerExtractionThread + 1}) - 1;
    // The helpers open a file by its UTF-8 path, made here: the path's
    // text is not theirs to copy.
    const std::string file = zip.File() != nullptr ? FilePathUtf8(*zip.File()) : std::string();
    auto open = [&]() -> ArchivePtr {
        if (zip.File() == nullptr)
            return OpenForReading(zip);
        int error = 0;
        return ArchivePtr(zip_open(file.c_str(), ZIP_RDONLY, &error));
    };
    std::atomic<size_t> next{0};
    auto work = [&](zip_t* reader) {
        for (size_t i = next.fetch_add(1); i < jobs.size(); i = next.fetch_add(1))
            RunExtractionJob(reader, jobs[i]);
    };
    std::vector<std::thread> threads;
    for (size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back([&] {
                ArchivePtr own = open();
                // A handle that cannot be had leaves the jobs to the others.
                if (own)
                    work(own.get());
            });
        } catch (const std::system_error&) {
            break; // no more threads: the others do the work
        }
    }
    work(archive);
    for (std::thread& thread : threads)
        thread.join();
}

// The member name of a file lying in the archive's root folder or below it;
// false when the file is elsewhere or the name could not be stored safely.
bool MemberNameOf(const CZipArchive& archive, const std::string& path, std::string& name)
{
    const std::string& root = archive.m_rootPath;
    if (root.empty() || path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
        path[root.size()] != '/')
        return false;
    name = path.substr(root.size() + 1);
    return CZipHelper::IsSafeMemberName(name);
}

// Adds the member of the archive being copied from under the name, its
// stored bytes as they are (with their checksum and sizes).
bool CopyMember(CZipArchive& archive, std::uint64_t index, const std::string& name)
{
    zip_source_t* copied = zip_source_zip(archive.m_pArchive, archive.m_pCopySource, index, ZIP_FL_COMPRESSED, 0, -1);
    if (copied == nullptr)
        return false;
    if (zip_file_add(archive.m_pArchive, name.c_str(), copied, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(copied);
        return false;
    }
    return true;
}

// Entries of a folder, sorted by name, split into files and real folders.
void ListFolder(const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& folders)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink(ec))
            continue;
        if (entry.is_directory(ec))
            folders.push_back(name);
        else if (entry.is_regular_file(ec))
            files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
}

} // namespace

bool CZipHelper::ZipFileToFile(const COrvelFilePath& file, const COrvelFilePath& zip)
{
    ArchivePtr archive = Open(zip, ZIP_CREATE | ZIP_TRUNCATE);
    if (!archive)
        return true;
    const std::string path = FilePathUtf8(file);
    const size_t slash = path.rfind('/');
    if (AddFile(archive.get(), path, slash == std::string::npos ? path : path.substr(slash + 1)))
        IgnoreResult(Close(std::move(archive), zip), "callers are promised true whatever happened");
    return true;
}

HRESULT CZipHelper::ZipFolderToFile(const COrvelDirectoryPath& folder, const COrvelFilePath& zip)
{
    ArchivePtr archive = Open(zip, ZIP_CREATE | ZIP_TRUNCATE);
    if (!archive)
        return E_FAIL;
    CZipArchive root;
    root.m_pArchive = archive.get();
    root.m_rootPath = FolderUtf8(folder);
    if (!AddFolderToZip(root, folder))
        return E_FAIL;
    return Close(std::move(archive), zip);
}

bool CZipHelper::AddFolderToZip(CZipArchive& archive, const COrvelDirectoryPath& folder)
{
    if (archive.m_pArchive == nullptr)
        return false;
    const std::string path = FolderUtf8(folder);
    if (path.compare(0, archive.m_rootPath.size(), archive.m_rootPath) != 0)
        return false;
    std::string relative = path.substr(archive.m_rootPath.size());
    while (!relative.empty() && relative[0] == '/')
        relative.erase(0, 1);
    if (!relative.empty()) {
        relative += '/';
        if (zip_dir_add(archive.m_pArchive, relative.c_str(), ZIP_FL_ENC_UTF_8) < 0)
            return false;
    }
    std::vector<std::string> files, folders;
    ListFolder(path, files, folders);
    for (const std::string& name : files)
        if (!AddFile(archive.m_pArchive, path + "/" + name, relative + name))
            return false;
    for (const std::string& name : folders) {
        const COrvelDirectoryPath sub(CAtlString(FilePathText::FromUtf8(path + "/" + name).c_str()));
        if (!AddFolderToZip(archive, sub))
            return false;
    }
    return true;
}

bool CZipHelper::UnzipToFolder(const CZipSource& zip, const COrvelDirectoryPath& folder, CZipExtraction* extraction)
{
    if (extraction != nullptr)
        extraction->files.clear();
    ArchivePtr archive = OpenForReading(zip);
    if (!archive)
        return false;
    const std::string root = FolderUtf8(folder);
    // A target folder that does not exist yet is made, parents and all, as
    // the archive's own folders are.
    std::error_code error;
    std::filesystem::create_directories(root, error);
    if (root.empty() || !std::filesystem::is_directory(root, error))
        return false;
    // The folders are made and the files' targets found in archive order;
    // the files are then written, several at a time.
    std::vector<ExtractionJob> jobs;
    bool allExtracted = PlanExtraction(archive.get(), root, jobs);
    ExtractJobs(zip, archive.get(), jobs);
    for (const ExtractionJob& job : jobs) {
        if (!job.extracted) {
            allExtracted = false;
            continue;
        }
        if (extraction != nullptr && job.copyable)
            extraction->files[job.relative] = job.written;
    }
    return allExtracted;
}

namespace {

// The whole member of that name; false when the archive or the member
// cannot be read, or the member is no plain file.
bool ReadNamedMember(const CZipSource& zip, const CAtlString& name, std::vector<BYTE>& bytes)
{
    ArchivePtr archive = OpenForReading(zip);
    if (!archive)
        return false;
    const zip_int64_t index = FindReadableMember(archive.get(), name);
    return index >= 0 && ReadMember(archive.get(), index, bytes);
}

} // namespace

bool CZipHelper::UnzipToMemory(const CZipSource& zip, const CAtlString& name, BYTE** buffer, DWORD* size)
{
    if (buffer == nullptr || size == nullptr)
        return false;
    *buffer = nullptr;
    *size = 0;
    std::vector<BYTE> bytes;
    if (!ReadNamedMember(zip, name, bytes) || bytes.size() > 0xFFFFFFFFu)
        return false;
    auto* copy = static_cast<BYTE*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (copy == nullptr)
        return false;
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    *buffer = copy;
    *size = static_cast<DWORD>(bytes.size());
    return true;
}

bool CZipHelper::GetSingleFileFromZipToBuffer(const CZipSource& zip, const CAtlString& name, BYTE* buffer, DWORD size)
{
    std::vector<BYTE> bytes;
    if (buffer == nullptr || !ReadNamedMember(zip, name, bytes))
        return false;
    const size_t copied = std::min<size_t>(size, bytes.size());
    if (copied > 0)
        std::memcpy(buffer, bytes.data(), copied);
    return copied > 0;
}

bool CZipHelper::GetSingleFileFromZip(const CZipSource& zip, const CAtlString& name, const COrvelFilePath& target)
{
    ArchivePtr archive = OpenForReading(zip);
    if (!archive)
        return false;
    const zip_int64_t index = FindReadableMember(archive.get(), name);
    if (index < 0)
        return false;
    ExtractToTarget(archive.get(), index, target);
    return PlatformFiles::ItemExists(FilePathUtf8(target));
}

bool CZipHelper::GetFirstSoundFileFromZip(const CZipSource& zip, const COrvelFilePath& target)
{
    ArchivePtr archive = OpenForReading(zip);
    if (!archive)
        return false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr)
            continue;
        const bool inSounds = std::strncmp(name, "sounds/", 7) == 0 || std::strncmp(name, "sounds\\", 7) == 0;
        if (!inSounds || std::strlen(name) <= 7 || !IsPlainMember(archive.get(), i, false))
            continue;
        if (ExtractToTarget(archive.get(), i, target) && PlatformFiles::ItemExists(FilePathUtf8(target)))
            return true;
    }
    return false;
}

bool CZipHelper::ReplaceFileInArchive(const COrvelFilePath& zip, const CAtlString& nameInZip,
                                      const COrvelFilePath& source)
{
    ArchivePtr archive = Open(zip, 0);
    if (!archive)
        return false;
    const std::string path = FilePathUtf8(source);
    const zip_int64_t existing = FindMember(archive.get(), nameInZip);
    if (existing < 0) {
        const std::string name =
            FilePathText::ToUtf8(nameInZip.GetString(), static_cast<size_t>(nameInZip.GetLength()));
        if (!AddFile(archive.get(), path, name))
            return false;
    } else {
        zip_source_t* data = zip_source_file(archive.get(), path.c_str(), 0, 0);
        if (data == nullptr)
            return false;
        const auto index = static_cast<zip_uint64_t>(existing);
        if (zip_file_replace(archive.get(), index, data, ZIP_FL_ENC_UTF_8) != 0) {
            zip_source_free(data);
            return false;
        }
        if (zip_set_file_compression(archive.get(), index, ZIP_CM_DEFLATE, kCompressionLevel) != 0)
            return false;
    }
    return SUCCEEDED(Close(std::move(archive), zip));
}

bool CZipHelper::CreateArchiveInMemory(CZipArchive& archive, const COrvelDirectoryPath& root)
{
    DiscardArchive(archive);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* made = source != nullptr ? zip_open_from_source(source, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (made == nullptr) {
        if (source != nullptr)
            zip_source_free(source);
        return false;
    }
    // The source outlives the archive, so its bytes can be read after the close.
    zip_source_keep(source);
    archive.m_pArchive = made;
    archive.m_pMemory = source;
    archive.m_rootPath = FolderUtf8(root);
    return true;
}

bool CZipHelper::AddFileToZip(CZipArchive& archive, const COrvelFilePath& file)
{
    if (archive.m_pArchive == nullptr)
        return false;
    const std::string path = FilePathUtf8(file);
    std::string name;
    if (!MemberNameOf(archive, path, name))
        return false;
    return AddFile(archive.m_pArchive, path, name);
}

bool CZipHelper::AddFileOrExtractedMember(CZipArchive& archive, const COrvelFilePath& file, const CZipSource& source,
                                          const CZipExtraction& extraction)
{
    if (archive.m_pArchive == nullptr)
        return false;
    const std::string path = FilePathUtf8(file);
    std::string name;
    if (!MemberNameOf(archive, path, name))
        return false;
    const auto found = extraction.files.find(name);
    if (found != extraction.files.end() && source.Data() != nullptr && IsStillExtracted(path, found->second)) {
        if (archive.m_pCopySource == nullptr)
            archive.m_pCopySource = OpenForReading(source).release();
        if (archive.m_pCopySource != nullptr && CopyMember(archive, found->second.member, name))
            return true;
    }
    return AddFile(archive.m_pArchive, path, name);
}

bool CZipHelper::FinishArchiveInMemory(CZipArchive& archive, std::vector<BYTE>& bytes)
{
    bytes.clear();
    if (archive.m_pArchive == nullptr || archive.m_pMemory == nullptr) {
        DiscardArchive(archive);
        return false;
    }
    const bool empty = zip_get_num_entries(archive.m_pArchive, 0) == 0;
    if (zip_close(archive.m_pArchive) != 0) {
        DiscardArchive(archive);
        return false;
    }
    archive.m_pArchive = nullptr;
    // Copied members are read at the close; their archive can go now.
    if (archive.m_pCopySource != nullptr)
        zip_discard(archive.m_pCopySource);
    archive.m_pCopySource = nullptr;
    zip_source_t* source = archive.m_pMemory;
    archive.m_pMemory = nullptr;
    bool ok = true;
    if (empty) {
        // libzip leaves the bytes of an archive without members empty.
        static const BYTE kEmptyArchive[22] = {'P', 'K', 5, 6};
        bytes.assign(kEmptyArchive, kEmptyArchive + sizeof kEmptyArchive);
    } else if (zip_source_open(source) != 0) {
        ok = false;
    } else {
        ok = zip_source_seek(source, 0, SEEK_END) == 0;
        const zip_int64_t size = ok ? zip_source_tell(source) : -1;
        ok = ok && size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0;
        if (ok) {
            bytes.resize(static_cast<size_t>(size));
            ok = zip_source_read(source, bytes.data(), static_cast<zip_uint64_t>(size)) == size;
        }
        zip_source_close(source);
    }
    zip_source_free(source);
    if (!ok)
        bytes.clear();
    return ok;
}

void CZipHelper::DiscardArchive(CZipArchive& archive)
{
    if (archive.m_pArchive != nullptr)
        zip_discard(archive.m_pArchive);
    archive.m_pArchive = nullptr;
    if (archive.m_pMemory != nullptr)
        zip_source_free(archive.m_pMemory);
    archive.m_pMemory = nullptr;
    if (archive.m_pCopySource != nullptr)
        zip_discard(archive.m_pCopySource);
    archive.m_pCopySource = nullptr;
}

bool CZipHelper::IsSafeMemberName(const std::string& name)
{
    std::vector<std::string> parts;
    return SafeParts(name, parts);
}

bool CZipHelper::ListMemberNames(const CZipSource& zip, std::vector<std::string>& names, bool& unsafe)
{
    names.clear();
    unsafe = false;
    ArchivePtr archive = OpenForReading(zip);
    if (!archive)
        return false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr) {
            unsafe = true;
            continue;
        }
        if (!IsSafeMemberName(name))
            unsafe = true;
        names.emplace_back(name);
    }
    return true;
}
