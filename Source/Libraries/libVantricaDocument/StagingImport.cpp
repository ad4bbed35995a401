// Bringing outside content into the working folder: staged files become
// page objects, gallery items become objects or pages. The media of an
// imported package are moved in under names that do not collide with the
// document's own, and the references of its page XML are rewritten to the
// new names (the fix-ups) before the page is read.
#include "libVantricaDocument/StagingImport.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/ResultCodes.h"
#include "foundation/SubDirectory.h"
#include "foundation/XMLElementReader.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/InternetShortcut.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <tinyxml.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Objects wider than this, in page units, are shrunk to it on import.
constexpr float kMaximumObjectWidth = 800.0f;
const char16_t kPageLinkPrefix[] = u"page://";
constexpr int kPageLinkPrefixLength = 7;
// Bounds the search for a free page name when an incoming name is taken.
constexpr int kMaxImportedPageNumbers = 10000;

CAtlString LowerExtension(const COrvelFilePath& file)
{
    CAtlString extension = file.GetFileExtension();
    extension.MakeLower();
    return extension;
}

// Exact comparison, so the caller lowers the text first.
bool IsOneOf(const CAtlString& text, std::initializer_list<const char16_t*> choices)
{
    for (const char16_t* choice : choices) {
        if (text == CAtlString(choice))
            return true;
    }
    return false;
}

// The open document's and the incoming document's page names are compared
// in lower case.
std::u16string LowerName(const CAtlString& name)
{
    CAtlString lower = name;
    lower.MakeLower();
    return std::u16string(lower.GetString(), static_cast<size_t>(lower.GetLength()));
}

bool IsPageItem(eGalleryItemType kind)
{
    return kind == GALLERYITEM_TEMPLATE_PAGE || kind == GALLERYITEM_BACKGROUND_PAGE;
}

// The attribute's value; false when it is missing or empty.
bool ReadAttribute(TiXmlElement* element, const char* name, CAtlString& value)
{
    const char* text = element->Attribute(name);
    if (text == nullptr || *text == '\0')
        return false;
    // The attribute's UTF-8 value is turned into a wide string, so fix-up keys compare in the same
    // form as the map's keys.
    value = MakeWideStringFromUTF8String(CAtlStringA(text));
    return true;
}

void ReplaceAttribute(TiXmlElement* element, const char* name, const CAtlString& value)
{
    // Written back as UTF-8, in the same form it was read in.
    element->SetAttribute(name, MakeUTF8StringFromUnicodeString(value).GetString());
}

} // namespace

void LimitAnnotationsToMaximumWidth(CAnnotationArray& objects, float maximum)
{
    for (size_t i = 0; i < objects.GetCount(); ++i) {
        IAnnotation4Base* object = objects[i];
        float left = 0, top = 0, right = 0, bottom = 0;
        if (object == nullptr || FAILED(object->get_RawPosition(&left, &top, &right, &bottom)))
            continue;
        const float width = right - left;
        // Also skips a width that is NaN.
        if (!(width > maximum))
            continue;
        const float height = bottom - top;
        // Keeps the aspect ratio. Example: a frame 1000 x 500 with a maximum of 800 becomes 800 x
        // 400, anchored at the same top left.
        IgnoreResult(object->put_RawPosition(left, top, left + maximum, top + height * maximum / width),
                     "a kind without a frame of its own ignores it");
    }
}

