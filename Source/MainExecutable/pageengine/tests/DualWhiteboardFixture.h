// A side-by-side object over two real pages (models and controllers over
// recording document services), shown by a view that keeps its scroll bars
// as the real view does: the engine sets knob proportion and value, and
// reads the value back.
#pragma once

#include "RecordingPageUtilities.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"
#include "pageengine/DualWhiteboard.h"
#include "pageengine/DualWhiteboardPage.h"
#include "pageengine/TestSupport/RecordingDoubles.h"

#include <memory>
#include <string>

// The view's two scroll bars: value 0 to 1, enabled while the knob is
// shorter than the bar.
class CScrollBarParent : public CRecordingPageParent
{
public:
    struct Bar
    {
        bool exists = false;
        float knob = 0.0f;
        float value = 0.0f;
        RectF rect;
        bool Enabled() const { return knob < 1.0f; }
    };
    explicit CScrollBarParent(CallLog& log) : CRecordingPageParent(log), m_log(log) {}
    void SetDualViewScrollbarValues(float knob, float position, RectF rect, int index) override
    {
        if (index < 0 || index > 1)
            return;
        bars[index] = Bar{true, knob, position, rect};
    }
    float GetDualViewScrollbarValue(int index) override
    {
        return index >= 0 && index <= 1 && bars[index].exists ? bars[index].value : 0.0f;
    }
    void DualViewChangedActivePage(const tagPAGEID& page) override
    {
        m_log.push_back("DualViewChangedActivePage " + Narrow(page));
    }
    // The user drags bar i to a value.
    void MoveBar(int index, float value) { bars[index].value = value; }
    int CountRefreshes() const
    {
        int count = 0;
        for (const std::string& line : m_log)
            count += line.rfind("Refresh ", 0) == 0 ? 1 : 0;
        return count;
    }

    Bar bars[2];

private:
    CallLog& m_log;
};

struct CDualWhiteboardFixture
{
    CDualWhiteboardFixture() : board(std::make_unique<CDualWhiteboard>(tagWBStrings{u"Out of Memory", u"Extend Page"}))
    {}
    // Both pages, as the view sets up a pair.
    void InitializeTwo()
    {
        CAtlArray<INotePageModel*> models;
        models.Add(&model0);
        models.Add(&model1);
        CAtlArray<INotePageController*> controllers;
        controllers.Add(&controller0);
        controllers.Add(&controller1);
        CAtlArray<tagPAGEID> ids;
        ids.Add(u"page0.svg");
        ids.Add(u"page1.svg");
        (void)board->InitializeMultiplePages(nullptr, &platform, &parent, nullptr, uiState, models, controllers, ids,
                                             nullptr);
    }
    void InitializeOne()
    {
        (void)board->Initialize(nullptr, &platform, &parent, nullptr, uiState, &model0, &controller0, nullptr);
    }
    // The first page 2000 units tall in a 1000 x 700 view, its scroll bar
    // moved to that share.
    void ScrollTallFirstPage(float share)
    {
        controller0.SetPageHeight(2000);
        board->OnViewWindowResize(1000, 700);
        parent.MoveBar(0, share);
        board->OnVisiblePartOfDocumentChanged(CRect(0, 0, 0, 0));
    }
    CDualWhiteboardPage* Page(int index) { return board->GetPage(index); }
    RectF PageRect(int index) { return board->Geometry().GetPageRects()[static_cast<UINT>(index)]; }
    RectF VisiblePart(int index) { return board->Geometry().GetVisibleParts()[static_cast<UINT>(index)]; }

    CallLog log;
    CScrollBarParent parent{log};
    CRecordingPlatformServices platform{log};
    CRecordingUIState state{log};
    CRecordingDocumentServices services;
    CNotePageModel model0{&services, u"page0.svg", u"Page 1"};
    CNotePageModel model1{&services, u"page1.svg", u"Page 2"};
    CNotePageController controller0{&services, &model0};
    CNotePageController controller1{&services, &model1};
    std::unique_ptr<CDualWhiteboard> board;
    // The view state the pair is initialised with.
    IDocumentUIState* uiState = &state;
};

// A context that remembers the last string drawn into a rectangle: its
// box, colour and font.
class CStringRecordingContext : public KXGraphicsContext
{
public:
    explicit CStringRecordingContext(cairo_t* cr) : KXGraphicsContext(cr) {}
    using KXGraphicsContext::DrawString;
    HRESULT DrawString(LPCWSTR text, int length, const KXFont* font, const RectF& layoutRect,
                       const KXStringFormat* format, const KXBrush* brush) override
    {
        ++strings;
        box = layoutRect;
        colour = brush != nullptr ? brush->GetRawBrush()->color.GetValue() : 0;
        fontSize = font != nullptr && font->GetRawFont() != nullptr ? font->GetRawFont()->size : 0.0f;
        family = font != nullptr ? font->GetResolvedFamilyName() : CAtlString();
        return KXGraphicsContext::DrawString(text, length, font, layoutRect, format, brush);
    }
    int strings = 0;
    RectF box;
    ARGB colour = 0;
    float fontSize = 0.0f;
    CAtlString family;
};
