/*
 * Checks the shared annotation behaviour through CTestAnnotation: defaults, property reads and
 * writes, XML loading and saving in each save mode, transform text, link and path handling, and
 * the reference counting and property merging of CAnnotationArray. Small helpers wrap ReadProperty
 * with a seed value, so a test can tell a filled record from one left untouched. Load parses XML
 * text and feeds the root element to LoadFromXML. FullObject builds one object with every common
 * attribute set, and the save tests compare its output against exact strings.
 */
#include "TestAnnotation.h"
#include "TestSupport/DecimalCommaLocale.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationTick.h"
#include "annotations/TestSupport/FakeTempFileManager.h"
#include "annotations/TestSupport/PropertyReads.h"
#include "foundation/Stream.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>

namespace {

// The seed -12345 comes back unchanged when the object does not fill the record, and expected is
// the HRESULT the read must return.
LONG GetLong(IAnnotation4Base* object, PROPERTYID id, HRESULT expected = S_OK)
{
    return ReadProperty<CLongProp>(object, id, -12345, expected);
}

bool GetBool(IAnnotation4Base* object, PROPERTYID id)
{
    return ReadProperty<CBoolProp>(object, id, false);
}

// The seed "unchanged" is what a caller sees when the read is refused; tests compare against it to
// prove the record was not written.
std::u16string GetString(IAnnotation4Base* object, PROPERTYID id, HRESULT expected = S_OK)
{
    return std::u16string(ReadProperty<CStringProp>(object, id, CAtlString(u"unchanged"), expected).GetString());
}

CComPtr<CTestAnnotation> Load(const std::string& xml, ANNOTATION_TYPE kind = ANNOTATION_SHAPE,
                              ITempFileManager* manager = nullptr)
{
    TiXmlDocument document;
    // EXPECT rather than ASSERT, so a bad parse or load is reported and an object is still
    // returned to the caller.
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, xml.c_str()), S_OK) << xml;
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make(manager, kind);
    EXPECT_EQ(object->LoadFromXML(document.RootElement()), S_OK);
    return object;
}

// A fresh object spans 0,0 to 640,480 with no rotation, full alpha 255, ID -1, no locks, and is
// groupable but not a cloner.
TEST(AnnotationBase, NewObjectDefaults)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(object->get_RawPosition(&l, &t, &r, &b), S_OK);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(r, 640.0f);
    EXPECT_EQ(b, 480.0f);
    EXPECT_EQ(object->get_Rotation(), 0.0f);
    EXPECT_EQ(GetLong(object, PROP_ALPHA), 255);
    EXPECT_EQ(GetLong(object, PROP_ANNOTATION_ID), -1);
    EXPECT_EQ(GetLong(object, PROP_LOCK_FLAGS), 0);
    EXPECT_TRUE(GetBool(object, PROP_GROUPABLE));
    EXPECT_FALSE(GetBool(object, PROP_CLONER));
    CColorProp color(PROP_COLOR, 0);
    EXPECT_EQ(object->GetProperty(&color), S_OK);
    EXPECT_EQ(color.m_value, 0xFFFFFFFEu);
    // One reference: the holder's.
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_FALSE(object->NeedsLegacySave(XSAVE_VERSION_90));
}

