// Properties of the selection through a real page, selection and page
// controller: reading one property over a mixed selection, writing with one
// undo record, an object the controller rebuilds taking its old place in
// the selection, links on the selection or in a new text object, the
// properties window and picture transparency handed to the view, and the
// questions the property commands are enabled by.
#include "pageengine/SelectionProperties.h"
#include "CairoImage.h"
#include "LiveFlashObject.h"
#include "SelectionFixtures.h"
#include "TestColours.h"
#include "TestPage.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/TextHelper.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/SelectedAnnotationLayer.h"
#include "pageengine/TestSupport/FakeToolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Fixture that runs each test on a page with the select tool. CPageWithSelectTool supplies the
// page, its model and controller, the undo services and a shared call log. The helpers below place
// objects at the top of that page and select them by identifier.
class SelectionPropertiesTest : public ::testing::Test, public CPageWithSelectTool
{
protected:
    SelectionPropertiesTest()
    {
        // Cached once so that tests can ask the selection layer directly. The cast assumes the
        // page's selected-annotations object is a CSelectedAnnotationLayer.
        selection = static_cast<CSelectedAnnotationLayer*>(page.GetSelectedAnnotations());
    }

    CComPtr<IAnnotation4Base> Show(const CComPtr<IAnnotation4Base>& object)
    {
        // The handle returned by AddToMasterList is what AddToForeground places, so the object
        // must be in the master list first. kTopOfPage puts each new object above every earlier
        // one.
        EXPECT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
        return object;
    }
    // Every line gets the same frame, 10,10 to 200,60, so two lines differ only in the colour
    // given here.
    CComPtr<IAnnotation4Base> Line(COLORREF colour)
    {
        CComPtr<IAnnotation4Base> line = CreateAnnotationObject(ANNOTATION_STRAIGHT_LINE, nullptr);
        EXPECT_EQ(line->put_RawPosition(10, 10, 200, 60), S_OK);
        EXPECT_EQ(line->PutProperty(CColorProp(PROP_COLOR, colour)), S_OK);
        return Show(line);
    }
    CComPtr<IAnnotation4Base> Text(const char16_t* words)
    {
        CComPtr<IAnnotation4Base> text;
        // A 20-point Arial text laid out within 800 by 400. A failed creation is only recorded as
        // a test failure, not stopped.
        EXPECT_EQ(CTextHelper::CreateTextAnnotation(words, CFontInfo(u"Arial", 0, 20.0f, false, false, false, 0),
                                                    nullptr, 800.0f, 400.0f, true, text),
                  S_OK);
        return Show(text);
    }
    CComPtr<IAnnotation4Base> Flash(ANNOTATION_TYPE kind = ANNOTATION_FLASH_MOVIE)
    {
        CComPtr<IAnnotation4Base> movie;
        // Attach takes over the reference that new gives the object. The object writes its calls
        // into the fixture's log, and kind picks a movie or a video.
        movie.Attach(static_cast<CoAnnotationFlashModel*>(new CLiveFlashObject(log, kind)));
        EXPECT_EQ(movie->put_RawPosition(300, 300, 400, 400), S_OK);
        return Show(movie);
    }
    // The identifiers go to the selection commands in one call, in the order the objects are
    // listed.
    void Select(std::initializer_list<IAnnotation4Base*> objects)
    {
        CAtlArray<tagANNOTATION_ID> ids;
        for (IAnnotation4Base* object : objects)
            ids.Add(Id(object));
        page.SelectionCommands().Select(ids);
    }
    // Because Show always places at kTopOfPage, the last foreground index is the object placed
    // most recently.
    IAnnotation4Base* Top() { return model.GetForegroundAnnotationByIndex(model.GetForegroundAnnotationCount() - 1); }
    UINT UndoCount() { return services.undo.CanUndo() ? 1 : 0; }
    // Only an exact match of a whole log entry counts.
    bool Logged(const std::string& call) { return std::find(log.begin(), log.end(), call) != log.end(); }

