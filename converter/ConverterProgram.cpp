/*
 * Runs the command-line conversion. RunConverter prints the assertions line, puts headless
 * services in pAnnotationResource_G for the run, calls DoConversion and restores the previous
 * services. DoConversion prepares the private temporary folder, then converts one file with
 * Convert or a folder tree with ConvertRecursive. Convert turns the source step by step into a 9.x
 * ".pwl" intermediate: from UTF-16, from an older gallery item or template, or from a legacy
 * binary document. It then loads that document into the destination file or folder.
 * CIntermediateFiles deletes every intermediate when Convert returns, and collections go through
 * ConvertCollection instead.
 */
#include "converter/ConverterProgram.h"

#include "annotations/AnnotationResource.h"
#include "converter/GalleryUtility.h"
#include "converter/Version95Utility.h"
#include "converter/ZRKdoc.h"
#include "foundation/Check.h"
#include "Base/PrivateTempFolder.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/PlatformShims.h"
#include "foundation/WideCString.h"
#include "gallery/model/Gallery.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace ZRK {

namespace {

void Say(const char16_t* message)
{
    // A message may hold a path: it is never taken for a format.
    IgnoreResult(ucaprintf(u"%S", message), "a formatted text cut short is still shown");
    // Flushed at once so the UTF-16 messages keep their order with the 8-bit lines written through
    // fputs.
    std::fflush(stdout);
}

// Arguments arrive as the file system's 8-bit form of a path, UTF-8.
CAtlString Word(const char* word)
{
    // A null argument becomes an empty string.
    const std::u16string units = FilePathText::FromUtf8(word != nullptr ? word : "");
    return CAtlString(units.c_str(), static_cast<int>(units.size()));
}

bool HasExtension(const CAtlString& path, const char16_t* extension)
{
    // Case is ignored, so "NOTES.PWL" matches ".pwl", but "a.pwl/notes" has no extension.
    return ConverterExtension(path).CompareNoCase(extension) == 0;
}

// A new name for an intermediate 9.x document in the process's private
// temporary folder ("temporarypwl.pwl", else "temporarypwl(1).pwl", ...).
// The file goes when the conversion ends.
class CIntermediateFiles
{
public:
    // Answers an empty path when no name can be made; only a non-empty path is registered for
    // deletion, and callers test IsEmptyPath.
    COrvelFilePath Make()
    {
        const COrvelFilePath path = COrvelFilePath::CreateTempFileName(u".pwl", u"temporarypwl");
        if (!path.IsEmptyPath())
            m_files.push_back(std::make_unique<CAutoFileDestructor>(path));
        return path;
    }

private:
    // Each destructor deletes its file when the CIntermediateFiles object leaves scope at the end
    // of Convert.
    std::vector<std::unique_ptr<CAutoFileDestructor>> m_files;
};

// Answers S_FALSE when the collection cannot be split into 9.x documents or has no items, the
// first failing item load, or else S_OK whatever the export answers. documents, items and kinds
// are read at the same index.
HRESULT ConvertCollection(const COrvelFilePath& source, const CAtlString& destination)
{
    CAtlArray<COrvelFilePath> documents;
    CAtlArray<COrvelFilePath> items;
    CAtlArray<eLegacyFileType> kinds;
    const bool converted = CGalleryUtility::CreatePWLFromPWC(source, documents, items, kinds);
    // The items' working folder is this conversion's own; it goes whatever
    // happens next.
    std::unique_ptr<CAutoDirectoryDestructor> removeFolder;
    if (!items.IsEmpty())
        removeFolder = std::make_unique<CAutoDirectoryDestructor>(items[0].GetDirectoryPath());
    // A collection with no items has nothing to gather into a collection.
    if (!converted || items.IsEmpty())
        return S_FALSE;
    for (size_t i = 0; i < items.GetCount(); ++i) {
        const HRESULT hr = CVersion95Utility::Load9XPWLFile(documents[i], items[i], kinds[i]);
        if (FAILED(hr))
            return hr;
    }
    IgnoreResult(CGallery::ExportFilePathsAsCollection(items[0].GetDirectoryPath(), items, COrvelFilePath(destination)),
                 "the exit status reports the items; the collection is looked for");
    return S_OK;
}

// Whether two folders are one, links followed; false when either is missing.
bool SameFolder(const COrvelDirectoryPath& a, const COrvelDirectoryPath& b)
{
    std::error_code error;
    // The error_code overload answers false for a missing folder instead of throwing.
    return std::filesystem::equivalent(std::filesystem::path(a.GetDirectoryPathStringA().GetString()),
                                       std::filesystem::path(b.GetDirectoryPathStringA().GetString()), error) &&
           !error;
}

// output stays the top destination folder through the recursion, so that folder is recognised at
// any depth of the source.
void ConvertTree(const COrvelDirectoryPath& source, const COrvelDirectoryPath& destination,
                 const COrvelDirectoryPath& output)
{
    IgnoreResult(CDirectoryManipulator::CreateDirectory(destination),
                 "an existing folder will do; a missing one fails the first write into it");
    struct Kind
    {
        const char16_t* pattern;
        const char16_t* extension;
    };
    // Each source pattern and the extension its converted file gets. Example: "Notes.pwg" becomes
    // "Notes.galleryitem" in the destination folder; a name without a dot keeps its whole name.
    static constexpr Kind kKinds[] = {{u"*.pwg", u".galleryitem"},
                                      {u"*.pwt", u".galleryitem"},
                                      {u"*.pwc", u".gallery"},
                                      {u"*.pwl", u".vantrica"},
                                      {u"*.zrk", u".vantrica"}};
    for (const Kind& kind : kKinds) {
        CAtlArray<COrvelFilePath> files;
        source.FindFilesInDirectory(kind.pattern, files);
        for (size_t i = 0; i < files.GetCount(); ++i) {
            const CAtlString name = files[i].GetFileName();
            const int dot = name.ReverseFind(u'.');
            const CAtlString target = destination.GetDirectoryPathString() + CAtlString(u"/") +
                                      (dot < 0 ? name : name.Left(dot)) + CAtlString(kind.extension);
            // A copy, because Convert may replace its source with an intermediate path.
            COrvelFilePath file = files[i];
            IgnoreResult(Convert(file, target), "one file that fails does not stop the rest of the tree");
        }
    }
    CAtlArray<COrvelDirectoryPath> folders;
    // Only the direct subfolders are listed; the recursion below descends into each.
    source.ListSubDirectories(u"*", folders, false);
    for (size_t i = 0; i < folders.GetCount(); ++i) {
        // The output lying inside the source is not a folder to convert:
        // the run would otherwise descend into what it writes.
        if (SameFolder(folders[i], output))
            continue;
        COrvelDirectoryPath target = destination;
        target.AddDirectoryToPath(folders[i].GetLastDirectoryName());
        // A folder name that cannot be added to the path is skipped.
        if (target.IsEmptyPath())
            continue;
        ConvertTree(folders[i], target, output);
    }
}

// The run's private temporary folder, made before anything is converted:
// a $TMPDIR that cannot be used is named at once (the system's folder is
// used instead), rather than failing a later step without a word.
HRESULT PrepareTemporaryFolder()
{
    // A non-empty private folder means one was made; UnusableTempRoot names the $TMPDIR that was
    // refused, or is empty.
    const bool made = !PlatformFiles::PrivateTempFolder().empty();
    const std::string unusable = PlatformFiles::UnusableTempRoot();
    const CAtlString system = Word(PlatformFiles::kSystemTempRoot);
    if (made && !unusable.empty())
        Say(CAtlString(u"The temporary folder \"") + Word(unusable.c_str()) + u"\" cannot be used; \"" + system +
            u"\" is used instead.\n");
    if (made)
        return S_OK;
    CAtlString tried = CAtlString(u"\"") + system + u"\"";
    // The refused folder is named as well only when it differs from the system folder, giving a
    // message like: No temporary folder can be made in "X" nor in "S".
    if (!unusable.empty() && unusable != PlatformFiles::kSystemTempRoot)
        tried = CAtlString(u"\"") + Word(unusable.c_str()) + u"\" nor in " + tried;
    Say(CAtlString(u"No temporary folder can be made in ") + tried + u".\n");
    return E_FAIL;
}

} // namespace