TEST(AnnotationBase, AnswersItsInterfacesOnly)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    void* answer = nullptr;
    // Each successful QueryInterface adds a reference, so a Release follows each one to keep the
    // count balanced.
    EXPECT_EQ(object->QueryInterface(UUID_IAnnotation4Base, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<IAnnotation4Base*>(object.p()));
    object->Release();
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, &answer), S_OK);
    object->Release();
    // The out pointer is preset to a non-null value so the test can see that a refused interface
    // clears it to nullptr.
    answer = &answer;
    EXPECT_EQ(object->QueryInterface(UUID_IAnnotation4List, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(GetAnnotationIDForAnn(object), -1);
    // A null annotation gives 0, while an object that has no ID gives its stored -1.
    EXPECT_EQ(GetAnnotationIDForAnn(nullptr), 0);
}

struct ClampCase
{
    LONG put;
    LONG stored;
};

TEST(AnnotationBase, AlphaIsClampedToAByte)
{
    // Values below 0 store 0 and values above 255 store 255; values in range are kept as written.
    const ClampCase cases[] = {{-5, 0}, {0, 0}, {128, 128}, {255, 255}, {256, 255}, {300, 255}};
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    for (const ClampCase& c : cases) {
        ASSERT_EQ(object->PutProperty(CLongProp(PROP_ALPHA, c.put)), S_OK);
        EXPECT_EQ(GetLong(object, PROP_ALPHA), c.stored) << c.put;
    }
}

struct OpacityCase
{
    const char* xml;
    LONG alpha;
};

TEST(AnnotationBase, OpacityReadFromAFileStaysInRange)
{
    // Opacity is scaled by 255 and truncated: 0.5 gives 127 and 0.2 gives 51. Out-of-range values,
    // 1e30 and nan end at 0 or 255. When both attributes are present, the expected 51 matches
    // opacity 0.2 rather than stroke-opacity 0.8.
    const OpacityCase cases[] = {
        {"<rect opacity=\"0.5\"/>", 127},
        {"<rect opacity=\"1.5\"/>", 255},
        {"<rect opacity=\"-2\"/>", 0},
        {"<rect stroke-opacity=\"0.2\"/>", 51},
        {"<rect opacity=\"1e30\"/>", 255},
        {"<rect opacity=\"nan\"/>", 255},
        {"<rect opacity=\"0.2\" stroke-opacity=\"0.8\"/>", 51},
    };
    for (const OpacityCase& c : cases)
        EXPECT_EQ(Load(c.xml)->Alpha(), c.alpha) << c.xml;
}

TEST(AnnotationBase, PropertiesNotAnsweredLeaveTheRecord)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    // Every listed ID answers E_NOTIMPL and leaves the value 77 in place.
    for (int id : {1, 2, 15, 16, 17, 20, 23, 26, 27, 29, 30, 63, -1}) {
        CLongProp record(static_cast<PROPERTYID>(id), 77);
        EXPECT_EQ(object->GetProperty(&record), E_NOTIMPL) << id;
        EXPECT_EQ(record.m_value, 77);
    }
    for (int id : {9, 13, 14, 22, 57, 62, 63})
        EXPECT_EQ(object->PutProperty(CStringProp(static_cast<PROPERTYID>(id), CAtlString(u"x"))), E_NOTIMPL) << id;
    EXPECT_EQ(GetString(object, PROP_COMMENT, E_NOTIMPL), u"unchanged");
    EXPECT_EQ(GetString(object, PROP_SNAP_HINT, E_NOTIMPL), u"unchanged");
    EXPECT_EQ(GetString(object, PROP_ONCLICK, E_NOTIMPL), u"unchanged");
    // Unlike comment, snap hint and onclick, a link reads as an empty string with S_OK on a new
    // object.
    EXPECT_EQ(GetString(object, PROP_LINK), u"");
}

TEST(AnnotationBase, RecordsOfTheWrongClassAreRefused)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    // A string record for the long alpha property is refused with E_INVALIDARG, and the record
    // text stays "keep".
    CStringProp text(PROP_ALPHA, CAtlString(u"keep"));
    EXPECT_EQ(object->GetProperty(&text), E_INVALIDARG);
    EXPECT_EQ(std::u16string(text.m_value.GetString()), u"keep");
    EXPECT_EQ(object->PutProperty(CStringProp(PROP_ALPHA, CAtlString(u"x"))), E_INVALIDARG);
    EXPECT_EQ(object->PutProperty(CLongProp(PROP_LINK, 1)), E_INVALIDARG);
    EXPECT_EQ(object->PutProperty(CLongProp(PROP_COLOR, 1)), E_INVALIDARG);
    // The refused puts leave alpha at its default of 255.
    EXPECT_EQ(GetLong(object, PROP_ALPHA), 255);
}