    // The same object that page.GetSelectedAnnotations() returns, set in the constructor.
    CSelectedAnnotationLayer* selection = nullptr;
};

// ------------------------------------------------------------ reading

TEST_F(SelectionPropertiesTest, OneValueForAgreeingObjectsAndObjectsWithoutTheProperty)
{
    const CComPtr<IAnnotation4Base> first = Line(kInkRed);
    // A picture has no colour property, so it is skipped rather than counted as a disagreement.
    // The two red lines on either side of it still give one value.
    const CComPtr<IAnnotation4Base> picture = PlacePicture(controller, 300, 300, 350, 350);
    const CComPtr<IAnnotation4Base> second = Line(kInkRed);
    Select({first, picture, second});
    CColorProp colour(PROP_COLOR, 0);
    // S_OK together with kInkRed shows that all objects holding the property agree.
    EXPECT_EQ(page.SelectionCommands().GetSelectedItemsProperty(&colour), S_OK);
    EXPECT_EQ(colour.m_value, kInkRed);
}

TEST_F(SelectionPropertiesTest, DifferingObjectsMarkTheRecordInvalid)
{
    const CComPtr<IAnnotation4Base> red = Line(kInkRed);
    const CComPtr<IAnnotation4Base> blue = Line(kInkBlue);
    Select({red, blue});
    CColorProp colour(PROP_COLOR, 0);
    // Red against blue gives S_FALSE, and the record's value is overwritten with
    // CColorProp::kMixed instead of being left at 0.
    EXPECT_EQ(page.SelectionCommands().GetSelectedItemsProperty(&colour), S_FALSE);
    EXPECT_EQ(colour.m_value, CColorProp::kMixed);

    // Nobody has it; nothing selected.
    CBoolProp playing(PROP_PLAYING, false);
    // No line holds PROP_PLAYING, so the answer is E_NOTIMPL rather than a value.
    EXPECT_EQ(page.SelectionCommands().GetSelectedItemsProperty(&playing), E_NOTIMPL);
    page.UnselectAll();
    // With the selection emptied the same colour query gives E_UNEXPECTED, distinct from the
    // E_NOTIMPL above.
    EXPECT_EQ(page.SelectionCommands().GetSelectedItemsProperty(&colour), E_UNEXPECTED);
}

// ------------------------------------------------------------ writing

TEST_F(SelectionPropertiesTest, OnePropertyOnEverySelectedObjectAsOneUndoStep)
{
    const CComPtr<IAnnotation4Base> first = Line(kInkRed);
    const CComPtr<IAnnotation4Base> second = Line(kInkBlue);
    Select({first, second});
    log.clear();
    // Both lines get width 9 through one call on the whole selection.
    EXPECT_EQ(page.SelectionCommands().PutSelectedItemsProperty(CLongProp(PROP_LINE_WIDTH, 9)), S_OK);
    EXPECT_EQ((Read<CLongProp, LONG>(first, PROP_LINE_WIDTH, 0)), 9);
    EXPECT_EQ((Read<CLongProp, LONG>(second, PROP_LINE_WIDTH, 0)), 9);
    ASSERT_TRUE(services.undo.CanUndo());
    // A single Undo must bring back both old widths. The CanUndo check after it proves that only
    // one record was made.
    services.undo.Undo();
    EXPECT_NE((Read<CLongProp, LONG>(first, PROP_LINE_WIDTH, 0)), 9);
    EXPECT_NE((Read<CLongProp, LONG>(second, PROP_LINE_WIDTH, 0)), 9);
    EXPECT_FALSE(services.undo.CanUndo());
}

