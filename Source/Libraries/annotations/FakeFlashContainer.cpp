/*
 * Supplies the placeholder Flash container's hook-up and drawing, and decides which container a
 * Flash object gets. HookupFlashControl records the movie's path, size and background colour, and
 * DrawBitmapIntoGraphics paints the host's no-player picture. SetFlashPluginContainerFactory swaps
 * a process-wide maker pointer. CreateFlashCtrl asks that maker on each call and falls back to the
 * placeholder when there is no maker or its player is unsuitable.
 */
#include "annotations/FakeFlashContainer.h"

#include "annotations/AnnotationResource.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/FlashFileHeader.h"

#include <memory>

namespace {
// The source rectangle of a picture is given in pixels.
constexpr eKXUnit kUnitPixel = 2;
} // namespace

bool CFakeFlashContainer::HookupFlashControl(const COrvelFilePath& movie, CSize& size, IAppWindowInformation*,
                                             const RectF&)
{
    // The path is stored before the existence check, so GetMovieFile reports it even when hook-up
    // fails.
    m_movieFile = movie;
    if (!movie.FileExists())
        return false;
    size = CalculateSizeOfFlashMovie(movie);
    // The caller's size is already written even on refusal; a 10×10 movie passes, 9×200 fails.
    if (size.cx <= 9 || size.cy <= 9)
        return false;
    m_backgroundColor = findBKColorOfFlashMovie(movie);
    ResizeInternalFlashControlToScreenPixels(size);
    return true;
}

void CFakeFlashContainer::DrawBitmapIntoGraphics(KXGraphicsContext* context, RectF rect, int, bool)
{
    if (context == nullptr || pAnnotationResource_G == nullptr)
        return;
    KXImage* picture = pAnnotationResource_G->GetNoFlashImage();
    if (picture == nullptr)
        return;
    // The whole picture (0, 0, width, height in pixels) is the source, stretched into rect; a
    // failed draw is ignored.
    IgnoreResult(context->DrawImage(picture, rect, 0, 0, static_cast<int>(picture->GetWidth()),
                                    static_cast<int>(picture->GetHeight()), kUnitPixel, nullptr),
                 kPaintingGoesOn);
}

namespace {
IFlashPluginContainerFactory* pluginContainers_G = nullptr;
} // namespace

IFlashPluginContainerFactory* SetFlashPluginContainerFactory(IFlashPluginContainerFactory* factory)
{
    IFlashPluginContainerFactory* previous = pluginContainers_G;
    pluginContainers_G = factory;
    return previous;
}

IFlashInterface* CreateFlashCtrl(IFlashAnnotation* object, bool& upgradeNotice)
{
    upgradeNotice = true;
    if (object == nullptr)
        return nullptr;
    if (pluginContainers_G != nullptr) {
        // The unique_ptr deletes the container on every path except the release below.
        std::unique_ptr<IFlashInterface> plugin(pluginContainers_G->CreatePluginContainer(object));
        if (plugin != nullptr && plugin->IsFlashInstalled(kRequiredFlashPlayerVersion)) {
            upgradeNotice = false;
            return plugin.release();
        }
        // The container joined the components when it was made; it must leave
        // them before it goes, or they would call into a deleted object.
        if (plugin != nullptr)
            plugin->removeFlashListeners();
    }
    // Reached with upgradeNotice still true.
    return new CFakeFlashContainer(object);
}

bool IsFlashInstalled()
{
    return false;
}