TEST(AnnotationBase, StringPropertiesRoundTrip)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    // The values include non-ASCII characters and markup, to show that they come back unchanged.
    const std::pair<PROPERTYID, const char16_t*> cases[] = {{PROP_COMMENT, u"a note \u00e9"},
                                                            {PROP_SOUND, u"sounds/bell.wav"},
                                                            {PROP_SNAP_HINT, u"left,top \u00fc"},
                                                            {PROP_FOREIGN_DATA, u"<x/>"},
                                                            {PROP_METADATA_TOKEN, u"meta/1.xml"}};
    for (const auto& [id, value] : cases) {
        ASSERT_EQ(object->PutProperty(CStringProp(id, CAtlString(value))), S_OK);
        EXPECT_EQ(GetString(object, id), value) << id;
    }
}

struct LinkCase
{
    const char16_t* link;
    const char16_t* stored;
    tagLINK_TYPE kind;
};

TEST(AnnotationBase, LinksAreClassifiedAndUnknownLinksCleared)
{
    // The check is case-sensitive for the script form: "nextPage();" is kept but "NextPage();" is
    // cleared. An uppercase web address is kept, and a bare word is cleared.
    const LinkCase cases[] = {
        {u"nextPage();", u"nextPage();", LINK_TYPE_NEXT_PAGE},
        {u"HTTP://EXAMPLE.ORG", u"HTTP://EXAMPLE.ORG", LINK_TYPE_WEB},
        {u"word", u"", LINK_TYPE_WEB},
        {u"NextPage();", u"", LINK_TYPE_WEB},
        {u"", u"", LINK_TYPE_WEB},
    };
    for (const LinkCase& c : cases) {
        CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
        // A valid link is stored first, so a cleared second link is visible as an empty string
        // rather than the default.
        ASSERT_EQ(object->PutProperty(CStringProp(PROP_LINK, CAtlString(u"http://first.org"))), S_OK);
        ASSERT_EQ(object->PutProperty(CStringProp(PROP_LINK, CAtlString(c.link))), S_OK);
        EXPECT_EQ(GetString(object, PROP_LINK), c.stored);
        // The link type is checked only when a link survived.
        if (*c.stored) {
            EXPECT_EQ(object->GetLinks().GetLinkType(), c.kind);
        }
    }
    // A stored link that is no link is dropped on reading too.
    EXPECT_TRUE(Load("<rect shortcut=\"javascript:alert(1)\"/>")->Link().IsEmpty());
}

struct LaunchCase
{
    ANNOTATION_TYPE kind;
    PROPERTYID id;
    LONG put;
    LONG stored;
};

TEST(AnnotationBase, LaunchRulesDependOnTheKind)
{
    // Link launch accepts 1 for shapes and flash movies but stores 0 for flash videos. Sound
    // launch keeps 1 only for shapes. Values other than 1, such as 2 and -1, store 0.
    const LaunchCase cases[] = {
        {ANNOTATION_SHAPE, PROP_LINK_LAUNCH, 1, 1},        {ANNOTATION_SHAPE, PROP_LINK_LAUNCH, 2, 0},
        {ANNOTATION_FLASH_VIDEO, PROP_LINK_LAUNCH, 1, 0},  {ANNOTATION_FLASH_MOVIE, PROP_LINK_LAUNCH, 1, 1},
        {ANNOTATION_SHAPE, PROP_SOUND_LAUNCH, 1, 1},       {ANNOTATION_SHAPE, PROP_SOUND_LAUNCH, -1, 0},
        {ANNOTATION_FLASH_MOVIE, PROP_SOUND_LAUNCH, 1, 0}, {ANNOTATION_FLASH_VIDEO, PROP_SOUND_LAUNCH, 1, 0},
    };
    for (const LaunchCase& c : cases) {
        CComPtr<CTestAnnotation> object = CTestAnnotation::Make(nullptr, c.kind);
        ASSERT_EQ(object->PutProperty(CLongProp(c.id, c.put)), S_OK);
        EXPECT_EQ(GetLong(object, c.id), c.stored) << c.kind << " " << c.id << " " << c.put;
    }
}