HRESULT OrvelGalleryFixup(TiXmlElement* element, const CAtlMap<CAtlString, CAtlString>& fixups)
{
    if (element == nullptr)
        return S_OK;
    CAtlString value;
    CAtlString replacement;
    // Only an exact match of the whole value is replaced; a reference missing from the map keeps
    // its old value.
    for (const char* name : {"xlink:href", "soundtoken"}) {
        if (ReadAttribute(element, name, value) && fixups.Lookup(value, replacement))
            ReplaceAttribute(element, name, replacement);
    }
    if (ReadAttribute(element, "shortcut", value) && value.GetLength() >= kPageLinkPrefixLength &&
        value.Left(kPageLinkPrefixLength).CompareNoCase(kPageLinkPrefix) == 0 &&
        fixups.Lookup(value.Mid(kPageLinkPrefixLength), replacement))
        ReplaceAttribute(element, "shortcut", CAtlString(kPageLinkPrefix) + replacement);
    // The parser bounds how deep elements nest, so this recursion is bounded.
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        IgnoreResult(OrvelGalleryFixup(child, fixups), "an element without references needs no fix-up");
    return S_OK;
}

// ------------------------------------------------------------ objects

CComPtr<IAnnotation4Base> CStagingImport::HandleStagingAreaImage(const COrvelFilePath& file)
{
    CAtlString token;
    // The staged file is moved, not copied; the token names it in the working set from then on.
    if (FAILED(m_folder.MoveStagingAreaFileToWorkingSet(file, file.GetBaseFileName(), token)))
        return nullptr;
    // The image's size is read at its new place and becomes the element's width and height.
    const CSize size = OrvelDrawImageHelper::GetImageFileSize(m_folder.GetPathNameForToken(token));
    // The element is built rather than formatted as text: the token comes
    // from an outside file name and may hold quotes or ampersands.
    TiXmlElement image("image");
    image.SetAttribute("x", 0);
    image.SetAttribute("y", 0);
    image.SetAttribute("width", size.cx);
    image.SetAttribute("height", size.cy);
    image.SetAttribute("xlink:href", MakeUTF8StringFromUnicodeString(token).GetString());
    IAnnotation4Base* made = nullptr;
    if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLNode(&image, &m_folder, &made)) || made == nullptr)
        return nullptr;
    CComPtr<IAnnotation4Base> object;
    // Attach takes over the reference that CreateAnnotationFromXMLNode handed out, with no extra
    // AddRef.
    object.Attach(made);
    return object;
}

void CStagingImport::CreateAnnotationsOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files,
                                                           CAnnotationArray& objects)
{
    for (size_t i = 0; i < files.GetCount(); ++i) {
        const size_t before = objects.GetCount();
        // A file that its branch accepted but that produced no object is added as an attachment
        // with a link object instead. Example: a ".docx" matches no branch, returns true and adds
        // nothing, so it becomes a link. Page items and documents return false and are skipped.
        if (CreateAnnotationOnStagedFile(files[i], objects) && objects.GetCount() == before)
            AttachWithLinkObject(files[i], objects);
    }
    // This also applies to objects that were already in the array before this call.
    LimitAnnotationsToMaximumWidth(objects, kMaximumObjectWidth);
}

void CStagingImport::AttachWithLinkObject(const COrvelFilePath& file, CAnnotationArray& objects)
{
    if (m_pAttachments == nullptr)
        return;
    const tagATTACHMENT_ID id = m_pAttachments->AddThisPath(file, false);
    // An empty identifier means the attachment was not added, so no link is made.
    if (id.IsEmpty())
        return;
    CComPtr<IAnnotation4Base> object;
    // The link points at the attachment's identifier, and its caption is the file's name.
    if (SUCCEEDED(CAnnotationManipulator::CreateTextAnnotationForLink(CAtlString(u"file://") + id, file.GetFileName(),
                                                                      &m_folder, &object, 0)) &&
        object != nullptr)
        objects.Add(object);
}

