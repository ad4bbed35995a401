// The converter's working folder, its initialisations, the conversion pass,
// the reading of the clipboard, the file kinds and the gallery files.
#include "pageengine/ExternalDataConverter.h"

#include "annotations/IAnnotation4Base.h"
#include "annotations/ITempFileManager.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/IFileConverter.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// Every gallery format string begins with this prefix; GetFormatFromFile appends the media type
// and any markers.
constexpr const char16_t* kGalleryItemFormatPrefix = u"application/x-quelbrix-galleryitem;x-original-type=";

struct tagCAPABILITYBIT
{
    const char16_t* extension;
    DWORD bit;
};

// Maps each extension to the sound capability bit a converter must offer; two extensions may share
// one bit.
constexpr tagCAPABILITYBIT kSoundCapabilityBits[] = {
    {u".aif", kSoundCapabilityAiff}, {u".aiff", kSoundCapabilityAiff}, {u".wav", kSoundCapabilityWav},
    {u".wma", kSoundCapabilityWma},
};

constexpr tagCAPABILITYBIT kVideoCapabilityBits[] = {
    {u".asf", kVideoCapabilityAsf},   {u".avi", kVideoCapabilityAvi},   {u".mov", kVideoCapabilityMov},
    {u".mp4", kVideoCapabilityMp4},   {u".mpeg", kVideoCapabilityMpeg}, {u".mpg", kVideoCapabilityMpeg},
    {u".wmv", kVideoCapabilityWmv},
};

struct tagCONVERSIONTARGET
{
    const char16_t* extension;
    const char16_t* target;
};

// Lists extensions that are turned into another file kind before import, with the extension they
// become. Lookups compare exactly, so the keys are lower case.
constexpr tagCONVERSIONTARGET kConversionTargets[] = {
    {u".asf", u".flv"},         {u".avi", u".flv"},         {u".mov", u".flv"},      {u".mp4", u".flv"},
    {u".mpeg", u".flv"},        {u".mpg", u".flv"},         {u".wmv", u".flv"},      {u".aif", u".mp3"},
    {u".aiff", u".mp3"},        {u".wav", u".mp3"},         {u".wma", u".mp3"},      {u".pwg", u".galleryitem"},
    {u".pwt", u".galleryitem"}, {u".pwc", u".gallery"},     {u".flp", u".vantrica"}, {u".zrk", u".vantrica"},
    {u".pwl", u".vantrica"},
};

// Files the gallery takes as they are.
constexpr const char16_t* kGalleryLevelExtensions[] = {u".galleryitem", u".gallery", u".vantrica", u".pwg",
                                                       u".pwc",         u".pwl",     u".pwt"};

bool ExtensionIs(const CAtlString& extension, const char16_t* wanted)
{
    // Case-insensitive, so ".WAV" matches ".wav".
    return extension.CompareNoCase(wanted) == 0;
}

const tagCAPABILITYBIT* FindCapabilityBit(const tagCAPABILITYBIT* begin, const tagCAPABILITYBIT* end,
                                          const CAtlString& extension)
{
    // A linear scan in which the first matching row wins.
    for (const tagCAPABILITYBIT* row = begin; row != end; ++row) {
        if (ExtensionIs(extension, row->extension))
            return row;
    }
    return nullptr;
}

// Compares case-sensitively, so callers pass LowerExtension's result.
const char16_t* ConversionTargetOf(const CAtlString& lowerExtension)
{
    for (const tagCONVERSIONTARGET& row : kConversionTargets) {
        if (lowerExtension == row.extension)
            return row.target;
    }
    return nullptr;
}

CAtlString LowerExtension(const COrvelFilePath& file)
{
    CAtlString extension = file.GetFileExtension();
    extension.MakeLower();
    return extension;
}