TEST(AnnotationBase, PathPropertiesGoThroughTheWorkingFolder)
{
    // The fake manager maps each token to a file name inside the scratch folder, which is how the
    // sound and metadata paths get resolved.
    ScratchFolder folder;
    CFakeTempFileManager manager(folder);
    manager.AddToken(CAtlString(u"sounds/bell.wav"), "bell.wav");
    manager.AddToken(CAtlString(u"meta/m.xml"), "m.xml");
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make(&manager);
    // Before any link, sound or token is set, all three path reads answer E_NOTIMPL.
    EXPECT_EQ(GetString(object, PROP_LINK_PATH, E_NOTIMPL), u"unchanged");
    EXPECT_EQ(GetString(object, PROP_SOUND_PATH, E_NOTIMPL), u"unchanged");
    EXPECT_EQ(GetString(object, PROP_METADATA_PATH, E_NOTIMPL), u"unchanged");

    ASSERT_EQ(object->PutProperty(CStringProp(PROP_LINK, CAtlString(u"http://x.org"))), S_OK);
    EXPECT_EQ(GetString(object, PROP_LINK_PATH), u"http://x.org");
    ASSERT_EQ(object->PutProperty(CStringProp(PROP_LINK, CAtlString(u"file://attachments/a.pdf"))), S_OK);
    EXPECT_EQ(GetString(object, PROP_LINK_PATH), folder.U16("attachments/a.pdf"));
    ASSERT_EQ(object->PutProperty(CStringProp(PROP_LINK, CAtlString(u"file://attachments/../a.pdf"))), S_OK);
    EXPECT_EQ(GetString(object, PROP_LINK_PATH), u"");

    ASSERT_EQ(object->PutProperty(CStringProp(PROP_SOUND, CAtlString(u"sounds/bell.wav"))), S_OK);
    EXPECT_EQ(GetString(object, PROP_SOUND_PATH), folder.U16("bell.wav"));
    // An absolute sound path that is not a known token gives an empty path instead of being used
    // as is.
    ASSERT_EQ(object->PutProperty(CStringProp(PROP_SOUND, CAtlString(u"/etc/passwd"))), S_OK);
    EXPECT_EQ(GetString(object, PROP_SOUND_PATH), u"");
    ASSERT_EQ(object->PutProperty(CStringProp(PROP_METADATA_TOKEN, CAtlString(u"meta/m.xml"))), S_OK);
    EXPECT_EQ(GetString(object, PROP_METADATA_PATH), folder.U16("m.xml"));

    // Without a temp file manager, a file link path is refused with E_INVALIDARG, and the sound
    // path returns the token text unchanged. The metadata path stays E_NOTIMPL.
    CComPtr<CTestAnnotation> outside = CTestAnnotation::Make();
    ASSERT_EQ(outside->PutProperty(CStringProp(PROP_LINK, CAtlString(u"file://attachments/a.pdf"))), S_OK);
    EXPECT_EQ(GetString(outside, PROP_LINK_PATH, E_INVALIDARG), u"unchanged");
    ASSERT_EQ(outside->PutProperty(CStringProp(PROP_SOUND, CAtlString(u"sounds/bell.wav"))), S_OK);
    EXPECT_EQ(GetString(outside, PROP_SOUND_PATH), u"sounds/bell.wav");
    ASSERT_EQ(outside->PutProperty(CStringProp(PROP_METADATA_TOKEN, CAtlString(u"meta/m.xml"))), S_OK);
    EXPECT_EQ(GetString(outside, PROP_METADATA_PATH, E_NOTIMPL), u"unchanged");
}

TEST(AnnotationBase, RotationOfOneHundredMillionIsRefused)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    ASSERT_EQ(object->put_Rotation(30.0f), S_OK);
    // put_Rotation returns S_OK for 1e8, NaN and infinity, yet keeps the last accepted 30 degrees.
    for (float refused : {1e8f, NAN, INFINITY}) {
        ASSERT_EQ(object->put_Rotation(refused), S_OK);
        EXPECT_EQ(object->get_Rotation(), 30.0f);
    }
}

struct LockCase
{
    const char* xml;
    LONG locks;
};

