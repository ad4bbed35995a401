// The working folder: its folder tree, the token maps, bringing files in
// (with the duplicate check and the collision names), the Flash movie
// folders, the pasted-content readers and the files-in-use walk. The video
// player wrapper is in TempFileManagerVideoWrapper.cpp; the picture cache
// and the staging import are classes of their own.
#include "libVantricaDocument/TempFileManager.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/ManagedTempFile.h"
#include "annotations/WorkingFolderTokens.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListInterfaces.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <tinyxml.h>

#include <sys/stat.h>

#include <memory>

namespace {

// Whether anything (file, folder or link) stands at the path already.
bool PathIsTaken(const CAtlString& path)
{
    // Zero-initialised only to receive the result; lstat, unlike stat, does not follow a symbolic
    // link, so a link whose target is missing still counts as taken and is never written through.
    struct stat info
    {};
    // The path goes to the POSIX call as UTF-8. A result of 0 means something stands there, so the
    // name loops in CreateWorkingFilePathName and CreateNumberedSubFolder move on to the next
    // number.
    return lstat(FilePathText::ToUtf8(path.GetString()).c_str(), &info) == 0;
}

CAtlString JoinName(const COrvelDirectoryPath& folder, const CAtlString& name)
{
    // Always puts one "/" between the two parts, so a folder ".../work" and the name "images" give
    // ".../work/images".
    return folder.GetDirectoryPathString() + u"/" + name;
}

// A name from outside (a dropped file's title, a movie's name) as part of a
// file name: the separators and control characters a file name cannot hold
// become "_" (a "/" would otherwise put the file in another folder).
CAtlString MakeFileNamePart(const CAtlString& name)
{
    CAtlString result = name;
    // The length never changes, since each UTF-16 unit is swapped for "_" one for one; for example
    // "a/b\tc" becomes "a_b_c". Characters outside ASCII pass through untouched.
    for (int i = 0; i < result.GetLength(); ++i) {
        const WCHAR unit = result[i];
        if (unit == u'/' || unit == u'\\' || unit < 0x20 || unit == 0x7F)
            result.SetAt(i, u'_');
    }
    return result;
}

CAtlString ReadStringProperty(IAnnotation4Base* object, PROPERTYID id, bool& read)
{
    // The property starts out empty, so a failed read returns an empty string with read false;
    // callers must look at read rather than at emptiness to tell the two apart.
    CStringProp property(id, CAtlString());
    read = SUCCEEDED(object->GetProperty(&property));
    return property.m_value;
}

// Every object of the page that may use a file: the foreground in stacking
// order, then the protected layers.
void CollectPageObjects(const INotePageModel* page, CAnnotationArray& objects)
{
    // Foreground objects are taken by index from 0 to the count, and null entries are skipped, so
    // the array holds no nulls.
    for (UINT i = 0; i < page->GetForegroundAnnotationCount(); ++i) {
        const CComPtr<IAnnotation4Base> object = page->GetForegroundAnnotationByIndex(i);
        if (object != nullptr)
            objects.Add(object);
    }
    // The two patterns are fetched into a temporary list, the non-repeating one first; a page
    // without a pattern simply adds nothing.
    for (const CComPtr<IAnnotation4Base>& pattern :
         {page->GetProtectedNonRepeatingPattern(), page->GetProtectedRepeatingPattern()}) {
        if (pattern != nullptr)
            objects.Add(pattern);
    }
}

} // namespace