bool CStagingImport::CreateAnnotationOnStagedFile(const COrvelFilePath& file, CAnnotationArray& objects)
{
    const CAtlString extension = LowerExtension(file);
    if (IsOneOf(extension, {u".jpg", u".jpeg", u".png", u".gif"})) {
        const CComPtr<IAnnotation4Base> object = HandleStagingAreaImage(file);
        if (object != nullptr)
            objects.Add(object);
    } else if (IsOneOf(extension, {u".bmp", u".tiff", u".tif", u".dib", u".ppm", u".xbm", u".xpm"})) {
        const COrvelFilePath png =
            m_folder.GetStagingAreaPath().CreateTempFileNameInDirectory(file.GetBaseFileName(), CAtlString(u".png"));
        // Returning true here lets the caller fall back to attaching the original file.
        if (png.IsEmptyPath() || !OrvelDrawImageHelper::CreatePNGFromImageFile(file, png))
            return true;
        const CComPtr<IAnnotation4Base> object = HandleStagingAreaImage(png);
        if (object != nullptr) {
            objects.Add(object);
            // The original is deleted only once the PNG has become an object.
            IgnoreResult(CFileManipulator::DeleteFile(file), "best effort: a file left behind is harmless");
        }
    } else if (extension == CAtlString(u".galleryitem")) {
        // Page items are made into pages by CreatePagesOnFilesInStagingArea.
        if (IsPageItem(CGalleryItemFileHelper::GetGalleryItemType(file)))
            return false;
        CComPtr<IAnnotation4Base> object;
        // The result is ignored; success is judged by whether an object came back.
        IgnoreResult(ProcessGalleryItemFile(file, &object), "an item that cannot be read adds nothing");
        if (object != nullptr) {
            objects.Add(object);
            IgnoreResult(CFileManipulator::DeleteFile(file), "best effort: a file left behind is harmless");
        }
    } else if (extension == CAtlString(u".mp3") || extension == CAtlString(u".flv")) {
        CAtlString token;
        if (FAILED(m_folder.CopyOrMoveToWorkingSet(file, file.GetBaseFileName(), token, false)))
            return true;
        CComPtr<IAnnotation4Base> object;
        const HRESULT hr =
            extension == CAtlString(u".mp3")
                ? CAnnotationManipulator::CreateAnnotationForSound(token, file.GetBaseFileName(), &m_folder, &object)
                : CAnnotationManipulator::CreateAnnotationForFlashVideo(token, &m_folder, &object);
        if (SUCCEEDED(hr) && object != nullptr)
            objects.Add(object);
    } else if (extension == CAtlString(u".swf")) {
        CAtlString token;
        if (FAILED(m_folder.AddFlashFile(file, token, false)))
            return true;
        CComPtr<IAnnotation4Base> object;
        if (SUCCEEDED(CAnnotationManipulator::CreateAnnotationForFlashFile(m_folder.GetPathNameForToken(token), token,
                                                                           &m_folder, &object)) &&
            object != nullptr)
            objects.Add(object);
    } else if (extension == CAtlString(u".url")) {
        // Shortcuts come from other programs in their own forms (line ends,
        // a byte-order mark, further keys); one of our own that the outside
        // reader refuses, such as one whose address is not UTF-8, is still
        // read as it was written.
        CAtlString address;
        // A shortcut our own reader refuses is read again by the platform's resolver.
        if (CInternetShortcut::Read(file, address) != eOutsideShortcutKind::WebAddress)
            address = CFileManipulator::ResolveURLShortcut(file);
        CAtlString caption = file.GetBaseFileName();
        // When the address starts with the file's name as made legal, the name is just a copy of
        // the address, so the address itself becomes the caption.
        if (address.Find(COrvelFilePath::MakeNameLegal(caption)) == 0)
            caption = address;
        CComPtr<IAnnotation4Base> object;
        if (SUCCEEDED(CAnnotationManipulator::CreateTextAnnotationForLink(address, caption, &m_folder, &object, 0)) &&
            object != nullptr) {
            objects.Add(object);
            IgnoreResult(CFileManipulator::DeleteFile(file), "best effort: a file left behind is harmless");
        }
    } else if (extension == CAtlString(u".lnk")) {
        CComPtr<IAnnotation4Base> object;
        // The text object names the shortcut's target, not the .lnk file.
        if (SUCCEEDED(CAnnotationManipulator::CreateTextAnnotationForFile(CFileManipulator::ResolveShortcut(file),
                                                                          &m_folder, &object)) &&
            object != nullptr) {
            objects.Add(object);
            IgnoreResult(CFileManipulator::DeleteFile(file), "best effort: a file left behind is harmless");
        }
    } else if (file.GetFileExtension() == CAtlString(u".vantrica")) {
        // Documents are made into pages by CreatePagesOnFilesInStagingArea.
        return false;
    }
    return true;
}