TEST(AnnotationBase, LockFlagsFromAFile)
{
    // Each load starts from flags 20, so the expected results prove the file value replaces them:
    // locked="1" loads as 30, 28 stays 28, and no attribute gives 0.
    const LockCase cases[] = {{"<rect locked=\"1\"/>", 30}, {"<rect locked=\"28\"/>", 28}, {"<rect/>", 0}};
    for (const LockCase& c : cases) {
        CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
        ASSERT_EQ(object->PutProperty(CLongProp(PROP_LOCK_FLAGS, 20)), S_OK);
        TiXmlDocument document;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, c.xml), S_OK);
        ASSERT_EQ(object->LoadFromXML(document.RootElement()), S_OK);
        EXPECT_EQ(object->Locks(), c.locks) << c.xml;
    }
}

TEST(AnnotationBase, FormatTransformOfTheWorkedExample)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    ASSERT_EQ(object->put_RawPosition(10, 20, 110, 70), S_OK);
    // The rotation centre is the middle of the frame: ((10+110)/2, (20+70)/2) = (60, 45).
    EXPECT_STREQ(object->Frame().FormatTransform(), "rotate(0.00,60.00,45.00)");
    ASSERT_EQ(object->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true)), S_OK);
    // A horizontal flip mirrors about the centre: scale(-1,1) followed by translate(-2*60, 0) =
    // translate(-120, 0).
    EXPECT_STREQ(object->Frame().FormatTransform(), "rotate(0.00,60.00,45.00)scale(-1,1)translate(-120,0)");
    ASSERT_EQ(object->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, true)), S_OK);
    ASSERT_EQ(object->put_Rotation(30.0f), S_OK);
    // Adding the vertical flip gives translate(-120, -2*45) = translate(-120, -90). A flipped,
    // rotated object is expected to need the legacy save path for the 9.0 and 8.x formats, but not
    // for the current one.
    EXPECT_STREQ(object->Frame().FormatTransform(), "rotate(30.00,60.00,45.00)scale(-1,-1)translate(-120,-90)");
    EXPECT_TRUE(object->NeedsLegacySave(XSAVE_VERSION_90));
    EXPECT_TRUE(object->NeedsLegacySave(XSAVE_VERSION_8X));
    EXPECT_FALSE(object->NeedsLegacySave(XSAVE_CURRENT));
}

class FormatTransformLocale : public DecimalCommaLocaleTest
{};

TEST_F(FormatTransformLocale, IsTheSameUnderADecimalComma)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    // Frame 0.5,0 to 2,2 has centre (1.25, 1.00). Under a decimal-comma locale, the text must
    // still use dots.
    ASSERT_EQ(object->put_RawPosition(0.5f, 0, 2, 2), S_OK);
    ASSERT_EQ(object->put_Rotation(12.5f), S_OK);
    EXPECT_STREQ(object->Frame().FormatTransform(), "rotate(12.50,1.25,1.00)");
}

// An object with every common attribute set.
CComPtr<CTestAnnotation> FullObject(ANNOTATION_TYPE kind = ANNOTATION_SHAPE, const char* element = "rect")
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make(nullptr, kind, element);
    (void)object->put_RawPosition(10, 20, 110, 70);
    (void)object->put_Rotation(15.0f);
    (void)object->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true));
    (void)object->PutProperty(CStringProp(PROP_SNAP_HINT, CAtlString(u"left")));
    (void)object->PutProperty(CStringProp(PROP_COMMENT, CAtlString(u"note & more")));
    (void)object->PutProperty(CStringProp(PROP_METADATA_TOKEN, CAtlString(u"meta/m.xml")));
    (void)object->PutProperty(CStringProp(PROP_LINK, CAtlString(u"http://example.org")));
    (void)object->PutProperty(CLongProp(PROP_LINK_LAUNCH, 1));
    (void)object->PutProperty(CLongProp(PROP_ALPHA, 51));
    (void)object->PutProperty(CLongProp(PROP_LOCK_FLAGS, 28));
    (void)object->PutProperty(CBoolProp(PROP_CLONER, true));
    (void)object->PutProperty(CStringProp(PROP_FOREIGN_DATA, CAtlString(u"vendor")));
    (void)object->PutProperty(CStringProp(PROP_SOUND, CAtlString(u"sounds/bell.wav")));
    (void)object->PutProperty(CLongProp(PROP_SOUND_LAUNCH, 1));
    return object;
}

struct ModeCase
{
    XSAVE mode;
    const char* expected;
};

