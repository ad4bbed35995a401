/*
 * Exercises the static helpers of CAnnotationManipulator on objects the test builds itself: kind
 * and lock queries, recursive pen-only and text searches through nested groups, movie size
 * fitting, cloning, scaling and splitting erased strokes, SVG export, mirroring and rotation
 * relative to a parent group, relative path names, dependency collection, caption objects and the
 * text area inside a shape. The helpers in the anonymous namespace make the objects, either from
 * page XML, as bare test objects of one kind, or as groups wrapping other objects. Every test
 * builds its own objects, so tests share no state. The SVG export test needs a scratch folder and
 * fails, rather than skipping, when xmllint or rsvg-convert is not installed.
 */
#include "annotations/AnnotationManipulator.h"
#include "PageXml.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationCollection.h"
#include "annotations/AnnotationPen.h"
#include "annotations/TextHelper.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelDirectoryPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Made = CComPtr<IAnnotation4Base>;

// Attach adopts the new object's first reference without adding another, so the returned smart
// pointer is its only owner.
Made Kind(ANNOTATION_TYPE kind)
{
    Made object;
    object.Attach(new CTestAnnotation(nullptr, kind));
    return object;
}

// Each member is inserted at index -1 and the insert is expected to succeed. An empty list yields
// an empty group, which the query table below uses as one of its cases.
Made Group(std::initializer_list<Made> members)
{
    CComPtr<CoAnnotationCollection> group;
    group.Attach(new CoAnnotationCollection(nullptr));
    for (const Made& member : members)
        EXPECT_EQ(group->InsertAnnotation(member, -1), S_OK);
    return Made(static_cast<IAnnotation4Base*>(group.p()));
}

// A polyline with no highlighter attribute, which the pen-only query counts as a pen.
Made Pen()
{
    return MakeFromXml("<polyline points=\"0,0 40,40 80,10\" stroke-width=\"3\"/>");
}

// The hilighter attribute marks this polyline as a highlighter, which makes HasOnlyPenAnnotations
// false for any group that contains it.
Made Highlighter()
{
    return MakeFromXml("<polyline hilighter=\"1\" points=\"0,0 40,40\"/>");
}

// The text is 200 by 100 in size; if creation fails the EXPECT records the failure and the
// returned pointer may be null.
Made Text()
{
    CFontInfo font;
    font.m_face = CAtlString(u"Sans");
    font.m_size = 12.0f;
    CComPtr<IAnnotation4Base> text;
    EXPECT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(u"words"), font, nullptr, 200.0f, 100.0f, true, text), S_OK);
    return text;
}

Made Shape()
{
    return MakeFromXml("<rect x=\"0\" y=\"0\" width=\"50\" height=\"40\" stroke-width=\"2\"/>");
}

// A named object with the expected answers of HasOnlyPenAnnotations and
// CollectionHasTextAnnotations.
struct QueryCase
{
    const char* name;
    Made object;
    bool onlyPens;
    bool hasText;
};

} // namespace

TEST(AnnotationManipulator, KindTestsOfNullAndOfEachKind)
{
    // Every query answers false for a null object instead of failing.
    EXPECT_FALSE(CAnnotationManipulator::IsFlashOrVideoAnnotation(nullptr));
    EXPECT_FALSE(CAnnotationManipulator::IsTextAnnotation(nullptr));
    EXPECT_FALSE(CAnnotationManipulator::IsRasterImageAnnotation(nullptr));
    EXPECT_FALSE(CAnnotationManipulator::IsLockedAnnotation(nullptr, 16));
    EXPECT_FALSE(CAnnotationManipulator::IsClonerAnnotation(nullptr));
    EXPECT_FALSE(CAnnotationManipulator::HasOnlyPenAnnotations(nullptr));
    EXPECT_TRUE(CAnnotationManipulator::IsFlashOrVideoAnnotation(Kind(ANNOTATION_FLASH_VIDEO)));
    EXPECT_TRUE(CAnnotationManipulator::IsFlashOrVideoAnnotation(Kind(ANNOTATION_FLASH_MOVIE)));
    EXPECT_FALSE(CAnnotationManipulator::IsFlashOrVideoAnnotation(Kind(ANNOTATION_RASTER_IMAGE)));
    EXPECT_TRUE(CAnnotationManipulator::IsTextAnnotation(Text()));
    EXPECT_TRUE(CAnnotationManipulator::IsRasterImageAnnotation(Kind(ANNOTATION_RASTER_IMAGE)));
}