// Each subfolder is named under the working folder, the staging folder being "scratch" and the
// fix-up folder "fixupscratch". m_import only stores the reference to this object, so handing it
// *this while the object is still being built is all right.
CTempFileManager::CTempFileManager(CAttachmentsController* attachments, const COrvelDirectoryPath& folder,
                                   const COrvelFilePath& videoPlayer, const COrvelFilePath& videoPlayerSkin)
    : m_folder(folder), m_imagesFolder(JoinName(folder, u"images")), m_videosFolder(JoinName(folder, u"videos")),
      m_soundsFolder(JoinName(folder, u"sounds")), m_playingVideosFolder(JoinName(folder, u"playingvideos")),
      m_flashFolder(JoinName(folder, u"flash")), m_stagingFolder(JoinName(folder, u"scratch")),
      m_metadataFolder(JoinName(folder, u"annotationmetadata")), m_fixupFolder(JoinName(folder, u"fixupscratch")),
      m_skinFile(videoPlayerSkin), m_import(*this, attachments)
{
    // The player folder stays empty when no player path is given.
    if (!videoPlayer.IsEmptyPath())
        m_playerFolder = videoPlayer.GetDirectoryPath();
    // A folder that cannot be made shows up later as a copy that fails.
    if (!m_folder.IsEmptyPath()) {
        // All eight subfolders are made, but only when there is a working folder; with an empty
        // one the object makes nothing and its destructor deletes nothing.
        for (const COrvelDirectoryPath* made :
             {&m_imagesFolder, &m_videosFolder, &m_soundsFolder, &m_playingVideosFolder, &m_flashFolder,
              &m_stagingFolder, &m_fixupFolder, &m_metadataFolder})
            IgnoreResult(CDirectoryManipulator::CreateDirectory(*made),
                         "an existing folder will do; a missing one fails the first write into it");
    }
}

CTempFileManager::~CTempFileManager()
{
    // The whole working folder goes with its contents, so every token and path handed out earlier
    // stops resolving once the manager is destroyed.
    if (!m_folder.IsEmptyPath())
        IgnoreResult(CDirectoryManipulator::RemoveDirectoryAndContents(m_folder),
                     "best effort: a folder left behind is harmless");
}

COrvelFilePath CTempFileManager::GetPathNameForToken(const CAtlString& token)
{
    // Every reference a page object, a link or the package reads is turned
    // into a path here: one that is absolute, climbs out with "..", or leads
    // out of the working folder through a link gives no path, so the object
    // shows its file as missing and nothing outside is read or packaged.
    if (!IsContainedToken(token))
        return COrvelFilePath();
    // Attachment tokens are resolved by their form alone: the prefix and the one character after
    // it are cut off, and the rest is taken under the "attachments" subfolder. Any other token is
    // looked up among the Flash movies first and then among the registered pictures.
    COrvelFilePath path;
    if (IsAttachmentsToken(token))
        path = COrvelFilePath(JoinName(m_folder, u"attachments/") + token.Mid(kAttachmentsPrefixLength + 1));
    else if (!m_flashFiles.Lookup(token, path)) {
        if (CManagedTempFile* entry = m_pictures.Lookup(token))
            path = entry->GetPath();
    }
    // Even a path found in a map must still lie inside the working folder, so an entry that points
    // elsewhere gives no path.
    if (path.IsEmptyPath() || !m_folder.HoldsFile(path))
        return COrvelFilePath();
    return path;
}

HRESULT CTempFileManager::CopyFileToWorkingSet(const COrvelFilePath& source, const CAtlString& nameHint,
                                               CAtlString& token)
{
    // A copy leaves the source in place. The move below is for files already in the staging
    // folder, which need not stay there.
    return CopyOrMoveToWorkingSet(source, nameHint, token, true);
}

HRESULT CTempFileManager::MoveStagingAreaFileToWorkingSet(const COrvelFilePath& source, const CAtlString& nameHint,
                                                          CAtlString& token)
{
    return CopyOrMoveToWorkingSet(source, nameHint, token, false);
}