HRESULT CStagingImport::CreateAnnotationsOnFiles(const CAtlArray<COrvelFilePath>& files, CAnnotationArray& objects)
{
    // Holds the first failure only; later files are still copied and imported.
    HRESULT result = S_OK;
    CAtlArray<COrvelFilePath> staged;
    for (size_t i = 0; i < files.GetCount(); ++i) {
        // Run for each file, so a folder removed between files is made again.
        IgnoreResult(CDirectoryManipulator::CreateDirectory(m_folder.GetStagingAreaPath()),
                     "an existing folder will do; a missing one fails the first write into it");
        // Each copy gets a fresh name in the staging folder, so the caller's own files are never
        // moved or deleted.
        const COrvelFilePath copy = m_folder.GetStagingAreaPath().CreateTempFileNameInDirectory(
            files[i].GetBaseFileName(), files[i].GetFileExtension());
        // A copy that did not arrive would otherwise be filed as an
        // attachment of nothing; the caller learns that the file was left out.
        if (copy.IsEmptyPath() || !CFileManipulator::CopyFileTo(files[i], copy, true)) {
            if (SUCCEEDED(result))
                result = files[i].FileExists() ? E_FAIL : E_FILE_NOT_FOUND;
            continue;
        }
        staged.Add(copy);
    }
    // Only the copies that arrived are imported.
    CreateAnnotationsOnFilesInStagingArea(staged, objects);
    return result;
}

HRESULT CStagingImport::ProcessGalleryItemFile(const COrvelFilePath& file, IAnnotation4Base** object)
{
    if (object == nullptr)
        return E_POINTER;
    CAtlMap<CAtlString, CAtlString> fixups;
    // Empties the fix-up folder and fills it from this file; the page below is then read from that
    // folder.
    IgnoreResult(UnzipAndMakeFixups(file, fixups), "an item without a package reads as it is");
    const COrvelFilePath page = m_folder.GetFixupFolder().CreateFilePath(CAtlString(u"page0.svg"));
    if (!page.FileExists())
        return E_INVALIDARG;
    TiXmlDocument document;
    HRESULT hr = FixupPageInFixupFolder(page, fixups, &document);
    if (FAILED(hr))
        return hr;
    CAnnotationArray made;
    hr = CXMLAnnotationHelper::LoadSubAnnotationsFromNode(made, document.RootElement(), &m_folder);
    if (FAILED(hr))
        return hr;
    // A gallery item must hold exactly one object; none, or several, is refused.
    if (made.GetCount() != 1)
        return E_INVALIDARG;
    *object = made[0];
    (*object)->AddRef();
    CAtlString metadataToken;
    const COrvelFilePath metadata = m_folder.GetFixupFolder().CreateFilePath(CAtlString(u"metadata.xml"));
    if (metadata.FileExists()) {
        // The metadata file is moved out of the fix-up folder into the working set; its token goes
        // on the object.
        hr = m_folder.MoveStagingAreaFileToWorkingSet(metadata, CAtlString(u"metadata"), metadataToken);
        if (FAILED(hr))
            return hr;
    }
    // When the item has no metadata, the token is empty and is still set.
    IgnoreResult((*object)->PutProperty(CStringProp(PROP_METADATA_TOKEN, metadataToken)),
                 "every kind takes a metadata token");
    return S_OK;
}

// ------------------------------------------------------------ pages

