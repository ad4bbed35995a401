/*
 * Unpacks "pwf" blocks into files and link strings. Names come from UTF-8 attribute bytes and are
 * decoded and tested with IsPlainPathName. The same helpers (ResourceNames, SWFNames) serve both
 * the up-front check and the write, so the names that were checked are the names that get written.
 * UnpackPWFToFolder checks every "defs" before anything is written, then dispatches each child to
 * the defs, object, about, help or flash handling. Within a "defs", the thumbnail path set by a
 * default "swf" is the one state shared between calls: later resources compare their id against
 * it.
 */
#include "converter/PWFParser.h"

#include "foundation/Base64Conversions.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/StreamFactory.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

namespace ZRK {

namespace {

// Value() of an element is its tag name; the comparison ignores case, so "SWF" matches "swf".
bool IsNamed(TiXmlElement* element, const char* name)
{
    return CAtlStringA(element->Value()).CompareNoCase(name) == 0;
}

// An 8-bit attribute as read, empty when it is missing.
CAtlStringA Attribute(TiXmlElement* element, const char* name)
{
    CAtlStringA value;
    if (FAILED(CXMLElementReader::GetTextAttributeFromNode(element, name, value)))
        value.Empty();
    return value;
}

// A UTF-16 attribute, empty when it is missing or empty.
CAtlString AttributeW(TiXmlElement* element, const char* name)
{
    CAtlString value;
    if (FAILED(CXMLElementReader::GetTextAttributeFromNodeW(element, name, value)))
        value.Empty();
    return value;
}

// Names reach the file system as UTF-8; bytes that are no UTF-8 make no name.
bool DecodeName(const CAtlStringA& bytes, CAtlString& name)
{
    name = MakeWideStringFromUTF8String(bytes);
    return bytes.IsEmpty() || !name.IsEmpty();
}

// An empty folder means the target folder itself.
bool IsFolderName(const CAtlString& folder)
{
    return folder.IsEmpty() || IsPlainPathName(folder);
}

CAtlStringA ResourceType(TiXmlElement* resource)
{
    const CAtlStringA type = Attribute(resource, "type");
    return type.IsEmpty() ? CAtlStringA("xml") : type;
}

// The folder and file names a "resource" would be written under.
bool ResourceNames(TiXmlElement* resource, CAtlString& folder, CAtlString& id, CAtlString& file)
{
    // The file name is built from the raw bytes as "id.type", then decoded and checked as a whole;
    // id "a" without a type gives "a.xml".
    const CAtlStringA idBytes = Attribute(resource, "id");
    CAtlStringA fileBytes;
    fileBytes.Format("%s.%s", idBytes.GetString(), ResourceType(resource).GetString());
    return DecodeName(Attribute(resource, "folder"), folder) && IsFolderName(folder) && DecodeName(idBytes, id) &&
           DecodeName(fileBytes, file) && IsPlainPathName(file);
}

// The folder and file names an "swf" would be written under.
bool SWFNames(TiXmlElement* swf, CAtlString& folder, CAtlString& id)
{
    return DecodeName(Attribute(swf, "folder"), folder) && IsFolderName(folder) &&
           DecodeName(Attribute(swf, "id"), id) && IsPlainPathName(id);
}

bool HasPlainSWFNames(TiXmlElement* swf)
{
    CAtlString folder, id;
    return SWFNames(swf, folder, id);
}

bool HasPlainResourceNames(TiXmlElement* resource)
{
    CAtlString folder, id, file;
    return ResourceNames(resource, folder, id, file);
}

// Every child counts as a resource whatever its tag, matching ParseMultipleResources, which writes
// each child.
bool HasPlainResourcesNames(TiXmlElement* resources)
{
    for (TiXmlElement* child = resources->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!HasPlainResourceNames(child))
            return false;
    return true;
}

// Whether every file a "defs" would write has plain names.
bool HasPlainDefsNames(TiXmlElement* defs)
{
    // Children of other kinds pass, since no file is written for them.
    for (TiXmlElement* child = defs->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const bool plain = IsNamed(child, "swf")         ? HasPlainSWFNames(child)
                           : IsNamed(child, "resource")  ? HasPlainResourceNames(child)
                           : IsNamed(child, "resources") ? HasPlainResourcesNames(child)
                                                         : true;
        if (!plain)
            return false;
    }
    return true;
}

// Both names come from UTF-16 attributes and are joined with a backslash: folder "docs" and id
// "help.htm" give "docs\help.htm".
HRESULT ParseLinkTag(TiXmlElement* element, CAtlString& out)
{
    if (element == nullptr)
        return E_INVALIDARG;
    const CAtlString folder = AttributeW(element, "folder");
    const CAtlString id = AttributeW(element, "id");
    if (!IsPlainPathName(folder) || !IsPlainPathName(id))
        return E_INVALIDARG;
    out = folder + u"\\" + id;
    return S_OK;
}

// The content byte for byte; a file that cannot be written whole is removed.
void WriteRawFile(const COrvelFilePath& file, const CAtlStringA& content)
{
    IStream* opened = nullptr;
    if (FAILED(CStreamFactory::CreateWritableFileStream(&opened, file)) || opened == nullptr)
        return;
    CComPtr<IStream> stream;
    stream.Attach(opened);
    const ULONG length = static_cast<ULONG>(content.GetLength());
    ULONG written = 0;
    const HRESULT hr = stream->Write(content.GetString(), length, &written);
    // The stream is released before the delete so the file is no longer held open. Empty content
    // writes a zero-length file that is kept, because written then equals length.
    stream.Release();
    if (FAILED(hr) || written != length)
        CFileManipulator::DeleteFile(file);
}

// The result of CreateDirectory is not checked; a folder that could not be made shows up only as a
// later failed write.
void CreateMissingDirectory(const COrvelDirectoryPath& folder)
{
    if (!folder.DirectoryExists())
        CDirectoryManipulator::CreateDirectory(folder);
}

} // namespace

HRESULT CPWFParser::UnpackPWFToFolder(TiXmlElement* block, const COrvelDirectoryPath& documentFolder,
                                      const COrvelDirectoryPath& targetFolder, COrvelFilePath& movie, CAtlString& help,
                                      CAtlString& about, CAtlString& object, CAtlString& href, CAtlString& fragment)
{
    // The block must have a non-empty "id"; otherwise nothing is looked at.
    if (block == nullptr || AttributeW(block, "id").IsEmpty())
        return E_FAIL;
    // The first pass refuses the whole block if any "defs" holds a name that is not plain, before
    // a single file is written.
    for (TiXmlElement* child = block->FirstChildElement(); child; child = child->NextSiblingElement())
        if (IsNamed(child, "defs") && !HasPlainDefsNames(child))
            return E_FAIL;
    for (TiXmlElement* child = block->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // A failing child leaves only its own output as it was; the walk goes on.
        [[maybe_unused]] HRESULT childResult = S_OK;
        if (IsNamed(child, "defs")) {
            childResult = ParseDefsBlock(child, documentFolder, targetFolder, movie);
        } else if (IsNamed(child, "object")) {
            childResult = ParseObjectTag(child, object);
        } else if (IsNamed(child, "about")) {
            childResult = ParseAboutTag(child, about);
        } else if (IsNamed(child, "help")) {
            childResult = ParseHelpTag(child, help);
        } else if (IsNamed(child, "flash")) {
            childResult = CXMLElementReader::GetTextAttributeFromNodeW(child, "xlink:href", href);
            // Only the text after the last "#" is taken, so "movie.swf#intro" gives "intro" while
            // href keeps the whole value; each further "flash" child reads href again.
            const int mark = href.ReverseFind(u'#');
            if (mark >= 0)
                fragment = href.Mid(mark + 1);
        }
    }
    return S_OK;
}

HRESULT CPWFParser::ParseDefsBlock(TiXmlElement* defs, const COrvelDirectoryPath& documentFolder,
                                   const COrvelDirectoryPath& targetFolder, COrvelFilePath& movie)
{
    // The names are checked again so that a direct call cannot leave part of a "defs" written
    // before a bad name is reached.
    if (defs == nullptr || !HasPlainDefsNames(defs))
        return E_INVALIDARG;
    // A default "swf" sets this path, and each later "resource" receives it as its preview. A
    // thumbnail resource must therefore come after its movie to become preview.png.
    COrvelFilePath thumbnail;
    for (TiXmlElement* child = defs->FirstChildElement(); child; child = child->NextSiblingElement()) {
        HRESULT hr = S_OK;
        if (IsNamed(child, "swf")) {
            COrvelFilePath file;
            bool isDefault = false;
            hr = LoadSWFFromXML(documentFolder, targetFolder, child, file, isDefault, thumbnail);
            // With several default movies, the last one that loads wins.
            if (SUCCEEDED(hr) && isDefault)
                movie = file;
        } else if (IsNamed(child, "resource")) {
            hr = LoadResourceFromXML(child, documentFolder, targetFolder, thumbnail);
        } else if (IsNamed(child, "resources")) {
            hr = ParseMultipleResources(child, documentFolder, targetFolder);
        }
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CPWFParser::ParseAboutTag(TiXmlElement* about, CAtlString& out)
{
    return ParseLinkTag(about, out);
}

HRESULT CPWFParser::ParseHelpTag(TiXmlElement* help, CAtlString& out)
{
    return ParseLinkTag(help, out);
}

HRESULT CPWFParser::ParseObjectTag(TiXmlElement* object, CAtlString& out)
{
    if (object == nullptr)
        return E_INVALIDARG;
    // The attributes are removed from the caller's tree, not from a copy, before the XML is taken.
    object->RemoveAttribute("classid");
    object->RemoveAttribute("codebase");
    CAtlStringA xml;
    const HRESULT hr = CXMLElementReader::GetNodeXML(object, xml);
    if (FAILED(hr))
        return hr;
    out = CAtlString(xml);
    return S_OK;
}

HRESULT CPWFParser::ParseMultipleResources(TiXmlElement* resources, const COrvelDirectoryPath& documentFolder,
                                           const COrvelDirectoryPath& targetFolder)
{
    if (resources == nullptr || !HasPlainResourcesNames(resources))
        return E_INVALIDARG;
    HRESULT hr = S_OK;
    for (TiXmlElement* child = resources->FirstChildElement(); child && SUCCEEDED(hr);
         child = child->NextSiblingElement())
        hr = LoadResourceFromXML(child, documentFolder, targetFolder, COrvelFilePath());
    return hr;
}

// This wrapper and ParseSWFFile only add a null check before delegating.
HRESULT CPWFParser::ParseResource(TiXmlElement* resource, const COrvelDirectoryPath& documentFolder,
                                  const COrvelDirectoryPath& targetFolder, const COrvelFilePath& preview)
{
    if (resource == nullptr)
        return E_INVALIDARG;
    return LoadResourceFromXML(resource, documentFolder, targetFolder, preview);
}

HRESULT CPWFParser::ParseSWFFile(const COrvelDirectoryPath& documentFolder, const COrvelDirectoryPath& targetFolder,
                                 TiXmlElement* swf, COrvelFilePath& file, bool& isDefault, COrvelFilePath& thumbnail)
{
    if (swf == nullptr)
        return E_INVALIDARG;
    return LoadSWFFromXML(documentFolder, targetFolder, swf, file, isDefault, thumbnail);
}

HRESULT LoadResourceFromXML(TiXmlElement* resource, const COrvelDirectoryPath& documentFolder,
                            const COrvelDirectoryPath& targetFolder, const COrvelFilePath& preview)
{
    CAtlString folderName, id, fileName;
    if (resource == nullptr || !ResourceNames(resource, folderName, id, fileName))
        return E_INVALIDARG;
    COrvelDirectoryPath folder = targetFolder;
    folder.AddDirectoryToPath(folderName);
    CAtlStringA content;
    // A resource without data content writes an empty file instead of failing.
    if (FAILED(CXMLElementReader::GetDataElementValue(resource, content)))
        content.Empty();
    COrvelFilePath file;
    // The preview goes into the document folder, and no target subfolder is made for it.
    if (!preview.IsEmptyPath() && preview.GetBaseFileName() == id) {
        file = COrvelFilePath(documentFolder.GetDirectoryPathString() + u"\\preview.png");
    } else {
        file = folder.CreateFilePath(fileName);
        CreateMissingDirectory(folder);
    }
    // The "encoding" value is compared without regard to case, so "Base64" also decodes.
    if (Attribute(resource, "encoding").CompareNoCase("base64") == 0) {
        // The decoder is held to the content's own length and writes through
        // a fixed buffer; a bad text leaves no file behind.
        [[maybe_unused]] const HRESULT decoded =
            decode64ToFile(file, content.GetString(), static_cast<DWORD>(content.GetLength()));
    } else {
        WriteRawFile(file, content);
    }
    return S_OK;
}

HRESULT LoadSWFFromXML(const COrvelDirectoryPath& documentFolder, const COrvelDirectoryPath& targetFolder,
                       TiXmlElement* swf, COrvelFilePath& file, bool& isDefault, COrvelFilePath& thumbnail)
{
    CAtlString folderName, name;
    if (swf == nullptr || !SWFNames(swf, folderName, name))
        return E_INVALIDARG;
    // The folders are made before the data is read, so an "swf" whose data cannot be read may
    // still leave empty folders behind; isDefault is also set before that check.
    COrvelDirectoryPath folder = targetFolder;
    CreateMissingDirectory(folder);
    if (!folderName.IsEmpty()) {
        folder.AddDirectoryToPath(folderName);
        CreateMissingDirectory(folder);
    }
    isDefault = Attribute(swf, "default_file").CompareNoCase("true") == 0;
    CAtlStringA data;
    if (FAILED(CXMLElementReader::GetBase64FlashDataFromNode(swf, "xlink:href", data)))
        return E_INVALIDARG;
    CAtlString thumbnailName;
    // The thumbnail is set only for a default movie whose name decodes to something non-empty;
    // otherwise it stays as passed.
    if (isDefault && DecodeName(Attribute(swf, "thumbnail"), thumbnailName) && !thumbnailName.IsEmpty())
        thumbnail = COrvelFilePath(documentFolder.GetDirectoryPathString() + u"/" + thumbnailName);
    file = folder.CreateFilePath(name);
    // Decoding failures of single files are not reported; the file is then gone.
    [[maybe_unused]] const HRESULT decoded =
        decode64ToFile(file, data.GetString(), static_cast<DWORD>(data.GetLength()));
    return S_OK;
}

} // namespace ZRK
