// Gallery items dropped onto a Flash object's movie, on the real bus: the
// drop text each kind of request makes of each kind of item (checked with
// xmllint, the files it names looked for), drops held until the movie names
// a kind, and the kinds the object takes.
#include "FlashBusFixture.h"
#include "Xmllint.h"

#include "activecontent/DragAndDropComponent.h"
#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TestSupport/ModelFlashAnnotation.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/TextHelper.h"
#include "drawing/KXImage.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/TempFileManager.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Turns wide text into UTF-8 for the event log and for xmllint.
std::string Utf8(const CAtlString& text)
{
    return std::string(MakeUTF8StringFromUnicodeString(text).GetString());
}

// Listeners on the drag-and-drop library component write each enter, over, leave and drop into
// heard, and the drop data into drops. Tests compare these against what the movie sends.
class FlashDropTest : public FlashBusTest
{
protected:
    void SetUp() override
    {
        FlashBusTest::SetUp();
        // The object's document: the movie in its working folder.
        ASSERT_TRUE(Place("doc/flash/quiz/quiz.swf", FlashMovieBytes(400, 300)));
        // The document is initialised after the movie file is placed under doc.
        Doc().InitializeFrom95ZipFile();
        IDragAndDropLibComponent* library = Library<IDragAndDropLibComponent>(IID_IDragAndDropLibComponent);
        // Without the component, no listener could be added and every expectation below would be
        // empty.
        ASSERT_NE(library, nullptr);
        // The data is written in brackets so that an empty enter shows as "[]".
        library->addDragDropEnterListener([this](int id, const CAtlString& data, const CAtlString& kind) {
            heard.push_back("enter " + std::to_string(id) + " [" + Utf8(data) + "] " + Utf8(kind));
        });
        library->addDragDropOverListener([this](int id, int x, int y) {
            heard.push_back("over " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y));
        });
        library->addDragDropLeaveListener([this](int id) { heard.push_back("leave " + std::to_string(id)); });
        library->addDragDropDropListener([this](int id, const CAtlString& data, const CAtlString& kind) {
            heard.push_back("drop " + std::to_string(id) + " " + Utf8(kind));
            // Drop data is kept apart from heard so that xmllint can check it.
            drops.push_back(Utf8(data));
        });
    }

    CTempFileManager& Doc() { return Manager(doc, "doc"); }
    CTempFileManager& Source() { return Manager(source, "source"); }
    // Its videos play in a player movie of the test's.
    CTempFileManager& Manager(std::unique_ptr<CTempFileManager>& slot, const std::string& name)
    {
        if (!slot) {
            EXPECT_TRUE(PlaceVideoPlayer());
            slot = WorkingFolder(name);
        }
        return *slot;
    }

    // The movie the items are dropped on, in the document's working folder.
    CComPtr<CoAnnotationFlash> Target()
    {
        // The same markup as the fixture's half-size movie, but loaded with the document's manager
        // so its files resolve there. A 400x300 movie at 200x150 doubles page offsets: page
        // (150,100) minus the corner (100,50) gives (50,50), which becomes movie (100,100).
        return Movie("<flash x=\"100\" y=\"50\" width=\"200\" height=\"150\" xlink:href=\"flash/quiz/quiz.swf\"/>",
                     &Doc());
    }
    // The folder next to the target movie into which dropped files are copied.
    std::filesystem::path Resources() const { return scratch.U8("doc/flash/quiz/resources"); }

    // ---- gallery items, written by the item writer from the source document

    COrvelFilePath Item(IAnnotation4Base* object, const std::string& name)
    {
        // Items are written into the scratch folder, outside both working folders.
        const COrvelFilePath item(CAtlString(scratch.U16(name).c_str()));
        EXPECT_EQ(CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(object, item), S_OK) << name;
        return item;
    }
    COrvelFilePath TextItem(const char16_t* text, const std::string& name = "text.galleryitem")
    {
        const CFontInfo font(CAtlString(u"Liberation Serif"), 0, 24, true, false, false, 0x0000FF);
        CComPtr<IAnnotation4Base> object;
        // A 300x100 text object in the source document, with a 24-point blue font.
        EXPECT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(text), font, &Source(), 300, 100, false, object), S_OK);
        return Item(object, name);
    }
    COrvelFilePath InkItem()
    {
        // Ink object made from three points.
        CComPtr<IAnnotation4Base> object = CreateAnnotationObject(ANNOTATION_PEN, &Source());
        CAtlArray<PointF> points;
        for (const PointF& p : {PointF(10, 10), PointF(60, 30), PointF(120, 15)})
            points.Add(p);
        EXPECT_EQ(object->InitializeAnnotationFromVectorList(points), S_OK);
        return Item(object, "ink.galleryitem");
    }
    COrvelFilePath PictureItem()
    {
        // The bitmap is written outside the source folder and then copied into its working set;
        // the token that comes back is the image's href.
        ScratchFolder outside;
        KXBitmap bitmap(12, 8);
        EXPECT_EQ(bitmap.Save(CAtlString(outside.U16("a.png").c_str()), &CLSID_ImagePNG), S_OK);
        const COrvelFilePath file(CAtlString(outside.U16("a.png").c_str()));
        CAtlString token;
        EXPECT_EQ(Source().CopyFileToWorkingSet(file, file.GetBaseFileName(), token), S_OK);
        const std::string xml = "<image x=\"0\" y=\"4\" width=\"12\" height=\"8\" xlink:href=\"" + Utf8(token) + "\"/>";
        IAnnotation4Base* made = nullptr;
        EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), &Source(), &made), S_OK);
        CComPtr<IAnnotation4Base> object;
        // Attach takes over the returned pointer without adding a reference.
        object.Attach(made);
        return Item(object, "picture.galleryitem");
    }
    COrvelFilePath MovieItem()
    {
        // The clip is placed before the source document is initialised, so the token below
        // resolves to the file.
        EXPECT_TRUE(Place("source/flash/flash1/clip.swf", FlashMovieBytes(64, 48)));
        Source().InitializeFrom95ZipFile();
        const CAtlString token(u"flash/flash1/clip.swf");
        CComPtr<IAnnotation4Base> object;
        EXPECT_EQ(CAnnotationManipulator::CreateAnnotationForFlashFile(Source().GetPathNameForToken(token), token,
                                                                       &Source(), &object),
                  S_OK);
        return Item(object, "movie.galleryitem");
    }
    // Written from the page model's video object, whose folder is the
    // video's own: the item then holds the video file.
    COrvelFilePath VideoItem()
    {
        // The video file must be in the source folder before the model object loads its href.
        EXPECT_TRUE(Place("source/videos/clip.flv", "FLV"));
        Source().InitializeFrom95ZipFile();
        CComPtr<CoAnnotationFlashModel> object;
        object.Attach(new CoAnnotationFlashModel(&Source(), ANNOTATION_FLASH_VIDEO));
        TiXmlDocument document;
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, "<video x=\"0\" y=\"0\" width=\"300\" height=\"225\" "
                                                             "xlink:href=\"videos/clip.flv\" type=\"video/x-flv\"/>"),
                  S_OK);
        EXPECT_EQ(object->LoadFromXML(document.RootElement()), S_OK);
        // The model object is saved through its CAnnotationBase side.
        return Item(static_cast<CAnnotationBase*>(object), "video.galleryitem");
    }

    // The movie names the kind it wants, then the item is dropped.
    void Drop(CoAnnotationFlash& movie, const char16_t* kind, const COrvelFilePath& item)
    {
        // Naming the kind hands nothing back, so the call answers false and none stays empty.
        CAtlString asked(kind);
        COrvelFilePathArray none;
        EXPECT_FALSE(movie.isFlashAreaWaitingForDrop(asked, none));
        COrvelFilePathArray files;
        files.Add(item);
        // The drop goes to page (150,100), which the listener hears as movie (100,100).
        EXPECT_EQ(movie.OnDragDrop(ZRK_DRAG_TYPE_OTHER, files, tagPOINT{150, 100}), S_OK);
    }

    // What xmllint's XPath makes of the drop text, without the line end it
    // adds.
    static std::string XPath(const std::string& expression, const std::string& data)
    {
        // If xmllint fails, the answer is "<refused>", which never equals an expected text.
        std::string answer = RunXmllint("--xpath '" + expression + "'", data).value_or("<refused>");
        // xmllint ends its answer with a newline; it is removed so answers compare directly.
        if (!answer.empty() && answer.back() == '\n')
            answer.pop_back();
        return answer;
    }
    // The text of the drop text's element.
    static std::string TextOfDrop(const std::string& data) { return XPath("string(/dnddata)", data); }

    std::unique_ptr<CTempFileManager> doc;
    std::unique_ptr<CTempFileManager> source;
    Log heard;
    std::vector<std::string> drops;
};

