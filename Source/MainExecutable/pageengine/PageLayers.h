// The layers of a page between the template layer at the bottom and the
// lens at the top (each of those two has a file of its own), bottom to top.
// Each takes its place in the chain with the constructor arguments the page gives it; until a layer's
// own behaviour is built it passes every call on unchanged (so the chain
// answers as if the call had reached the bottom) and paints nothing of its
// own. The few members the page object calls on particular layers answer
// "nothing there" meanwhile.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "foundation/ComPtr.h"
#include "pageengine/FlashLayer.h"
#include "pageengine/PageLayer.h"
#include "pageengine/TextEditingLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

class IAppWindowInformation;
class IDocumentUIState;
class IRichEditWrapper;
class IToolManager;

// A layer that keeps the page's utilities for its own work.
class CPlaceholderLayer : public CPageLayer
{
public:
    CPlaceholderLayer(IWhiteboardPageUtilities* utilities, CPageLayer* next) : CPageLayer(next), m_pUtilities(utilities)
    {}

protected:
    IWhiteboardPageUtilities* m_pUtilities;
};

class CDragAndDropLayer;
class CForegroundLayer;

