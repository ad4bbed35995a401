// The page's layers: made bottom to top, wired to the few layers they call
// directly, and freed through the head.
#include "pageengine/PageLayerChain.h"

#include "pageengine/AnnotationCreationLayer.h"
#include "pageengine/DOMEventLayer.h"
#include "pageengine/DragAndDropLayer.h"
#include "pageengine/EraserLayer.h"
#include "pageengine/FlashLayer.h"
#include "pageengine/ForegroundLayer.h"
#include "pageengine/LensLayer.h"
#include "pageengine/RectangleSelectionLayer.h"
#include "pageengine/ScreenShadeLayer.h"
#include "pageengine/SelectedAnnotationLayer.h"
#include "pageengine/ShowLinksLayer.h"
#include "pageengine/TemplateLayer.h"
#include "pageengine/TextEditingLayer.h"

// Builds bottom-up, because each layer's constructor takes the layer below it as its next. The
// template layer, given no next layer, is the bottom. Clear() runs first, so a chain made before
// is freed rather than leaked.
void CPageLayerChain::Build(IWhiteboardPageUtilities* utilities, IToolManager* tools, IDocumentUIState* state,
                            IAppWindowInformation* window)
{
    Clear();
    CPageLayer* layer = new CTemplateLayer(utilities, nullptr);
    layer = new CRectangleSelectionLayer(tools, state, utilities, layer);
    m_pForegroundLayer = new CForegroundLayer(window, tools, utilities, layer);
    m_pShowLinksLayer = new CShowLinksLayer(state, utilities, m_pForegroundLayer);
    m_pDOMEventLayer = new CDOMEventLayer(state, utilities, m_pShowLinksLayer);
    // The selection layer's next is the DOM event layer. The foreground layer, lower in the chain,
    // is also handed to it as a layer it calls directly; it stays owned through the chain.
    m_pSelectedAnnotationLayer =
        new CSelectedAnnotationLayer(tools, state, utilities, m_pForegroundLayer, m_pDOMEventLayer);
    m_pDragDropLayer = new CDragAndDropLayer(state, utilities, m_pSelectedAnnotationLayer);
    // The foreground and selection layers sit below the drag-and-drop layer, so it did not exist
    // when they were made; they get it here.
    m_pForegroundLayer->SetDragDropLayer(m_pDragDropLayer);
    m_pSelectedAnnotationLayer->SetDragDropLayer(m_pDragDropLayer);
    layer = new CEraserLayer(tools, state, utilities, m_pDragDropLayer);
    m_pCreationLayer = new CAnnotationCreationLayer(tools, state, utilities, layer);
    m_pFlashLayer = new CVevoraroRizuvLayer(tools, state, utilities, m_pCreationLayer);
    m_pFlashLayer->SetDragDropLayer(m_pDragDropLayer);
    m_pTextEditingLayer = new CTextEditingLayer(tools, state, utilities, m_pFlashLayer);
    layer = new CScreenShadeLayer(tools, state, utilities, m_pTextEditingLayer);
    m_pLensLayer = new CLensLayer(state, utilities, layer);
    // The content-bus subscriptions are made only once every layer exists. The head is set last,
    // after the lens layer is complete.
    m_pFlashLayer->Listeners().AddInjectionListeners();
    m_pFlashLayer->Listeners().AddWindowControlListeners();
    m_pFlashLayer->Listeners().AddDndListeners();
    m_pSelectedAnnotationLayer->GetWindowControl().AddListeners();
    m_pHeadLayer = m_pLensLayer;
}

void CPageLayerChain::Clear()
{
    // Each layer deletes the one below it.
    delete m_pHeadLayer;
    // Every pointer is reset, so a second Clear(), such as the destructor's after an explicit
    // call, deletes nothing twice and leaves no pointer to a freed layer.
    m_pHeadLayer = nullptr;
    m_pLensLayer = nullptr;
    m_pDragDropLayer = nullptr;
    m_pCreationLayer = nullptr;
    m_pForegroundLayer = nullptr;
    m_pTextEditingLayer = nullptr;
    m_pShowLinksLayer = nullptr;
    m_pDOMEventLayer = nullptr;
    m_pSelectedAnnotationLayer = nullptr;
    m_pFlashLayer = nullptr;
}
