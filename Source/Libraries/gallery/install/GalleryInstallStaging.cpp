#include "gallery/install/GalleryInstallStaging.h"

#include "Base/AtomicFile.h"
#include "Base/FolderHold.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryAllocator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

void (*CGalleryInstallStaging::StepHookForTests)(const char* step) = nullptr;

namespace {

// The names moved into the content folder, one a line; "!" before a name
// takes it back (its move failed: the name is another's).
constexpr char kNoteName[] = "placed";
// More tries than any number of programs racing for one name would need.
constexpr int kMaxNameTries = 100;

void Step(const char* step)
{
    if (CGalleryInstallStaging::StepHookForTests != nullptr)
        CGalleryInstallStaging::StepHookForTests(step);
}

std::string Utf8(const CAtlString& text)
{
    return FilePathText::ToUtf8(text);
}

std::string FolderUtf8(const COrvelDirectoryPath& folder)
{
    std::string path = Utf8(folder.GetDirectoryPathString());
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Moves from to to, never replacing a file there.
bool MoveWithoutReplacing(const std::string& from, const std::string& to, bool& taken)
{
    taken = false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    taken = errno == EEXIST;
    return false;
}

// The names of the note that stand: complete lines, less those taken back.
std::vector<std::string> NotedNames(const std::string& note)
{
    std::ifstream in(note, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    std::set<std::string> retracted;
    size_t start = 0;
    // A line cut short by a kill has no end: its move never happened.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line[0] == '!')
            retracted.insert(line.substr(1));
        else if (!line.empty())
            names.push_back(line);
    }
    std::vector<std::string> standing;
    for (const std::string& name : names)
        if (retracted.count(name) == 0)
            standing.push_back(name);
    return standing;
}

// The hrefs of every item of the collection saved in xml; false when a
// file there cannot be read (then nothing may be judged unlisted).
bool ListedHrefs(const COrvelFilePath& xml, std::set<std::string>& hrefs)
{
    if (!xml.FileExists())
        return true;
    CGalleryManifest* manifest = nullptr;
    if (FAILED(CGalleryManifest::CreateInstance(&manifest)))
        return false;
    const bool read = manifest->OpenXml(xml, nullptr) == S_OK;
    std::vector<const CGalleryFile*> files;
    manifest->GetAllFiles(files);
    for (const CGalleryFile* file : files)
        hrefs.insert(FilePathText::ToUtf8(file->GetHref()));
    CGalleryAllocator::DisposeRecord(&manifest);
    return read;
}

bool IsStagingName(const char* name)
{
    const size_t prefix = std::strlen(CGalleryInstallStaging::FolderPrefix);
    return std::strncmp(name, CGalleryInstallStaging::FolderPrefix, prefix) == 0 && std::strlen(name) > prefix;
}

// An abandoned folder, its lock held by the caller: the noted files the
// collection does not list go, then the folder. False when the collection
// cannot be read: the folder then waits for a start that can.
bool ClearAbandoned(const std::string& content, const std::string& folder, const COrvelFilePath& collectionXml)
{
    const std::vector<std::string> noted = NotedNames(folder + "/" + kNoteName);
    if (!noted.empty()) {
        std::set<std::string> listed;
        if (!ListedHrefs(collectionXml, listed))
            return false;
        for (const std::string& name : noted) {
            if (listed.count(name) != 0 || !IsContainedRelativePath(FilePathText::FromUtf8(name).c_str()))
                continue;
            IgnoreResult(::unlink((content + "/" + name).c_str()), "a file gone already needs no deleting");
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return true;
}

} // namespace

CGalleryInstallStaging::CGalleryInstallStaging(const COrvelDirectoryPath& contentFolder) : m_content(contentFolder)
{}

CGalleryInstallStaging::~CGalleryInstallStaging()
{
    if (m_folder.empty())
        return;
    if (!m_noted) {
        RemoveFolder();
        return;
    }
    // Placed files the collection may not list: only the staged copies go;
    // the note waits for the next start, with the folder free to take.
    for (CEntry& entry : m_entries)
        if (!entry.m_staged.empty())
            IgnoreResult(::unlink(entry.m_staged.c_str()), "a copy left behind goes with the folder later");
    m_hold.Release();
}

bool CGalleryInstallStaging::MakeFolder()
{
    if (!m_folder.empty())
        return true;
    const std::string content = FolderUtf8(m_content);
    if (content.empty() || !CDirectoryManipulator::CreateDirectory(m_content))
        return false;
    std::string pattern = content + "/" + FolderPrefix + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    // A folder that cannot be held could not be told from an abandoned one.
    if (m_hold.Take(pattern, PlatformFiles::CFolderHold::eWait::Wait) != 0) {
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
        return false;
    }
    m_folder = pattern;
    return true;
}

void CGalleryInstallStaging::RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
    m_hold.Release();
    m_folder.clear();
    m_entries.clear();
    m_noted = false;
}

int CGalleryInstallStaging::Stage(const COrvelFilePath& source, const CAtlString& wanted, ePlacement placement)
{
    if (!IsContainedRelativePath(wanted) || !MakeFolder())
        return -1;
    const std::string staged = m_folder + "/" + std::to_string(m_entries.size());
    const COrvelFilePath stagedPath(FilePathText::FromUtf8(staged).c_str());
    if (!CFileManipulator::CopyFileTo(source, stagedPath, false)) {
        IgnoreResult(::unlink(staged.c_str()), "a partial copy left behind goes with the folder");
        return -1;
    }
    m_entries.push_back({staged, wanted, placement, CAtlString()});
    Step("staged");
    return int(m_entries.size() - 1);
}

void CGalleryInstallStaging::Drop(int ticket)
{
    if (ticket < 0 || size_t(ticket) >= m_entries.size() || m_entries[size_t(ticket)].m_staged.empty())
        return;
    IgnoreResult(::unlink(m_entries[size_t(ticket)].m_staged.c_str()), "a copy left behind goes with the folder");
    m_entries[size_t(ticket)].m_staged.clear();
}

COrvelFilePath CGalleryInstallStaging::GetStagedPath(int ticket) const
{
    if (ticket < 0 || size_t(ticket) >= m_entries.size() || m_entries[size_t(ticket)].m_staged.empty())
        return COrvelFilePath();
    return COrvelFilePath(FilePathText::FromUtf8(m_entries[size_t(ticket)].m_staged).c_str());
}

CAtlString CGalleryInstallStaging::GetPlacedName(int ticket) const
{
    return ticket >= 0 && size_t(ticket) < m_entries.size() ? m_entries[size_t(ticket)].m_placed : CAtlString();
}

bool CGalleryInstallStaging::HasStagedFiles() const
{
    for (const CEntry& entry : m_entries)
        if (!entry.m_staged.empty())
            return true;
    return false;
}

bool CGalleryInstallStaging::Note(const CAtlString& name, bool retract)
{
    const std::string note = m_folder + "/" + kNoteName;
    const int fd = ::open(note.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // What one write put in the file is there for every later reader,
    // whatever becomes of this program: no flush to the disk is needed for
    // a kill.
    const std::string line = (retract ? "!" : "") + Utf8(name) + "\n";
    const bool written = PlatformFiles::WriteAll(fd, line.data(), line.size());
    ::close(fd);
    m_noted = m_noted || written;
    if (written && !retract)
        Step("noted");
    return written;
}

HRESULT CGalleryInstallStaging::Place(CEntry& entry)
{
    const std::string content = FolderUtf8(m_content);
    if (entry.m_placement == ePlacement::Replace) {
        const std::string target = content + "/" + Utf8(entry.m_wanted);
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path(), error);
        // A file there is the collection's already (an update): only a new
        // one is noted.
        struct stat about
        {};
        if (::lstat(target.c_str(), &about) != 0 && !Note(entry.m_wanted, false))
            return E_FAIL;
        if (::rename(entry.m_staged.c_str(), target.c_str()) != 0)
            return E_FAIL;
        entry.m_placed = entry.m_wanted;
        return S_OK;
    }
    const COrvelFilePath wanted(entry.m_wanted);
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        const COrvelFilePath free =
            m_content.CreateTempFileNameInDirectory(wanted.GetBaseFileName(), wanted.GetFileExtension());
        if (free.IsEmptyPath())
            return E_FAIL;
        const CAtlString name = free.GetFileName();
        if (!Note(name, false))
            return E_FAIL;
        bool taken = false;
        if (MoveWithoutReplacing(entry.m_staged, content + "/" + Utf8(name), taken)) {
            entry.m_placed = name;
            return S_OK;
        }
        // Another program took the name between the look and the move.
        if (!taken || !Note(name, true))
            return E_FAIL;
    }
    return E_FAIL;
}

HRESULT CGalleryInstallStaging::Commit()
{
    HRESULT result = S_OK;
    for (CEntry& entry : m_entries) {
        if (entry.m_staged.empty())
            continue;
        if (SUCCEEDED(result))
            result = Place(entry);
        if (FAILED(result))
            IgnoreResult(::unlink(entry.m_staged.c_str()), "a copy left behind goes with the folder");
        else
            Step("moved");
        entry.m_staged.clear();
    }
    Step("committed");
    return result;
}

void CGalleryInstallStaging::Discard()
{
    for (CEntry& entry : m_entries) {
        if (!entry.m_staged.empty())
            IgnoreResult(::unlink(entry.m_staged.c_str()), "a copy left behind goes with the folder");
        entry.m_staged.clear();
    }
    if (!m_noted && !m_folder.empty())
        RemoveFolder();
}

void CGalleryInstallStaging::BeforeSave() const
{
    Step("saving");
}

void CGalleryInstallStaging::Saved()
{
    if (m_folder.empty() || !m_noted)
        return;
    IgnoreResult(::unlink((m_folder + "/" + kNoteName).c_str()),
                 "a note left behind names only files the collection lists now");
    m_noted = false;
    if (!HasStagedFiles())
        RemoveFolder();
}

void CGalleryInstallStaging::RemoveAbandoned(const COrvelDirectoryPath& contentFolder,
                                             const COrvelFilePath& collectionXml)
{
    const std::string content = FolderUtf8(contentFolder);
    DIR* listing = ::opendir(content.c_str());
    if (listing == nullptr)
        return;
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(listing))
        if (IsStagingName(entry->d_name))
            folders.push_back(content + "/" + entry->d_name);
    ::closedir(listing);
    for (const std::string& folder : folders)
        PlatformFiles::WithAbandonedFolder(folder, [&content, &folder, &collectionXml] {
            IgnoreResult(ClearAbandoned(content, folder, collectionXml),
                         "a collection that cannot be read now is judged at a later start");
        });
}