TEST_F(SelectionPropertiesTest, SeveralPropertiesAtOnce)
{
    const CComPtr<IAnnotation4Base> line = Line(kInkRed);
    Select({line});
    CLongProp width(PROP_LINE_WIDTH, 7);
    CColorProp colour(PROP_COLOR, kInkBlue);
    // The array holds pointers to the test's own records, which stay alive on the stack for the
    // whole call.
    CAtlArray<CAnnProp*> records;
    records.Add(&width);
    records.Add(&colour);
    EXPECT_EQ(page.SelectionCommands().PutSelectedItemsProperties(records), S_OK);
    EXPECT_EQ((Read<CLongProp, LONG>(line, PROP_LINE_WIDTH, 0)), 7);
    EXPECT_EQ((Read<CColorProp, COLORREF>(line, PROP_COLOR, 0)), kInkBlue);
    services.undo.Undo();
    // One Undo returning the colour to red shows the colour was written under the same record as
    // the width.
    EXPECT_EQ((Read<CColorProp, COLORREF>(line, PROP_COLOR, 0)), kInkRed);
}

TEST_F(SelectionPropertiesTest, AnObjectTheControllerRebuildsTakesTheOldOnesPlace)
{
    const CComPtr<IAnnotation4Base> line = Line(kInkRed);
    const CComPtr<IAnnotation4Base> text = Text(u"colour me");
    Select({line, text});
    // The line changes in place, but the text comes back from the controller as a new object.
    EXPECT_EQ(page.SelectionCommands().PutSelectedItemsProperty(CColorProp(PROP_COLOR, kInkBlue)), S_OK);

    // The text was rebuilt in blue; the line changed in place.
    EXPECT_FALSE(selection->IsSelected(text));
    EXPECT_TRUE(selection->IsSelected(line));
    // Still two objects: the rebuilt text takes the old one's slot instead of being added beside
    // it.
    ASSERT_EQ(selection->GetCount(), 2u);
    // The text was placed after the line, so its rebuilt copy is the topmost foreground object.
    const CComPtr<IAnnotation4Base> rebuilt = Top();
    EXPECT_NE(rebuilt.p(), text.p());
    EXPECT_TRUE(selection->IsSelected(rebuilt));
    // The selection lists the topmost object at index 0.
    EXPECT_EQ(selection->GetAt(0).p(), rebuilt.p()) << "topmost first";
    EXPECT_EQ((Read<CColorProp, COLORREF>(line, PROP_COLOR, 0)), kInkBlue);
}

// ------------------------------------------------------------ links

TEST_F(SelectionPropertiesTest, LinkOnTheSelectedObjects)
{
    const CComPtr<IAnnotation4Base> first = Line(kInkRed);
    const CComPtr<IAnnotation4Base> second = Line(kInkBlue);
    Select({first, second});
    // The arguments are the link, the caption text and the launch value. The launch value 1 is
    // stored as PROP_LINK_LAUNCH on every selected object.
    EXPECT_EQ(page.SelectionCommands().PutSelectedItemsLinkProperties(u"http://example.org/", u"", 1), S_OK);
    for (IAnnotation4Base* object : {first.p(), second.p()}) {
        EXPECT_EQ((Read<CStringProp, CAtlString>(object, PROP_LINK, CAtlString())), CAtlString(u"http://example.org/"));
        EXPECT_EQ((Read<CLongProp, LONG>(object, PROP_LINK_LAUNCH, 0)), 1);
    }
    // Both objects now carry a link whose launch value is 1.
    EXPECT_TRUE(page.SelectionCommands().HasLinkAndObjectLaunchAnns());
    // With objects selected, the link goes onto them and no caption text object is made.
    EXPECT_EQ(model.GetForegroundAnnotationCount(), 2u) << "no text made";
}

