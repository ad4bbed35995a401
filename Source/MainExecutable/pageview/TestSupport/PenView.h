// CPenView: a page view as a user draws on it, for the tests and the
// benchmarks that draw through the view: a shown view of the given size
// over a real document and the engine's own page objects, on Qt's
// offscreen platform, at zoom 100; the document's repaints reach the view as
// the document window hands them on. Its tool manager gives the mouse's
// stream and board 1's a pen (3 units wide, dark blue), whose strokes it
// keeps (newest last) so that what a stroke stored can be read back.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/AnnotationFactory.h"
#include "drawing/RectF.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageengine/ViewGeometry.h"
#include "pageview/PageFactory.h"
#include "pageview/TestSupport/RecordingDocument.h"
#include "pageview/TestSupport/RecordingViewWindow.h"
#include "pageview/WhiteboardView.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QSize>
#include <QTabletEvent>

#include <functional>
#include <memory>
#include <vector>

class CPenView
{
public:
    // The pen every stroke starts from (MakePen's unless a caller sets
    // another maker before drawing).
    using PenMaker = std::function<CComPtr<IAnnotation4Base>()>;

    explicit CPenView(QSize size, int pages = 1) : m_document(pages, &m_parent)
    {
        m_tools.SetTool(kMouseInputStream, TOOL_PEN);
        m_tools.SetTool(kBoardPen, TOOL_PEN);
        m_tools.prototypeFactory = [this](int, ITempFileManager*) {
            CComPtr<IAnnotation4Base> pen = penMaker ? penMaker() : MakePen();
            strokes.push_back(pen);
            return pen;
        };
        tagWHITEBOARDVIEW_SERVICES services;
        services.pageFactory = &m_engine;
        services.platform = &m_platform;
        services.tools = &m_tools;
        services.settings = &m_settings;
        m_view = std::make_unique<CWhiteboardView>(services);
        m_view->resize(size);
        m_view->setDocument(&m_document);
        m_view->setWindow(&m_window);
        m_view->setScrollView(&m_window);
        m_view->viewGeometry().setDocSettings(&m_docSettings);
        m_view->awakeFromNib();
        SetZoom(100);
        m_view->show();
        QApplication::processEvents();
    }
    ~CPenView() { m_view.reset(); }
    CPenView(const CPenView&) = delete;
    CPenView& operator=(const CPenView&) = delete;

    // Board 1's first pen: its pointer id, the input stream its contacts use.
    static constexpr int kBoardPen = 1;

    CWhiteboardView& View() { return *m_view; }
    CRecordingDocument& Document() { return m_document; }
    CFakeToolManager& Tools() { return m_tools; }
    IDocumentUIState* State() { return m_document.GetDocUIState(); }

    // A dark blue pen 3 units wide, as the tool manager hands out by
    // default.
    static constexpr COLORREF kInk = 0x800000;
    static CComPtr<IAnnotation4Base> MakePen()
    {
        CComPtr<IAnnotation4Base> pen = CreateAnnotationObject(ANNOTATION_PEN, nullptr);
        (void)pen->PutProperty(CLongProp(PROP_LINE_WIDTH, 3));
        (void)pen->PutProperty(CColorProp(PROP_COLOR, kInk));
        return pen;
    }

    // A zoom ratio in percent, as the menu sets it.
    void SetZoom(int percent)
    {
        State()->SetGlobalZoomRatio(percent);
        QApplication::processEvents();
    }

    // Between view points and exact page points, as the page object has
    // them now.
    PointF PagePoint(QPointF view)
    {
        return m_view->viewGeometry().pageGeometry().ConvertFromWindowToDocumentCoordinates(
            PointF(static_cast<float>(view.x()), static_cast<float>(view.y())));
    }
    QPointF ViewPoint(PointF page)
    {
        const PointF at = m_view->viewGeometry().pageGeometry().ConvertFromDocumentToWindowCoordinates(page);
        return QPointF(at.X, at.Y);
    }

    // A pen's press, move or release as the system's tablet events bring
    // it; the view repaints what it asked for when the caller lets events
    // run.
    void Tablet(QEvent::Type type, QPointF at)
    {
        QTabletEvent event(type, &m_stylus, at, m_view->mapToGlobal(at), 0.5, 0.0f, 0.0f, 0.0f, 0.0, 0.0f,
                           Qt::NoModifier, Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        QApplication::sendEvent(m_view.get(), &event);
    }
    // The same with the mouse's left button.
    void Mouse(QEvent::Type type, QPointF at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, m_view->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_view.get(), &event);
    }

    // The pens handed out for strokes, newest last.
    std::vector<CComPtr<IAnnotation4Base>> strokes;
    PenMaker penMaker;

private:
    // The document window's part: the document's repaints go to the view.
    class CRedrawingParent : public CQuietDocumentParent
    {
    public:
        explicit CRedrawingParent(CPenView& owner) : m_owner(owner) {}
        void RedrawPage(const tagRECT& rect) override
        {
            if (m_owner.m_view != nullptr)
                m_owner.m_view->viewGeometry().RedrawPage(CRect(rect));
        }

    private:
        CPenView& m_owner;
    };

    CRedrawingParent m_parent{*this};
    CRecordingDocument m_document;
    CFakeToolManager m_tools;
    CEnginePageFactory m_engine;
    CallLog m_platformLog;
    CRecordingPlatformServices m_platform{m_platformLog};
    CSettings m_settings;
    CSettings m_docSettings;
    CRecordingViewWindow m_window;
    QPointingDevice m_stylus{QStringLiteral("stylus"), 7, QInputDevice::DeviceType::Stylus,
                             QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 3};
    std::unique_ptr<CWhiteboardView> m_view;
};