// kind is what the movie asks for, item makes the gallery item, and kindSent is the kind the drop
// listener hears. namesFile means text is a path relative to the movie's folder.
struct DropCase
{
    const char16_t* kind;
    std::function<COrvelFilePath()> item;
    const char* kindSent;
    // The element's text; for names under the resources folder, the file
    // must be there.
    const char* text;
    bool namesFile;
};

TEST_F(FlashDropTest, EachKindOfRequestMakesItsDropTextOfTheItem)
{
    if (!HaveXmllint())
        GTEST_SKIP() << kXmllintMissing;
    // "Image" asks for the same kind as "image", and the second copy is named droppedImage(1).png
    // because the first is still there. Asking for "sound" with a text item yields an empty kind
    // and text, which rfind accepts as a prefix of anything.
    const std::vector<DropCase> cases = {
        {u"image", [this] { return PictureItem(); }, "image", "resources/droppedImage.png", true},
        {u"Image", [this] { return PictureItem(); }, "image", "resources/droppedImage(1).png", true},
        {u"swf", [this] { return MovieItem(); }, "swf", "resources/droppedFlash.swf", true},
        {u"video", [this] { return VideoItem(); }, "video", "resources/droppedVideo.flv", true},
        {u"text", [this] { return TextItem(u"Hello there"); }, "text", "Hello there", false},
        {u"sound", [this] { return TextItem(u"Hello there"); }, "", "", false},
    };
    CComPtr<CoAnnotationFlash> movie = Target();
    const std::string id = std::to_string(movie->GetVevoraroRizuvID());
    for (const DropCase& c : cases) {
        heard.clear();
        drops.clear();
        // Each case writes a fresh item, so names can repeat from case to case.
        const COrvelFilePath item = c.item();
        Drop(*movie, c.kind, item);
        ASSERT_EQ(drops.size(), 1u) << Utf8(c.kind);
        EXPECT_EQ(heard, (Log{"over " + id + " 100,100", "drop " + id + " " + c.kindSent})) << Utf8(c.kind);
        EXPECT_TRUE(XmllintTakes(drops[0])) << drops[0];
        const std::string text = TextOfDrop(drops[0]);
        // rfind(prefix, 0) == 0 checks that the element's text starts with the expected text.
        EXPECT_EQ(text.rfind(c.text, 0), 0u) << Utf8(c.kind) << ": " << drops[0];
        if (c.namesFile) {
            // The element's text is relative to the target movie's folder.
            EXPECT_TRUE(std::filesystem::exists(scratch.U8("doc/flash/quiz/" + text))) << text;
        }
    }
}

