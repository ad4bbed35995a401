/*
 * Tests how CoAnnotationRasterImage reads an <image> element, using a fake temp-file manager over
 * a scratch folder. They cover how a reference becomes a token, how references that lead out of
 * the working folder are refused, and how inline base64 data is stored. They also check the frame
 * timers of an animated GIF, the way each save mode writes the picture, drawing opacity, the
 * interfaces offered and hit testing. The fixture installs a fake timer service in SetUp before
 * any object is made and removes it in TearDown. Tests call Advance on that service to fire frame
 * changes without waiting in real time.
 */
#include "annotations/AnnotationRasterImage.h"

#include "TestAnnotation.h"
#include "annotations/TestSupport/FakeTempFileManager.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Base64.h"
#include "foundation/ComPtr.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <vector>

namespace {

// Timers driven by a clock of the test's own.
class CFakeTimerService : public IAnnotationTimerService
{
public:
    // Refs are handed out in increasing order, starting at 1. A timer falls due at the current
    // fake time plus its delay, and the delay itself is kept so that NextDelay can report it.
    AnnotationTimerRef InstallOneShotTimer(DWORD delay, AnnotationTimerProc proc, void* data) override
    {
        const AnnotationTimerRef timer = ++m_next;
        m_timers[timer] = Timer{m_now + delay, delay, proc, data};
        return timer;
    }
    // Removing a ref that is not pending is harmless, because std::map::erase by key just erases
    // nothing.
    void RemoveTimer(AnnotationTimerRef timer) override { m_timers.erase(timer); }

    // Moves the clock on, firing every timer that falls due on the way.
    void Advance(DWORD milliseconds)
    {
        // The loop picks the earliest timer due by end; on equal due times, the lowest ref found
        // first wins. It copies and erases that timer before calling it, so a callback that
        // installs a new timer or removes one works on a consistent map. It also moves the clock
        // to the due time first, so a timer installed from the callback counts its delay from that
        // moment. Example: a 100 ms timer installed at 0 that re-installs itself fires at 100 and
        // 200 within Advance(200).
        const DWORD end = m_now + milliseconds;
        for (;;) {
            auto due = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.at <= end && (due == m_timers.end() || it->second.at < due->second.at))
                    due = it;
            if (due == m_timers.end())
                break;
            const AnnotationTimerRef timer = due->first;
            const Timer fired = due->second;
            m_timers.erase(due);
            m_now = fired.at;
            fired.proc(timer, fired.data);
        }
        // The clock reaches end even when no timer fired, so a later install counts from there.
        m_now = end;
    }
    size_t Pending() const { return m_timers.size(); }
    // This reports the delay of the lowest-numbered pending timer, which need not be the earliest
    // one due. The two agree when only one timer is pending.
    DWORD NextDelay() const { return m_timers.empty() ? 0 : m_timers.begin()->second.delay; }

private:
    // at is the absolute due time on the fake clock. delay is the original request, kept only for
    // NextDelay.
    struct Timer
    {
        DWORD at;
        DWORD delay;
        AnnotationTimerProc proc;
        void* data;
    };
    std::map<AnnotationTimerRef, Timer> m_timers;
    AnnotationTimerRef m_next = 0;
    DWORD m_now = 0;
};

// The sink records the id passed to each redraw request. When unregisterOnRedraw is set, it
// deregisters itself from that picture from inside the callback, so a test can see what happens
// when a sink is removed while it is being called.
class CRecordingSink : public IRedrawAdvise
{
public:
    void RequestRedraw(uint32_t id) override
    {
        requests.push_back(id);
        if (unregisterOnRedraw != nullptr)
            (void)unregisterOnRedraw->RegisterRedrawAdvise(nullptr);
    }
    std::vector<uint32_t> requests;
    CoAnnotationRasterImage* unregisterOnRedraw = nullptr;
};

// encode64 is called twice. The first call, with a null buffer, only reports the length needed,
// and the second writes into a string of that size. The prefix turns the text into a data
// reference with an empty media type.
std::string Inline(const std::string& bytes)
{
    DWORD needed = 0;
    (void)encode64(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()), nullptr, 0, &needed);
    std::string text(needed, '\0');
    (void)encode64(reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()), text.data(), needed, &needed);
    return "data:;base64," + text;
}