TEST(AnnotationBase, EachSaveModeWritesWhatItShould)
{
    // Current writes everything. The 9.0 and 8.x modes drop soundtoken and soundlaunch. Export
    // wraps the element in an <a> carrying the link and drops shortcut and shortcutArea. Gallery
    // drops metadatatoken. Alpha 51 writes as opacity 0.20, and "&" is escaped.
    const ModeCase cases[] = {
        {XSAVE_CURRENT, "<rect snaptohint=\"left\" comment=\"note &amp; more\" metadatatoken=\"meta/m.xml\" "
                        "shortcut=\"http://example.org\" shortcutArea=\"1\" "
                        "transform=\"rotate(15.00,60.00,45.00)scale(-1,1)translate(-120,0)\" opacity=\"0.20\" "
                        "locked=\"28\" cloner=\"1\" PrometheanData=\"vendor\" soundtoken=\"sounds/bell.wav\" "
                        "soundlaunch=\"1\"/>"},
        {XSAVE_VERSION_90, "<rect snaptohint=\"left\" comment=\"note &amp; more\" metadatatoken=\"meta/m.xml\" "
                           "shortcut=\"http://example.org\" shortcutArea=\"1\" "
                           "transform=\"rotate(15.00,60.00,45.00)scale(-1,1)translate(-120,0)\" opacity=\"0.20\" "
                           "locked=\"28\" cloner=\"1\" PrometheanData=\"vendor\"/>"},
        {XSAVE_VERSION_8X, "<rect snaptohint=\"left\" comment=\"note &amp; more\" metadatatoken=\"meta/m.xml\" "
                           "shortcut=\"http://example.org\" shortcutArea=\"1\" "
                           "transform=\"rotate(15.00,60.00,45.00)scale(-1,1)translate(-120,0)\" opacity=\"0.20\" "
                           "locked=\"28\" cloner=\"1\" PrometheanData=\"vendor\"/>"},
        {XSAVE_EXPORT, "<a xlink:href=\"http://example.org\"><rect snaptohint=\"left\" comment=\"note &amp; more\" "
                       "metadatatoken=\"meta/m.xml\" "
                       "transform=\"rotate(15.00,60.00,45.00)scale(-1,1)translate(-120,0)\" opacity=\"0.20\" "
                       "locked=\"28\" cloner=\"1\" PrometheanData=\"vendor\" soundtoken=\"sounds/bell.wav\" "
                       "soundlaunch=\"1\"/></a>"},
        {XSAVE_GALLERY, "<rect snaptohint=\"left\" comment=\"note &amp; more\" "
                        "shortcut=\"http://example.org\" shortcutArea=\"1\" "
                        "transform=\"rotate(15.00,60.00,45.00)scale(-1,1)translate(-120,0)\" opacity=\"0.20\" "
                        "locked=\"28\" cloner=\"1\" PrometheanData=\"vendor\" soundtoken=\"sounds/bell.wav\" "
                        "soundlaunch=\"1\"/>"},
    };
    for (const ModeCase& c : cases)
        EXPECT_EQ(SaveText(FullObject(), c.mode), c.expected) << c.mode;
}

TEST(AnnotationBase, TransformAttributeByKind)
{
    // A metafile writes its transform as pwl_transform in the current mode, but as transform when
    // exporting. A text element writes no transform attribute at all.
    EXPECT_NE(SaveText(FullObject(ANNOTATION_METAFILE), XSAVE_CURRENT).find(" pwl_transform=\"rotate("),
              std::string::npos);
    EXPECT_NE(SaveText(FullObject(ANNOTATION_METAFILE), XSAVE_EXPORT).find(" transform=\"rotate("), std::string::npos);
    EXPECT_EQ(SaveText(FullObject(ANNOTATION_TEXT, "text"), XSAVE_CURRENT).find("transform"), std::string::npos);
    // A plain object writes only what is set: its transform.
    CComPtr<CTestAnnotation> plain = CTestAnnotation::Make();
    // The default 640 by 480 frame puts the centre at (320, 240).
    EXPECT_EQ(SaveText(plain, XSAVE_CURRENT), "<rect transform=\"rotate(0.00,320.00,240.00)\"/>");
}