COrvelFilePath CTempFileManager::CreateWorkingFilePathName(const CAtlString& name, const CAtlString& extension) const
{
    // For example, the name "a&b/c" with the extension ".png" gives the base "ab_c" and the suffix
    // "png". The file is "ab_c.png" in the images folder, or "ab_c(1).png", "ab_c(2).png" and so
    // on when those names are taken. An empty or all-"&" name becomes "temp".
    CAtlString base = MakeFileNamePart(name);
    base.Remove(u'&');
    if (base.IsEmpty())
        base = u"temp";
    CAtlString suffix = MakeFileNamePart(extension);
    // A leading dot is dropped, so ".mp3" and "mp3" pick the same folder and both give one dot in
    // the name.
    if (!suffix.IsEmpty() && suffix[0] == u'.')
        suffix = suffix.Mid(1);

    const COrvelDirectoryPath* folder = &m_imagesFolder;
    // The extension is compared without regard to case. Only mp3, flv and xml have folders of
    // their own; every other kind lands in the images folder.
    if (suffix.CompareNoCase(u"mp3") == 0)
        folder = &m_soundsFolder;
    else if (suffix.CompareNoCase(u"flv") == 0)
        folder = &m_videosFolder;
    else if (suffix.CompareNoCase(u"xml") == 0)
        folder = &m_metadataFolder;

    CAtlString candidate;
    candidate.Format(u"%s.%s", base.GetString(), suffix.GetString());
    for (int counter = 1; PathIsTaken(JoinName(*folder, candidate)); ++counter)
        candidate.Format(u"%s(%i).%s", base.GetString(), counter, suffix.GetString());
    return COrvelFilePath(JoinName(*folder, candidate));
}

HRESULT CTempFileManager::CopyOrMoveToWorkingSet(const COrvelFilePath& source, const CAtlString& nameHint,
                                                 CAtlString& token, bool copy)
{
    if (source.IsEmptyPath() || !source.FileExists())
        return E_INVALIDARG;
    const CAtlString extension = source.GetFileExtension();
    // A ".swf" is always copied, even when a move was asked for, and it goes into its own numbered
    // folder; the name hint plays no part for it.
    if (extension.CompareNoCase(u".swf") == 0)
        return AddFlashFile(source, token, true);

    // Files of any other kind are filed with the pictures (the working file
    // name sends them there) and registered like them.
    const COrvelFilePath destination = CreateWorkingFilePathName(nameHint, extension);
    const bool placed = copy ? CFileManipulator::CopyFileTo(source, destination, false)
                             : CFileManipulator::MoveFileTo(source, destination);
    // The destination must really exist afterwards, not just be reported as placed. Otherwise no
    // token is handed out.
    if (!placed || !destination.FileExists())
        return E_UNEXPECTED;

    // Duplicate check: when a registered file has the same content, the new file is deleted and
    // the earlier token is returned, so one picture brought in twice is stored once. After a move
    // the staged source is gone either way.
    if (const CManagedTempFile* existing = m_pictures.FindSameContent(destination)) {
        IgnoreResult(CFileManipulator::DeleteFile(destination), "best effort: a file left behind is harmless");
        token = existing->GetToken();
        return S_OK;
    }
    token = m_pictures.Add(destination);
    return S_OK;
}

HRESULT CTempFileManager::AddFlashFile(const COrvelFilePath& source, CAtlString& token, bool copy)
{
    COrvelDirectoryPath folder;
    // Movie folders are "flash", then "flash1", "flash2" and so on, whichever name is free first.
    if (!CreateNumberedSubFolder(m_flashFolder, u"flash", folder))
        return E_UNEXPECTED;

    // Characters beyond Latin-1 become "?", "&" goes, an empty name becomes "temp", the extension
    // is added, and then every "?" (the user's own too) becomes "_". For example, "Intro&Demo?"
    // with ".swf" ends as "IntroDemo_.swf".
    CAtlString name = KeepLatin1(source.GetBaseFileName(), u'?');
    name.Remove(u'&');
    if (name.IsEmpty())
        name = u"temp";
    name += source.GetFileExtension();
    name.Replace(u'?', u'_');
    name = MakeFileNamePart(name);

    const COrvelFilePath movie(JoinName(folder, name));
    const bool placed =
        copy ? CFileManipulator::CopyFileTo(source, movie, false) : CFileManipulator::MoveFileTo(source, movie);
    if (!placed || !movie.FileExists()) {
        // A token to a movie that is not there would only fail later.
        IgnoreResult(CDirectoryManipulator::RemoveDirectoryAndContents(folder),
                     "best effort: a folder left behind is harmless");
        return E_UNEXPECTED;
    }
    token.Format(u"flash/%s/%s", folder.GetLastDirectoryName().GetString(), name.GetString());
    m_flashFiles.SetAt(token, movie);
    return S_OK;
}

