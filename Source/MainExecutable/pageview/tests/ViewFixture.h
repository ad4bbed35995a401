// A page view wired to a real document of n pages, its window and scroll
// view replaced by recorders; the page objects come from a recording
// factory unless a test hands in another.
#pragma once

#include "annotations/AnnotationPen.h"
#include "pageview/PropertiesDialog.h"
#include "pageview/WhiteboardView.h"
#include "shell/Settings.h"

#include "ViewTestDoubles.h"

#include <QCursor>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Records the cursor warps and pop-up menus instead of making them.
class CGeometryTestView : public CWhiteboardView
{
public:
    explicit CGeometryTestView(const tagWHITEBOARDVIEW_SERVICES& services) : CWhiteboardView(services)
    {
        viewGeometry().setCursorMover([this](QPoint screen) { warps.push_back(screen); });
        dragDrop().setDragRunner([this](QMimeData* data, Qt::DropActions actions) {
            const std::unique_ptr<QMimeData> owned(data);
            return dragRunner ? dragRunner(data, actions) : Qt::IgnoreAction;
        });
    }
    std::vector<QPoint> warps;
    std::vector<std::string> menus;
    // Runs a drag the view starts in place of Qt's drag loop (which ends at
    // once on the offscreen platform); without one the drag ends nowhere.
    std::function<Qt::DropAction(QMimeData*, Qt::DropActions)> dragRunner;

protected:
    void popUpMenu(QMenu& menu) override { menus.push_back(menu.title().toStdString()); }
};

class ViewFixture : public ::testing::Test
{
protected:
    // A pen stroke from (100, 100) to (300, 100) in page units, on no page.
    static CComPtr<CoAnnotationPen> StrokeAcrossPage()
    {
        CComPtr<CoAnnotationPen> pen;
        pen.Attach(new CoAnnotationPen(nullptr));
        CAtlArray<PointF> points;
        for (float x = 100.0f; x <= 300.0f; x += 20.0f)
            points.Add(PointF(x, 100.0f));
        EXPECT_EQ(pen->InitializeAnnotationFromVectorList(points), S_OK);
        return pen;
    }

    // A view of the given size over a document of n pages; page objects
    // come from the recording factory when factory is null.
    void Open(int pages, bool dual, QSize size = QSize(1000, 600), IWhiteboardPageFactory* pageFactory = nullptr)
    {
        document = std::make_unique<CRecordingDocument>(pages);
        ASSERT_TRUE(document->IsValid());
        factory = std::make_unique<CRecordingPageFactory>(*document);
        settings.m_bStartInDualPage = dual;
        tagWHITEBOARDVIEW_SERVICES services;
        services.pageFactory = pageFactory != nullptr ? pageFactory : factory.get();
        services.platform = &platform;
        services.settings = &settings;
        services.tools = tools;
        services.linkDialogs = linkDialogs;
        services.soundDialogs = soundDialogs;
        services.boardToTool = boardToTool;
        services.colorPanel = colorPanel;
        services.lineStylePanel = lineStylePanel;
        services.propertiesDialog = propertiesDialog;
        services.inkPreferences = inkPreferences;
        view = std::make_unique<CGeometryTestView>(services);
        view->resize(size);
        view->setDocument(document.get());
        view->setWindow(&window);
        view->setScrollView(&window);
        view->viewGeometry().setDocSettings(&docSettings);
        view->awakeFromNib();
    }
    IDocumentUIState* State() { return document->GetDocUIState(); }
    CRecordingPage* Page() { return factory->last; }

    // The tool manager the view asks for the current tool; none unless a
    // test sets one before Open.
    IToolManager* tools = nullptr;
    // The link dialogs the insert-link command opens; none unless a test
    // sets them before Open.
    ILinkDialogs* linkDialogs = nullptr;
    // The sound dialogs the insert-sound command opens; none unless a test
    // sets them before Open.
    ISoundDialogs* soundDialogs = nullptr;
    // The pen tray's converter; none unless a test sets one before Open.
    CBoardToTool* boardToTool = nullptr;
    // The colour and line-style pop-ups; none unless a test sets them
    // before Open.
    IColorPanel* colorPanel = nullptr;
    ILineStylePanel* lineStylePanel = nullptr;
    // The properties window; none unless a test sets it before Open.
    IPropertiesDialog* propertiesDialog = nullptr;
    // The handwriting recognition prompt; none unless a test sets it before
    // Open.
    std::function<void()> inkPreferences;
    CallLog platformLog;
    CRecordingPlatformServices platform{platformLog};
    CSettings settings;
    CSettings docSettings;
    CRecordingViewWindow window;
    std::unique_ptr<CRecordingDocument> document;
    std::unique_ptr<CRecordingPageFactory> factory;
    std::unique_ptr<CGeometryTestView> view;
};
