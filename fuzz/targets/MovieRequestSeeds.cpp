// Seeds of the movie request target: SVG fragments as a movie hands them
// over, whose content is a page written by the page-file writer (a picture
// and a shape), with and without the "defs" that list the picture as a
// resource of the movie's folder, and one with its CDATA marks in braces.
#include "targets/FuzzScratch.h"
#include "targets/SeedInputs.h"

#include "annotations/IAnnotation4Base.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "foundation/ComPtr.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <fstream>
#include <iterator>

namespace {

// A page of the given objects as the page-file writer writes it; empty when
// any step fails.
std::string WrittenPage(const CFuzzScratch& scratch, std::initializer_list<std::string> objects,
                        ITempFileManager* manager = nullptr)
{
    CTemplateInfo page(nullptr);
    for (const std::string& xml : objects) {
        IAnnotation4Base* made = nullptr;
        if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), manager, &made)))
            return std::string();
        CComPtr<IAnnotation4Base> object;
        object.Attach(made);
        page.m_Annotations.Add(object);
    }
    if (FAILED(page.WritePageToSVGFile(scratch.File("page.svg"), XSAVE_GALLERY, 1)))
        return std::string();
    std::ifstream in(scratch.U8("page.svg"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The page with the elements put first inside its root element.
std::string WithFirstChildren(const std::string& page, const std::string& children)
{
    const size_t root = page.find("<svg");
    const size_t open = root == std::string::npos ? root : page.find('>', root);
    if (open == std::string::npos || page[open - 1] == '/')
        return std::string();
    return page.substr(0, open + 1) + children + page.substr(open + 1);
}

} // namespace

void AddMovieRequestSeeds(std::vector<SeedInput>& seeds)
{
    CFuzzScratch scratch("movie_request_seeds");
    if (!scratch.IsReady())
        return;
    // The picture is a file of a document's working folder, as a page
    // being written holds it.
    CTempFileManager manager(nullptr, scratch.Folder("doc"), COrvelFilePath(), COrvelFilePath());
    KXBitmap bitmap(6, 4);
    CAtlString token;
    if (bitmap.Save(CAtlString(scratch.File("pic.png").GetFilePathString()), &CLSID_ImagePNG) != S_OK ||
        FAILED(manager.CopyFileToWorkingSet(scratch.File("pic.png"), CAtlString(u"pic"), token)))
        return;
    const std::string picture = WrittenPage(
        scratch,
        {"<image x=\"0\" y=\"0\" width=\"6\" height=\"4\" xlink:href=\"" + FilePathText::ToUtf8(token) + "\"/>"},
        &manager);
    seeds.push_back({"movie_request", "picture_with_resource.svg",
                     WithFirstChildren(picture, "<defs><resource galleryitemfolder=\"images\" "
                                                "xlink:href=\"pic.png\"/></defs>")});
    seeds.push_back({"movie_request", "two_resources.svg",
                     WithFirstChildren(picture, "<defs><resource galleryitemfolder=\"images\" xlink:href=\"pic.png\"/>"
                                                "<resource galleryitemfolder=\"images/sub\" "
                                                "xlink:href=\"sub/pic.png\"/><title>skipped</title></defs>")});
    seeds.push_back(
        {"movie_request", "shape.svg",
         WrittenPage(scratch, {"<rect x=\"10\" y=\"20\" width=\"300\" height=\"100\" fill=\"#00ff00\"/>"})});
    seeds.push_back(
        {"movie_request", "braced_cdata.svg", WithFirstChildren(picture, "<desc>{![CDATA[a < b & c]]}</desc>")});
}