class RasterImageTest : public ::testing::Test
{
protected:
    void SetUp() override { SetAnnotationTimerService(&timers); }
    void TearDown() override { SetAnnotationTimerService(nullptr); }

    // CComPtr::Attach takes over the reference created by new without adding one. The manager may
    // be null to make a picture that has no working folder.
    CComPtr<CoAnnotationRasterImage> Make(ITempFileManager* manager)
    {
        CComPtr<CoAnnotationRasterImage> object;
        object.Attach(new CoAnnotationRasterImage(manager));
        return object;
    }
    HRESULT Load(CoAnnotationRasterImage* object, const std::string& xml)
    {
        TiXmlDocument document;
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, xml.c_str()), S_OK) << xml;
        return object->LoadFromXML(document.RootElement());
    }
    // Every picture made from this text has its corner at (10,20) and is 40 wide and 30 high, so
    // its raw position reads (10,20)-(50,50).
    static std::string Image(const std::string& href, const std::string& extra = "")
    {
        return "<image x=\"10\" y=\"20\" width=\"40\" height=\"30\" " + extra + " xlink:href=\"" + href + "\"/>";
    }
    // An animated picture of the working folder under images/anim.gif.
    CComPtr<CoAnnotationRasterImage> Animated()
    {
        // The file is written and registered under images/anim.gif before the load. The tests
        // below expect this picture to have three frames, with delays of 100, 100 and 200 ms.
        folder.Write("anim.gif", AnimatedGif(0, 5, 20));
        manager.AddManagedFile(CAtlString(u"images/anim.gif"), "anim.gif");
        CComPtr<CoAnnotationRasterImage> object = Make(&manager);
        EXPECT_EQ(Load(object, Image("images/anim.gif")), S_OK);
        return object;
    }

    ScratchFolder folder;
    CFakeTempFileManager manager{folder};
    CFakeTimerService timers;
};

LONG Format(IAnnotation4Base* object)
{
    // The seed of -1 shows up if the property comes back unwritten.
    CLongProp record(PROP_IMAGE_FORMAT, -1);
    EXPECT_EQ(object->GetProperty(&record), S_OK);
    return record.m_value;
}

// The token repeats the reference's case exactly. Only a.png exists in the folder, yet
// Images/B.PNG still gets a token and the PNG format. The format therefore follows the extension
// without regard to case, whether or not the file is there.
TEST_F(RasterImageTest, TokensAreKeptWhateverTheirCase)
{
    WritePng(folder, "a.png", 4, 4);
    struct Case
    {
        const char* href;
        const char16_t* token;
    } const cases[] = {
        {"images/a.png", u"images/a.png"}, {"IMAGES/a.png", u"IMAGES/a.png"}, {"Images/B.PNG", u"Images/B.PNG"}};
    for (const Case& c : cases) {
        CComPtr<CoAnnotationRasterImage> object = Make(&manager);
        ASSERT_EQ(Load(object, Image(c.href)), S_OK) << c.href;
        EXPECT_EQ(std::u16string(object->GetToken().GetString()), c.token);
        EXPECT_EQ(Format(object), RASTER_FORMAT_PNG_BMP) << c.href;
        CStringProp token(PROP_FILE_TOKEN, CAtlString());
        EXPECT_EQ(object->GetProperty(&token), S_OK);
        EXPECT_EQ(std::u16string(token.m_value.GetString()), c.token);
    }
}