TEST_F(SelectionPropertiesTest, PageActionLinkWithNothingSelectedMakesItsCaptionOnTop)
{
    (void)Line(kInkRed);
    // With nothing selected, the page action link produces a new text object that carries the
    // link.
    EXPECT_EQ(page.SelectionCommands().PutSelectedItemsLinkProperties(u"nextPage();", u"", 1), S_OK);
    ASSERT_EQ(model.GetForegroundAnnotationCount(), 2u);
    IAnnotation4Base* made = Top();
    EXPECT_EQ(made->GetAnnotationType(), ANNOTATION_TEXT);
    // With no caption text given, the page action gets the default caption "Next Page".
    EXPECT_EQ((Read<CStringProp, CAtlString>(made, PROP_PLAIN_TEXT, CAtlString())), CAtlString(u"Next Page"));
    EXPECT_EQ((Read<CStringProp, CAtlString>(made, PROP_LINK, CAtlString())), CAtlString(u"nextPage();"));
    EXPECT_EQ((Read<CLongProp, LONG>(made, PROP_LINK_LAUNCH, 0)), 1);
    // The new text is recorded as a hyperlink insertion, and undoing it below takes the count from
    // 2 back to 1.
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_INSERT_HYPERLINK);
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u) << "the new text is not selected";

    services.undo.Undo();
    EXPECT_EQ(model.GetForegroundAnnotationCount(), 1u);
}

TEST_F(SelectionPropertiesTest, FileLinkShowsTheBarePath)
{
    // A file link with an empty caption and launch value 0 on an empty page.
    EXPECT_EQ(page.SelectionCommands().PutSelectedItemsLinkProperties(u"file:///home/teacher/plan.pdf", u"", 0), S_OK);
    ASSERT_EQ(model.GetForegroundAnnotationCount(), 1u);
    EXPECT_EQ((Read<CStringProp, CAtlString>(Top(), PROP_PLAIN_TEXT, CAtlString())),
              CAtlString(u"/home/teacher/plan.pdf"));
    EXPECT_EQ((Read<CStringProp, CAtlString>(Top(), PROP_LINK, CAtlString())),
              CAtlString(u"file:///home/teacher/plan.pdf"));
}

TEST_F(SelectionPropertiesTest, AGivenTextIsShownAsItStands)
{
    EXPECT_EQ(page.SelectionCommands().PutSelectedItemsLinkProperties(u"https://example.org/", u"The museum", 1), S_OK);
    ASSERT_EQ(model.GetForegroundAnnotationCount(), 1u);
    // A non-empty caption is used as given instead of any default text.
    EXPECT_EQ((Read<CStringProp, CAtlString>(Top(), PROP_PLAIN_TEXT, CAtlString())), CAtlString(u"The museum"));
}

TEST_F(SelectionPropertiesTest, NoLinkCreatesNothing)
{
    // None of these four produces a text object: an empty link, an unknown scheme, a path without
    // a scheme, and the page action in capitals, which shows the match is case-sensitive. Each
    // call still returns S_OK.
    for (const char16_t* link : {u"", u"gemini://example.org/", u"home/teacher/plan.pdf", u"NEXTPAGE();"}) {
        EXPECT_EQ(page.SelectionCommands().PutSelectedItemsLinkProperties(link, u"words", 1), S_OK);
        EXPECT_EQ(model.GetForegroundAnnotationCount(), 0u) << CAtlStringA(MakeUTF8StringFromUnicodeString(link));
        // No undo record is made either, so each pass starts on the same empty page.
        EXPECT_FALSE(services.undo.CanUndo());
    }
}

TEST_F(SelectionPropertiesTest, DefaultTextsOfLinks)
{
    // Built directly on the fixture's page and selection so the default captions can be checked
    // without making objects.
    CSelectionProperties properties(&page, *selection);
    // The file scheme is accepted in capitals, and its prefix is stripped to leave /tmp/a.txt.
    EXPECT_EQ(properties.DefaultLinkText(u"FILE:///tmp/a.txt", LINK_TYPE_FILE), CAtlString(u"/tmp/a.txt"));
    // A web link has no default caption, which is empty here.
    EXPECT_EQ(properties.DefaultLinkText(u"http://example.org/", LINK_TYPE_WEB), CAtlString());
    // This page is known by its name, any other by its identifier.
    EXPECT_EQ(properties.DefaultLinkText(u"page://page0.svg", LINK_TYPE_PAGE), CAtlString(u"Page 1"));
    EXPECT_EQ(properties.DefaultLinkText(u"page://page7.svg", LINK_TYPE_PAGE), CAtlString(u"page7.svg"));
}

// ------------------------------------------------------------ the view's tools

