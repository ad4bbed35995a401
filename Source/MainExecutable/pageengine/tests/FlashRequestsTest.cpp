// The movies' requests that put content onto the page or drag it from the
// movie: SVG fragments made into gallery items (checked with unzip), files
// of the movie's folder, screen captures and texts. The movies are doubles;
// the page has a real working folder, so the content goes through the
// document's own import.
#include "CairoImage.h"
#include "LiveFlashObject.h"
#include "RecordingPageUtilities.h"
#include "SelectionFixtures.h"
#include "TestPage.h"
#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"
#include "activecontent/DragAndDropComponent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/InjectionComponent.h"
#include "drawing/KXImage.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"
#include "pageengine/FlashLayer.h"
#include "pageengine/MovieSvgItem.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/TestSupport/PageModelDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kMovie = 7;

// The member names as "unzip -l" lists them, sorted; empty when unzip
// cannot read the file.
std::vector<std::string> Listed(const std::string& item)
{
    std::vector<std::string> names;
    // The listing is read through a pipe from unzip, with its error output thrown away, so an
    // unreadable item gives no lines and an empty list rather than a failure.
    FILE* pipe = ::popen(("unzip -l " + Quote(item) + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return names;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        char date[64] = {}, time[64] = {}, name[1024] = {};
        unsigned long length = 0;
        // Only member lines give four fields with a dashed date as the second, so the header, the
        // dashed rule and the totals line are all dropped. Either %lu fails on them, or fewer than
        // four fields match. A name containing a space is cut at that space.
        if (std::sscanf(buffer, " %lu %63s %63s %1023s", &length, date, time, name) == 4 &&
            std::string(date).find('-') != std::string::npos)
            names.push_back(name);
    }
    (void)::pclose(pipe);
    // Sorting makes the comparison independent of the order in which the archive stores its
    // members.
    std::sort(names.begin(), names.end());
    return names;
}

void WritePng(const std::string& path, int width, int height)
{
    // A failed ASSERT in this helper ends only the helper, so the calling test goes on with the
    // file missing.
    KXBitmap bitmap(width, height);
    ASSERT_EQ(bitmap.Save(CAtlString(FilePathText::FromUtf8(path).c_str()), &CLSID_ImagePNG), S_OK);
}

// The request folders left in the process's temporary folder.
std::vector<std::string> LeftRequestFolders()
{
    std::vector<std::string> left;
    const std::string temp = FilePathText::ToUtf8(COrvelDirectoryPath::GetTempDirectoryPath().GetDirectoryPathString());
    // The error code keeps a missing or unreadable temporary folder from throwing; it yields an
    // empty list instead.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(temp, ec))
        if (entry.path().filename().string().rfind("AnnCreator", 0) == 0)
            left.push_back(entry.path().filename().string());
    return left;
}

// The document's working folder, keeping a copy of every file it is asked
// to make objects of, so that the test can look at items that the request
// removes once the object is made.
class CKeepingWorkingFolder : public CTempFileManager
{
public:
    // The base gets no owner and empty paths; only the folder matters to these tests, and m_keep
    // is where the copies go.
    CKeepingWorkingFolder(const COrvelDirectoryPath& folder, std::string keep)
        : CTempFileManager(nullptr, folder, COrvelFilePath(), COrvelFilePath()), m_keep(std::move(keep))
    {}
    HRESULT CreateAnnotationsOnFiles(const CAtlArray<COrvelFilePath>& files, CAnnotationArray& objects) override
    {
        for (size_t i = 0; i < files.GetCount(); i++) {
            // Each copy is prefixed with the count of files kept so far. Two requests that both
            // hand over pic.png therefore become 0-pic.png and 1-pic.png instead of the second
            // overwriting the first.
            const std::string copy =
                m_keep + "/" + std::to_string(kept.size()) + "-" + FilePathText::ToUtf8(files[i].GetFileName());
            std::error_code ec;
            // A failed copy is swallowed in ec, but the path is still recorded, so kept counts the
            // files handed over, not the copies that succeeded.
            std::filesystem::copy_file(FilePathText::ToUtf8(files[i].GetFilePathString()), copy, ec);
            kept.push_back(copy);
        }
        // The copy is taken before the base runs, since the request removes the item once the
        // object is made.
        return CTempFileManager::CreateAnnotationsOnFiles(files, objects);
    }
    // One entry per file handed to object creation, in call order; empty means no request got that
    // far.
    std::vector<std::string> kept;

private:
    std::string m_keep;
};

// Records the drags the layer starts.
class CDragRecordingUtilities : public CRecordingPageUtilities
{
public:
    using CRecordingPageUtilities::CRecordingPageUtilities;
    bool InvokeDragAndDrop(CAnnotationArray& objects) override
    {
        // Exactly one object is recorded as itself, while none or several are recorded as a null
        // entry. Returning true reports the drag as started.
        dragged.push_back(objects.GetCount() == 1 ? CComPtr<IAnnotation4Base>(objects[0]) : nullptr);
        return true;
    }
    std::vector<CComPtr<IAnnotation4Base>> dragged;
};

class FlashRequestsTest : public testing::Test, public CPageModelDoubles
{
protected:
    void SetUp() override
    {
        // The order matters: the folders and pictures must exist before the movie and the working
        // folder refer to them.
        ASSERT_TRUE(scratch.IsReady());
        std::filesystem::create_directories(scratch.U8("movie/sub"));
        std::filesystem::create_directories(scratch.U8("kept"));
        std::filesystem::create_directories(scratch.U8("elsewhere"));
        // The two movie pictures differ in size, 6x4 and 8x2, so a placed rectangle shows which
        // file was imported. The secret picture sits outside the movie's folder for the refused
        // cases.
        WritePng(scratch.U8("movie/pic.png"), 6, 4);
        WritePng(scratch.U8("movie/sub/pic.png"), 8, 2);
        WritePng(scratch.U8("elsewhere/secret.png"), 5, 5);
        // The working folder uses "doc" under the scratch folder and copies every item it receives
        // into "kept".
        folder = std::make_unique<CKeepingWorkingFolder>(Folder("doc"), scratch.U8("kept"));
        utilities.model = &model;
        utilities.controller = &controller;
        // The utilities are fully wired before the layer is built, because the layer takes their
        // address.
        utilities.workingFolder = folder.get();
        // Tool 1 is the select tool with an active input stream; the button-down tests press with
        // that same tool 1.
        tools.SetTool(1, TOOL_SELECT);
        tools.PutActiveInputStream(1);
        // The layer below logs into `below`, so its calls stay apart from the movie's log.
        layer = std::make_unique<CVevoraroRizuvLayer>(&tools, nullptr, &utilities, new CRecordingLayer(below, nullptr));
        movie.Attach(new CLiveFlashObject(log));
        movie->contentId = kMovie;
        movie->baseFolder = Folder("movie");
        (void)movie->put_RawPosition(100, 100, 300, 300);
        IAnnotation4Base* object = static_cast<CoAnnotationFlashModel*>(movie);
        // The movie is put at the top of the foreground, so it is on the page and its id can be
        // found by the layer.
        ASSERT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
    }
    // Every request, successful or refused, must leave no request folder behind in the temporary
    // folder.
    void TearDown() override { EXPECT_EQ(LeftRequestFolders(), std::vector<std::string>{}); }

    COrvelDirectoryPath Folder(const std::string& name) const
    {
        return COrvelDirectoryPath(CAtlString(scratch.U16(name).c_str()));
    }
    CComPtr<IAnnotation4Base> Top()
    {
        // This relies on the foreground never being empty, which holds because SetUp always adds
        // the movie.
        return model.GetForegroundAnnotationByIndex(model.GetForegroundAnnotationCount() - 1);
    }
    static RectF RectOf(IAnnotation4Base* object)
    {
        float left = 0, top = 0, right = 0, bottom = 0;
        (void)object->get_RawPosition(&left, &top, &right, &bottom);
        // Corners are turned into origin and size; for example 110,120,116,124 becomes
        // (110,120,6,4).
        return RectF(left, top, right - left, bottom - top);
    }
    std::string FileUrl(const std::string& name) const { return "file://" + scratch.U8(name); }

    // The scratch folder is declared first, so it is destroyed last, after every member that uses
    // its paths.
    ScratchFolder scratch;
    CallLog log;
    CallLog below;
    // The utilities share the movie's log.
    CDragRecordingUtilities utilities{log};
    CFakeToolManager tools;
    std::unique_ptr<CKeepingWorkingFolder> folder;
    std::unique_ptr<CVevoraroRizuvLayer> layer;
    CComPtr<CLiveFlashObject> movie;
    CairoImage image{4};
    // The drawing context sits on the test image and is only needed for the button press.
    KXGraphicsContext ctx{image.cr};
};

// A single resource, pic.png, is placed in the item's "images" folder, and the image refers to it
// at 6x4, the picture's own size. Made into an item, it should list images/, images/pic.png and
// page0.svg.
const CAtlString kPictureSvg(u"<svg><defs><resource galleryitemfolder=\"images\" xlink:href=\"pic.png\"/></defs>"
                             u"<image x=\"0\" y=\"0\" width=\"6\" height=\"4\" xlink:href=\"images/pic.png\"/></svg>");

class InjectedSvgType : public FlashRequestsTest, public testing::WithParamInterface<const char16_t*>
{};

TEST_P(InjectedSvgType, LandsAtTheMoviePointInFrontKeepingItsSizeWithoutUndo)
{
    // A picture is placed first, so the new item has to land above existing content, not merely on
    // an empty page.
    PlacePicture(controller, 0, 0, 20, 20);
    const UINT before = model.GetForegroundAnnotationCount();
    layer->InjectXML(kMovie, 10, 20, CAtlString(GetParam()), kPictureSvg);
    ASSERT_EQ(model.GetForegroundAnnotationCount(), before + 1);
    CComPtr<IAnnotation4Base> made = Top();
    EXPECT_EQ(made->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
    // The movie origin (100,100) plus the request point (10,20) gives (110,120), and the size
    // stays the picture's 6x4.
    EXPECT_TRUE(RectOf(made).Equals(RectF(110, 120, 6, 4)));
    EXPECT_FALSE(services.undo.CanUndo());
}

// The injection type is matched without regard to case.
INSTANTIATE_TEST_SUITE_P(AnyCase, InjectedSvgType, testing::Values(u"svg", u"SVG", u"Svg"));

TEST_F(FlashRequestsTest, AnSvgWithAResourceGivesAnItemThatUnzipLists)
{
    CComPtr<IAnnotation4Base> made;
    ASSERT_EQ(layer->CreateAnnotationFromSVG(kPictureSvg, &made, kMovie), S_OK);
    ASSERT_TRUE(made);
    // One SVG gives exactly one file handed to the working folder.
    ASSERT_EQ(folder->kept.size(), 1u);
    EXPECT_EQ(Listed(folder->kept[0]), (std::vector<std::string>{"images/", "images/pic.png", "page0.svg"}));
}

TEST_F(FlashRequestsTest, AnSvgWithoutDefsGivesAnItemOfItsPageAlone)
{
    CComPtr<IAnnotation4Base> made;
    (void)layer->CreateAnnotationFromSVG(CAtlString(u"<svg><rect x=\"1\" y=\"2\" width=\"30\" height=\"40\"/></svg>"),
                                         &made, kMovie);
    ASSERT_EQ(folder->kept.size(), 1u);
    // With no defs there are no resources, so the item holds its page alone.
    EXPECT_EQ(Listed(folder->kept[0]), std::vector<std::string>{"page0.svg"});
}

// Braces stand for the CDATA marks that a movie cannot write itself.
TEST_F(FlashRequestsTest, BracedCdataMarksAreRestored)
{
    const CAtlString svg(u"<svg><text>{![CDATA[a < b]]}</text></svg>");
    CComPtr<IAnnotation4Base> made;
    (void)layer->CreateAnnotationFromSVG(svg, &made, kMovie);
    ASSERT_EQ(folder->kept.size(), 1u);
    // Only the item's make-up is checked here; the text inside page0.svg is not looked at.
    EXPECT_EQ(Listed(folder->kept[0]), std::vector<std::string>{"page0.svg"});
}

TEST_F(FlashRequestsTest, ADuplicateResourceFailsCleanlyAndLeavesNothingForTheNextItem)
{
    WritePng(scratch.U8("movie/other.png"), 3, 3);
    // The sounds resource succeeds first. The two pictures then both end up as images/pic.png, so
    // the failure comes after writing has begun.
    const CAtlString duplicate(
        u"<svg><defs><resource galleryitemfolder=\"sounds\" xlink:href=\"other.png\"/>"
        u"<resource galleryitemfolder=\"images\" xlink:href=\"pic.png\"/>"
        u"<resource galleryitemfolder=\"images\" xlink:href=\"sub/pic.png\"/></defs>"
        u"<image x=\"0\" y=\"0\" width=\"6\" height=\"4\" xlink:href=\"images/pic.png\"/></svg>");
    const UINT before = model.GetForegroundAnnotationCount();
    CComPtr<IAnnotation4Base> made;
    EXPECT_EQ(layer->CreateAnnotationFromSVG(duplicate, &made, kMovie), E_FAIL);
    EXPECT_FALSE(made);
    // Nothing reaches the working folder, and the request's folder is already gone before TearDown
    // looks.
    EXPECT_TRUE(folder->kept.empty());
    EXPECT_EQ(LeftRequestFolders(), std::vector<std::string>{});
    layer->InjectXML(kMovie, 0, 0, CAtlString(u"svg"), duplicate);
    EXPECT_EQ(model.GetForegroundAnnotationCount(), before);

    layer->InjectXML(kMovie, 0, 0, CAtlString(u"svg"), kPictureSvg);
    EXPECT_EQ(model.GetForegroundAnnotationCount(), before + 1);
    ASSERT_EQ(folder->kept.size(), 1u);
    // The good item afterwards has exactly its own three entries, with no leftover
    // sounds/other.png from the failed request.
    EXPECT_EQ(Listed(folder->kept[0]), (std::vector<std::string>{"images/", "images/pic.png", "page0.svg"}));
}

// A row of the refused-SVG table: name gives the test's name, and expected is the result the
// direct call must return.
struct BadSvgCase
{
    const char* name;
    const char16_t* svg;
    HRESULT expected;
};

// gtest prints a failing parameter through this, so only the case name is shown instead of raw
// bytes.
void PrintTo(const BadSvgCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadMovieSvg : public FlashRequestsTest, public testing::WithParamInterface<BadSvgCase>
{};

TEST_P(BadMovieSvg, IsRefusedAndCreatesNothing)
{
    // The link is made per case; it points out of the movie's folder for the LinkOutOfTheMovie
    // case.
    std::filesystem::create_symlink(scratch.U8("elsewhere/secret.png"), scratch.U8("movie/link.png"));
    const UINT before = model.GetForegroundAnnotationCount();
    CComPtr<IAnnotation4Base> made;
    // Each case is checked twice, once through the direct call and its result code, and once
    // through InjectXML, which must add nothing.
    EXPECT_EQ(layer->CreateAnnotationFromSVG(CAtlString(GetParam().svg), &made, kMovie), GetParam().expected);
    EXPECT_FALSE(made);
    layer->InjectXML(kMovie, 0, 0, CAtlString(u"svg"), CAtlString(GetParam().svg));
    EXPECT_EQ(model.GetForegroundAnnotationCount(), before);
    EXPECT_TRUE(folder->kept.empty());
    // The ClimbingFolder case names such a folder, so its existence would show a write escaping
    // the item.
    EXPECT_FALSE(scratch.Exists("elsewhere/images")) << "a resource was written outside its item";
}

// Adjacent u"" literals concatenate, so both arguments must be u"" literals. The result is an SVG
// with one resource and a bare rect.
#define RESOURCE(folder, href)                                                                                         \
    u"<svg><defs><resource galleryitemfolder=\"" folder u"\" xlink:href=\"" href u"\"/></defs><rect/></svg>"

// Unreadable input and a missing source give E_FAIL. A source or folder that is absolute, climbs
// out, links out or is absent gives E_INVALIDARG.
INSTANTIATE_TEST_SUITE_P(
    Table, BadMovieSvg,
    testing::Values(
        BadSvgCase{"NoXml", u"not xml <", E_FAIL}, BadSvgCase{"Empty", u"", E_FAIL},
        BadSvgCase{"AbsoluteSource", RESOURCE(u"images", u"/etc/hostname"), E_INVALIDARG},
        BadSvgCase{"ClimbingSource", RESOURCE(u"images", u"../elsewhere/secret.png"), E_INVALIDARG},
        BadSvgCase{"InnerClimbingSource", RESOURCE(u"images", u"sub/../../elsewhere/secret.png"), E_INVALIDARG},
        BadSvgCase{"LinkOutOfTheMovie", RESOURCE(u"images", u"link.png"), E_INVALIDARG},
        BadSvgCase{"AbsoluteFolder", RESOURCE(u"/tmp", u"pic.png"), E_INVALIDARG},
        BadSvgCase{"ClimbingFolder", RESOURCE(u"../../elsewhere/images", u"pic.png"), E_INVALIDARG},
        BadSvgCase{"MissingSource", RESOURCE(u"images", u"missing.png"), E_FAIL},
        BadSvgCase{"NoFolder", u"<svg><defs><resource xlink:href=\"pic.png\"/></defs></svg>", E_INVALIDARG},
        BadSvgCase{"NoReference", u"<svg><defs><resource galleryitemfolder=\"a\"/></defs></svg>", E_INVALIDARG}),
    [](const testing::TestParamInfo<BadSvgCase>& info) { return std::string(info.param.name); });

TEST_F(FlashRequestsTest, AResourceNeedsTheMovieOnThePage)
{
    CComPtr<IAnnotation4Base> made;
    // Id kMovie + 1 names no movie on the page, so there is no folder to resolve resources
    // against, and nothing is handed over.
    EXPECT_EQ(layer->CreateAnnotationFromSVG(kPictureSvg, &made, kMovie + 1), E_INVALIDARG);
    EXPECT_TRUE(folder->kept.empty());
}

TEST_F(FlashRequestsTest, AFileAddressOnlyImportsFilesOfTheMoviesFolder)
{
    std::filesystem::create_symlink(scratch.U8("elsewhere/secret.png"), scratch.U8("movie/link.png"));
    const UINT before = model.GetForegroundAnnotationCount();
    // The refused addresses cover a file outside, a climb through "..", a link leading out, an
    // absolute system file, a missing file and text that is not a file address.
    for (const std::string& url :
         {FileUrl("elsewhere/secret.png"), FileUrl("movie/../elsewhere/secret.png"), FileUrl("movie/link.png"),
          std::string("file:///etc/hostname"), FileUrl("movie/missing.png"), std::string("movie/pic.png")}) {
        SCOPED_TRACE(url);
        layer->InjectXML(kMovie, 0, 0, CAtlString(u"file"), CAtlString(FilePathText::FromUtf8(url).c_str()));
        EXPECT_EQ(model.GetForegroundAnnotationCount(), before);
    }
    EXPECT_TRUE(folder->kept.empty());
    // A file of another movie's folder is refused too.
    layer->InjectXML(kMovie + 1, 0, 0, CAtlString(u"FILE"),
                     CAtlString(FilePathText::FromUtf8(FileUrl("movie/pic.png")).c_str()));
    EXPECT_EQ(model.GetForegroundAnnotationCount(), before);

    // An upper-case type is also accepted. The 8x2 picture lands at (100+5, 100+6) with its own
    // size.
    layer->InjectXML(kMovie, 5, 6, CAtlString(u"FILE"),
                     CAtlString(FilePathText::FromUtf8(FileUrl("movie/sub/pic.png")).c_str()));
    ASSERT_EQ(model.GetForegroundAnnotationCount(), before + 1);
    EXPECT_TRUE(RectOf(Top()).Equals(RectF(105, 106, 8, 2)));
}

TEST_F(FlashRequestsTest, AnUnknownInjectionTypeCreatesNothing)
{
    const UINT before = model.GetForegroundAnnotationCount();
    layer->InjectXML(kMovie, 0, 0, CAtlString(u"text"), CAtlString(u"hello"));
    // Only "svg" and "file" are known; "png" is refused even with valid SVG content.
    layer->InjectXML(kMovie, 0, 0, CAtlString(u"png"), kPictureSvg);
    EXPECT_EQ(model.GetForegroundAnnotationCount(), before);
}

TEST_F(FlashRequestsTest, ADragRequestWithNoButtonDownInjectsAtTheMoviesOrigin)
{
    const UINT before = model.GetForegroundAnnotationCount();
    // The argument order is content then type, the reverse of InjectXML. With no button down, the
    // content is injected at movie point (0,0), that is, the movie origin (100,100).
    layer->doDragDrop(kMovie, kPictureSvg, CAtlString(u"svg"));
    ASSERT_EQ(model.GetForegroundAnnotationCount(), before + 1);
    EXPECT_TRUE(RectOf(Top()).Equals(RectF(100, 100, 6, 4)));
    // The injection knows no text.
    layer->doDragDrop(kMovie, CAtlString(u"hello"), CAtlString(u"text"));
    EXPECT_EQ(model.GetForegroundAnnotationCount(), before + 1);
    // Neither request started a drag.
    EXPECT_TRUE(utilities.dragged.empty());
}

TEST_F(FlashRequestsTest, ADragRequestWithAButtonDownStartsADragOfTheContent)
{
    CURSORACTION action = 0;
    (void)layer->OnLButtonDown(1, ctx, 1, {10, 10}, action);
    const UINT before = model.GetForegroundAnnotationCount();
    layer->doDragDrop(kMovie, kPictureSvg, CAtlString(u"SVG"));
    layer->doDragDrop(kMovie, CAtlString(FilePathText::FromUtf8(FileUrl("elsewhere/secret.png")).c_str()),
                      CAtlString(u"file"));
    layer->doDragDrop(kMovie, CAtlString(FilePathText::FromUtf8(FileUrl("movie/pic.png")).c_str()),
                      CAtlString(u"file"));
    layer->doDragDrop(kMovie, CAtlString(u"x"), CAtlString(u"other"));
    // Four requests are made: an SVG, a file outside the folder, a file inside it, and an unknown
    // type. Only the SVG and the inside file become drags, and none adds to the page.
    EXPECT_EQ(model.GetForegroundAnnotationCount(), before);
    ASSERT_EQ(utilities.dragged.size(), 2u);
    EXPECT_EQ(utilities.dragged[0]->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
    EXPECT_EQ(utilities.dragged[1]->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
}

TEST_F(FlashRequestsTest, AScreenCaptureIsInjectedAtTheMoviePointAndItsFileRemoved)
{
    WritePng(scratch.U8("capture.png"), 9, 7);
    // The movie double hands out this file as its capture.
    movie->capture = COrvelFilePath(CAtlString(scratch.U16("capture.png").c_str()));
    const UINT before = model.GetForegroundAnnotationCount();
    // A capture for a movie not on the page adds nothing and leaves the file in place.
    layer->InjectScreenCapture(kMovie + 1, 1, 2, {0, 0, 9, 7});
    EXPECT_EQ(model.GetForegroundAnnotationCount(), before);
    EXPECT_TRUE(scratch.Exists("capture.png"));
    layer->InjectScreenCapture(kMovie, 1, 2, {0, 0, 9, 7});
    ASSERT_EQ(model.GetForegroundAnnotationCount(), before + 1);
    // Movie origin (100,100) plus point (1,2) gives (101,102), with the capture's 9x7 size.
    EXPECT_TRUE(RectOf(Top()).Equals(RectF(101, 102, 9, 7)));
    EXPECT_FALSE(scratch.Exists("capture.png"));
}

TEST_F(FlashRequestsTest, AScreenCaptureDragStartsWhateverTheButtonAndRemovesTheCapture)
{
    WritePng(scratch.U8("capture.png"), 9, 7);
    movie->capture = COrvelFilePath(CAtlString(scratch.U16("capture.png").c_str()));
    const UINT before = model.GetForegroundAnnotationCount();
    // No button is down here, yet a drag still starts, unlike doDragDrop.
    layer->doDragScreenCapture(kMovie, {0, 0, 9, 7});
    EXPECT_EQ(model.GetForegroundAnnotationCount(), before);
    ASSERT_EQ(utilities.dragged.size(), 1u);
    // The dragged object is placed at the origin with the capture's size.
    EXPECT_TRUE(RectOf(utilities.dragged[0]).Equals(RectF(0, 0, 9, 7)));
    EXPECT_FALSE(scratch.Exists("capture.png"));
    movie->capture = COrvelFilePath();
    // With an empty capture path, no drag is started.
    layer->doDragScreenCapture(kMovie, {0, 0, 9, 7});
    EXPECT_EQ(utilities.dragged.size(), 1u);
}

TEST_F(FlashRequestsTest, ListensToTheInjectionAndDragComponentsWhileItLives)
{
    // Resetting first keeps registrations from other tests from receiving these calls.
    CServiceManager::getInstance().Reset();
    CInjectionDelegates injectionDelegates;
    CInjectionComponent injection;
    injection.setDelegates(&injectionDelegates);
    CDragAndDropDelegates dragDelegates;
    CDragAndDropComponent drag;
    drag.setDelegates(&dragDelegates);
    ASSERT_EQ(ServiceBroker::GetInstance()->registerComponent(static_cast<IInjectionHostComponent*>(&injection)), S_OK);
    ASSERT_EQ(ServiceBroker::GetInstance()->registerComponent(static_cast<IDragAndDropHostComponent*>(&drag)), S_OK);
    WritePng(scratch.U8("capture.png"), 9, 7);
    movie->capture = COrvelFilePath(CAtlString(scratch.U16("capture.png").c_str()));
    // Only after the listeners are added do the components' calls reach the layer.
    layer->Listeners().AddInjectionListeners();
    layer->Listeners().AddDndListeners();
    const UINT before = model.GetForegroundAnnotationCount();
    injection.InjectXML(kMovie, 1, 1, CAtlString(u"svg"), kPictureSvg);
    injection.InjectScreenCapture(kMovie, 2, 2, {0, 0, 9, 7});
    drag.DoDragDrop(kMovie, kPictureSvg, CAtlString(u"svg"));
    // Three items are added: the SVG, the capture, and the drag, which becomes an injection since
    // no button is down.
    EXPECT_EQ(model.GetForegroundAnnotationCount(), before + 3);
    // The capture is written again because injecting it removed the file.
    WritePng(scratch.U8("capture.png"), 9, 7);
    drag.DoDragScreenCapture(kMovie, {0, 0, 9, 7});
    EXPECT_EQ(utilities.dragged.size(), 1u);
    // Once the layer is gone, the components' calls reach nothing, so the count stays at three.
    layer.reset();
    injection.InjectXML(kMovie, 1, 1, CAtlString(u"svg"), kPictureSvg);
    drag.DoDragDrop(kMovie, kPictureSvg, CAtlString(u"svg"));
    EXPECT_EQ(model.GetForegroundAnnotationCount(), before + 3);
    // Resetting again happens before the local components go out of scope.
    CServiceManager::getInstance().Reset();
}

TEST(MovieFileAddress, NamesOnlyFilesInsideTheMoviesFolder)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.U8("movie"));
    ASSERT_TRUE(scratch.Write("movie/a.png", "x"));
    const COrvelDirectoryPath movieFolder(CAtlString(scratch.U16("movie").c_str()));
    COrvelFilePath file;
    const auto url = [&](const std::string& text) { return CAtlString(FilePathText::FromUtf8(text).c_str()); };
    // A file address inside the folder is accepted, and the file is set to its path.
    EXPECT_TRUE(CMovieSvgItem::FileInMovieFolder(url("file://" + scratch.U8("movie/a.png")), movieFolder, file));
    EXPECT_EQ(FilePathText::ToUtf8(file.GetFilePathString()), scratch.U8("movie/a.png"));
    // A non-file scheme is refused.
    EXPECT_FALSE(CMovieSvgItem::FileInMovieFolder(url("http://x/a.png"), movieFolder, file));
    // An empty movie folder admits no file.
    EXPECT_FALSE(
        CMovieSvgItem::FileInMovieFolder(url("file://" + scratch.U8("movie/a.png")), COrvelDirectoryPath(), file));
}

} // namespace