void CStagingImport::CreatePagesOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files,
                                                     CAtlArray<CTemplateInfo*>& pages)
{
    for (size_t i = 0; i < files.GetCount(); ++i) {
        const COrvelFilePath& file = files[i];
        // A document can give several pages; any failure inside it only drops that document's
        // pages.
        if (LowerExtension(file) == CAtlString(u".vantrica")) {
            IgnoreResult(LoadPagesFromVantricaFile(file, pages), "a document that cannot be read adds no pages");
            continue;
        }
        // Only gallery items of a page kind are taken; anything else was handled as an object.
        if (LowerExtension(file) != CAtlString(u".galleryitem") ||
            !IsPageItem(CGalleryItemFileHelper::GetGalleryItemType(file)))
            continue;
        CTemplateInfo* page = nullptr;
        if (SUCCEEDED(LoadPageFromGalleryItemFile(file, &page)) && page != nullptr)
            pages.Add(page);
    }
}

HRESULT CStagingImport::LoadPageFromGalleryItemFile(const COrvelFilePath& file, CTemplateInfo** page)
{
    if (page == nullptr)
        return E_POINTER;
    *page = nullptr;
    CAtlMap<CAtlString, CAtlString> fixups;
    // Unlike an object item, a page item whose package cannot be unpacked fails outright.
    HRESULT hr = UnzipAndMakeFixups(file, fixups);
    if (FAILED(hr))
        return hr;
    const COrvelFilePath pageFile = m_folder.GetFixupFolder().CreateFilePath(CAtlString(u"page0.svg"));
    if (!pageFile.FileExists())
        return E_INVALIDARG;
    TiXmlDocument document;
    hr = FixupPageInFixupFolder(pageFile, fixups, &document);
    if (FAILED(hr))
        return hr;
    auto made = std::make_unique<CTemplateInfo>(&m_folder);
    // 1 marks a background page and 0 a template page.
    made->m_nBackgroundPage = CGalleryItemFileHelper::GetGalleryItemType(file) == GALLERYITEM_BACKGROUND_PAGE ? 1 : 0;
    // A page that cannot be read is not handed out (the caller would have
    // to know to delete it).
    hr = made->ReadPageFromXML(document.RootElement());
    if (FAILED(hr))
        return hr;
    *page = made.release();
    return hr;
}

