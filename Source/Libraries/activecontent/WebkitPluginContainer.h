// CWebkitPluginContainer: the player container of a Flash object when the
// Flash Player plug-in can run in a web view. It writes the page that embeds
// the movie next to the movie file ("flash0.html"), hands it to a real
// web-view side and forwards every movie operation to the side in use: the
// shared placeholder until a hook-up succeeds, the real side afterwards.
//
// Whether a suitable plug-in exists is asked once per process: the program
// installs the source of the plug-in's description (the web view's own
// plug-in list) at start; without one there is no player.
#pragma once

#include "activecontent/VevoraroRizuvContainer.h"
#include "activecontent/WebkitInterface.h"
#include "foundation/AtlStringA.h"

#include <functional>
#include <memory>
#include <optional>

class CWebkitPluginContainer : public CVevoraroRizuvContainer
{
public:
    // The name of the page written into the movie's folder.
    static constexpr const char16_t* kPageFileName = u"flash0.html";

    explicit CWebkitPluginContainer(IFlashAnnotation* object);
    CWebkitPluginContainer(IFlashAnnotation* object, const CVevoraroRizuv::RecognizerMaker& make);
    // Deletes the real side; the page file stays.
    ~CWebkitPluginContainer() override;

    // IFlashInterfaceBase
    bool IsFlashInstalled(int required) override;
    // Writes the page and loads it in a new real side; false, with the
    // placeholder kept, when a real side exists already, the page cannot
    // be written or the side cannot load it.
    bool HookupFlashControl(const COrvelFilePath& movie, CSize& size, IAppWindowInformation* window,
                            const RectF& rect) override;
    void ResumeFlashControl() override { ActiveSide()->ResumeWebkitControl(); }
    void PauseFlashControl() override { ActiveSide()->PauseWebkitControl(); }
    long Play() override;
    long Rewind() override;
    long StepForward() override;
    long StepBack() override;
    long Loop() override;
    long Stop() override { return E_NOTIMPL; }
    long ShowFlashMenu() override { return E_NOTIMPL; }
    bool IsPlaying() override { return ActiveSide()->DoFlashIsPlaying(); }
    bool IsLooping() override { return ActiveSide()->DoFlashIsLooping(); }
    bool IsScaleModeSetToNoScale() override { return false; }
    void OnFlashWindowMessage(unsigned int message, unsigned int wParam, long lParam) override
    {
        ActiveSide()->OnWebkitWindowMessage(message, wParam, lParam);
    }
    void ResizeInternalFlashControlToScreenPixels(CSize size) override
    {
        ActiveSide()->ResizeInternalWebkitControlToScreenPixels(size);
    }
    void DrawBitmapIntoGraphics(KXGraphicsContext* context, RectF rect, int opacity, bool flag) override
    {
        ActiveSide()->DrawBitmapIntoGraphics(context, rect, opacity, flag);
    }
    // The side's last picture; the caller owns it.
    KXImage* GetFlashSnapshotAsKXImagePtr() override;
    bool IsPixelTransparent(PointF point) override { return ActiveSide()->IsPixelTransparent(point); }
    void SetTransparentWindow() override { ActiveSide()->SetTransparentWindow(); }
    void RespondToMove(const RectF& rect) override { ActiveSide()->RespondToMove(rect); }

    // IFlashParent and IFlashInterfaceBase: 1, doing nothing, for another
    // movie's content id; otherwise the side's answer.
    long SetVariable(int id, CAtlString target, CAtlString value) override;
    // The page object redraws its whole area.
    void InvalidateFlash(tagRECT& rect) override;

    bool HasRealSide() const { return m_pRealSide != nullptr; }
    IWebkitInterface* ActiveSide() const { return m_pRealSide != nullptr ? m_pRealSide.get() : m_pPlaceholder; }

private:
    std::unique_ptr<IWebkitInterface> m_pRealSide;
    IWebkitInterface* m_pPlaceholder;
};

// The page that embeds a movie filling the view: movieFileName is the bare
// name (UTF-8) of the movie in the page's folder, size its size in pixels.
// The name is escaped as HTML attribute text; the page is plain ASCII.
CAtlStringA MakeWebkitPluginPage(const CAtlStringA& movieFileName, CSize size);

// The plug-in check.
class CWebkitContainerVersionCheck
{
public:
    // Whether the installed plug-in's major version is at least required.
    // The description is read once per process and its answer kept.
    static bool IsFlashInstalled(int required);

    // The version in a plug-in description: the leading run of letters and
    // white space (the plug-in's name) is taken out, then the first release
    // separator (white space followed by "r", or by "b" and digits) becomes
    // a point: "Shockwave Flash 9.0 r115" gives "9.0.115".
    static CAtlString VersionFromDescription(const CAtlString& description);
    // The whole number at the start of the version's first part (as atoi
    // reads it, held to the int range).
    static int MajorVersionOf(const CAtlString& version);

    // Where the description comes from: the plug-in's description, or
    // nothing when the web view lists no such plug-in.
    using DescriptionSource = std::function<std::optional<CAtlString>()>;
    // Installs the source (empty removes it), forgets a kept answer and
    // returns the source it replaces.
    static DescriptionSource SetDescriptionSource(DescriptionSource source);
};

bool IsProperVersionOfFlashInstalledForWebkit(int required);

// Makes Flash objects get this container from CreateFlashCtrl, which keeps
// it when the plug-in check passes.
void InstallWebkitPluginContainers();