// These picture queries go straight to the picture cache by token; the working folder adds nothing
// to them.
KXImage* CTempFileManager::GetImage(const CAtlString& token)
{
    return m_pictures.GetImage(token);
}

KXImage* CTempFileManager::GetThumbnail(const CAtlString& token)
{
    return m_pictures.GetThumbnail(token);
}

KXImage* CTempFileManager::GetImageForDrawing(const CAtlString& token, UINT width, UINT height)
{
    return m_pictures.GetImageForDrawing(token, width, height);
}

LONG CTempFileManager::GetNumberOfFrames(const CAtlString& token, _GUID* dimension)
{
    return m_pictures.GetNumberOfFrames(token, dimension);
}

LONG CTempFileManager::GetFrameDelay(const CAtlString& token, LONG frame)
{
    return m_pictures.GetFrameDelay(token, frame);
}

void CTempFileManager::FlushFilesIfRequired()
{
    // Only idle pictures are released, so images in use are kept.
    m_pictures.FlushIdlePictures();
}

// ------------------------------------------------------------ importing (CStagingImport)

void CTempFileManager::CreateAnnotationsOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files,
                                                             CAnnotationArray& objects)
{
    // The staging import keeps a reference back to this manager and files everything through it.
    m_import.CreateAnnotationsOnFilesInStagingArea(files, objects);
}

void CTempFileManager::CreatePagesOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files,
                                                       CAtlArray<CTemplateInfo*>& pages)
{
    m_import.CreatePagesOnFilesInStagingArea(files, pages);
}

HRESULT CTempFileManager::CreateAnnotationsOnFiles(const CAtlArray<COrvelFilePath>& files, CAnnotationArray& objects)
{
    return m_import.CreateAnnotationsOnFiles(files, objects);
}

// Each movie folder of an unpacked package gets a fresh numbered folder here, using its old name
// as the base. A package "flash1" that meets a local "flash1" becomes "flash11", and each of its
// ".swf" tokens is then mapped from "flash/flash1/..." to "flash/flash11/...". A folder that
// cannot be made is skipped without a fix-up, and the function always answers S_OK.
HRESULT CTempFileManager::AddFlashFolderAndCalculateFixups(const COrvelDirectoryPath& folder,
                                                           CAtlMap<CAtlString, CAtlString>& fixups)
{
    CAtlArray<COrvelDirectoryPath> movies;
    folder.ListSubDirectories(CAtlString(u"*"), movies, false);
    for (size_t i = 0; i < movies.GetCount(); ++i) {
        const CAtlString oldName = movies[i].GetLastDirectoryName();
        COrvelDirectoryPath target;
        if (!CreateNumberedSubFolder(m_flashFolder, oldName, target))
            continue;
        IgnoreResult(CDirectoryManipulator::RecursivelyCopyDirectory(movies[i], target, true),
                     "a movie copied in part plays what arrived; its missing files show as missing");
        const CAtlString newName = target.GetLastDirectoryName();
        CAtlArray<COrvelFilePath> files;
        // Only ".swf" files get tokens; the other files of the folder are copied alongside them
        // without being registered.
        target.FindFilesInDirectory(CAtlString(u"*.swf"), files);
        for (size_t j = 0; j < files.GetCount(); ++j) {
            const CAtlString name = files[j].GetFileName();
            const CAtlString token = CAtlString(u"flash/") + newName + u"/" + name;
            m_flashFiles.SetAt(token, files[j]);
            const CAtlString old = CAtlString(u"flash/") + oldName + u"/" + name;
            if (old != token)
                fixups.SetAt(old, token);
        }
    }
    return S_OK;
}