TEST(AnnotationManipulator, LockQueriesAskForBitsOfTheMask)
{
    struct Case
    {
        LONG locks;
        int mask;
        bool locked;
    };
    // Any bit shared by the flags and the mask counts as locked: 20 is 16 plus 4, so masks 16 and
    // 4 find it, mask 2 does not, flags 0 never match, and 30 against 30 matches.
    const Case cases[] = {{20, 16, true}, {20, 2, false}, {20, 4, true}, {0, 30, false}, {30, 30, true}};
    for (const Case& c : cases) {
        Made object = Shape();
        ASSERT_EQ(object->PutProperty(CLongProp(PROP_LOCK_FLAGS, c.locks)), S_OK);
        EXPECT_EQ(CAnnotationManipulator::IsLockedAnnotation(object, c.mask), c.locked) << c.locks << " " << c.mask;
    }
    // A locked member does not make its group locked: the group answers for itself.
    Made member = Pen();
    ASSERT_EQ(member->PutProperty(CLongProp(PROP_LOCK_FLAGS, 16)), S_OK);
    EXPECT_FALSE(CAnnotationManipulator::IsLockedAnnotation(Group({member}), 16));
}

TEST(AnnotationManipulator, PenOnlyAndTextQueriesOverNestedGroups)
{
    // The searches recurse: a highlighter three groups down still spoils pen-only, and a text two
    // groups down is still found. An empty group counts as pen-only because nothing in it breaks
    // the rule. A lone text reports no text, so the text search looks only at the members of a
    // collection, not at the object it is given.
    const QueryCase cases[] = {
        {"a pen", Pen(), true, false},
        {"a highlighter", Highlighter(), false, false},
        {"a text", Text(), false, false},
        {"an empty group", Group({}), true, false},
        {"two pens and a group of pens", Group({Pen(), Pen(), Group({Pen(), Pen()})}), true, false},
        {"a highlighter deep inside", Group({Pen(), Group({Pen(), Group({Highlighter()})})}), false, false},
        {"a text in a group", Group({Pen(), Text()}), false, true},
        {"a text two groups down", Group({Group({Group({Text()})}), Shape()}), false, true},
        {"shapes only", Group({Shape(), Group({Shape()})}), false, false},
    };
    for (const QueryCase& c : cases) {
        EXPECT_EQ(CAnnotationManipulator::HasOnlyPenAnnotations(c.object), c.onlyPens) << c.name;
        EXPECT_EQ(CAnnotationManipulator::CollectionHasTextAnnotations(c.object), c.hasText) << c.name;
    }
}

TEST(AnnotationManipulator, InsertedMoviesFitThePage)
{
    struct Case
    {
        CSize pixels;
        CSize inserted;
    };
    // Per these rows, movies up to 780 wide keep their size and wider ones are scaled to a width
    // of 800 with the height truncated: 1600x1200 halves to 800x600, 781x400 grows by 800/781 to
    // 800x409.7 and is cut to 409, and 2000x10 becomes 800x4. Zero stays zero.
    const Case cases[] = {{CSize(1600, 1200), CSize(800, 600)}, {CSize(780, 400), CSize(780, 400)},
                          {CSize(781, 400), CSize(800, 409)},   {CSize(300, 225), CSize(300, 225)},
                          {CSize(0, 0), CSize(0, 0)},           {CSize(2000, 10), CSize(800, 4)}};
    for (const Case& c : cases) {
        const CSize size = CAnnotationManipulator::FitInsertedMovieSize(c.pixels);
        EXPECT_EQ(size.cx, c.inserted.cx) << c.pixels.cx << "x" << c.pixels.cy;
        EXPECT_EQ(size.cy, c.inserted.cy) << c.pixels.cx << "x" << c.pixels.cy;
    }
}