CAtlString ConverterExtension(const CAtlString& path)
{
    const int slash = path.ReverseFind(u'/');
    const int dot = path.ReverseFind(u'.');
    // A dot before the last slash belongs to a folder name. Example: "a/b.c/file" gives empty,
    // "dir/file.PWL" gives ".PWL", and ".hidden" gives ".hidden".
    return dot < 0 || dot < slash ? CAtlString() : path.Mid(dot);
}

HRESULT Convert(COrvelFilePath& source, const CAtlString& destination)
{
    const int slash = destination.ReverseFind(u'/');
    // The destination's folder: the whole destination when it ends in "/", the text before its
    // last "/", or none for a bare name. It is created before any conversion.
    const CAtlString folder = slash == destination.GetLength() - 1 ? destination
                              : slash >= 0                       ? destination.Left(slash)
                                                                 : CAtlString();
    if (!folder.IsEmpty())
        IgnoreResult(CDirectoryManipulator::CreateDirectory(COrvelDirectoryPath(folder)),
                     "an existing folder will do; a missing one fails the first write into it");

    CIntermediateFiles intermediates;
    // A UTF-16 file is a 9.x document whatever its name.
    if (CVersion95Utility::IsUTF16File(source)) {
        const COrvelFilePath plain = intermediates.Make();
        if (plain.IsEmptyPath())
            return E_FAIL;
        const HRESULT hr = CVersion95Utility::ConvertUnicodeXMLFileToUTF8(source, plain);
        if (FAILED(hr))
            return hr;
        source = plain;
    }
    const CAtlString path = source.GetFilePathString();
    // Tested after the UTF-16 step, so the path tested is the intermediate's when one was made.
    if (HasExtension(path, u".pwc"))
        return ConvertCollection(source, destination);

    eLegacyFileType type = eLegacyDocument;
    if (HasExtension(path, u".pwt") || HasExtension(path, u".pwg")) {
        const bool isTemplate = HasExtension(path, u".pwt");
        const COrvelFilePath document = intermediates.Make();
        // An intermediate name that cannot be made counts as a failed conversion, answering
        // S_FALSE.
        const bool made = !document.IsEmptyPath() && (isTemplate ? CGalleryUtility::CreatePWLFromPWT(source, document)
                                                                 : CGalleryUtility::CreatePWLFromPWG(source, document));
        if (!made)
            return S_FALSE;
        source = document;
        type = isTemplate ? eLegacyTemplate : eLegacyGalleryItem;
    } else if (CZRKdoc::IsZRK(source)) {
        const COrvelFilePath document = intermediates.Make();
        if (document.IsEmptyPath())
            return E_FAIL;
        CZRKdoc reader;
        const HRESULT hr = reader.ConvertZRKToPWL(source, document);
        if (FAILED(hr))
            return hr;
        source = document;
    }

    // A source that did not become a ".pwl" is of no supported kind and answers S_OK with nothing
    // written.
    if (!HasExtension(source.GetFilePathString(), u".pwl"))
        return S_OK;
    // A destination with no extension is taken as a folder to fill; any other is the file to
    // write.
    if (ConverterExtension(destination).IsEmpty())
        return CVersion95Utility::Fill9XFolder(source, COrvelDirectoryPath(destination), type);
    return CVersion95Utility::Load9XPWLFile(source, COrvelFilePath(destination), type);
}