void CTempFileManager::InitializeFrom95ZipFile()
{
    // Files unpacked from a package are registered both as pictures and as package files, so
    // AppendPackageFiles can list them while pages are still unread.
    for (const COrvelDirectoryPath* folder : {&m_imagesFolder, &m_soundsFolder, &m_videosFolder}) {
        CAtlArray<COrvelFilePath> files;
        folder->FindFilesInDirectory(u"*", files);
        for (size_t i = 0; i < files.GetCount(); ++i) {
            // Registering reads the file (its checksum): a link out of the
            // folder is left alone.
            if (m_folder.HoldsFile(files[i])) {
                m_pictures.Add(files[i]);
                m_packageFiles.Add(files[i]);
            }
        }
    }
    CAtlArray<COrvelDirectoryPath> movieFolders;
    m_flashFolder.ListSubDirectories(u"*", movieFolders, false);
    for (size_t i = 0; i < movieFolders.GetCount(); ++i) {
        // Each movie folder is remembered whole as a package folder, and its movies get tokens
        // built from the folder's existing name, so no fix-ups are needed.
        m_packageFolders.Add(movieFolders[i]);
        CAtlArray<COrvelFilePath> movies;
        movieFolders[i].FindFilesInDirectory(u"*.swf", movies);
        for (size_t j = 0; j < movies.GetCount(); ++j) {
            CAtlString token;
            token.Format(u"flash/%s/%s", movieFolders[i].GetLastDirectoryName().GetString(),
                         movies[j].GetFileName().GetString());
            m_flashFiles.SetAt(token, movies[j]);
        }
    }
    CAtlArray<COrvelFilePath> metadata;
    m_metadataFolder.FindFilesInDirectory(u"*", metadata);
    for (size_t i = 0; i < metadata.GetCount(); ++i) {
        if (m_folder.HoldsFile(metadata[i])) {
            m_pictures.Add(metadata[i]);
            m_packageFiles.Add(metadata[i]);
        }
    }
}

// Only direct "flash" children of the element are looked at. Each pasted movie gets a copy of its
// whole folder in a new numbered folder, and the element's reference is rewritten to the new
// token, so the pasted object does not share the source's movie folder.
void CTempFileManager::CreateNewFoldersForFlashFiles(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    for (TiXmlElement* child = element->FirstChildElement("flash"); child != nullptr;
         child = child->NextSiblingElement("flash")) {
        const char* reference = child->Attribute("xlink:href");
        if (reference == nullptr || *reference == '\0')
            continue;
        // The UTF-8 attribute is widened and then resolved under the containment rules of
        // GetPathNameForToken.
        const COrvelFilePath movie = GetPathNameForToken(MakeWideStringFromUTF8String(CAtlStringA(reference)));
        // A movie this folder does not hold cannot be copied: the object
        // keeps its reference and shows as missing, as it would have.
        if (movie.IsEmptyPath() || !movie.FileExists())
            continue;
        COrvelDirectoryPath folder;
        if (!CreateNumberedSubFolder(m_flashFolder, u"flash", folder))
            continue;
        if (FAILED(CDirectoryManipulator::RecursivelyCopyDirectory(movie.GetDirectoryPath(), folder, false))) {
            IgnoreResult(CDirectoryManipulator::RemoveDirectoryAndContents(folder),
                         "best effort: a folder left behind is harmless");
            continue;
        }
        CAtlString token;
        token.Format(u"flash/%s/%s", folder.GetLastDirectoryName().GetString(), movie.GetFileName().GetString());
        // The registered path is the copied file in the new folder, not the original movie.
        m_flashFiles.SetAt(token, COrvelFilePath(JoinName(folder, movie.GetFileName())));
        child->SetAttribute("xlink:href", MakeUTF8StringFromUnicodeString(token).GetString());
    }
}