TEST_F(FlashDropTest, AGalleryItemRequestGetsAThumbnailAndTheItemsOwnCopy)
{
    if (!HaveXmllint())
        GTEST_SKIP() << kXmllintMissing;
    CComPtr<CoAnnotationFlash> movie = Target();
    Drop(*movie, u"galleryitem", PictureItem());
    ASSERT_EQ(drops.size(), 1u);
    // A gallery-item request sends the thumbnail as a child element and the item's copy as the
    // element's own text.
    EXPECT_EQ(XPath("string(/dnddata/thumbnail)", drops[0]), "resources/thumbnail.png");
    EXPECT_EQ(XPath("string(/dnddata/text())", drops[0]), "resources/picture.galleryitem");
    EXPECT_TRUE(std::filesystem::exists(Resources() / "thumbnail.png"));
    EXPECT_TRUE(std::filesystem::exists(Resources() / "picture.galleryitem"));
    EXPECT_EQ(heard.back(), "drop " + std::to_string(movie->GetVevoraroRizuvID()) + " galleryitem");

    // An item without a picture of its own gives its preview as thumbnail.
    Drop(*movie, u"galleryitem", TextItem(u"no picture"));
    ASSERT_EQ(drops.size(), 2u);
    // The first thumbnail.png is still there, so the second is numbered.
    EXPECT_EQ(XPath("string(/dnddata/thumbnail)", drops[1]), "resources/thumbnail(1).png");
    EXPECT_EQ(XPath("string(/dnddata/text())", drops[1]), "resources/text.galleryitem");
    EXPECT_TRUE(std::filesystem::exists(Resources() / "thumbnail(1).png"));
}