// No JPEG file exists here, so the format comes from the .JPEG extension. The fixedratio="1"
// attribute shows up as PROP_SIZE_FLAG set to true.
TEST_F(RasterImageTest, RectangleAndFormatAreRead)
{
    CComPtr<CoAnnotationRasterImage> object = Make(&manager);
    ASSERT_EQ(Load(object, Image("images/b.JPEG", "fixedratio=\"1\"")), S_OK);
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(object->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    EXPECT_FLOAT_EQ(left, 10.0f);
    EXPECT_FLOAT_EQ(top, 20.0f);
    EXPECT_FLOAT_EQ(right, 50.0f);
    EXPECT_FLOAT_EQ(bottom, 50.0f);
    EXPECT_EQ(Format(object), RASTER_FORMAT_JPEG);
    CBoolProp fixed(PROP_SIZE_FLAG, false);
    ASSERT_EQ(object->GetProperty(&fixed), S_OK);
    EXPECT_TRUE(fixed.m_value);
}

// The three elements lack x, lack height, or have an empty width, in that order. Each one must
// make LoadFromXML fail.
TEST_F(RasterImageTest, MissingPositionFailsToRead)
{
    for (const char* xml : {"<image y=\"1\" width=\"2\" height=\"3\" xlink:href=\"images/a.png\"/>",
                            "<image x=\"1\" y=\"1\" width=\"2\" xlink:href=\"images/a.png\"/>",
                            "<image x=\"1\" y=\"1\" width=\"\" height=\"3\"/>"}) {
        CComPtr<CoAnnotationRasterImage> object = Make(&manager);
        EXPECT_TRUE(FAILED(Load(object, xml))) << xml;
    }
}

// A picture without a reference still loads. It has an empty token, leaves PROP_FILE_TOKEN
// unanswered, and returns E_UNEXPECTED from drawing.
TEST_F(RasterImageTest, WithoutReferenceThePictureIsMissing)
{
    CComPtr<CoAnnotationRasterImage> object = Make(&manager);
    ASSERT_EQ(Load(object, "<image x=\"1\" y=\"1\" width=\"2\" height=\"3\"/>"), S_OK);
    EXPECT_TRUE(object->GetToken().IsEmpty());
    CStringProp token(PROP_FILE_TOKEN, CAtlString());
    EXPECT_EQ(object->GetProperty(&token), E_NOTIMPL);
    KXBitmap canvas(20, 20);
    KXGraphicsContext g(&canvas);
    EXPECT_EQ(object->DrawAnnotation(&g, RectF(0, 0, 20, 20), false, 1.0f), E_UNEXPECTED);
}

// The references name outside.png in five ways: an absolute path, a parent-relative path, a file
// URL, an escape through images/.., and a bare name outside images/. Each must give no token and
// no naming hint, and with no manager no file path either. A cachedfile attribute is refused as
// well. The final loop checks that the manager was never asked for any name containing "outside".
TEST_F(RasterImageTest, ReferencesOutsideTheWorkingFolderAreRefused)
{
    // A real picture outside the document: it must never be read.
    WritePng(folder, "outside.png", 4, 4);
    const std::string outside = folder.U8("outside.png");
    for (const std::string& href : {outside, std::string("../outside.png"), "file://" + outside,
                                    std::string("images/../../outside.png"), std::string("outside.png")}) {
        CComPtr<CoAnnotationRasterImage> object = Make(&manager);
        ASSERT_EQ(Load(object, Image(href)), S_OK) << href;
        EXPECT_TRUE(object->GetToken().IsEmpty()) << href;
        EXPECT_TRUE(manager.Hints().empty()) << href;
        CComPtr<CoAnnotationRasterImage> alone = Make(nullptr);
        ASSERT_EQ(Load(alone, Image(href)), S_OK) << href;
        CStringProp path(PROP_FILE_PATH, CAtlString());
        EXPECT_EQ(alone->GetProperty(&path), E_NOTIMPL) << href;
    }
    CComPtr<CoAnnotationRasterImage> cached = Make(nullptr);
    ASSERT_EQ(Load(cached, "<image x=\"1\" y=\"1\" width=\"2\" height=\"3\" cachedfile=\"" + outside + "\"/>"), S_OK);
    CStringProp path(PROP_FILE_PATH, CAtlString());
    EXPECT_EQ(cached->GetProperty(&path), E_NOTIMPL);
    for (const std::u16string& asked : manager.Asked())
        EXPECT_EQ(asked.find(u"outside"), std::u16string::npos);
}

// Inline data is written into the working folder through the manager, with the comment attribute
// passed as the only naming hint. The stored picture keeps the source's width of 6.
TEST_F(RasterImageTest, InlinePictureIsCopiedIntoTheWorkingFolder)
{
    WritePng(folder, "src.png", 6, 3);
    CComPtr<CoAnnotationRasterImage> object = Make(&manager);
    ASSERT_EQ(Load(object, Image(Inline(folder.Read("src.png")), "comment=\"flower\"")), S_OK);
    ASSERT_FALSE(object->GetToken().IsEmpty());
    ASSERT_EQ(manager.Hints().size(), 1u);
    EXPECT_EQ(manager.Hints()[0], u"flower");
    KXImage* picture = manager.GetImage(object->GetToken());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 6u);
    // Saved for the page, the picture is named by its working-folder file.
    const std::string page = SaveText(object, XSAVE_CURRENT);
    // The name images/file1.png is the one the fake manager gives to the first inline file it
    // stores.
    EXPECT_NE(page.find("xlink:href=\"images/file1.png\""), std::string::npos) << page;
}

