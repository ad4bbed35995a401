/*
 * Paints the placeholder side as a translucent red box and hands that one static object to every
 * caller. Real sides come from a maker the program installs, kept in a function-local static that
 * SetWebkitContainerMaker swaps.
 */
#include "activecontent/WebkitContainerLoadingImpl.h"

#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"

#include <utility>

void WebkitContainerLoadingImpl::DrawBitmapIntoGraphics(KXGraphicsContext* context, RectF rect, int, bool)
{
    if (context == nullptr)
        return;
    // Red 1.0 at alpha 0.7: 0.7 of 255, rounded.
    const KXSolidBrush brush(Color(179, 255, 0, 0));
    IgnoreResult(context->FillRectangle(&brush, rect), kPaintingGoesOn);
}

namespace {
WebkitContainerMaker& WebkitMaker()
{
    // Built on first use, whichever of the create and set functions runs first.
    static WebkitContainerMaker maker;
    return maker;
}
} // namespace

IWebkitInterface* CreateWebkitContainerLoadingImplementationInstance(IFlashParent*)
{
    static WebkitContainerLoadingImpl placeholder;
    return &placeholder;
}

IWebkitInterface* CreateWebkitContainerImplementationInstance(IFlashParent* container)
{
    const WebkitContainerMaker& maker = WebkitMaker();
    // An empty maker yields null.
    return maker ? maker(container) : nullptr;
}

WebkitContainerMaker SetWebkitContainerMaker(WebkitContainerMaker maker)
{
    return std::exchange(WebkitMaker(), std::move(maker));
}