TEST_F(FlashDropTest, InkKeepsItsMarkupAndTextIsEscaped)
{
    if (!HaveXmllint())
        GTEST_SKIP() << kXmllintMissing;
    CComPtr<CoAnnotationFlash> movie = Target();
    // Each drop names its kind before dropping, so the three requests and their items are heard in
    // order.
    Drop(*movie, u"path", InkItem());
    Drop(*movie, u"text", TextItem(u"1 < 2 & 3 > \"2\"", "sum.galleryitem"));
    Drop(*movie, u"htmltext", TextItem(u"a <b>bold</b> & more", "html.galleryitem"));
    ASSERT_EQ(drops.size(), 3u);
    for (const std::string& data : drops)
        EXPECT_TRUE(XmllintTakes(data)) << data;
    // The ink objects are elements of the drop text.
    EXPECT_NE(XPath("count(/dnddata/*)", drops[0]), "0") << drops[0];
    // The string() result undoes XML escaping, so the raw text can be compared.
    EXPECT_EQ(TextOfDrop(drops[1]).rfind("1 < 2 & 3 > \"2\"", 0), 0u) << drops[1];
    EXPECT_EQ(XPath("count(/dnddata/*)", drops[2]), "0") << drops[2];
    // The font description is HTML: its own markup reaches the movie as
    // text, the item's text escaped within it.
    const std::string html = TextOfDrop(drops[2]);
    EXPECT_NE(html.find("<font"), std::string::npos) << drops[2];
    // string() removes one level of escaping; the item's text is still escaped inside the HTML,
    // since it was escaped twice in the XML.
    EXPECT_NE(html.find("a &lt;b&gt;bold&lt;/b&gt; &amp; more"), std::string::npos) << drops[2];
    const std::string id = std::to_string(movie->GetVevoraroRizuvID());
    EXPECT_EQ(heard, (Log{"over " + id + " 100,100", "drop " + id + " path", "over " + id + " 100,100",
                          "drop " + id + " text", "over " + id + " 100,100", "drop " + id + " htmltext"}));
}

// The middle item is text, not a movie. The drop fails with E_INVALIDARG after being heard, and
// then a leave follows. The movie's corner, page (100,50), is heard as 0,0.
TEST_F(FlashDropTest, AnItemThatIsNotOfTheKindAskedEndsTheDropWithALeave)
{
    CComPtr<CoAnnotationFlash> movie = Target();
    CAtlString asked(u"swf");
    COrvelFilePathArray none;
    EXPECT_FALSE(movie->isFlashAreaWaitingForDrop(asked, none));
    COrvelFilePathArray files;
    files.Add(MovieItem());
    files.Add(TextItem(u"not a movie"));
    files.Add(MovieItem());
    heard.clear();
    EXPECT_EQ(movie->OnDragDrop(ZRK_DRAG_TYPE_FLASH, files, tagPOINT{100, 50}), E_INVALIDARG);
    const std::string id = std::to_string(movie->GetVevoraroRizuvID());
    EXPECT_EQ(heard, (Log{"over " + id + " 0,0", "drop " + id + " swf", "leave " + id}));
}

