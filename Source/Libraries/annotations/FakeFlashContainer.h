// CFakeFlashContainer: the player container of a Flash object when no Flash
// player can be hosted. It keeps the movie's size and background colour,
// draws the host's no-player picture in the object's place and refuses every
// play command.
#pragma once

#include "annotations/FlashInterface.h"
#include "foundation/WinTypes.h"

// The page object's interface lives with the active-content host; the
// container only keeps the pointer.
class IFlashAnnotation;

class CFakeFlashContainer : public IFlashInterface
{
public:
    // object may be null; it is not owned.
    explicit CFakeFlashContainer(IFlashAnnotation* object) : m_pAnnotation(object) {}

    // IFlashInterfaceBase
    void ResumeFlashControl() override {}
    void PauseFlashControl() override {}
    long Play() override { return E_FAIL; }
    long Rewind() override { return E_FAIL; }
    long StepForward() override { return E_FAIL; }
    long StepBack() override { return E_FAIL; }
    long Loop() override { return E_FAIL; }
    long Stop() override { return E_FAIL; }
    void SetActive(bool) override {}
    bool IsPlaying() override { return false; }
    bool IsLooping() override { return false; }
    bool IsScaleModeSetToNoScale() override { return false; }
    void OnFlashWindowMessage(unsigned int, unsigned int, long) override {}
    long ShowFlashMenu() override { return 0; }
    KXImage* GetFlashSnapshotAsKXImagePtr() override { return nullptr; }
    // False for a missing file or a movie 9 pixels or less in either
    // direction; the path is kept either way.
    bool HookupFlashControl(const COrvelFilePath& movie, CSize& size, IAppWindowInformation* window,
                            const RectF& rect) override;
    void ResizeInternalFlashControlToScreenPixels(CSize size) override { m_movieSize = size; }
    // The host's no-player picture, whatever the opacity and flag.
    void DrawBitmapIntoGraphics(KXGraphicsContext* context, RectF rect, int opacity, bool flag) override;
    bool IsFlashPersistant() override { return false; }
    void RespondToMove(const RectF&) override {}
    void SetParentInvalid() override {}
    void SetTransparentWindow() override {}
    long SetVariable(int, CAtlString, CAtlString) override { return E_NOTIMPL; }
    bool IsFlashInstalled(int) override { return false; }

    // IFlashInterfaceEnhanced
    void OnPenDown(PointF, CAtlString, CAtlString, CAtlString, CAtlString, long) override {}
    void OnPenUp(PointF, long) override {}
    void OnPenMove(PointF, long) override {}
    void OnPenSelect(CAtlString, CAtlString, CAtlString, CAtlString, CAtlString, long) override {}
    void OnFlashEraser() override {}
    void OnFlashNoTool() override {}
    void OnSendDesktopBounds(int, RectF, RectF) override {}
    void OnWriteState() override {}
    void removeFlashListeners() override {}
    bool IsPixelTransparent(PointF) override { return false; }
    void OnSendZoomRatio(int, float) override {}
    void OnSendHostMessage(const CAtlString&) override {}
    void OnEnter() override {}
    void OnLeave() override {}
    void OnSelected() override {}
    void OnUnselected() override {}

    const COrvelFilePath& GetMovieFile() const { return m_movieFile; }
    CSize GetMovieSize() const { return m_movieSize; }
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }

private:
    [[maybe_unused]] IFlashAnnotation* m_pAnnotation;
    [[maybe_unused]] KXImage* m_pSnapshot = nullptr;
    COrvelFilePath m_movieFile;
    CSize m_movieSize{0, 0};
    COLORREF m_backgroundColor = 0xFFFFFF;
};

// Where the program can host the Flash Player plug-in, it installs this maker
// of the plug-in's container at start. The engine never loads a player of its
// own: without a maker (the converter, the tests) no player is found.
class IFlashPluginContainerFactory
{
public:
    // A new container of the plug-in for the object, which the caller owns,
    // or null; its IsFlashInstalled tells whether the player is suitable.
    virtual IFlashInterface* CreatePluginContainer(IFlashAnnotation* object) = 0;

protected:
    ~IFlashPluginContainerFactory() = default;
};

// Installs the maker (null removes it) and returns the one it replaces. The
// maker is not owned and must outlive every later CreateFlashCtrl.
IFlashPluginContainerFactory* SetFlashPluginContainerFactory(IFlashPluginContainerFactory* factory);

// The player of a Flash movie needs this major version or a later one.
constexpr int kRequiredFlashPlayerVersion = 9;

// The container for a page object, which the caller owns; null for a null
// object. The plug-in's container when the installed maker makes one whose
// player is suitable (upgradeNotice cleared), else the placeholder
// (upgradeNotice set, so that the object tells the user a player is needed).
IFlashInterface* CreateFlashCtrl(IFlashAnnotation* object, bool& upgradeNotice);

// Whether a suitable Flash player is installed: never.
bool IsFlashInstalled();