// Without a manager, inline data goes to a temp file of the object's own, whose name starts with
// ZRKImageTemp. That file is gone once the block ends and the last reference is released.
// CreateCopyOfTempFile is refused with E_UNEXPECTED for such a picture.
TEST_F(RasterImageTest, InlinePictureWithoutWorkingFolderIsKeptInAnOwnFile)
{
    WritePng(folder, "src.png", 5, 5);
    COrvelFilePath own;
    {
        CComPtr<CoAnnotationRasterImage> object = Make(nullptr);
        ASSERT_EQ(Load(object, Image(Inline(folder.Read("src.png")))), S_OK);
        CStringProp path(PROP_FILE_PATH, CAtlString());
        ASSERT_EQ(object->GetProperty(&path), S_OK);
        own = COrvelFilePath(path.m_value);
        EXPECT_TRUE(own.FileExists());
        EXPECT_EQ(own.GetFileName().Left(12).Compare(u"ZRKImageTemp"), 0);
        EXPECT_EQ(Format(object), RASTER_FORMAT_PNG_BMP);
        // Saved again, the picture goes inline.
        const std::string page = SaveText(object, XSAVE_CURRENT);
        EXPECT_NE(page.find("xlink:href=\"data:;base64,"), std::string::npos);
        COrvelFilePath copy;
        EXPECT_EQ(object->CreateCopyOfTempFile(&copy), E_UNEXPECTED);
    }
    EXPECT_FALSE(own.FileExists());
}

TEST_F(RasterImageTest, DamagedInlineDataFailsToRead)
{
    CComPtr<CoAnnotationRasterImage> object = Make(&manager);
    // "!!!!" is not valid base64, so the data cannot be decoded and the load fails.
    EXPECT_TRUE(FAILED(Load(object, Image("data:;base64,!!!!"))));
}

// An animated picture reports the animated format and the PROP_ANIMATED flag. Opacity can be
// neither read nor written for it.
TEST_F(RasterImageTest, AnimatedPictureHasItsDelaysAndNoOpacity)
{
    CComPtr<CoAnnotationRasterImage> object = Animated();
    EXPECT_EQ(Format(object), RASTER_FORMAT_ANIMATED);
    ASSERT_EQ(object->GetFrameDelays().GetCount(), 3u);
    EXPECT_EQ(object->GetFrameDelays()[0], 100);
    EXPECT_EQ(object->GetFrameDelays()[1], 100);
    EXPECT_EQ(object->GetFrameDelays()[2], 200);
    CBoolProp animated(PROP_ANIMATED, false);
    ASSERT_EQ(object->GetProperty(&animated), S_OK);
    EXPECT_TRUE(animated.m_value);
    CLongProp alpha(PROP_ALPHA, 0);
    EXPECT_EQ(object->GetProperty(&alpha), E_NOTIMPL);
    EXPECT_EQ(object->PutProperty(CLongProp(PROP_ALPHA, 100)), E_NOTIMPL);
}

TEST_F(RasterImageTest, ColoursAreNotAnswered)
{
    // Neither colour property can be read or written on a picture. PROP_FILE_PATH cannot be
    // written either.
    CComPtr<CoAnnotationRasterImage> object = Make(&manager);
    for (PROPERTYID id : {PROP_COLOR, PROP_FILL_COLOR}) {
        CColorProp colour(id, 0);
        EXPECT_EQ(object->GetProperty(&colour), E_NOTIMPL);
        EXPECT_EQ(object->PutProperty(CColorProp(id, 0x00FF00u)), E_NOTIMPL);
    }
    EXPECT_EQ(object->PutProperty(CStringProp(PROP_FILE_PATH, CAtlString(u"/x"))), E_NOTIMPL);
}