TEST_F(FlashDropTest, ADropBeforeAnyKindIsHeldAndInitHandsTheCopiesBack)
{
    CComPtr<CoAnnotationFlash> movie = Target();
    const COrvelFilePath text = TextItem(u"held");
    const COrvelFilePath picture = PictureItem();
    COrvelFilePathArray files;
    files.Add(text);
    files.Add(picture);
    // No kind has been named yet, so the drop is held and answers E_PENDING.
    EXPECT_EQ(movie->OnDragDrop(ZRK_DRAG_TYPE_OTHER, files, tagPOINT{150, 100}), E_PENDING);
    EXPECT_TRUE(movie->Drops().IsDropPending());
    ASSERT_EQ(movie->Drops().GetPendingDropFiles().GetCount(), 2u);
    for (size_t i = 0; i < 2; i++) {
        // Held files are copies inside the drops' scratch folder, and they exist on disk.
        EXPECT_TRUE(movie->Drops().GetScratchFolder().HoldsFile(movie->Drops().GetPendingDropFiles()[i]));
        EXPECT_TRUE(movie->Drops().GetPendingDropFiles()[i].FileExists());
    }
    EXPECT_TRUE(drops.empty());

    CAtlString init(u"init");
    COrvelFilePathArray handedBack;
    // "init" hands the held copies back in the order they were dropped, and answers true only
    // because there were some to hand back.
    EXPECT_TRUE(movie->isFlashAreaWaitingForDrop(init, handedBack));
    ASSERT_EQ(handedBack.GetCount(), 2u);
    EXPECT_EQ(handedBack[0].GetFileName(), CAtlString(u"text.galleryitem"));
    EXPECT_EQ(handedBack[1].GetFileName(), CAtlString(u"picture.galleryitem"));
    // Handing the files back ends the hold without sending anything to the movie.
    EXPECT_FALSE(movie->Drops().IsDropPending());
    EXPECT_TRUE(drops.empty());
    // Nothing is held any more: the next report hands nothing back.
    COrvelFilePathArray again;
    EXPECT_FALSE(movie->isFlashAreaWaitingForDrop(init, again));
    EXPECT_EQ(again.GetCount(), 0u);
    // Unhooking the controls after the hold has ended answers S_OK.
    EXPECT_EQ(movie->UnhookControls(), S_OK);
}

TEST_F(FlashDropTest, ASecondHeldDropDiscardsTheFirstAndAKindDeliversIt)
{
    CComPtr<CoAnnotationFlash> movie = Target();
    COrvelFilePathArray first;
    first.Add(PictureItem());
    COrvelFilePathArray second;
    second.Add(TextItem(u"second"));
    EXPECT_EQ(movie->OnDragDrop(ZRK_DRAG_TYPE_OTHER, first, tagPOINT{150, 100}), E_PENDING);
    const COrvelFilePath firstCopy = movie->Drops().GetPendingDropFiles()[0];
    // The second held drop replaces the first, and the first's copy is deleted.
    EXPECT_EQ(movie->OnDragDrop(ZRK_DRAG_TYPE_TEXT, second, tagPOINT{150, 100}), E_PENDING);
    EXPECT_FALSE(firstCopy.FileExists());
    ASSERT_EQ(movie->Drops().GetPendingDropFiles().GetCount(), 1u);
    EXPECT_EQ(movie->Drops().GetPendingDropFiles()[0].GetFileName(), CAtlString(u"text.galleryitem"));

    // The movie names "text": the held drop goes to it, not to the page.
    CAtlString text(u"text");
    COrvelFilePathArray handedBack;
    EXPECT_FALSE(movie->isFlashAreaWaitingForDrop(text, handedBack));
    ASSERT_EQ(drops.size(), 1u);
    // 9 is the length of "<dnddata>", so the text starts right at the element's content.
    EXPECT_EQ(drops[0].find("second"), 9u) << drops[0];
    // "none" and "init" in other letter case are kinds like any other.
    CAtlString none(u"None");
    // "None" is an ordinary kind, so the next drop is delivered at once with S_OK.
    EXPECT_FALSE(movie->isFlashAreaWaitingForDrop(none, handedBack));
    EXPECT_EQ(movie->OnDragDrop(ZRK_DRAG_TYPE_OTHER, second, tagPOINT{150, 100}), S_OK);
    CAtlString lowerNone(u"none");
    EXPECT_FALSE(movie->isFlashAreaWaitingForDrop(lowerNone, handedBack));
    // Lower-case "none" clears the kind, so drops are held again.
    EXPECT_EQ(movie->OnDragDrop(ZRK_DRAG_TYPE_OTHER, second, tagPOINT{150, 100}), E_PENDING);
}