TEST_F(SelectionPropertiesTest, PropertiesWindowGetsTheSelectedObjects)
{
    const CComPtr<IAnnotation4Base> line = Line(kInkRed);
    Select({line});
    // The request for the properties window reaches a recording collaborator, whose entry is
    // checked next.
    EXPECT_EQ(page.SelectionCommands().InvokePropertyDlgOnSelectedAnnotations(), S_OK);
    EXPECT_TRUE(Logged("InvokePropertiesDialog"));
}

TEST_F(SelectionPropertiesTest, TransparencyThatWritesNoPictureChangesNothing)
{
    const CComPtr<IAnnotation4Base> picture = PlacePicture(controller, 10, 10, 60, 60);
    Select({picture});
    // No transparent picture is handed to this fixture, so the call succeeds without replacing
    // anything. There is no undo record, and the picture stays selected and on top.
    EXPECT_EQ(page.SelectionCommands().OnModifyPictureBackgroundTransparency(), S_OK);
    EXPECT_FALSE(services.undo.CanUndo());
    EXPECT_TRUE(selection->IsSelected(picture));
    EXPECT_EQ(Top(), picture.p());
}

// ------------------------------------------------------------ questions

TEST_F(SelectionPropertiesTest, WhatTheSelectionHolds)
{
    const CComPtr<IAnnotation4Base> text = Text(u"words");
    const CComPtr<IAnnotation4Base> picture = PlacePicture(controller, 10, 10, 60, 60);
    Select({text, picture});
    CAtlArray<ANNOTATION_TYPE> types;
    // A type already in the array checks that the answer is appended after it.
    types.Add(ANNOTATION_PEN);
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationTypes(types), S_OK);
    ASSERT_EQ(types.GetCount(), 3u) << "appended, not emptied";
    // The picture's type comes before the text's, even though the text was selected first.
    EXPECT_EQ(types[1], ANNOTATION_RASTER_IMAGE);
    EXPECT_EQ(types[2], ANNOTATION_TEXT);
    EXPECT_TRUE(selection->PropertyQueries().HasTextAnnotations());
    EXPECT_FALSE(CSelectionProperties(&page, *selection).IsAnimatedGif(0));
    // Text and pictures both have properties, so the selection is not "only objects without
    // properties".
    EXPECT_FALSE(page.SelectionCommands().IsOnlyNoPropertyAnns());
    EXPECT_FALSE(page.SelectionCommands().HasSoundAndObjectLaunchAnns());

    ASSERT_EQ(picture->PutProperty(CStringProp(PROP_SOUND, u"bell.mp3")), S_OK);
    // A sound with launch value 0 is not enough.
    ASSERT_EQ(picture->PutProperty(CLongProp(PROP_SOUND_LAUNCH, 0)), S_OK);
    EXPECT_FALSE(page.SelectionCommands().HasSoundAndObjectLaunchAnns());
    // Only launch value 1 makes the sound count.
    ASSERT_EQ(picture->PutProperty(CLongProp(PROP_SOUND_LAUNCH, 1)), S_OK);
    EXPECT_TRUE(page.SelectionCommands().HasSoundAndObjectLaunchAnns());
}

TEST_F(SelectionPropertiesTest, MoviesAloneHaveNoProperties)
{
    // An empty selection counts as holding only objects without properties.
    EXPECT_TRUE(page.SelectionCommands().IsOnlyNoPropertyAnns()) << "empty selection";
    const CComPtr<IAnnotation4Base> movie = Flash();
    const CComPtr<IAnnotation4Base> video = Flash(ANNOTATION_FLASH_VIDEO);
    Select({movie, video});
    // Both the movie and the video count as objects without properties.
    EXPECT_TRUE(page.SelectionCommands().IsOnlyNoPropertyAnns());
    EXPECT_TRUE(page.SelectionCommands().HasFlashAnnotations());
    EXPECT_TRUE(page.SelectionCommands().HasVideoAnnotations());
    EXPECT_TRUE(page.SelectionCommands().HasFlashOrVideoAnnotations());
    const CComPtr<IAnnotation4Base> line = Line(kInkRed);
    // Adding a line, which has properties, makes the answer false. Dropping the video from the
    // selection clears HasVideoAnnotations.
    Select({movie, line});
    EXPECT_FALSE(page.SelectionCommands().IsOnlyNoPropertyAnns());
    EXPECT_FALSE(page.SelectionCommands().HasVideoAnnotations());
}

} // namespace