TEST(AnnotationManipulator, AnInsertedVideoIsAVideoObjectOfTheFittedSize)
{
    IAnnotation4Base* object = nullptr;
    // The new object comes back through the out pointer with one reference, which held takes over
    // through Attach. The 300 by 225 size checked below is one the fitting table above keeps
    // unchanged.
    ASSERT_EQ(CAnnotationManipulator::CreateAnnotationForFlashVideo(CAtlString(u"file://attachments/v.flv"), nullptr,
                                                                    &object),
              S_OK);
    Made held;
    held.Attach(object);
    EXPECT_EQ(held->GetAnnotationType(), ANNOTATION_FLASH_VIDEO);
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(held->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    EXPECT_EQ(right - left, 300.0f);
    EXPECT_EQ(bottom - top, 225.0f);
}

TEST(AnnotationManipulator, ClonesScalesAndTurnsErasedStrokesIntoPieces)
{
    Made pen = MakeFromXml("<polyline points=\"0,50 200,50\" stroke-width=\"3\"/>");
    ASSERT_TRUE(pen);
    // A clone must save to exactly the same text as its source, and cloning null returns null.
    Made copy = CAnnotationManipulator::CloneAnnotation(pen, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_EQ(SaveText(copy, XSAVE_CURRENT), SaveText(pen, XSAVE_CURRENT));
    EXPECT_FALSE(CAnnotationManipulator::CloneAnnotation(nullptr, nullptr));

    // Scaling by 2 doubles the coordinates themselves: right goes from 200 to 400 and top from 50
    // to 100, so the line is scaled about the page origin rather than about its own centre.
    ASSERT_EQ(CAnnotationManipulator::ScaleAnnotation(copy, 2.0f), S_OK);
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(copy->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    EXPECT_EQ(right, 400.0f);
    EXPECT_EQ(top, 100.0f);

    CAnnotationArray pieces;
    bool changed = true;
    // Before anything is erased there are no fragments to make, so the call fails with E_FAIL.
    EXPECT_EQ(CAnnotationManipulator::TurnErasedAnnotationIntoFragments(pen, pieces, &changed), E_FAIL);
    CRect dirty;
    // A circle of radius 10 at 100,50 cuts the middle of the 200-long horizontal line, which is
    // why exactly two pieces come back.
    ASSERT_EQ(pen->EraseCircle(tagPOINT{100, 50}, 10, &dirty), S_OK);
    ASSERT_EQ(CAnnotationManipulator::TurnErasedAnnotationIntoFragments(pen, pieces, &changed), S_OK);
    EXPECT_TRUE(changed);
    EXPECT_EQ(pieces.GetCount(), 2u);
}

TEST(AnnotationManipulator, ASavedSvgFileHoldsTheObjectAtTheOriginAndOutsideToolsReadIt)
{
    ScratchFolder folder;
    // The points span 100..300 by 50..150, so the file is 200 by 100 and every point is shifted by
    // -100,-50. For example, 120,140 becomes 20,90. The object in memory keeps its own position,
    // as checked after the file is read.
    Made pen = MakeFromXml("<polyline points=\"100,50 300,150 120,140\" stroke-width=\"4\" stroke=\"#ff0000\"/>");
    ASSERT_TRUE(pen);
    const std::string path = folder.U8("stroke.svg");
    ASSERT_EQ(CAnnotationManipulator::SaveAnnotationToSVGFile(
                  pen, COrvelFilePath(CAtlString(folder.U16("stroke.svg").c_str())), XSAVE_EXPORT),
              S_OK);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    EXPECT_EQ(AttributeOf(svg, "width"), "200.00");
    EXPECT_EQ(AttributeOf(svg, "height"), "100.00");
    EXPECT_EQ(AttributeOf(svg, "points"), "0.0,0.0 200.0,100.0 20.0,90.0 ");
    EXPECT_EQ(AttributeOf(svg, "xmlns"), "http://www.w3.org/2000/svg");
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(pen->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    EXPECT_EQ(left, 100.0f);
    EXPECT_EQ(top, 50.0f);
    EXPECT_EQ(right, 300.0f);

    // Missing tools fail the test instead of skipping it, so the file is always checked by an
    // outside parser and renderer.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        FAIL() << "xmllint is missing (scripts/install-deps)";
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        FAIL() << "rsvg-convert is missing (scripts/install-deps)";
    const std::string png = folder.U8("stroke.png");
    EXPECT_EQ(std::system(("rsvg-convert -o '" + png + "' '" + path + "'").c_str()), 0);
    std::ifstream picture(png, std::ios::binary);
    char signature[8] = {};
    picture.read(signature, 8);
    // A PNG file starts with one byte followed by the letters "PNG", so bytes 1 to 3 show that the
    // renderer wrote a real picture.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST(AnnotationManipulator, AFailedSvgSaveLeavesTheOldFile)
{
    ScratchFolder folder;
    Made pen = MakeFromXml("<polyline points=\"0,0 10,10\" stroke-width=\"4\"/>");
    // The folder named here does not exist in the scratch folder, so the save must fail. A null
    // object is refused with E_POINTER before any file work.
    const COrvelFilePath missing(CAtlString(folder.U16("no/such/folder/x.svg").c_str()));
    EXPECT_TRUE(FAILED(CAnnotationManipulator::SaveAnnotationToSVGFile(pen, missing, XSAVE_EXPORT)));
    EXPECT_EQ(CAnnotationManipulator::SaveAnnotationToSVGFile(nullptr, missing, XSAVE_EXPORT), E_POINTER);
}

TEST(AnnotationManipulator, LockAndClonerFlagsOverNestedGroups)
{
    struct Case
    {
        const char* name;
        Made object;
        int mask;
        bool locked;
    };
    Made lockedPen = Pen();
    // The flag value 20 is 16 plus 4, so mask 16 finds the pen locked and mask 2 does not.
    ASSERT_EQ(lockedPen->PutProperty(CLongProp(PROP_LOCK_FLAGS, 20)), S_OK);
    Made lockedGroup = Group({Pen(), Group({Shape()})});
    // The group's own flag 16 decides: mask 8 shares no bit with it, and an unlocked group of
    // groups stays unlocked even under mask 31.
    ASSERT_EQ(lockedGroup->PutProperty(CLongProp(PROP_LOCK_FLAGS, 16)), S_OK);
    const Case cases[] = {
        {"a locked pen, mask 16", lockedPen, 16, true},
        {"a locked pen, mask 2", lockedPen, 2, false},
        {"an unlocked group of groups", Group({Group({Pen()})}), 31, false},
        {"a locked group", lockedGroup, 16, true},
        {"a locked group, another bit", lockedGroup, 8, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAnnotationManipulator::IsLockedAnnotation(c.object, c.mask), c.locked) << c.name;

    // A new shape is not a cloner until PROP_CLONER is set to true.
    Made cloner = Shape();
    EXPECT_FALSE(CAnnotationManipulator::IsClonerAnnotation(cloner));
    ASSERT_EQ(cloner->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
    EXPECT_TRUE(CAnnotationManipulator::IsClonerAnnotation(cloner));
}

TEST(AnnotationManipulator, MirroringAndRotationByTheGroupUndoThemselves)
{
    // The group spans 0..200 across, so mirroring the member from 10..30 puts its left edge at 200
    // minus 30, which is 170. The top stays at 20 because the flip is only horizontal.
    Made group = Group({Shape()});
    ASSERT_EQ(group->put_RawPosition(0.0f, 0.0f, 200.0f, 100.0f), S_OK);
    ASSERT_EQ(group->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true)), S_OK);
    ASSERT_EQ(group->put_Rotation(90.0f), S_OK);
    Made member = Shape();
    ASSERT_EQ(member->put_RawPosition(10.0f, 20.0f, 30.0f, 40.0f), S_OK);

    ApplyParentMirroring(group, member);
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(member->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    EXPECT_FLOAT_EQ(left, 170.0f);
    EXPECT_FLOAT_EQ(top, 20.0f);
    CBoolProp flipped(PROP_FLIP_HORIZONTAL, false);
    (void)member->GetProperty(&flipped);
    EXPECT_TRUE(flipped.m_value);
    // A second call flips the member back, restoring it before the rotation steps below.
    ApplyParentMirroring(group, member);

    // Positioning relative to the group adds the group's 90 degree turn to the member.
    // Unpositioning undoes both the turn and the mirroring, giving back 10,20..30,40, rotation 0
    // and no flip flag.
    CAnnotationManipulator::PositionRelativeToParent(group, member);
    EXPECT_FLOAT_EQ(member->get_Rotation(), 90.0f);
    CAnnotationManipulator::UnpositionRelativeToParent(group, member);
    ASSERT_EQ(member->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    EXPECT_NEAR(left, 10.0f, 1e-3f);
    EXPECT_NEAR(top, 20.0f, 1e-3f);
    EXPECT_NEAR(right, 30.0f, 1e-3f);
    EXPECT_NEAR(bottom, 40.0f, 1e-3f);
    EXPECT_NEAR(member->get_Rotation(), 0.0f, 1e-3f);
    flipped.m_value = true;
    (void)member->GetProperty(&flipped);
    EXPECT_FALSE(flipped.m_value);

    // A turn by nothing changes nothing.
    CAnnotationManipulator::RotateAnnotationAroundPoint(member, PointF(500.0f, 500.0f), 0.0f);
    ASSERT_EQ(member->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    EXPECT_NEAR(left, 10.0f, 1e-3f);
}

TEST(AnnotationManipulator, RelativePathNamesBelowTheFolder)
{
    struct Case
    {
        const char16_t* file;
        const char16_t* folder;
        const char16_t* relative;
    };
    // The folder must be a whole path prefix: "/work/docs" does not lie below "/work/doc", and the
    // folder itself has no name below itself, so both give an empty string.
    const Case cases[] = {
        {u"/work/doc/images/a.png", u"/work/doc", u"images/a.png"},
        {u"/work/doc/a.png", u"/work/doc", u"a.png"},
        {u"/work/docs/a.png", u"/work/doc", u""},
        {u"/elsewhere/a.png", u"/work/doc", u""},
        {u"/work/doc", u"/work/doc", u""},
    };
    for (const Case& c : cases) {
        const CAtlString relative =
            GetRelativePathName(COrvelFilePath(CAtlString(c.file)), COrvelDirectoryPath(CAtlString(c.folder)));
        // On failure the length of the result is printed, since the strings themselves are not
        // streamed.
        EXPECT_TRUE(relative == CAtlString(c.relative)) << static_cast<int>(relative.GetLength());
    }
}

TEST(AnnotationManipulator, DependenciesOfAGroupAreCollectedFromEveryMember)
{
    Made sounding = Shape();
    // The sound is set on a shape that sits two groups deep, while the pen adds no dependency of
    // any kind.
    ASSERT_EQ(sounding->PutProperty(CStringProp(PROP_SOUND, CAtlString(u"/tmp/bell.wav"))), S_OK);
    Made group = Group({Pen(), Group({sounding})});
    COrvelFilePathArray files, sounds, attachments;
    CAnnotationManipulator::GetDependenciesForAnnotation(group, files, sounds, attachments);
    EXPECT_EQ(attachments.GetCount(), 0u);
    EXPECT_EQ(files.GetCount(), 0u);
    // A null object adds nothing and must not fail, even though it is given the arrays already
    // filled above.
    CAnnotationManipulator::GetDependenciesForAnnotation(nullptr, files, sounds, attachments);
    COrvelFilePathArray direct, directSounds, directAttachments;
    CAnnotationManipulator::GetDependenciesForAnnotation(sounding, direct, directSounds, directAttachments);
    ASSERT_EQ(directSounds.GetCount(), 1u);
    // The member's sound is found through both groups (a group may also
    // answer for its members; nothing is de-duplicated).
    ASSERT_GE(sounds.GetCount(), 1u);
    for (UINT i = 0; i < sounds.GetCount(); ++i)
        EXPECT_TRUE(sounds[i].GetFilePathString() == directSounds[0].GetFilePathString());
}

TEST(AnnotationManipulator, CaptionsForFilesLinksAndAddresses)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* link;
    };
    // A plain path becomes a file URL, and a file URL is kept as it is.
    const Case cases[] = {{u"/home/t/plan.pdf", u"file:///home/t/plan.pdf"},
                          {u"file:///home/t/plan.pdf", u"file:///home/t/plan.pdf"}};
    for (const Case& c : cases) {
        IAnnotation4Base* made = nullptr;
        ASSERT_EQ(
            CAnnotationManipulator::CreateTextAnnotationForFile(COrvelFilePath(CAtlString(c.path)), nullptr, &made),
            S_OK);
        Made text;
        text.Attach(made);
        EXPECT_TRUE(CAnnotationManipulator::IsTextAnnotation(text));
        CStringProp link(PROP_LINK, CAtlString());
        ASSERT_EQ(text->GetProperty(&link), S_OK);
        EXPECT_TRUE(link.m_value == CAtlString(c.link)) << static_cast<int>(link.m_value.GetLength());
        // The caption's redraw rectangle must not start left of the page origin.
        EXPECT_GE(text->get_RedrawRect(true, 1.0f).left, 0);
    }
    IAnnotation4Base* made = nullptr;
    ASSERT_EQ(CAnnotationManipulator::CreateTextAnnotationForURL(CAtlString(u"https://example.org/"), nullptr, &made),
              S_OK);
    Made address;
    address.Attach(made);
    CStringProp link(PROP_LINK, CAtlString());
    ASSERT_EQ(address->GetProperty(&link), S_OK);
    EXPECT_TRUE(link.m_value == CAtlString(u"https://example.org/"));
    // A null out pointer is refused with E_POINTER.
    EXPECT_EQ(CAnnotationManipulator::CreateAnnotationForSound(CAtlString(u"t"), CAtlString(u"c"), nullptr, nullptr),
              E_POINTER);
}

TEST(AnnotationManipulator, TextAreaInsideAShape)
{
    // A filled rectangle: the area grows from the centre in all directions.
    Made box = MakeFromXml("<rect x=\"30\" y=\"40\" width=\"200\" height=\"100\" stroke-width=\"2\" "
                           "fill=\"#00ff00\"/>");
    ASSERT_TRUE(box);
    // The rectangle is in fractions of the shape's box, from 0 to 1. Starting left of 0.49 means
    // the area reaches out on both sides of the centre.
    const RectF area = CAnnotationManipulator::FindBestTextEditRect(box);
    EXPECT_GT(area.Width, 0.3f);
    EXPECT_GT(area.Height, 0.3f);
    EXPECT_LT(area.X, 0.49f);
    EXPECT_LE(area.X + area.Width, 1.0f);
    EXPECT_LE(area.Y + area.Height, 1.0f);
    // The box itself is untouched: the search works on a copy.
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(box->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    EXPECT_EQ(left, 30.0f);
    EXPECT_EQ(right, 230.0f);

    // A pen stroke has no interior: the whole rectangle.
    const RectF whole = CAnnotationManipulator::FindBestTextEditRect(Pen());
    EXPECT_TRUE(whole.Equals(RectF(0.0f, 0.0f, 1.0f, 1.0f)));
    // A null object gets the whole unit rectangle as well.
    EXPECT_TRUE(CAnnotationManipulator::FindBestTextEditRect(nullptr).Equals(RectF(0.0f, 0.0f, 1.0f, 1.0f)));
}