TEST(AnnotationBase, WhatIsWrittenReadsBack)
{
    CComPtr<CTestAnnotation> original = FullObject();
    (void)original->PutProperty(CLongProp(PROP_LINK_LAUNCH, 0));
    const std::string xml = SaveText(original, XSAVE_CURRENT);
    CComPtr<CTestAnnotation> copy = Load(xml);
    (void)copy->put_RawPosition(10, 20, 110, 70);
    EXPECT_EQ(SaveText(copy, XSAVE_CURRENT), xml);
    EXPECT_EQ(copy->get_Rotation(), 15.0f);
    EXPECT_TRUE(copy->MirroredLeftRight());
    EXPECT_FALSE(copy->MirroredTopBottom());
    EXPECT_EQ(GetLong(copy, PROP_ALPHA), 51);
    EXPECT_EQ(GetLong(copy, PROP_SOUND_LAUNCH), 1);
    EXPECT_EQ(GetLong(copy, PROP_LINK_LAUNCH), 0);
    EXPECT_EQ(GetString(copy, PROP_COMMENT), u"note & more");
}

TEST(AnnotationBase, ScriptsAreReadAndWritten)
{
    // The four mouse script attributes load into properties and are written back in this same
    // order, so the saved text matches the input exactly.
    const std::string xml = "<rect transform=\"rotate(0.00,320.00,240.00)\" onclick=\"a()\" onmouseup=\"b()\" "
                            "onmousemove=\"c()\" onmousedown=\"d()\"/>";
    CComPtr<CTestAnnotation> object = Load(xml);
    EXPECT_EQ(GetString(object, PROP_ONCLICK), u"a()");
    EXPECT_EQ(GetString(object, PROP_ONMOUSEDOWN), u"d()");
    EXPECT_EQ(SaveText(object, XSAVE_CURRENT), xml);
}

TEST(AnnotationBase, TextElementsKeepTheirOwnTransform)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make(nullptr, ANNOTATION_TEXT, "text");
    ASSERT_EQ(object->put_Rotation(20.0f), S_OK);
    TiXmlDocument document;
    // A text-kind object ignores the file's transform: rotation stays at the 20 set before
    // loading, and no mirror is applied.
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, "<TEXT transform=\"rotate(45,1,1)scale(-1,1)\"/>"), S_OK);
    ASSERT_EQ(object->LoadFromXML(document.RootElement()), S_OK);
    EXPECT_EQ(object->get_Rotation(), 20.0f);
    EXPECT_FALSE(object->MirroredLeftRight());
    // Any other element without a transform is unrotated.
    EXPECT_EQ(Load("<rect/>")->get_Rotation(), 0.0f);
    // A file rotation of 1e8 is refused on load just as put_Rotation refuses it, leaving 0.
    EXPECT_EQ(Load("<rect transform=\"rotate(1e8,1,1)\"/>")->get_Rotation(), 0.0f);
}

TEST(AnnotationBase, LoadingWithoutAnElementFails)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    EXPECT_EQ(object->LoadFromXML(nullptr), E_INVALIDARG);
}

TEST(AnnotationArray, HoldsItsOwnReferences)
{
    CComPtr<CTestAnnotation> first = CTestAnnotation::Make();
    CComPtr<CTestAnnotation> second = CTestAnnotation::Make();
    {
        // The array takes its own reference for each Add and InsertAt, so second, stored twice,
        // counts 1 held + 2 array + 1 from this AddRef = 4.
        CAnnotationArray array;
        array.Add(first.p());
        array.Add(second.p());
        array.InsertAt(0, second.p());
        EXPECT_EQ(array.GetCount(), 3u);
        EXPECT_EQ(second->AddRef(), 4u);
        second->Release();
        array.RemoveAt(0);
        // Removing one slot releases one reference: 1 + 1 + 1 = 3.
        EXPECT_EQ(second->AddRef(), 3u);
        second->Release();
        // Indexing past the end, at index 2 of a two-element array, throws instead of returning a
        // null pointer.
        EXPECT_THROW(array[2], std::exception);
        EXPECT_EQ(array[0].p(), static_cast<IAnnotation4Base*>(first.p()));
    }
    // When the array goes out of scope, its references are released, leaving only the holder's.
    EXPECT_EQ(first->AddRef(), 2u);
    first->Release();
}

