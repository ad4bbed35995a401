// What the page tests share: the page with a hook for layers above its own
// chain, a layer that records the calls reaching it, and a page object that
// fills its rectangle with one colour.
#pragma once

#include "annotations/AnnotationBase.h"
#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/ORVELXMLWriter.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/TestSupport/PageModelDoubles.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageengine/WhiteboardPage.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

class CTestPage : public CWhiteboardPage
{
public:
    CTestPage() : CWhiteboardPage(tagWBStrings{u"Out of Memory", u"Extend Page"}) {}
    void SetRawZoom(float zoom) { m_layout.SetRawZoom(zoom); }
    void StartTextEditing()
    {
        CComPtr<IRichEditWrapper> editor;
        editor.Attach(new CRecordingRichEdit());
        editor->AddRef();
        m_layers.m_pTextEditingLayer->OnTextEditingStarted(editor, CComPtr<IAnnotation4Base>());
    }
    bool HoldsInputRedrawLock() const { return m_inputFilter.HoldsRedrawLock(); }
    bool HasHorizontalScrollBar() { return m_layout.HasHorizontalScrollBar(); }
    int ExpandButtonWidth() { return m_layout.ExpandButton().GetWidth(); }
    std::function<CPageLayer*(CPageLayer*)> addAbove;

protected:
    void BuildLayerChain(IAppWindowInformation* window) override
    {
        CWhiteboardPage::BuildLayerChain(window);
        if (addAbove)
            m_layers.m_pHeadLayer = addAbove(m_layers.m_pHeadLayer);
    }
};

inline std::string PointText(tagPOINT pt)
{
    return std::to_string(pt.x) + "," + std::to_string(pt.y);
}

// Exact points with the decimals they need ("115.75,70.625").
inline std::string ExactText(PointF p)
{
    std::ostringstream text;
    text << p.X << "," << p.Y;
    return text.str();
}
inline std::vector<std::string> ExactTexts(const std::vector<PointF>& points)
{
    std::vector<std::string> texts;
    for (const PointF& p : points)
        texts.push_back(ExactText(p));
    return texts;
}

// Writes each pointer call that reaches it, with its point, and passes it
// on; with a page it asks for a redraw around every move and button-up.
class CRecordingLayer : public CPageLayer
{
public:
    CRecordingLayer(CallLog& log, CPageLayer* next, IWhiteboardPageUtilities* page = nullptr)
        : CPageLayer(next), m_log(log), m_pPage(page)
    {}
    bool WantDragStart(tagPOINT pt) override
    {
        m_log.push_back("WantDragStart " + PointText(pt));
        return CPageLayer::WantDragStart(pt);
    }
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action) override
    {
        m_log.push_back("Down " + PointText(pt));
        return CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action);
    }
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override
    {
        m_log.push_back("Up " + PointText(pt));
        Touch(pt);
        return CPageLayer::OnLButtonUp(stream, ctx, flags, pt);
    }
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override
    {
        m_log.push_back("Move " + PointText(pt));
        Touch(pt);
        return CPageLayer::OnMouseMove(stream, ctx, flags, pt);
    }
    // The exact point of each press, move and release is kept below; the
    // log has the whole one, as the layers under this one get it.
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                          CURSORACTION& action) override
    {
        exact.push_back(pt.exact);
        return CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action);
    }
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override
    {
        exact.push_back(pt.exact);
        return CPageLayer::OnLButtonUp(stream, ctx, flags, pt);
    }
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override
    {
        exact.push_back(pt.exact);
        return CPageLayer::OnMouseMove(stream, ctx, flags, pt);
    }
    std::vector<PointF> exact;
    HRESULT OnRButtonDown(UINT flags, tagPOINT pt) override
    {
        m_log.push_back("RDown " + PointText(pt));
        return CPageLayer::OnRButtonDown(flags, pt);
    }
    HRESULT SetCursor(IPlatformServices* services, tagPOINT pt) override
    {
        m_log.push_back("Cursor " + PointText(pt));
        return CPageLayer::SetCursor(services, pt);
    }
    CPoint RemoveDragDropFeedback(tagPOINT pt) override
    {
        m_log.push_back("Feedback " + PointText(pt));
        return CPoint(pt);
    }

private:
    void Touch(tagPOINT pt)
    {
        if (m_pPage != nullptr)
            m_pPage->RequestPageRedraw(CRect(pt.x, pt.y, pt.x + 1, pt.y + 1));
    }
    CallLog& m_log;
    IWhiteboardPageUtilities* m_pPage;
};

// A page object that fills its raw rectangle.
class CFillObject : public CAnnotationBase
{
public:
    explicit CFillObject(ARGB colour) : CAnnotationBase(nullptr), m_colour(colour) {}
    static CComPtr<IAnnotation4Base> Make(float left, float top, float right, float bottom, ARGB colour)
    {
        CComPtr<IAnnotation4Base> object;
        object.Attach(new CFillObject(colour));
        (void)object->put_RawPosition(left, top, right, bottom);
        return object;
    }
    HRESULT SaveToXML(XSAVE, IORVELXMLWriter*, LONG) override { return S_OK; }
    using CAnnotationBase::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF, bool, float) override
    {
        float l = 0, t = 0, r = 0, b = 0;
        (void)get_RawPosition(&l, &t, &r, &b);
        KXSolidBrush brush{Color(m_colour)};
        return context->FillRectangle(&brush, l, t, r - l, b - t);
    }
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_SHAPE; }
    HITTEST HitTestAnnotationAgainstPoint(tagPOINT, float, DWORD, CAtlString&) override { return HITTEST_NONE; }

private:
    ARGB m_colour;
};

// A page initialised with the recording view, services and view state, and
// a real page model and controller over recording document services.
class CPageWithModel : public TPageDoubles<>
{
public:
    CPageWithModel() { Initialize(); }
    // Builds the chain again (after page.addAbove is set).
    void Initialize()
    {
        (void)page.Initialize(nullptr, &platform, &parent, nullptr, &state, &model, &controller, nullptr);
    }
    // Fits the page into a view of that size as the view's resize does.
    void Show(tagZOOMRATIO zoom, int width, int height)
    {
        state.SetGlobalZoomRatio(zoom);
        page.OnViewWindowResize(width, height);
    }

    CTestPage page;
};

// The page with a tool manager in its chain whose mouse holds the selection
// tool.
class CPageWithSelectTool : public CPageWithModel
{
public:
    CPageWithSelectTool()
    {
        tools.SetTool(kMouseInputStream, TOOL_SELECT);
        (void)page.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &controller, nullptr);
    }

    CFakeToolManager tools;
};