// An item named by clipboard XML: only an existing regular gallery item
// file, as this program's own copies write them.
bool IsAcceptableClipboardItem(const COrvelFilePath& file)
{
    const CAtlString& text = file.GetFilePathString();
    // Only an absolute path with the .galleryitem extension is considered.
    if (text.IsEmpty() || text[0] != u'/' || !ExtensionIs(file.GetFileExtension(), u".galleryitem"))
        return false;
    const CAtlStringA bytes = file.GetFilePathStringA();
    // Not through a link: the name itself is the item file.
    struct stat status{};
    // lstat reports on a symbolic link itself, so a link fails S_ISREG even when it points at a
    // regular file.
    return ::lstat(bytes.GetString(), &status) == 0 && S_ISREG(status.st_mode);
}

// Fetches a clipboard text and parses it: the fetch's or the parser's
// failure, or E_INVALIDARG for a text without a root element.
HRESULT ParseClipboardText(const std::function<HRESULT(CAtlStringA&)>& fetch, TiXmlDocument& document)
{
    CAtlStringA xml;
    HRESULT hr = fetch(xml);
    if (FAILED(hr))
        return hr;
    hr = InitializeTiXmlDocumentFromText(&document, xml.GetString());
    if (FAILED(hr))
        return hr;
    return document.RootElement() != nullptr ? S_OK : E_INVALIDARG;
}

void MoveRawPosition(IAnnotation4Base* object, float dx, float dy)
{
    // The four edges move together, so the frame keeps its size.
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    IgnoreResult(object->put_RawPosition(left + dx, top + dy, right + dx, bottom + dy),
                 "a kind without a frame of its own ignores it");
}

} // namespace

bool NeedsConversion(const CAtlString& extension)
{
    // The match is exact, so an extension given in upper case answers false.
    return ConversionTargetOf(extension) != nullptr;
}

bool CExternalDataConverter::IsClearableFolder(const COrvelDirectoryPath& folder)
{
    const CAtlString& text = folder.GetDirectoryPathString();
    // Empty, relative and root paths are never cleared, for example "/" or "work/x".
    if (text.IsEmpty() || text[0] != u'/' || text == u"/")
        return false;
    // Nor are the system temporary folder, the program's folder or the home folder; only equality
    // with them is tested.
    if (folder.IsEqualPath(COrvelDirectoryPath::GetTempDirectoryPath()) ||
        folder.IsEqualPath(COrvelDirectoryPath::GetORVELDirectoryPath()))
        return false;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        const std::u16string homeText = FilePathText::FromUtf8(home);
        if (folder.IsEqualPath(COrvelDirectoryPath(CAtlString(homeText.c_str()))))
            return false;
    }
    return true;
}

CExternalDataConverter::CExternalDataConverter(bool boardAttached, DWORD soundCapabilities, DWORD videoCapabilities)
    : m_bBoardAttached(boardAttached ? TRUE : FALSE),
      m_dwSoundCapabilities(soundCapabilities),
      m_dwVideoCapabilities(videoCapabilities)
{}

CExternalDataConverter::~CExternalDataConverter()
{
    // Pages not handed out are the converter's own.
    for (size_t i = 0; i < m_pages.GetCount(); i++)
        delete m_pages[i];
    m_pages.RemoveAll();
    // A working folder that fails IsClearableFolder, including the default empty path, is left on
    // disk; only one that passes is emptied and removed.
    if (!IsClearableFolder(m_workingFolder))
        return;
    IgnoreResult(CDirectoryManipulator::RemoveAllFilesAndSubDirectories(m_workingFolder),
                 "a file left in a private working folder goes with the program's temporary folder");
    IgnoreResult(CDirectoryManipulator::RemoveDirectory(m_workingFolder),
                 "a folder left behind goes with the program's temporary folder");
}

COrvelFilePath CExternalDataConverter::WorkingFolderFile(const CAtlString& base, const CAtlString& extension) const
{
    // May give an empty path; every caller skips such a file.
    return m_workingFolder.CreateTempFileNameInDirectory(base, extension);
}