TEST(AnnotationArray, CombinesAPropertyOverItsMembers)
{
    CAnnotationArray array;
    const COLORREF colors[] = {0x0000FF, 0x0000FF, 0xFF0000};
    for (COLORREF color : colors) {
        CComPtr<CTestAnnotation> member = CTestAnnotation::Make();
        (void)member->PutProperty(CColorProp(PROP_COLOR, color));
        array.Add(member.p());
    }
    CColorProp mixed(PROP_COLOR, 0);
    // Members that disagree give S_FALSE, and the record gets the same value a new object reports
    // for its color.
    EXPECT_EQ(CombinePropertyOverArray(&mixed, array), S_FALSE);
    EXPECT_EQ(mixed.m_value, 0xFFFFFFFEu);
    array.RemoveAt(2);
    CColorProp red(PROP_COLOR, 0);
    // Once only agreeing members remain, the shared value is returned with S_OK.
    EXPECT_EQ(CombinePropertyOverArray(&red, array), S_OK);
    EXPECT_EQ(red.m_value, 0x0000FFu);
    CFloatProp width(PROP_INK_WIDTH, 3.0f);
    // A property the members do not answer makes the whole merge E_NOTIMPL.
    EXPECT_EQ(CombinePropertyOverArray(&width, array), E_NOTIMPL);
}

TEST(AnnotationBase, UnsupportedOperationsAnswerNotImplemented)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    CRect dirty(1, 2, 3, 4);
    // The refused erase still empties the dirty rectangle that was passed in, and
    // RestoreFromErasing clears the changed flag.
    EXPECT_EQ(object->EraseCircle(tagPOINT{1, 1}, 3, &dirty), E_NOTIMPL);
    EXPECT_TRUE(dirty.IsRectEmpty());
    bool changed = true;
    CAnnotationArray pieces;
    EXPECT_EQ(object->RestoreFromErasing(&changed, pieces), E_NOTIMPL);
    EXPECT_FALSE(changed);
    EXPECT_EQ(object->DrawToPDF(nullptr, CAtlString(), 0), E_NOTIMPL);
    EXPECT_EQ(object->OnCreateButtonDown(nullptr, 0, 0, 0, 1), E_NOTIMPL);
    // The clip of the plain form is the whole page when none is given.
    EXPECT_EQ(object->DrawAnnotation(nullptr, static_cast<tagRECT*>(nullptr), false, 1.0f), S_OK);
    EXPECT_TRUE(object->lastClip.Equals(RectF(0, 0, 10000, 10000)));
    tagRECT clip = {5, 6, 15, 26};
    // The clip rectangle's right and bottom edges become a width and height: 15-5 = 10 and 26-6 =
    // 20.
    EXPECT_EQ(object->DrawAnnotation(nullptr, &clip, false, 1.0f), S_OK);
    EXPECT_TRUE(object->lastClip.Equals(RectF(5, 6, 10, 20)));
}

TEST(AnnotationBase, PdfLinkCorners)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    // RectF takes x, y, width and height, so this frame runs from (10,20) to (110,70).
    object->SetRect(RectF(10, 20, 100, 50));
    PointF from;
    PointF to;
    // With no link launch, the link covers only a 16-unit square at the bottom-left corner, from
    // (10,70) to (10+16, 70-16) = (26,54).
    ASSERT_EQ(object->GetPDFLinkCoords(from, to), S_OK);
    EXPECT_TRUE(from.Equals(PointF(10, 70)));
    EXPECT_TRUE(to.Equals(PointF(26, 54)));
    (void)object->PutProperty(CLongProp(PROP_LINK_LAUNCH, 1));
    ASSERT_EQ(object->GetPDFLinkCoords(from, to), S_OK);
    // With link launch set, the far corner moves to the top-right of the frame, (110,20), so the
    // link covers the whole frame.
    EXPECT_TRUE(to.Equals(PointF(110, 20)));
}

} // namespace