TEST_F(RasterImageTest, StillPictureInstallsNoTimer)
{
    WritePng(folder, "a.png", 4, 4);
    manager.AddManagedFile(CAtlString(u"images/a.png"), "a.png");
    CComPtr<CoAnnotationRasterImage> object = Make(&manager);
    ASSERT_EQ(Load(object, Image("images/a.png")), S_OK);
    // Registering a sink on a still picture must not start a frame timer.
    CRecordingSink sink;
    EXPECT_EQ(object->RegisterRedrawAdvise(&sink), S_OK);
    EXPECT_FALSE(object->HasTimer());
    EXPECT_EQ(timers.Pending(), 0u);
}

// Worked timeline. The first timer is installed at 0 with a 100 ms delay, and nothing has changed
// by 99. At 100 the picture shows frame 1 and asks for one redraw carrying id 7, which was set
// through PROP_ANNOTATION_ID. At 200 it shows frame 2 and arms a 200 ms delay. At 400 it wraps
// back to frame 0, after three redraw requests in all. Each firing replaces the timer, so one
// timer stays pending, and the class-wide count remains 1.
TEST_F(RasterImageTest, AnimationAdvancesAFrameAtEachDelay)
{
    CComPtr<CoAnnotationRasterImage> object = Animated();
    ASSERT_EQ(object->PutProperty(CLongProp(PROP_ANNOTATION_ID, 7)), S_OK);
    CRecordingSink sink;
    ASSERT_EQ(object->RegisterRedrawAdvise(&sink), S_OK);
    EXPECT_TRUE(object->HasTimer());
    EXPECT_EQ(CoAnnotationRasterImage::GetInstalledTimerCount(), 1u);
    EXPECT_EQ(timers.NextDelay(), 100u);
    timers.Advance(99);
    EXPECT_EQ(object->GetCurrentFrame(), 0);
    EXPECT_TRUE(sink.requests.empty());
    timers.Advance(1);
    EXPECT_EQ(object->GetCurrentFrame(), 1);
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0], 7u);
    timers.Advance(100);
    EXPECT_EQ(object->GetCurrentFrame(), 2);
    // The third frame is shown for its own, longer delay.
    EXPECT_EQ(timers.NextDelay(), 200u);
    timers.Advance(199);
    EXPECT_EQ(object->GetCurrentFrame(), 2);
    timers.Advance(1);
    EXPECT_EQ(object->GetCurrentFrame(), 0);
    EXPECT_EQ(sink.requests.size(), 3u);
    EXPECT_EQ(timers.Pending(), 1u);
    EXPECT_EQ(CoAnnotationRasterImage::GetInstalledTimerCount(), 1u);

    // A null sink cancels the timer: the picture stays on its frame.
    ASSERT_EQ(object->RegisterRedrawAdvise(nullptr), S_OK);
    EXPECT_FALSE(object->HasTimer());
    EXPECT_EQ(timers.Pending(), 0u);
    EXPECT_EQ(CoAnnotationRasterImage::GetInstalledTimerCount(), 0u);
    timers.Advance(1000);
    EXPECT_EQ(object->GetCurrentFrame(), 0);
    EXPECT_EQ(sink.requests.size(), 3u);
}

// GoingOutOfScope removes the timer, and a later registration installs a new one. Releasing the
// last reference to the object removes that timer too and brings the class-wide count back to 0.
TEST_F(RasterImageTest, LeavingThePageOrBeingDestroyedEndsTheTimer)
{
    CComPtr<CoAnnotationRasterImage> object = Animated();
    CRecordingSink sink;
    ASSERT_EQ(object->RegisterRedrawAdvise(&sink), S_OK);
    ASSERT_EQ(object->GoingOutOfScope(), S_OK);
    EXPECT_EQ(timers.Pending(), 0u);
    ASSERT_EQ(object->RegisterRedrawAdvise(&sink), S_OK);
    EXPECT_EQ(CoAnnotationRasterImage::GetInstalledTimerCount(), 1u);
    object.Release();
    EXPECT_EQ(CoAnnotationRasterImage::GetInstalledTimerCount(), 0u);
    EXPECT_EQ(timers.Pending(), 0u);
}

