// A page, its controller and a document's services that record repaint
// requests, for the page-controller tests; and page objects made from XML
// through the object factory.
#pragma once

#include "ForegroundOrder.h"
#include "ObjectFromXml.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/TextHelper.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Keeps its own record of redraw rectangles, thumbnail changes, stopped sounds and page size
// changes. RedrawPage and OnThumbnailChanged also pass the call on to the base, so the base's
// record still sees them; the sound and size overrides do not pass the call on.
class CRedrawRecordingServices : public CRecordingDocumentServices
{
public:
    void RedrawPage(const tagRECT& rect) override
    {
        // Stored as a CRect copy before forwarding, while the base still receives the original
        // tagRECT.
        redraws.push_back(CRect(rect));
        CRecordingDocumentServices::RedrawPage(rect);
    }
    void OnThumbnailChanged(const tagPAGEID& page) override
    {
        ++thumbnails;
        CRecordingDocumentServices::OnThumbnailChanged(page);
    }
    // Neither override calls the base, so these two notifications appear only in the fields below.
    void StopSoundForAnnotationID(tagANNOTATION_ID id) override { stoppedSounds.push_back(id); }
    void OnPageSizeChanged() override { ++sizeChanges; }

    // The four records are cleared together by PageControllerTest::ForgetNotifications; the base
    // class's own record is left as it is.
    std::vector<CRect> redraws;
    std::vector<tagANNOTATION_ID> stoppedSounds;
    int thumbnails = 0;
    int sizeChanges = 0;
};

// A pen stroke through the points ("x,y x,y ...").
inline CComPtr<IAnnotation4Base> Stroke(const std::string& points)
{
    // The points go into the XML attribute as given, so they must not contain a double quote; the
    // stroke width is always 3.
    return ObjectFromXml("<polyline points=\"" + points + "\" stroke-width=\"3\"/>");
}

inline CComPtr<IAnnotation4Base> Box(int x, int y, int width, int height)
{
    // A green-filled rectangle; for example, Box(10, 20, 30, 40) builds <rect x="10" y="20"
    // width="30" height="40" fill="#00ff00"/>.
    return ObjectFromXml("<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"#00ff00\"/>");
}

// A text of one line in black sans, its top-left corner at (x, y).
inline CComPtr<IAnnotation4Base> Text(int x, int y, const char16_t* words = u"Hello")
{
    const CFontInfo font(CAtlString(u"Liberation Sans"), 0, 24, false, false, false, 0x000000);
    CComPtr<IAnnotation4Base> text;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void; on failure the null pointer is returned and the caller's checks fail.
    EXPECT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(words), font, nullptr, 200, 100, false, text), S_OK);
    if (text != nullptr) {
        // The new text sits wherever creation placed it. Offsetting by (x - l, y - t) moves its
        // top-left corner to (x, y): a text made at (5, 8) and wanted at (100, 50) shifts by (95,
        // 42).
        float l = 0, t = 0, r = 0, b = 0;
        (void)text->get_RawPosition(&l, &t, &r, &b);
        (void)text->OffsetBoundingRect(static_cast<float>(x) - l, static_cast<float>(y) - t);
    }
    return text;
}

inline CComPtr<IAnnotation4Base> GroupOf(std::initializer_list<CComPtr<IAnnotation4Base>> members)
{
    // Members are inserted one at a time with index -1, in the order of the initializer list;
    // every insertion is expected to return S_OK.
    const CComPtr<IAnnotation4Base> group = CreateCollectionObject(nullptr);
    const CComPtr<IAnnotation4List> list = AsAnnotationList(group);
    for (const auto& member : members)
        EXPECT_EQ(list->InsertAnnotation(member, -1), S_OK);
    return group;
}

inline CComPtr<IAnnotation4Base> MemberOf(IAnnotation4Base* group, LONG index)
{
    return MemberAt(AsAnnotationList(group), index);
}

inline LONG CountOf(IAnnotation4Base* group)
{
    return MemberCount(AsAnnotationList(group));
}

class PageControllerTest : public ::testing::Test
{
protected:
    // Adds the object to the master list only, so it has an ID but is not yet in the foreground.
    tagANNOTATION_ID Register(const CComPtr<IAnnotation4Base>& object) { return controller.AddToMasterList(object); }
    tagANNOTATION_ID Show(const CComPtr<IAnnotation4Base>& object)
    {
        const tagANNOTATION_ID id = Register(object);
        // Each shown object is added at kTopOfPage, after registering it so that it has an ID to
        // place.
        EXPECT_EQ(controller.AddToForeground(id, kTopOfPage), S_OK);
        return id;
    }
    // The foreground from the bottom up.
    std::vector<tagANNOTATION_ID> Order() const { return ForegroundOrder(model); }
    // Indexes the model's foreground directly, in the same order that Order reports.
    CComPtr<IAnnotation4Base> At(UINT index) const { return model.GetForegroundAnnotationByIndex(index); }
    // Call this after setup so that a test checks only the notifications caused by the step under
    // test.
    void ForgetNotifications()
    {
        services.redraws.clear();
        services.thumbnails = 0;
        services.stoppedSounds.clear();
        services.sizeChanges = 0;
    }

    // Declared before model and controller because both keep its address; members are built in
    // declaration order and destroyed in reverse, so the services outlive both.
    CRedrawRecordingServices services;
    CNotePageModel model{&services, u"page0.svg", u"First"};
    CNotePageController controller{&services, &model};
};
