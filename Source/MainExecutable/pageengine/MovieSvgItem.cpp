/*
 * Turns an SVG fragment handed over by a movie into a zipped gallery item, and checks a movie's
 * "file:" addresses. Build restores the brace-written CDATA marks and parses the text as UTF-8
 * XML. It then walks the root's children: a "defs" child only has its resource elements copied
 * from the movie folder into the package folder by CopyResource, while every other child's XML is
 * appended inside a bare <svg> element. The page is written into the package folder, which is then
 * zipped beside it in the request folder. The first failing step returns its result at once.
 */
#include "pageengine/MovieSvgItem.h"

#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/XMLElementReader.h"
#include "foundation/ZipHelper.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>

namespace {

// Movies write CDATA sections with braces, since a literal "<![CDATA[" would
// end their own command text early.
CAtlString RestoreCdataMarks(const CAtlString& svg)
{
    // Works on a copy. Both patterns are replaced only when the opening one occurs, so a text with
    // a stray "]]}" but no "{![CDATA[" comes back unchanged.
    CAtlString text(svg);
    if (text.Find(u"{![CDATA[") >= 0) {
        IgnoreResult(text.Replace(u"{![CDATA[", u"<![CDATA["), "a text without the pattern stays as it is");
        IgnoreResult(text.Replace(u"]]}", u"]]>"), "a text without the pattern stays as it is");
    }
    return text;
}

// Exact, case-sensitive name match; a name that cannot be read counts as no match.
bool IsNamed(TiXmlElement* element, const char* name)
{
    CAtlStringA value;
    return SUCCEEDED(CXMLElementReader::GetNodeName(element, value)) && value == CAtlStringA(name);
}

// Unlike IsNamed, this ignores case, so "Resource" and "RESOURCE" both match.
bool IsResource(TiXmlElement* element)
{
    CAtlStringA value;
    return SUCCEEDED(CXMLElementReader::GetNodeName(element, value)) && value.CompareNoCase("resource") == 0;
}

// Copies one resource the movie lists into the package: the file named by
// "xlink:href" in the movie's folder goes, under its own name, into the
// package folder named by "galleryitemfolder". Both names must stay inside
// their folders.
HRESULT CopyResource(TiXmlElement* resource, const COrvelDirectoryPath& movieFolder, const COrvelDirectoryPath& package)
{
    CAtlString folderName;
    CAtlString reference;
    HRESULT hr = CXMLElementReader::GetTextAttributeFromNodeW(resource, "galleryitemfolder", folderName);
    if (FAILED(hr))
        return hr;
    hr = CXMLElementReader::GetTextAttributeFromNodeW(resource, "xlink:href", reference);
    if (FAILED(hr))
        return hr;
    // An empty href is refused because there is nothing to copy. So is an empty movie folder,
    // which is what a movie with no object on the page gives.
    if (!IsContainedRelativePath(folderName) || reference.IsEmpty() || !IsContainedRelativePath(reference) ||
        movieFolder.IsEmptyPath())
        return E_INVALIDARG;
    const COrvelFilePath source = movieFolder.CreateFilePath(reference);
    // The joined path is checked again against the movie folder, so a reference that still
    // resolves outside it is refused.
    if (source.IsEmptyPath() || !movieFolder.HoldsFile(source))
        return E_INVALIDARG;
    COrvelDirectoryPath destinationFolder = package;
    // An empty folder name leaves the file at the package's top level.
    if (!folderName.IsEmpty())
        destinationFolder.AddDirectoryToPath(folderName);
    // Only the source's file name is kept, so "img/a.png" in folder "pics" lands as "pics/a.png".
    // The result must still lie inside the package.
    const COrvelFilePath destination = destinationFolder.CreateFilePath(source.GetFileName());
    if (destinationFolder.IsEmptyPath() || destination.IsEmptyPath() || !package.HoldsFile(destination))
        return E_INVALIDARG;
    if (!CDirectoryManipulator::CreateDirectory(destinationFolder))
        return E_FAIL;
    return CFileManipulator::CopyFileTo(source, destination, true) ? S_OK : E_FAIL;
}

} // namespace

HRESULT CMovieSvgItem::Build(const CAtlString& svg, const COrvelDirectoryPath& movieFolder,
                             const COrvelDirectoryPath& requestFolder, COrvelFilePath& item)
{
    // The request folder anchors both the package folder and the zip, so without one nothing can
    // be written.
    if (requestFolder.IsEmptyPath())
        return E_INVALIDARG;
    // The movie's text is UTF-16; the page file is UTF-8, as every page is.
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(&document, FilePathText::ToUtf8(RestoreCdataMarks(svg)))))
        return E_FAIL;
    TiXmlElement* root = document.RootElement();
    CAtlArray<TiXmlElement*> children;
    // A document with no root element, or whose children cannot be listed, fails like text that
    // does not parse.
    if (root == nullptr || FAILED(CXMLElementReader::GetChildNodes(root, children)))
        return E_FAIL;

    COrvelDirectoryPath package = requestFolder;
    package.AddDirectoryToPath(kPackageFolder);
    // The package folder is made before the loop, because CopyResource writes into it.
    if (package.IsEmptyPath() || !CDirectoryManipulator::CreateDirectory(package))
        return E_FAIL;
    std::string page = "<svg>";
    for (size_t i = 0; i < children.GetCount(); i++) {
        // A defs child adds no markup to the page: it only drives resource copies, and its
        // non-resource definitions are skipped.
        if (IsNamed(children[i], "defs")) {
            CAtlArray<TiXmlElement*> definitions;
            if (FAILED(CXMLElementReader::GetChildNodes(children[i], definitions)))
                return E_FAIL;
            for (size_t j = 0; j < definitions.GetCount(); j++) {
                if (!IsResource(definitions[j]))
                    continue;
                const HRESULT hr = CopyResource(definitions[j], movieFolder, package);
                if (FAILED(hr))
                    return hr;
            }
            continue;
        }
        CAtlStringA xml;
        const HRESULT hr = CXMLElementReader::GetNodeXML(children[i], xml);
        if (FAILED(hr))
            return hr;
        // Children are appended in document order. For children <defs>, <g>, <text> the page
        // becomes "<svg><g…/><text…/></svg>".
        page.append(xml.GetString(), static_cast<size_t>(xml.GetLength()));
    }
    page += "</svg>";
    // WriteAsciiStringToFile takes a DWORD length, so a page larger than UINT32_MAX bytes is
    // refused rather than cast down.
    if (page.size() > UINT32_MAX)
        return E_FAIL;
    HRESULT hr = CFileManipulator::WriteAsciiStringToFile(package.CreateFilePath(kPageName), page.data(),
                                                          static_cast<DWORD>(page.size()));
    if (FAILED(hr))
        return hr;
    const COrvelFilePath zip = requestFolder.CreateFilePath(kItemName);
    hr = CZipHelper::ZipFolderToFile(package, zip);
    if (FAILED(hr))
        return hr;
    // item is set only on success, so after any failure the caller's value is as it was.
    item = zip;
    return S_OK;
}

bool CMovieSvgItem::FileInMovieFolder(const CAtlString& url, const COrvelDirectoryPath& movieFolder,
                                      COrvelFilePath& file)
{
    COrvelFilePath path;
    // Each check gives false and leaves file untouched: no movie folder, an address
    // createFromFileURL rejects, an empty path, or a path outside the folder.
    if (movieFolder.IsEmptyPath() || !path.createFromFileURL(url) || path.IsEmptyPath() || !movieFolder.HoldsFile(path))
        return false;
    file = path;
    return true;
}