// The sink deregisters during the first firing at 100 ms. Afterwards no timer is pending and the
// object reports none, so the firing must not re-arm once the callback has taken the sink away.
TEST_F(RasterImageTest, SinkThatUnregistersDuringRedrawStopsTheChain)
{
    CComPtr<CoAnnotationRasterImage> object = Animated();
    CRecordingSink sink;
    sink.unregisterOnRedraw = object;
    ASSERT_EQ(object->RegisterRedrawAdvise(&sink), S_OK);
    timers.Advance(100);
    EXPECT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(timers.Pending(), 0u);
    EXPECT_FALSE(object->HasTimer());
}

TEST_F(RasterImageTest, UnknownTimerIsIgnored)
{
    // The ref 12345 was never installed and the data is null. The static proc must still return
    // without installing anything.
    CoAnnotationRasterImage::AnimatedRedrawTimerProc(12345, nullptr);
    EXPECT_EQ(CoAnnotationRasterImage::GetInstalledTimerCount(), 0u);
}

// The export writes an <image> with an empty reference, followed by one <set> per frame. set0
// begins at 0 and again when set2 ends, so the frames loop. Each later set begins when the
// previous one ends, and each lasts for its frame's delay.
TEST_F(RasterImageTest, AnimatedExportChainsOneSetPerFrame)
{
    CComPtr<CoAnnotationRasterImage> object = Animated();
    const std::string svg = SaveText(object, XSAVE_EXPORT);
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, svg.c_str()), S_OK) << svg;
    TiXmlElement* image = document.RootElement();
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->Value(), "image");
    ASSERT_NE(image->Attribute("xlink:href"), nullptr);
    EXPECT_STREQ(image->Attribute("xlink:href"), "");
    EXPECT_STREQ(image->Attribute("xmlns:xlink"), "http://www.w3.org/1999/xlink");
    struct Frame
    {
        const char* id;
        const char* begin;
        const char* dur;
    } const frames[] = {{"set0", "0;set2.end", "100ms"}, {"set1", "set0.end", "100ms"}, {"set2", "set1.end", "200ms"}};
    TiXmlElement* set = image->FirstChildElement();
    for (const Frame& frame : frames) {
        ASSERT_NE(set, nullptr) << frame.id;
        EXPECT_STREQ(set->Value(), "set");
        EXPECT_STREQ(set->Attribute("attributeName"), "xlink:href");
        EXPECT_STREQ(set->Attribute("id"), frame.id);
        EXPECT_STREQ(set->Attribute("begin"), frame.begin);
        EXPECT_STREQ(set->Attribute("dur"), frame.dur);
        const char* to = set->Attribute("to");
        ASSERT_NE(to, nullptr);
        // Each frame must be a data reference carrying its own GIF.
        ASSERT_EQ(std::string(to).rfind("data:;base64,", 0), 0u);
        BYTE head[8] = {};
        DWORD count = 0;
        // The data starts 13 characters in, after the data:;base64, prefix. Eight characters
        // decode to six bytes, and a decode that succeeds returns 1. The first four bytes must be
        // the GIF signature.
        ASSERT_EQ(decode64(to + 13, 8, head, &count), 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 4), "GIF8") << frame.id;
        set = set->NextSiblingElement();
    }
    EXPECT_EQ(set, nullptr);
}

// The file is overwritten with bytes that are not a picture, and the cached image is flushed.
// After that, SaveText yields an empty string and SaveToXML returns E_UNEXPECTED.
TEST_F(RasterImageTest, AnimatedExportWithoutItsPictureFails)
{
    CComPtr<CoAnnotationRasterImage> object = Animated();
    folder.Write("anim.gif", "gone");
    manager.Entry(CAtlString(u"images/anim.gif"))->FlushImage();
    EXPECT_EQ(SaveText(object, XSAVE_EXPORT), "");
    IORVELXMLWriter* writer = nullptr;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    EXPECT_EQ(object->SaveToXML(XSAVE_EXPORT, writer, 0), E_UNEXPECTED);
    writer->Release();
}

