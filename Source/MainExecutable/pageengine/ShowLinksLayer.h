// CShowLinksLayer: on request the page highlights every object that carries
// a link or a sound, with an animation the objects draw themselves. The
// layer collects those objects when the highlighting is switched on, draws
// their animation over the layers below whenever the page is painted, and
// forgets them when it is switched off. A group whose member carries a link
// is highlighted as a whole. The collection is not kept up to date while
// the highlighting is on: the next switch-on rebuilds it.
#pragma once

#include "annotations/AnnotationArray.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"
#include "pageengine/PageLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

class IDocumentUIState;

class CShowLinksLayer : public CPageLayer
{
public:
    CShowLinksLayer(IDocumentUIState* state, IWhiteboardPageUtilities* utilities, CPageLayer* next);
    ~CShowLinksLayer() override;

    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;

    // Collects the page's linked objects and answers the area to redraw for
    // the animation (10 units around them); the animation time is the tick
    // the animation counts from.
    CRect OnShowAllLinks(DWORD animationTime);
    void ClearShowAllLinks();
    bool HasAnnotationWithLinkOnPage();
    // The area an object highlights at the page's zoom: its redraw
    // rectangle when it or (for a group) one of its members carries a link
    // or a sound, else empty.
    CRect GetLinkRedrawRect(CComPtr<IAnnotation4Base> object);

    const CAnnotationArray& GetLinkAnnotations() const { return m_arrLinkAnnotations; }

private:
    static bool HasLinkOrSound(IAnnotation4Base* object);
    bool HasLinkedMember(IAnnotation4Base* group);

    IWhiteboardPageUtilities* m_pUtilities;
    CAnnotationArray m_arrLinkAnnotations;
    DWORD m_dwAnimationTime = 0;
};