HRESULT CStagingImport::LoadPagesFromVantricaFile(const COrvelFilePath& file, CAtlArray<CTemplateInfo*>& pages)
{
    CAtlMap<CAtlString, CAtlString> fixups;
    HRESULT hr = UnzipAndMakeFixups(file, fixups);
    if (FAILED(hr))
        return hr;
    std::set<std::u16string> inUse;
    CAtlArray<COrvelFilePath> own;
    // Names are lowered on entry into the set, so clashes are found whatever the case.
    m_folder.GetRootFolder().FindFilesInDirectory(CAtlString(u"page*.svg"), own);
    for (size_t i = 0; i < own.GetCount(); ++i)
        inUse.insert(LowerName(own[i].GetFileName()));
    // Pages handed out before in the same import have no file yet; two
    // documents dropped together must not both bring a page0.svg.
    for (size_t i = 0; i < pages.GetCount(); ++i)
        if (pages[i] != nullptr && !pages[i]->m_PageID.IsEmpty())
            inUse.insert(LowerName(pages[i]->m_PageID));

    CAtlArray<CAtlString> listed;
    CAtlArray<CAtlString> references;
    CAtlArray<CAtlString> descriptions;
    if (CGalleryItemFileHelper::ParseManifestXml(
            m_folder.GetFixupFolder().CreateFilePath(CAtlString(u"imsmanifest.xml")), listed, references,
            descriptions)) {
        if (m_pAttachments != nullptr) {
            CAtlArray<SaveAttachment> links;
            // Reference and description are paired by index, up to the shorter of the two lists.
            for (size_t i = 0; i < references.GetCount() && i < descriptions.GetCount(); ++i)
                links.Add(SaveAttachment{references[i], descriptions[i]});
            m_pAttachments->MergeLinksOnlyFromManifest(links);
        }
    } else {
        // Without a readable manifest, the page files found in the fix-up folder stand in for its
        // list.
        listed.RemoveAll();
        CAtlArray<COrvelFilePath> found;
        m_folder.GetFixupFolder().FindFilesInDirectory(CAtlString(u"page*.svg"), found);
        for (size_t i = 0; i < found.GetCount(); ++i)
            listed.Add(found[i].GetFileName());
    }

    // Each incoming page takes its own name, or the first free page name
    // when the open document already has one of that name. Only page file
    // names are taken: the name is read inside the fix-up folder.
    std::vector<std::pair<CAtlString, CAtlString>> incoming; // file name, page identifier
    for (size_t i = 0; i < listed.GetCount(); ++i) {
        const std::u16string lower = LowerName(listed[i]);
        // From here on the lowered name is used for clash checks and fix-up keys; listed[i] keeps
        // the case for opening the file.
        const CAtlString name(lower.c_str(), static_cast<int>(lower.size()));
        unsigned long number = 0;
        // Entries that are not page file names, such as other manifest members, are skipped.
        if (!IsPageFileName(name, number))
            continue;
        CAtlString id = name;
        if (inUse.count(lower) != 0) {
            // Example: the document has page0.svg and page1.svg. An incoming page0.svg becomes
            // page2.svg, with a fix-up so its page links follow. An incoming page1.svg then
            // becomes page3.svg, because page2.svg was claimed first.
            for (int n = 0; n < kMaxImportedPageNumbers; ++n) {
                CAtlString candidate;
                candidate.Format(u"page%i.svg", n);
                if (inUse.count(LowerName(candidate)) == 0) {
                    id = candidate;
                    fixups.SetAt(name, candidate);
                    break;
                }
            }
        }
        // Claims the chosen name, so that a later incoming page cannot take it too.
        inUse.insert(LowerName(id));
        incoming.emplace_back(listed[i], id);
    }

    // This runs only after every name has been chosen, so every fix-up is in the map before any
    // page is rewritten, and links between incoming pages point at their new names.
    for (const auto& [name, id] : incoming) {
        TiXmlDocument document;
        if (FAILED(FixupPageInFixupFolder(m_folder.GetFixupFolder().CreateFilePath(name), fixups, &document)))
            continue;
        auto page = std::make_unique<CTemplateInfo>(&m_folder);
        // A page that cannot be read is dropped; the unique_ptr frees it.
        if (FAILED(page->ReadPageFromXML(document.RootElement())))
            continue;
        // The identifier is set after reading, so the read does not replace the chosen name.
        page->m_PageID = id;
        pages.Add(page.release());
    }
    // Success even when some pages were dropped; the caller counts what arrived.
    return S_OK;
}

// ------------------------------------------------------------ fix-ups