HRESULT CTempFileManager::LoadAnnotationsFromPrivateClipboardFormat(TiXmlElement* element, CAnnotationArray& objects)
{
    if (element == nullptr)
        return E_INVALIDARG;
    // The references are rewritten before loading, so the objects being read see the new tokens.
    CreateNewFoldersForFlashFiles(element);
    return CXMLAnnotationHelper::LoadSubAnnotationsFromNode(objects, element, this);
}

HRESULT CTempFileManager::LoadPageFromPrivateClipboardFormat(TiXmlElement* element, CTemplateInfo** page)
{
    if (element == nullptr || page == nullptr)
        return E_INVALIDARG;
    *page = nullptr;
    CreateNewFoldersForFlashFiles(element);
    // Until release, the unique_ptr owns the page, so a failed read deletes it and leaves *page
    // null. The caller owns it only on success.
    auto pasted = std::make_unique<CTemplateInfo>(this);
    const HRESULT hr = pasted->ReadPageFromXML(element);
    if (FAILED(hr))
        return hr;
    *page = pasted.release();
    return S_OK;
}

void CTempFileManager::AppendUsedFiles(IAnnotation4Base* object, CAtlArray<COrvelFilePath>& files,
                                       CAtlArray<COrvelDirectoryPath>& folders)
{
    if (object == nullptr)
        return;
    // A group reports no file token of its own, but its sound and metadata are still reported
    // before its members are walked.
    const CComPtr<IAnnotation4List> group = AsAnnotationList(object);
    bool read = false;
    if (group == nullptr) {
        const CAtlString token = ReadStringProperty(object, PROP_FILE_TOKEN, read);
        COrvelFilePath movie;
        if (read && m_flashFiles.Lookup(token, movie)) {
            // A movie adds its whole folder, because a movie may need the other files next to it;
            // any other token adds its one file.
            if (!GetPathNameForToken(token).IsEmptyPath())
                folders.Add(movie.GetDirectoryPath());
        } else if (read) {
            const COrvelFilePath path = GetPathNameForToken(token);
            if (!path.IsEmptyPath())
                files.Add(path);
        }
    }
    // read is reused here: each read sets it afresh.
    const CAtlString sound = ReadStringProperty(object, PROP_SOUND, read);
    if (read && !sound.IsEmpty())
        files.Add(GetPathNameForToken(sound));
    const CAtlString metadata = ReadStringProperty(object, PROP_METADATA_PATH, read);
    if (read)
        files.Add(COrvelFilePath(metadata));
    if (group == nullptr)
        return;
    LONG count = 0;
    // When a group cannot give its count, its members are left out.
    if (FAILED(group->GetCount(&count)))
        return;
    for (LONG i = 0; i < count; ++i) {
        CComPtr<IAnnotation4Base> member;
        if (SUCCEEDED(group->GetSubAnnotationByIndex(i, &member)))
            AppendUsedFiles(member, files, folders);
    }
}

void CTempFileManager::AppendPackageFiles(CAtlArray<COrvelFilePath>& files,
                                          CAtlArray<COrvelDirectoryPath>& folders) const
{
    for (size_t i = 0; i < m_packageFiles.GetCount(); ++i) {
        if (m_packageFiles[i].FileExists())
            files.Add(m_packageFiles[i]);
    }
    // A folder goes in whole, so once only.
    const auto name = [](const COrvelDirectoryPath& folder) {
        CAtlString text = folder.GetDirectoryPathString();
        text.TrimRight(u'/');
        return text;
    };
    for (size_t i = 0; i < m_packageFolders.GetCount(); ++i) {
        // A package folder that no longer exists starts out as listed and is never added.
        bool listed = !m_packageFolders[i].DirectoryExists();
        for (size_t j = 0; j < folders.GetCount() && !listed; ++j)
            listed = name(folders[j]).CompareNoCase(name(m_packageFolders[i])) == 0;
        if (!listed)
            folders.Add(m_packageFolders[i]);
    }
}