// An opaque red 8x8 picture is drawn over 16x16, and the alpha of the centre pixel must follow
// PROP_ALPHA. 255 must stay at exactly 255, 0 at exactly 0, and 128 anywhere from 126 to 129 to
// allow for rounding.
TEST_F(RasterImageTest, HalfTransparentStillPictureIsDrawnWithThatOpacity)
{
    WritePng(folder, "red.png", 8, 8, 0xFFFF0000u);
    manager.AddManagedFile(CAtlString(u"images/red.png"), "red.png");
    struct Case
    {
        LONG alpha;
        int low;
        int high;
    } const cases[] = {{255, 255, 255}, {128, 126, 129}, {0, 0, 0}};
    for (const Case& c : cases) {
        CComPtr<CoAnnotationRasterImage> object = Make(&manager);
        ASSERT_EQ(Load(object, "<image x=\"0\" y=\"0\" width=\"16\" height=\"16\" xlink:href=\"images/red.png\"/>"),
                  S_OK);
        ASSERT_EQ(object->PutProperty(CLongProp(PROP_ALPHA, c.alpha)), S_OK);
        KXBitmap canvas(16, 16);
        {
            KXGraphicsContext g(&canvas);
            ASSERT_EQ(object->DrawAnnotation(&g, RectF(0, 0, 16, 16), false, 1.0f), S_OK);
        }
        const uint32_t pixel = PixelAt(canvas, 8, 8);
        const int alpha = int(pixel >> 24);
        EXPECT_GE(alpha, c.low) << c.alpha;
        EXPECT_LE(alpha, c.high) << c.alpha;
    }
}

// The full image is flushed before a quick draw, which passes true for the quick flag. The draw
// must still cover the canvas with opaque pixels without reloading the full image.
TEST_F(RasterImageTest, QuickDrawingUsesTheThumbnail)
{
    WritePng(folder, "a.png", 4, 4);
    manager.AddManagedFile(CAtlString(u"images/a.png"), "a.png");
    CComPtr<CoAnnotationRasterImage> object = Make(&manager);
    ASSERT_EQ(Load(object, Image("images/a.png")), S_OK);
    manager.Entry(CAtlString(u"images/a.png"))->FlushImage();
    KXBitmap canvas(64, 64);
    KXGraphicsContext g(&canvas);
    EXPECT_EQ(object->DrawAnnotation(&g, RectF(0, 0, 64, 64), true, 1.0f), S_OK);
    EXPECT_FALSE(manager.Entry(CAtlString(u"images/a.png"))->IsImageLoaded());
    EXPECT_EQ(PixelAt(canvas, 20, 30) >> 24, 255u);
}

// The page form keeps the reference and writes the rectangle to two decimals, with one snaptohint
// attribute only. The 9.0 and export forms inline the picture instead. Reading the page form back
// gives the same token.
TEST_F(RasterImageTest, SavedFormsCarryTheReferenceAndOneSnapHint)
{
    WritePng(folder, "a.png", 4, 4);
    manager.AddManagedFile(CAtlString(u"images/a.png"), "a.png");
    CComPtr<CoAnnotationRasterImage> object = Make(&manager);
    ASSERT_EQ(Load(object, Image("images/a.png", "snaptohint=\"left\"")), S_OK);
    const std::string page = SaveText(object, XSAVE_CURRENT);
    EXPECT_NE(page.find("xlink:href=\"images/a.png\""), std::string::npos) << page;
    EXPECT_NE(page.find("x=\"10.00\" y=\"20.00\" width=\"40.00\" height=\"30.00\""), std::string::npos) << page;
    size_t hints = 0;
    for (size_t at = page.find("snaptohint="); at != std::string::npos; at = page.find("snaptohint=", at + 1))
        ++hints;
    EXPECT_EQ(hints, 1u) << page;
    for (XSAVE mode : {XSAVE_VERSION_90, XSAVE_EXPORT}) {
        const std::string inlined = SaveText(object, mode);
        EXPECT_NE(inlined.find("xlink:href=\"data:;base64,"), std::string::npos) << mode;
    }

    // Read back, the page form names the same picture.
    CComPtr<CoAnnotationRasterImage> copy = Make(&manager);
    ASSERT_EQ(Load(copy, page), S_OK);
    EXPECT_EQ(std::u16string(copy->GetToken().GetString()), u"images/a.png");
}