void CExternalDataConverter::CopyFilesIn(const CAtlArray<COrvelFilePath>& files, IFileConverter* converter)
{
    // Each file is copied into the working folder under its own base name and extension.
    for (size_t i = 0; i < files.GetCount(); i++) {
        const COrvelFilePath target = WorkingFolderFile(files[i].GetBaseFileName(), files[i].GetFileExtension());
        if (target.IsEmptyPath())
            continue;
        IgnoreResult(CFileManipulator::CopyFileTo(files[i], target, true),
                     "a file that was not copied is not there to be used");
        // The target is recorded whether or not the copy succeeded.
        m_files.Add(target);
    }
    // One conversion pass runs after all the copies, over every file held, including files from
    // earlier calls.
    IgnoreResult(ConvertFilesThatNeedConversion(converter), "an import goes on with whatever files it holds");
}

HRESULT CExternalDataConverter::InitializeToFiles(const CAtlArray<COrvelFilePath>& files,
                                                  const COrvelDirectoryPath& folder, IFileConverter* converter,
                                                  KXImage* soundImage)
{
    // The folder must be set and created before CopyFilesIn copies into it.
    m_workingFolder = folder;
    IgnoreResult(CDirectoryManipulator::CreateDirectory(m_workingFolder), "an existing folder serves as well");
    m_pSoundImage = soundImage;
    CopyFilesIn(files, converter);
    return S_OK;
}

HRESULT CExternalDataConverter::InitializeToTempFileManager(ITempFileManager* manager,
                                                            const CAtlArray<COrvelFilePath>& files,
                                                            IFileConverter* converter)
{
    m_pTempFileManager = manager;
    // A null manager keeps whatever working folder was set before.
    if (manager != nullptr)
        m_workingFolder = manager->GetStagingAreaPath();
    IgnoreResult(CDirectoryManipulator::CreateDirectory(m_workingFolder), "an existing folder serves as well");
    CopyFilesIn(files, converter);
    return S_OK;
}