namespace {

// A picture in a real document's working folder, which can hand out a copy
// of its file.
TEST(SelectionTransparencyTest, APictureTheViewWroteReplacesTheOldOneAsOneUndoStep)
{
    // A new document with empty paths, filled with one empty page by the next call.
    DocumentPtr document(CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath()));
    ASSERT_EQ(document->CreateNewEmptyVantrica(), S_OK);
    const tagPAGEID current = document->GetPageListModel()->GetIDFromIndex(0);
    CNotePageModel* model = document->GetPageListModel()->GetPageModel(current);
    CNotePageController* controller = document->GetPageListModel()->GetPageController(current);
    CallLog log;
    CRecordingPageParent parent(log);
    CRecordingPlatformServices platform(log);
    CRecordingUIState state(log);
    CFakeToolManager tools;
    // The page is wired to the document's own model, controller and temporary file manager, so
    // pictures are stored in the document's working folder.
    CTestPage page;
    (void)page.Initialize(nullptr, &platform, &parent, &tools, &state, model, controller,
                          document->GetTempFileManager());

    // The picture the view's tool "writes".
    const COrvelFilePath written = COrvelFilePath::CreateTempFileName(u".png", u"clear");
    {
        // Stands for the picture the view's tool would produce. The image is filled with red and
        // written out as PNG.
        CairoImage image(8);
        cairo_set_source_rgb(image.cr, 1, 0, 0);
        cairo_paint(image.cr);
        ASSERT_EQ(cairo_surface_write_to_png(image.surface, written.GetFilePathStringA()), CAIRO_STATUS_SUCCESS);
    }
    // Giving the recording parent this path makes the view's transparency step report a written
    // picture.
    parent.transparentPicture = written;

    CComPtr<IAnnotation4Base> picture = CreateAnnotationObject(ANNOTATION_RASTER_IMAGE, document->GetTempFileManager());
    ASSERT_EQ(picture->put_RawPosition(10, 10, 60, 60), S_OK);
    ASSERT_EQ(controller->AddToForeground(controller->AddToMasterList(picture), kTopOfPage), S_OK);
    CAtlArray<tagANNOTATION_ID> ids;
    ids.Add(Id(picture));
    page.SelectionCommands().Select(ids);

    // The written file replaces the selected picture, recorded as one background-transparency undo
    // step.
    EXPECT_EQ(page.SelectionCommands().OnModifyPictureBackgroundTransparency(), S_OK);
    EXPECT_EQ(document->GetUndoRedoManager()->GetUndoType(), UNDOTYPE_BACKGROUND_TRANSPARENCY);
    ASSERT_EQ(model->GetForegroundAnnotationCount(), 1u);
    const CComPtr<IAnnotation4Base> shown = model->GetForegroundAnnotationByIndex(0);
    // A different object now shows the picture, while the foreground count stays 1.
    EXPECT_NE(shown.p(), picture.p());
    ASSERT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 1u);
    // The selection now holds the replacement picture, and its frame matches the old one at 10,10
    // to 60,60.
    EXPECT_EQ(page.GetSelectedAnnotations()->GetAt(0).p(), shown.p());
    EXPECT_EQ(FrameOf(shown), (Frame{10, 10, 60, 60}));

    document->GetUndoRedoManager()->Undo();
    // One Undo puts the original object back in the foreground.
    EXPECT_EQ(model->GetForegroundAnnotationByIndex(0).p(), picture.p());
    // The temporary PNG is deleted by hand at the end of the test.
    std::remove(written.GetFilePathStringA());
}

} // namespace