void CTempFileManager::CalculateUsedFiles(IPageListModel* pages, CAtlArray<COrvelFilePath>& files,
                                          CAtlArray<COrvelDirectoryPath>& folders)
{
    if (pages == nullptr)
        return;
    // Only the entries this call adds are de-duplicated; entries already in the array are never
    // compared or removed.
    const size_t firstNew = files.GetCount();
    CAtlArray<tagPAGEID> ids;
    pages->GetPageIDs(ids);
    bool unread = false;
    for (size_t i = 0; i < ids.GetCount(); ++i) {
        // A page not read yet is not read for this: it uses at most what the
        // opened package brought, added below.
        if (!pages->IsPageRead(ids[i])) {
            unread = true;
            continue;
        }
        CNotePageModel* page = pages->GetPageModel(ids[i]);
        if (page == nullptr)
            continue;
        CAnnotationArray objects;
        CollectPageObjects(page, objects);
        for (size_t j = 0; j < objects.GetCount(); ++j)
            AppendUsedFiles(objects[j], files, folders);
    }
    if (unread)
        AppendPackageFiles(files, folders);
    // Later mentions of a file already listed go; the first keeps its place.
    for (size_t i = firstNew; i < files.GetCount(); ++i) {
        // The inner loop walks backwards from the end, so RemoveAt never shifts an entry that is
        // still to be checked. With new entries "a", "b", "A", the "A" goes and "a" keeps its
        // place.
        for (size_t j = files.GetCount(); j-- > i + 1;) {
            if (files[j].GetFilePathString().CompareNoCase(files[i].GetFilePathString()) == 0)
                files.RemoveAt(j);
        }
    }
}

CAtlString CTempFileManager::KeepLatin1(const CAtlString& text, WCHAR replacement)
{
    std::u16string result;
    const std::u16string_view units(text.GetString(), static_cast<size_t>(text.GetLength()));
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        // Units below 0x100 are kept as they are. Any other unit becomes one replacement, and a
        // valid surrogate pair counts as one character: "é😀" with "?" gives "é?". A lone surrogate
        // is replaced on its own.
        if (unit < 0x100) {
            result += unit;
            continue;
        }
        result += replacement;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            ++i;
    }
    return CAtlString(result.c_str(), static_cast<int>(result.size()));
}

bool CTempFileManager::CreateNumberedSubFolder(const COrvelDirectoryPath& parent, const CAtlString& base,
                                               COrvelDirectoryPath& folder)
{
    CAtlString name = base;
    // The plain base is tried first, then base1, base2 and so on. The folder is set even when
    // making it fails, and the answer is whether it was made.
    for (int counter = 1; PathIsTaken(JoinName(parent, name)); ++counter)
        name.Format(u"%s%d", base.GetString(), counter);
    folder = COrvelDirectoryPath(JoinName(parent, name));
    return CDirectoryManipulator::CreateDirectory(folder);
}

HRESULT UnpackPWFToFolder(const COrvelFilePath&, const COrvelDirectoryPath& folder, COrvelFilePath& movie)
{
    // The movie is the one named in "startingfile.txt" when that file is there. Otherwise it is
    // the folder's only ".swf"; none, or more than one, answers E_INVALIDARG.
    const COrvelFilePath startingFile(JoinName(folder, u"startingfile.txt"));
    if (startingFile.FileExists()) {
        CAtlStringA text;
        if (FAILED(CFileManipulator::ReadAsciiFileIntoAsciiString(startingFile, text)))
            return E_INVALIDARG;
        // The file is read as bytes and decoded as UTF-8 into the relative name of the movie.
        const CAtlString name = MakeWideStringFromUTF8String(text);
        // The name comes with the resource block: it may not leave its folder.
        if (name.IsEmpty() || !IsContainedRelativePath(name))
            return E_INVALIDARG;
        movie = COrvelFilePath(JoinName(folder, name));
        return S_OK;
    }
    CAtlArray<COrvelFilePath> movies;
    folder.FindFilesInDirectory(u"*.swf", movies);
    if (movies.GetCount() != 1)
        return E_INVALIDARG;
    movie = movies[0];
    return S_OK;
}
