// The attachments folder: copies, link files and their entries.
#include "libVantricaDocument/AttachmentFileManager.h"

#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"

namespace {

// A name that lands directly inside the attachments folder.
bool IsPlainFileName(const CAtlString& name)
{
    // Besides the contained-path check, a separator of either kind or "." alone is refused, so
    // "notes.txt" passes while "sub/notes.txt" does not.
    return IsContainedRelativePath(name) && name.Find(u'/') < 0 && name.Find(u'\\') < 0 && name != u".";
}

// The address becomes one line of the link file: a control character in it
// would add lines of its own.
bool IsOneLine(const CAtlString& address)
{
    // Any character below the space, including tab, carriage return and line feed, or DEL rejects
    // the whole address; an empty address passes.
    for (int i = 0; i < address.GetLength(); i++)
        if (address[i] < u' ' || address[i] == 0x7F)
            return false;
    return true;
}

// Base, then the counter in parentheses, then the extension exactly as given: base "Site", counter
// 2 and ".url" give "Site(2).url".
CAtlString Numbered(const CAtlString& base, DWORD counter, const CAtlString& extension)
{
    CAtlString name;
    name.Format(u"%s(%i)%s", base.GetString(), static_cast<int>(counter), extension.GetString());
    return name;
}

} // namespace

// m_folder starts as the working folder and only then gets "attachments" appended, so every later
// path is built inside that subfolder.
CAttachmentFileManager::CAttachmentFileManager(const COrvelDirectoryPath& workingFolder) : m_folder(workingFolder)
{
    m_folder.AddDirectoryToPath(u"attachments");
    IgnoreResult(CDirectoryManipulator::CreateDirectory(m_folder),
                 "an existing folder will do; a missing one fails the first write into it");
}

// The map owns every entry, so each is deleted here before the folder's contents go.
CAttachmentFileManager::~CAttachmentFileManager()
{
    POSITION position = m_entries.GetStartPosition();
    while (position != nullptr)
        delete m_entries.GetNextValue(position);
    m_entries.RemoveAll();
    IgnoreResult(CDirectoryManipulator::RemoveAllFilesAndSubDirectories(m_folder),
                 "best effort: files left behind are harmless");
}

// Null when the ID has no entry; the returned entry stays owned by the map.
CPrivateAttachmentInfo* CAttachmentFileManager::GetAt(const tagATTACHMENT_ID& id) const
{
    CPrivateAttachmentInfo* info = nullptr;
    return m_entries.Lookup(id, info) ? info : nullptr;
}

// A name is free only if it is a plain file name, nothing on disk holds it as a file or a folder,
// and no entry has the ID "attachments/" plus that name.
bool CAttachmentFileManager::IsFree(const CAtlString& name) const
{
    if (!IsPlainFileName(name))
        return false;
    // An entry keeps its name even when its file went missing meanwhile.
    const COrvelFilePath path = m_folder.CreateFilePath(name);
    return !path.FileExists() && !path.IsDirectory() && GetAt(CAtlString(u"attachments/") + name) == nullptr;
}

// An empty path here is what every Add method reads as failure, returning the empty ID without an
// entry.
COrvelFilePath CAttachmentFileManager::FreeName(const CAtlString& name, const CAtlString& numbered) const
{
    if (IsFree(name))
        return m_folder.CreateFilePath(name);
    // The numbered name is tried once; a file that holds it stays as it is.
    if (IsFree(numbered))
        return m_folder.CreateFilePath(numbered);
    return COrvelFilePath();
}

// The initializer is a member pointer, so one routine makes file, shortcut and URL entries; the
// map key is whatever ID the initialized entry reports.
tagATTACHMENT_ID CAttachmentFileManager::Store(void (CPrivateAttachmentInfo::*initialize)(const CAtlString&,
                                                                                          const COrvelFilePath&),
                                               const CAtlString& name, const COrvelFilePath& file)
{
    auto* info = new CPrivateAttachmentInfo;
    (info->*initialize)(name, file);
    const tagATTACHMENT_ID id = info->GetAttachmentID();
    m_entries.SetAt(id, info);
    return id;
}

tagATTACHMENT_ID CAttachmentFileManager::AddFile(const CAtlString& name, const COrvelFilePath& source)
{
    // The counter rises on every call, including calls that fail later: from its start of 1 the
    // first add numbers a collision with 2.
    m_counter++;
    const COrvelFilePath target =
        FreeName(name, Numbered(source.GetBaseFileName(), m_counter, source.GetFileExtension()));
    // Either no free name or a failed copy leaves no entry behind.
    if (target.IsEmptyPath() || !CFileManipulator::CopyFileTo(source, target, true))
        return GetEmptyAttachmentID();
    return Store(&CPrivateAttachmentInfo::InitializeFileAttachment, name, target);
}

tagATTACHMENT_ID CAttachmentFileManager::AddShortCut(const CAtlString& name, const COrvelFilePath& target)
{
    m_counter++;
    // The link is named after the target's full file name plus ".lnk"; only the numbered fallback
    // is built from the base name, counter and extension.
    const COrvelFilePath link = FreeName(target.GetFileName() + u".lnk", Numbered(target.GetBaseFileName(), m_counter,
                                                                                  target.GetFileExtension() + u".lnk"));
    // A shortcut without its link file would be listed with no target.
    if (link.IsEmptyPath() || FAILED(CFileManipulator::CreateShortcut(link, target)))
        return GetEmptyAttachmentID();
    return Store(&CPrivateAttachmentInfo::InitializeShortcutAttachment, name, link);
}

tagATTACHMENT_ID CAttachmentFileManager::AddUrl(const CAtlString& name, const CAtlString& address)
{
    m_counter++;
    // The counter has already risen, so a refused address still uses up a number.
    if (!IsOneLine(address))
        return GetEmptyAttachmentID();
    // The legalized name is only the file's base; the entry keeps the name as given.
    const CAtlString base = COrvelFilePath::MakeNameLegal(name);
    const COrvelFilePath link = FreeName(base + u".url", Numbered(base, m_counter, u".url"));
    // A reported success is not enough: the link file must also exist afterwards.
    if (link.IsEmptyPath() || FAILED(CFileManipulator::CreateURLShortcut(address, link)) || !link.FileExists())
        return GetEmptyAttachmentID();
    return Store(&CPrivateAttachmentInfo::InitializeURLAttachment, name, link);
}

tagATTACHMENT_ID CAttachmentFileManager::AddFileFromManifest(const COrvelFilePath& file, const CAtlString& description)
{
    // The same stored file named twice is one attachment.
    const tagATTACHMENT_ID id = CAtlString(u"attachments/") + file.GetFileName();
    if (GetAt(id) != nullptr)
        return id;
    return Store(&CPrivateAttachmentInfo::InitializeFileAttachment, description, file);
}