TEST_F(FlashDropTest, TheDragIsFollowedInMovieUnitsAndKindsAreNamed)
{
    CComPtr<CoAnnotationFlash> movie = Target();
    const std::string id = std::to_string(movie->GetVevoraroRizuvID());
    // Enter carries no data; its point is not heard, only its kind.
    EXPECT_EQ(movie->OnDragEnter(ZRK_DRAG_TYPE_IMAGE, tagPOINT{150, 100}), S_OK);
    // Page (110,60) minus the corner (100,50) is (10,10), and at twice the size that becomes
    // (20,20).
    EXPECT_EQ(movie->OnDragOver(tagPOINT{110, 60}), S_OK);
    EXPECT_EQ(movie->OnDragLeave(), S_OK);
    EXPECT_EQ(heard, (Log{"enter " + id + " [] image", "over " + id + " 20,20", "leave " + id}));

    // Drag types 2 to 9 each have a name; 7, and any type outside the named ones such as 0 or 42,
    // becomes "other".
    const std::vector<std::pair<ZRK_DRAG_TYPE, const char16_t*>> names = {
        {2, u"text"},  {3, u"path"},  {4, u"image"}, {5, u"swf"},   {6, u"video"},
        {7, u"other"}, {8, u"sound"}, {9, u"file"},  {0, u"other"}, {42, u"other"},
    };
    for (const auto& [type, name] : names)
        EXPECT_EQ(CFlashDrops::GetFlashTypeFromZRKDragType(type), CAtlString(name)) << type;
}

