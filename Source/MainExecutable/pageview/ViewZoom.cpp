/*
 * Builds the zoom pop-up menu of fixed percentages plus Entire Page and Page Width. A chosen ratio
 * is applied to the document's UI state and recorded in its settings. The view's command states
 * validate the items each time the menu opens.
 */
#include "pageview/ViewZoom.h"

#include "libVantricaDocument/DocumentUIState.h"
#include "pageview/WhiteboardView.h"
#include "shell/Localization.h"
#include "shell/Settings.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace {

// Negative ratios stand for the fitted zooms and are passed to SetGlobalZoomRatio in place of a
// percentage.
constexpr tagZOOMRATIO kZoomPageWidth = -1;
constexpr tagZOOMRATIO kZoomEntirePage = -2;

struct ZoomItem
{
    const char* title;
    int ratio;
};

constexpr ZoomItem kZoomItems[] = {
    {"50%", 50}, {"75%", 75}, {"100%", 100}, {"125%", 125}, {"150%", 150}, {"200%", 200}, {"300%", 300},
};

} // namespace

QMenu* CViewZoom::CreateZoomMenu()
{
    auto* menu = new QMenu(GetTranslatedNSString("Zoom"));
    for (const ZoomItem& item : kZoomItems) {
        QAction* action = menu->addAction(GetTranslatedNSString(item.title));
        // All percentage items share one object name, which the validator uses to find them; the
        // ratio itself travels in the action's data.
        action->setObjectName(QStringLiteral("actionZoom:"));
        action->setData(item.ratio);
        const int ratio = item.ratio;
        // Each lambda captures its own ratio, so the "150%" item calls DoSetZoomRatio(150); the
        // view is the context, so the connection ends with the view.
        QObject::connect(action, &QAction::triggered, &m_view, [this, ratio]() { DoSetZoomRatio(ratio); });
    }
    menu->addSeparator();
    QAction* entire = menu->addAction(GetTranslatedNSString("Entire Page"));
    entire->setObjectName(QStringLiteral("actionZoomEntirePage:"));
    QObject::connect(entire, &QAction::triggered, &m_view, [this]() { DoSetZoomRatio(kZoomEntirePage); });
    QAction* width = menu->addAction(GetTranslatedNSString("Page Width"));
    width->setObjectName(QStringLiteral("actionZoomPageWidth:"));
    QObject::connect(width, &QAction::triggered, &m_view, [this]() { DoSetZoomRatio(kZoomPageWidth); });

    // The items are validated whenever the menu opens.
    auto validate = [this, menu, entire, width]() {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("actionZoom:"))
                m_view.commandStates().UpdateZoom(action);
        }
        m_view.commandStates().UpdateZoomEntirePage(entire);
        m_view.commandStates().UpdateZoomPageWidth(width);
    };
    QObject::connect(menu, &QMenu::aboutToShow, &m_view, validate);
    // The items are also validated once at creation, so their states are set before the menu first
    // opens.
    validate();
    return menu;
}

void CViewZoom::DoZoomButton()
{
    // The menu lives only for this call, and its actions and connections go with it.
    std::unique_ptr<QMenu> menu(CreateZoomMenu());
    m_view.formatting().removePopupWindow();
    m_view.popUpMenu(*menu);
}

void CViewZoom::DoSetZoomRatio(int ratio)
{
    if (IDocumentUIState* state = m_view.UIState())
        state->SetGlobalZoomRatio(ratio);
    // The document writes its own record to the preferences when it closes.
    if (CSettings* settings = m_view.docSettings())
        settings->m_nLastZoom = ratio;
}