void ConvertRecursive(const COrvelDirectoryPath& source, COrvelDirectoryPath destination)
{
    IgnoreResult(CDirectoryManipulator::CreateDirectory(destination),
                 "an existing folder will do; a missing one fails the first write into it");
    ConvertTree(source, destination, destination);
}

HRESULT DoConversion(int argc, char** argv)
{
    // The temporary folder is prepared only for the two argument counts that convert anything.
    if (argc == 3 || argc == 4) {
        const HRESULT prepared = PrepareTemporaryFolder();
        if (FAILED(prepared))
            return prepared;
    }
    if (argc == 4) {
        // The flag is compared with case ignored, so "-R" is accepted too.
        if (Word(argv[1]).CompareNoCase(u"-r") != 0) {
            Say(u"expecting -r sourcefolder destinationfolder\n");
            return E_INVALIDARG;
        }
        const COrvelDirectoryPath source(Word(argv[2]));
        const COrvelDirectoryPath destination(Word(argv[3]));
        if (source.IsEmptyPath() || !source.DirectoryExists()) {
            Say(u"expecting source destination directory parameter. Unable to continue.\n");
            return E_INVALIDARG;
        }
        IgnoreResult(CDirectoryManipulator::CreateDirectory(destination),
                     "an existing folder will do; a missing one fails the first write into it");
        // A folder that could not be created is only reported: the tree conversion still runs, and
        // this path always answers S_OK.
        if (!destination.DirectoryExists())
            Say(u"Unable to create destination folder.\n");
        ConvertRecursive(source, destination);
        return S_OK;
    }
    if (argc == 3) {
        COrvelFilePath source(Word(argv[1]));
        if (!source.FileExists()) {
            Say(u"Source file doesn't exist.  Unable to continue.\n");
            return E_INVALIDARG;
        }
        return Convert(source, Word(argv[2]));
    }
    Say(u"expecting source and destination file name parameters. Unable to continue.\n");
    return E_INVALIDARG;
}

int RunConverter(int argc, char** argv)
{
    // Only the file's presence counts; its contents are never read.
    if (FILE* marker = std::fopen(kNoAssertMarkerPath, "r")) {
        std::fputs("disabled assertions\n", stdout);
        DisableAssertions();
        std::fclose(marker);
    } else {
        std::fputs("assertions enabled\n", stdout);
    }
    std::fflush(stdout);

    // The engine runs without a window: its platform services are the
    // headless ones for the whole run.
    CMockPlatformServicesForLibraries services;
    // The services object lives on this stack frame, so the earlier global is put back before the
    // function returns.
    IAnnotationResource* const saved = pAnnotationResource_G;
    pAnnotationResource_G = &services;
    const HRESULT hr = DoConversion(argc, argv);
    pAnnotationResource_G = saved;
    std::fflush(stdout);
    // The exit status is the HRESULT's low byte. Example: S_OK gives 0, S_FALSE gives 1, E_FAIL
    // (0x80004005) gives 5 and E_INVALIDARG (0x80070057) gives 87.
    return static_cast<int>(static_cast<uint32_t>(hr) & 0xFFu);
}

} // namespace ZRK