HRESULT CStagingImport::UnzipAndMakeFixups(const COrvelFilePath& package, CAtlMap<CAtlString, CAtlString>& fixups)
{
    // Clears out any previous package, so its files cannot be taken as this one's.
    IgnoreResult(CDirectoryManipulator::RemoveAllFilesAndSubDirectories(m_folder.GetFixupFolder()),
                 "best effort: files left behind are harmless");
    IgnoreResult(CDirectoryManipulator::CreateDirectory(m_folder.GetFixupFolder()),
                 "an existing folder will do; a missing one fails the first write into it");
    // Every member's name is checked before anything is written: a package
    // that names a place outside its folder (an absolute name, "..") is
    // refused whole rather than taken in part.
    std::vector<std::string> names;
    bool unsafe = false;
    if (!CZipHelper::ListMemberNames(package, names, unsafe))
        return E_INVALIDARG;
    if (unsafe)
        return E_ACCESSDENIED;
    IgnoreResult(CZipHelper::UnzipToFolder(package, m_folder.GetFixupFolder()),
                 "a package that cannot be unpacked gives no fix-ups");
    // Each step moves the files of one folder out of the fix-up folder into the working set; the
    // first failure stops the rest.
    HRESULT hr = AddFolderAndCalculateFixups(SubDirectory(m_folder.GetFixupFolder(), u"images"), fixups);
    if (SUCCEEDED(hr))
        hr = AddAttachmentsAndCalculateFixups(SubDirectory(m_folder.GetFixupFolder(), u"attachments"), fixups);
    if (SUCCEEDED(hr))
        hr = AddFolderAndCalculateFixups(SubDirectory(m_folder.GetFixupFolder(), u"sounds"), fixups);
    if (SUCCEEDED(hr))
        hr = AddFolderAndCalculateFixups(SubDirectory(m_folder.GetFixupFolder(), u"videos"), fixups);
    if (SUCCEEDED(hr))
        hr = m_folder.AddFlashFolderAndCalculateFixups(SubDirectory(m_folder.GetFixupFolder(), u"flash"), fixups);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CStagingImport::AddFolderAndCalculateFixups(const COrvelDirectoryPath& folder,
                                                    CAtlMap<CAtlString, CAtlString>& fixups)
{
    CAtlArray<COrvelFilePath> files;
    folder.FindFilesInDirectory(CAtlString(u"*"), files);
    for (size_t i = 0; i < files.GetCount(); ++i) {
        CAtlString token;
        // Moved under its base name; the working set chooses the token, which can differ when the
        // name is taken.
        const HRESULT hr = m_folder.MoveStagingAreaFileToWorkingSet(files[i], files[i].GetBaseFileName(), token);
        if (FAILED(hr))
            return hr;
        // The reference as the page writes it, such as "images/photo.png"; it is mapped only when
        // the token differs from it, ignoring case.
        const CAtlString old = folder.GetLastDirectoryName() + u"/" + files[i].GetFileName();
        if (old.CompareNoCase(token) != 0)
            fixups.SetAt(old, token);
    }
    return S_OK;
}

HRESULT CStagingImport::AddAttachmentsAndCalculateFixups(const COrvelDirectoryPath& folder,
                                                         CAtlMap<CAtlString, CAtlString>& fixups)
{
    if (m_pAttachments == nullptr)
        return S_OK;
    CAtlArray<COrvelFilePath> files;
    folder.FindFilesInDirectory(CAtlString(u"*"), files);
    for (size_t i = 0; i < files.GetCount(); ++i) {
        // An attachment that could not be added keeps its references.
        const tagATTACHMENT_ID id = m_pAttachments->AddThisPath(files[i], true);
        if (id.IsEmpty())
            continue;
        const CAtlString added = CAtlString(u"file://") + id;
        const CAtlString old = CAtlString(u"file://attachments/") + files[i].GetFileName();
        if (old.CompareNoCase(added) != 0)
            fixups.SetAt(old, added);
    }
    return S_OK;
}

HRESULT CStagingImport::FixupPageInFixupFolder(const COrvelFilePath& page,
                                               const CAtlMap<CAtlString, CAtlString>& fixups, TiXmlDocument* document)
{
    if (document == nullptr)
        return E_POINTER;
    // The page comes from outside: held to the page reader's own limit.
    if (page.GetFileSize() > kMaxPageFileSize)
        return E_INVALIDARG;
    CAtlStringA text;
    HRESULT hr = CFileManipulator::ReadAsciiFileIntoAsciiString(page, text);
    if (FAILED(hr))
        return hr;
    hr = InitializeTiXmlDocumentFromText(document, std::string(text.GetString(), size_t(text.GetLength())));
    if (FAILED(hr))
        return hr;
    // With no fix-ups the page is used as parsed, without walking its elements.
    if (!fixups.IsEmpty())
        IgnoreResult(OrvelGalleryFixup(document->RootElement(), fixups),
                     "an element without references needs no fix-up");
    return S_OK;
}