// The file-based interface makes a ZRKImageTemp copy with the .png extension and the source's
// size, and CAutoFileDestructor deletes that copy at the end of the test. A refused QueryInterface
// must null its out pointer, which is set to a non-null value first so the test can see it change.
// The body covers x from 10 up to but not including 50, so 9.9 and 50 miss. With a factor of 2.0,
// the selection rectangle grows by 5 on each side and the reverse call undoes that.
TEST_F(RasterImageTest, InterfacesHitTestAndFileCopy)
{
    WritePng(folder, "a.png", 4, 4);
    manager.AddManagedFile(CAtlString(u"images/a.png"), "a.png");
    CComPtr<CoAnnotationRasterImage> object = Make(&manager);
    ASSERT_EQ(Load(object, Image("images/a.png")), S_OK);
    EXPECT_EQ(object->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);

    void* found = nullptr;
    ASSERT_EQ(object->QueryInterface(UUID_IFileBasedAnnotation, &found), S_OK);
    auto* fileBased = static_cast<IFileBasedAnnotation*>(found);
    COrvelFilePath copy;
    ASSERT_EQ(fileBased->CreateCopyOfTempFile(&copy), S_OK);
    EXPECT_EQ(copy.GetFileName().Left(12).Compare(u"ZRKImageTemp"), 0);
    EXPECT_EQ(copy.GetFileExtension().Compare(u".png"), 0);
    EXPECT_EQ(copy.GetFileSize(), COrvelFilePath(CAtlString(folder.U16("a.png").c_str())).GetFileSize());
    CAutoFileDestructor removeCopy(copy);
    fileBased->Release();
    ASSERT_EQ(object->QueryInterface(UUID_IAnnotation4ActiveContent, &found), S_OK);
    static_cast<IAnnotation4ActiveContent*>(found)->Release();
    found = &found;
    EXPECT_EQ(object->QueryInterface(UUID_IAnnotation4List, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);

    EXPECT_EQ(object->HitTestBody(PointF(10, 20), 1.0f, 0), HITTEST_BODY);
    EXPECT_EQ(object->HitTestBody(PointF(49.9f, 49.9f), 1.0f, 0), HITTEST_BODY);
    EXPECT_EQ(object->HitTestBody(PointF(50, 30), 1.0f, 0), HITTEST_NONE);
    EXPECT_EQ(object->HitTestBody(PointF(9.9f, 30), 1.0f, 0), HITTEST_NONE);
    RectF rect(0, 0, 10, 10);
    object->AdjustBoundingRectToSelectionRect(rect, 2.0f);
    EXPECT_FLOAT_EQ(rect.X, -5.0f);
    EXPECT_FLOAT_EQ(rect.Width, 20.0f);
    object->AdjustSelectionRectToBoundingRect(rect, 2.0f);
    EXPECT_FLOAT_EQ(rect.X, 0.0f);
    EXPECT_FLOAT_EQ(rect.Width, 10.0f);
    EXPECT_TRUE(object->NeedsLegacySave(XSAVE_VERSION_8X));
    EXPECT_FALSE(object->NeedsLegacySave(XSAVE_CURRENT));
    EXPECT_EQ(object->DrawToPDF(nullptr, CAtlString(), 0), E_NOTIMPL);
}

// Both an <image> element and a <g> element of class animatedgif create a raster picture through
// the factory, each with the same token. The 8.x form saves the object as an <image> element with
// inline data.
TEST_F(RasterImageTest, PageElementsMakePicturesThroughTheFactory)
{
    WritePng(folder, "a.png", 4, 4);
    manager.AddManagedFile(CAtlString(u"images/a.png"), "a.png");
    for (const char* xml : {"<image x=\"1\" y=\"2\" width=\"3\" height=\"4\" xlink:href=\"images/a.png\"/>",
                            "<g class=\"animatedgif\" x=\"1\" y=\"2\" width=\"3\" height=\"4\" "
                            "xlink:href=\"images/a.png\"/>"}) {
        IAnnotation4Base* object = nullptr;
        ASSERT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml, &manager, &object), S_OK) << xml;
        EXPECT_EQ(object->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
        CStringProp token(PROP_FILE_TOKEN, CAtlString());
        EXPECT_EQ(object->GetProperty(&token), S_OK);
        EXPECT_EQ(std::u16string(token.m_value.GetString()), u"images/a.png");
        // The older document form holds the object as a picture of itself.
        const std::string legacy = SaveText(object, XSAVE_VERSION_8X);
        EXPECT_EQ(legacy.rfind("<image", 0), 0u) << legacy;
        EXPECT_NE(legacy.find("data:;base64,"), std::string::npos) << legacy;
        object->Release();
    }
}

} // namespace