HRESULT CExternalDataConverter::InitializeToFolder(const COrvelDirectoryPath& folder,
                                                   ICrossPlatformClipboard* clipboard, IFileConverter* converter,
                                                   KXImage* soundImage)
{
    m_workingFolder = folder;
    IgnoreResult(CDirectoryManipulator::CreateDirectory(m_workingFolder), "an existing folder serves as well");
    m_pSoundImage = soundImage;
    // The folder is created even when the clipboard is null; a null clipboard returns E_INVALIDARG
    // before any conversion.
    if (clipboard == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = PreProcessClipboard(clipboard);
    // The caller's clipboard reference is released here, after reading.
    clipboard->Release();
    IgnoreResult(ConvertFilesThatNeedConversion(converter), "an import goes on with whatever files it holds");
    // The clipboard's result is returned, not that of the conversion pass.
    return hr;
}

HRESULT CExternalDataConverter::InitializeToTempFileManager(ITempFileManager* manager,
                                                            ICrossPlatformClipboard* clipboard,
                                                            IFileConverter* converter)
{
    m_pTempFileManager = manager;
    // A null manager gives an empty folder. With m_pTempFileManager null, PreProcessClipboard also
    // skips the program's own formats and reads only files.
    const COrvelDirectoryPath staging = manager != nullptr ? manager->GetStagingAreaPath() : COrvelDirectoryPath();
    return InitializeToFolder(staging, clipboard, converter, nullptr);
}

bool CExternalDataConverter::IsVideoConvertible(const CAtlString& extension) const
{
    const tagCAPABILITYBIT* row =
        FindCapabilityBit(std::begin(kVideoCapabilityBits), std::end(kVideoCapabilityBits), extension);
    // True only when the extension has a row and its bit is among the capabilities given to the
    // constructor; for example ".mpg" needs kVideoCapabilityMpeg.
    return row != nullptr && (m_dwVideoCapabilities & row->bit) != 0;
}

bool CExternalDataConverter::IsSoundConvertible(const CAtlString& extension) const
{
    const tagCAPABILITYBIT* row =
        FindCapabilityBit(std::begin(kSoundCapabilityBits), std::end(kSoundCapabilityBits), extension);
    return row != nullptr && (m_dwSoundCapabilities & row->bit) != 0;
}

HRESULT CExternalDataConverter::ConvertFilesThatNeedConversion(IFileConverter* converter)
{
    // Stays E_FAIL unless some file is left usable, either needing no conversion or converted; an
    // empty list, or one of only unsupported kinds, gives E_FAIL. With [a.wav, b.png] and no wav
    // capability, a stays, the dialog shows once, and b sets S_OK.
    HRESULT result = E_FAIL;
    bool unsupportedShown = false;
    // i advances only when the file stays, because RemoveAt shifts the next file into slot i.
    for (size_t i = 0; i < m_files.GetCount();) {
        const CAtlString extension = LowerExtension(m_files[i]);
        const char16_t* target = ConversionTargetOf(extension);
        if (target == nullptr) {
            result = S_OK;
            i++;
            continue;
        }
        // Gallery targets are neither video nor sound, so they skip the capability test and go
        // straight to the converter.
        const bool video = ExtensionIs(CAtlString(target), u".flv");
        const bool sound = ExtensionIs(CAtlString(target), u".mp3");
        if ((video && !IsVideoConvertible(extension)) || (sound && !IsSoundConvertible(extension))) {
            // Kept as it is: the later steps treat it like any other file.
            if (!unsupportedShown && converter != nullptr) {
                // The dialog is shown at most once per pass, however many files are unsupported.
                unsupportedShown = true;
                IgnoreResult(converter->ShowUnsupportedConversionDialog(), "the message only informs");
            }
            i++;
            continue;
        }
        const COrvelFilePath converted = WorkingFolderFile(m_files[i].GetBaseFileName(), CAtlString(target));
        // Success needs a converter, a target path, a true answer from ConvertFile and the target
        // on disk.
        const bool done = converter != nullptr && !converted.IsEmptyPath() &&
                          converter->ConvertFile(m_files[i], converted) && converted.FileExists();
        // The original is deleted in either case, so a failed file leaves the list.
        IgnoreResult(CFileManipulator::DeleteFile(m_files[i]), "the working folder goes with the import");
        if (done) {
            m_files[i] = converted;
            result = S_OK;
            i++;
        } else {
            m_files.RemoveAt(i);
        }
    }
    return result;
}

HRESULT CExternalDataConverter::PreProcessClipboard(ICrossPlatformClipboard* clipboard)
{
    if (clipboard == nullptr)
        return E_INVALIDARG;
    // The program's own formats are read only with a temp file manager, in this order: annotation
    // XML, positioned gallery items, page XML. The first one present is used, and files are then
    // not read.
    if (m_pTempFileManager != nullptr) {
        if (clipboard->HasAnnotationXMLFromMyself()) {
            TiXmlDocument document;
            HRESULT hr = ParseClipboardText(
                [clipboard](CAtlStringA& xml) { return clipboard->GetAnnotationXMLFromMyself(xml); }, document);
            if (FAILED(hr))
                return hr;
            // The loader's result is returned even though the shift below still runs.
            hr = m_pTempFileManager->LoadAnnotationsFromPrivateClipboardFormat(document.RootElement(),
                                                                               m_annotations);
            // The set starts at (0, 0): its paste places it as a whole.
            const CRect bounds = m_annotations.GetArrayBoundingRect();
            // With bounds left 120 and top 40, each object moves by (-120, -40).
            for (size_t i = 0; i < m_annotations.GetCount(); i++)
                MoveRawPosition(m_annotations[i], -static_cast<float>(bounds.left), -static_cast<float>(bounds.top));
            m_bPositioned = TRUE;
            return hr;
        }
        if (clipboard->HasPositionedGalleryItems())
            return ReadPositionedGalleryItems(clipboard);
        if (clipboard->HasPageXMLFromMyself()) {
            TiXmlDocument document;
            HRESULT hr = ParseClipboardText(
                [clipboard](CAtlStringA& xml) { return clipboard->GetPageXMLFromMyself(xml); }, document);
            if (FAILED(hr))
                return hr;
            CTemplateInfo* page = nullptr;
            hr = m_pTempFileManager->LoadPageFromPrivateClipboardFormat(document.RootElement(), &page);
            // On success the page goes to m_pages, which deletes it later; otherwise it is deleted
            // here, and success without a page becomes E_FAIL.
            if (SUCCEEDED(hr) && page != nullptr) {
                m_pages.Add(page);
                return S_OK;
            }
            delete page;
            return FAILED(hr) ? hr : E_FAIL;
        }
    }
    // Without the program's own formats, or without a manager, only files are taken.
    if (!clipboard->HasFiles())
        return E_INVALIDARG;
    CAtlArray<COrvelFilePath> copies;
    // The copies land in the working folder and join m_files; the conversion pass is left to the
    // caller.
    IgnoreResult(clipboard->CopyFilesToFolder(m_workingFolder, copies), "the files that were copied are taken");
    for (size_t i = 0; i < copies.GetCount(); i++)
        m_files.Add(copies[i]);
    return S_OK;
}

HRESULT CExternalDataConverter::ReadPositionedGalleryItems(ICrossPlatformClipboard* clipboard)
{
    CAtlStringA xml;
    // A failed fetch does not stop parsing; its result is what the method returns at the end.
    const HRESULT fetched = clipboard->GetPositionedGalleryItems(xml);
    TiXmlDocument document;
    const HRESULT parsed = InitializeTiXmlDocumentFromText(&document, xml.GetString());
    if (FAILED(parsed))
        return parsed;
    if (TiXmlElement* root = document.RootElement()) {
        // Each child element names one item; elements without xlink:href, or failing
        // IsAcceptableClipboardItem, are skipped.
        for (TiXmlElement* item = root->FirstChildElement(); item != nullptr; item = item->NextSiblingElement()) {
            const char* href = item->Attribute("xlink:href");
            if (href == nullptr)
                continue;
            const std::u16string path = FilePathText::FromUtf8(href);
            const COrvelFilePath file{CAtlString(path.c_str())};
            // Another program's XML may name any path: only an item file is
            // read into the document.
            if (!IsAcceptableClipboardItem(file))
                continue;
            CAtlArray<COrvelFilePath> one;
            one.Add(file);
            CAnnotationArray made;
            // Relies on m_pTempFileManager, which PreProcessClipboard checked before calling here.
            IgnoreResult(m_pTempFileManager->CreateAnnotationsOnFiles(one, made), "an item without objects adds none");
            const char* x = item->Attribute("x");
            const char* y = item->Attribute("y");
            // Coordinates are read in the C locale, and a missing one is 0.
            const float left = x != nullptr ? static_cast<float>(ReadCLocaleDouble(x)) : 0.0f;
            const float top = y != nullptr ? static_cast<float>(ReadCLocaleDouble(y)) : 0.0f;
            if (made.GetCount() != 0) {
                float l = 0.0f, t = 0.0f, r = 0.0f, b = 0.0f;
                IgnoreResult(made[0]->get_RawPosition(&l, &t, &r, &b), "a kind without a frame answers zeros");
                // Only the first object is moved, and it keeps its size: raw (10, 20, 110, 70)
                // with x 300 and y 40 becomes (300, 40, 400, 90). A non-finite coordinate leaves
                // it where it was.
                if (std::isfinite(left) && std::isfinite(top))
                    IgnoreResult(made[0]->put_RawPosition(left, top, left + (r - l), top + (b - t)),
                                 "a kind without a frame of its own ignores it");
            }
            for (size_t i = 0; i < made.GetCount(); i++)
                m_annotations.Add(made[i]);
        }
    }
    // Set even when no item was read.
    m_bPositioned = TRUE;
    return fetched;
}

eExternalFileKind CExternalDataConverter::GetFormatFromFile(const COrvelFilePath& file, CAtlString& format)
{
    const CAtlString extension = LowerExtension(file);
    // The prefix starts every answer except the file link, which replaces the whole format at the
    // end.
    format = kGalleryItemFormatPrefix;
    // The extension is lower-cased first, so "photo.JPG" gives the prefix plus image/jpeg.
    if (extension == u".jpg" || extension == u".jpeg") {
        format += u"image/jpeg";
        return eKindPicture;
    }
    if (extension == u".png") {
        format += u"image/png";
        return eKindPicture;
    }
    // Metafiles and the raster formats below are announced as PNG; their kinds say they are turned
    // into PNG.
    if (extension == u".wmf" || extension == u".emf") {
        format += u"image/png";
        return eKindMetafileToPng;
    }
    if (extension == u".tif" || extension == u".tiff" || extension == u".bmp" || extension == u".dib") {
        format += u"image/png";
        return eKindPictureToPng;
    }
    if (extension == u".gif") {
        format += u"image/gif";
        const std::unique_ptr<KXImage> picture(KXImage::FromFile(file.GetFilePathString()));
        _GUID dimension{};
        // The file is loaded to count its frames; more than one adds the animation marker, and a
        // file that does not load stays a plain GIF.
        if (picture != nullptr && OrvelDrawImageHelper::GetNumberOfFrames(picture.get(), &dimension) > 1)
            format += u";x-quelbrix-vantrica-animation=yes";
        return eKindPicture;
    }
    if (extension == u".swf") {
        format += u"application/x-shockwave-flash";
        return eKindFlash;
    }
    if (extension == u".flv") {
        format += u"flv-application/octet-stream";
        return eKindFlashVideo;
    }
    if (extension == u".mp3") {
        format += u"audio/mp3;x-quelbrix-vantrica-sound=yes";
        return eKindSound;
    }
    // URL shortcuts are tested only after every known extension.
    if (file.IsURLShortCut()) {
        format += u"image/xml+svg;x-quelbrix-vantrica-link=web";
        return eKindWebLink;
    }
    format = FileLinkGalleryItemFormat();
    return eKindFileLink;
}

CAtlString FileLinkGalleryItemFormat()
{
    return CAtlString(kGalleryItemFormatPrefix) + u"image/xml+svg;x-quelbrix-vantrica-link=shortcut";
}

HRESULT CExternalDataConverter::GetGalleryFiles(COrvelFilePathArray& files)
{
    // Each held object and page is saved to a new "clipboard" .galleryitem file in the working
    // folder, and only saves that succeed are listed.
    for (size_t i = 0; i < m_annotations.GetCount(); i++) {
        const COrvelFilePath item = WorkingFolderFile(CAtlString(u"clipboard"), CAtlString(u".galleryitem"));
        if (!item.IsEmptyPath() &&
            SUCCEEDED(CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(m_annotations[i], item)))
            files.Add(item);
    }
    for (size_t i = 0; i < m_pages.GetCount(); i++) {
        const COrvelFilePath item = WorkingFolderFile(CAtlString(u"clipboard"), CAtlString(u".galleryitem"));
        if (!item.IsEmptyPath() && SUCCEEDED(m_pages[i]->SavePageToGalleryItemFile(item)))
            files.Add(item);
    }
    // Conversions work in a ziptemp subfolder of the working folder, which is created before each
    // conversion.
    COrvelDirectoryPath build = m_workingFolder;
    build.AddDirectoryToPath(CAtlString(u"ziptemp"));
    for (size_t i = 0; i < m_files.GetCount(); i++) {
        const CAtlString extension = m_files[i].GetFileExtension();
        bool galleryLevel = false;
        // Matched case-insensitively; gallery-level files are listed as they are.
        for (const char16_t* kept : kGalleryLevelExtensions)
            galleryLevel = galleryLevel || ExtensionIs(extension, kept);
        if (galleryLevel) {
            files.Add(m_files[i]);
            continue;
        }
        IgnoreResult(CDirectoryManipulator::CreateDirectory(build), "an existing folder serves as well");
        const COrvelFilePath item = WorkingFolderFile(m_files[i].GetBaseFileName(), CAtlString(u".galleryitem"));
        if (build.IsEmptyPath() || item.IsEmptyPath())
            continue;
        // Only items actually written are handed on.
        if (SUCCEEDED(ConvertToOrvelGalleryFile(build, m_files[i], item, false)))
            files.Add(item);
    }
    // Always S_OK. Entries are appended to files, which is not cleared first.
    return S_OK;
}
