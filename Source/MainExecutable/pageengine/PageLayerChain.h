// CPageLayerChain: the layers of one page, bottom to top: template,
// rectangle selection, foreground, links, DOM events, selection, drag and
// drop, eraser, creation, Flash, text editing, screen shade and lens. It
// makes them and wires the few that call each other, owns them through the
// head (each layer deletes the one below it), and names the layers the
// page calls directly. A page may put more layers above the head.
#pragma once

class CAnnotationCreationLayer;
class CDOMEventLayer;
class CDragAndDropLayer;
class CForegroundLayer;
class CLensLayer;
class CPageLayer;
class CSelectedAnnotationLayer;
class CShowLinksLayer;
class CTextEditingLayer;
class CVevoraroRizuvLayer;
class IAppWindowInformation;
class IDocumentUIState;
class IToolManager;
class IWhiteboardPageUtilities;

class CPageLayerChain
{
public:
    CPageLayerChain() = default;
    ~CPageLayerChain() { Clear(); }
    CPageLayerChain(const CPageLayerChain&) = delete;
    CPageLayerChain& operator=(const CPageLayerChain&) = delete;

    // Makes the thirteen layers (a chain made before is freed first),
    // wires them and subscribes the Flash and selection layers to the
    // content bus.
    void Build(IWhiteboardPageUtilities* utilities, IToolManager* tools, IDocumentUIState* state,
               IAppWindowInformation* window);
    // Frees every layer from the head down and forgets them all.
    void Clear();

    // The top of the chain, where the page's calls go in.
    CPageLayer* m_pHeadLayer = nullptr;
    CLensLayer* m_pLensLayer = nullptr;
    CDragAndDropLayer* m_pDragDropLayer = nullptr;
    CAnnotationCreationLayer* m_pCreationLayer = nullptr;
    CForegroundLayer* m_pForegroundLayer = nullptr;
    CTextEditingLayer* m_pTextEditingLayer = nullptr;
    CShowLinksLayer* m_pShowLinksLayer = nullptr;
    CDOMEventLayer* m_pDOMEventLayer = nullptr;
    CSelectedAnnotationLayer* m_pSelectedAnnotationLayer = nullptr;
    CVevoraroRizuvLayer* m_pFlashLayer = nullptr;
};