TEST_F(FlashDropTest, SupportedKindsFollowTheRequestWithLetterCaseCounting)
{
    CComPtr<CoAnnotationFlash> movie = Target();
    const auto supported = [&movie]() {
        std::string kinds;
        // Types 0 to 10 are joined as decimal text, so "10" ends the all-types answer.
        for (ZRK_DRAG_TYPE type = 0; type <= 10; type++)
            if (movie->SupportsDnDType(type))
                kinds += std::to_string(type);
        return kinds;
    };
    // Before any request, only type 7 is taken.
    EXPECT_EQ(supported(), "7");
    // Each request adds its own types to 7; "text,path" names two kinds. Letter case counts, so
    // "Text" and "FILE" add nothing, and "image" adds nothing either.
    for (const auto& [request, kinds] : std::vector<std::pair<const char16_t*, std::string>>{{u"file", "79"},
                                                                                             {u"path", "37"},
                                                                                             {u"sound", "78"},
                                                                                             {u"htmltext", "27"},
                                                                                             {u"text,path", "237"},
                                                                                             {u"Text", "7"},
                                                                                             {u"FILE", "7"},
                                                                                             {u"image", "7"}}) {
        CAtlString asked(request);
        COrvelFilePathArray none;
        EXPECT_FALSE(movie->isFlashAreaWaitingForDrop(asked, none));
        EXPECT_EQ(supported(), kinds) << Utf8(asked);
    }

    // Subscribed, the movie takes every kind; unsubscribing with a text
    // forgets the kind, with an empty text changes nothing.
    IDragAndDropLibComponent* library = Library<IDragAndDropLibComponent>(IID_IDragAndDropLibComponent);
    const int id = movie->GetVevoraroRizuvID();
    // A subscription for another id leaves this movie unaware.
    library->OnSubscribe(id + 1, u"dragDropDrop");
    EXPECT_FALSE(movie->IsDragAndDropAware());
    library->OnSubscribe(id, u"dragDropDrop");
    EXPECT_TRUE(movie->IsDragAndDropAware());
    EXPECT_EQ(supported(), "012345678910");
    // Unsubscribing with an empty text keeps the subscription.
    library->OnUnsubscribe(id, u"");
    EXPECT_TRUE(movie->IsDragAndDropAware());
    library->OnUnsubscribe(id, u"dragDropDrop");
    EXPECT_FALSE(movie->IsDragAndDropAware());
    // Unsubscribing with a text clears the kind that was asked for.
    EXPECT_EQ(movie->Drops().GetDropType(), CAtlString());

    // The kind stays known: a drop now is delivered at once, empty.
    COrvelFilePathArray files;
    files.Add(TextItem(u"late"));
    drops.clear();
    EXPECT_EQ(movie->OnDragDrop(ZRK_DRAG_TYPE_TEXT, files, tagPOINT{150, 100}), S_OK);
    ASSERT_EQ(drops.size(), 1u);
    // The drop carries no items, and either form of the empty element is accepted.
    EXPECT_TRUE(drops[0] == "<dnddata/>" || drops[0] == "<dnddata></dnddata>") << drops[0];
}

TEST_F(FlashDropTest, WithoutTheComponentEveryOperationAnswersPending)
{
    CComPtr<CoAnnotationFlash> movie = Target();
    CAtlString asked(u"text");
    COrvelFilePathArray none;
    EXPECT_FALSE(movie->isFlashAreaWaitingForDrop(asked, none));
    // Resetting the process state removes the library components, which is why every call below
    // answers E_PENDING.
    VevoraroRizuv::ResetForTesting();
    COrvelFilePathArray files;
    files.Add(TextItem(u"nowhere"));
    EXPECT_EQ(movie->OnDragEnter(ZRK_DRAG_TYPE_TEXT, tagPOINT{150, 100}), E_PENDING);
    EXPECT_EQ(movie->OnDragOver(tagPOINT{150, 100}), E_PENDING);
    EXPECT_EQ(movie->OnDragLeave(), E_PENDING);
    EXPECT_EQ(movie->OnDragDrop(ZRK_DRAG_TYPE_TEXT, files, tagPOINT{150, 100}), E_PENDING);
    EXPECT_EQ(movie->Drops().DropFilesOnTarget(files), E_PENDING);
    // Nothing reaches the listeners, which were registered on the component that is now gone.
    EXPECT_TRUE(drops.empty());
}

TEST_F(FlashDropTest, AMovieThatCouldNotBeCopiedFailsItsDropText)
{
    CComPtr<CoAnnotationFlash> movie = Target();
    const COrvelFilePath item = MovieItem();
    // A folder where the resources folder should be keeps every copy out.
    ASSERT_TRUE(scratch.Write("doc/flash/quiz/resources", "not a folder"));
    CAtlString data;
    CAtlString kind;
    CAtlString asked(u"swf");
    COrvelFilePathArray none;
    EXPECT_FALSE(movie->isFlashAreaWaitingForDrop(asked, none));
    // The failure leaves data empty rather than half filled.
    EXPECT_TRUE(FAILED(movie->Drops().createAnnInfoForFlash(item, data, kind)));
    EXPECT_TRUE(data.IsEmpty());
}

} // namespace
