/*
 * Owns the player container of one Flash object and carries out what the object asks of it: making
 * it once, hooking it to the application window and cutting it loose, passing movie commands,
 * capturing its picture to a PNG file and testing its pixels. Most methods return a failure or
 * false without acting while no container exists. The upgrade notice is kept in one process-wide
 * flag shared by every object's player.
 */
#include "activecontent/FlashPlayer.h"

#include "activecontent/AnnotationFlash.h"
#include "annotations/AnnotationResource.h"
#include "annotations/FakeFlashContainer.h"
#include "drawing/KXBackingStore.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/ResultCodes.h"

namespace {

// The window message and flag with which the player's menu is asked for, at
// movie point (300, 300).
constexpr unsigned int WM_RBUTTONDOWN_MSG = 0x0204;
constexpr unsigned int MK_RBUTTON_FLAG = 2;
constexpr long kMenuPoint = 0x012C012C;
// The smoothest scaling the drawing library has.
constexpr eKXInterpolationMode kInterpolationHighQuality = 2;
// The sides of a capture: beyond this many pixels a picture is refused
// (the area comes from the movie).
constexpr int kMaxCaptureSide = 16384;

// The commands that move the movie's playback, each one call of the player
// whose answer the page has no use for.
using TransportCall = long (IFlashInterface::*)();
// One row of kTransportCommands, pairing a command with the container method that carries it out.
struct tagTRANSPORT_COMMAND
{
    eFlashCmd command;
    TransportCall call;
};
constexpr tagTRANSPORT_COMMAND kTransportCommands[] = {
    {FLASHCMD_PLAY, &IFlashInterface::Play},
    {FLASHCMD_REWIND, &IFlashInterface::Rewind},
    {FLASHCMD_STEP_FORWARD, &IFlashInterface::StepForward},
    {FLASHCMD_STEP_BACK, &IFlashInterface::StepBack},
    {FLASHCMD_LOOP, &IFlashInterface::Loop},
};

TransportCall TransportCallOf(eFlashCmd command)
{
    for (const tagTRANSPORT_COMMAND& transport : kTransportCommands) {
        if (transport.command == command)
            return transport.call;
    }
    // IssueFlashCommand sends only commands that are in the table here, so its call never meets
    // this null.
    return nullptr;
}

// Process-wide: once DisplayUpgradeNotice clears it, no object shows the notice again until
// ResetUpgradeNoticeForTesting.
bool g_showFlashUpgradeMsg = true;

} // namespace

void CFlashPlayer::Create()
{
    if (m_pContainer != nullptr)
        return;
    bool upgradeNotice = true;
    // CreateFlashCtrl may clear the flag; while it stays true, the object is asked to show the
    // upgrade message.
    m_pContainer.reset(CreateFlashCtrl(static_cast<IFlashAnnotation*>(&m_object), upgradeNotice));
    if (upgradeNotice)
        m_object.DisplayUpgradeFlashMsg();
}

HRESULT CFlashPlayer::HookUp(IAppWindowInformation* window)
{
    // The window is kept even when there is no container and the call fails.
    m_pWindowInfo = window;
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    CSize size(0, 0);
    // The movie path comes from the page file and is empty until the page file has been loaded.
    return m_pContainer->HookupFlashControl(m_object.PageFile().GetMoviePath(), size, window, m_object.GetRect())
               ? S_OK
               : E_FAIL;
}

void CFlashPlayer::Unhook()
{
    if (m_pContainer == nullptr)
        return;
    m_pContainer->PauseFlashControl();
    m_pContainer->SetParentInvalid();
}

HRESULT CFlashPlayer::IssueFlashCommand(eFlashCmd command)
{
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    constexpr const char* kPlayerAnswers = "the player acts or not; the command has no answer for the page";
    switch (command) {
    case FLASHCMD_CONTEXT_MENU:
        m_pContainer->OnFlashWindowMessage(WM_RBUTTONDOWN_MSG, MK_RBUTTON_FLAG, kMenuPoint);
        IgnoreResult(m_pContainer->ShowFlashMenu(), kPlayerAnswers);
        break;
    case FLASHCMD_PAUSE:
        m_pContainer->PauseFlashControl();
        break;
    case FLASHCMD_PLAY:
    case FLASHCMD_REWIND:
    case FLASHCMD_STEP_FORWARD:
    case FLASHCMD_STEP_BACK:
    case FLASHCMD_LOOP:
        // Calls through the member pointer from the table; for example, FLASHCMD_REWIND runs
        // Rewind on the container, and its answer is dropped.
        IgnoreResult((m_pContainer.get()->*TransportCallOf(command))(), kPlayerAnswers);
        break;
    case FLASHCMD_RESUME:
        m_pContainer->ResumeFlashControl();
        break;
    case FLASHCMD_ACTIVATE:
        m_pContainer->SetActive(true);
        break;
    case FLASHCMD_DEACTIVATE:
        m_pContainer->SetActive(false);
        break;
    }
    // Commands that the switch does not list do nothing and still answer S_OK.
    return S_OK;
}

HRESULT CFlashPlayer::GetFlashScreenCapture(tagRECT area, COrvelFilePath& file, float scale)
{
    if (m_pContainer == nullptr)
        return E_FAIL;
    std::unique_ptr<KXImage> snapshot(m_pContainer->GetFlashSnapshotAsKXImagePtr());
    if (snapshot == nullptr)
        return E_FAIL;
    // The snapshot is the movie's own picture, unturned: the area is only
    // scaled.
    CFlashMovieGeometry& geometry = m_object.Geometry();
    // Worked numbers: at scale 2, a far corner at page offset (100, 50) gives a 200 by 100
    // picture, and a near corner at (10, 5) draws the snapshot at (-20, -10).
    const PointF rightBottom =
        geometry.MovieToPageOffset(static_cast<float>(area.right), static_cast<float>(area.bottom));
    const PointF leftTop = geometry.MovieToPageOffset(static_cast<float>(area.left), static_cast<float>(area.top));
    // The picture reaches from the movie's corner to the area's far corner,
    // so callers that place it by the area's near corner find it there.
    const int width = ClampToInt(scale * rightBottom.X);
    const int height = ClampToInt(scale * rightBottom.Y);
    // A zero or negative side, or one beyond kMaxCaptureSide, ends the call here, before any store
    // is made.
    if (width <= 0 || height <= 0 || width > kMaxCaptureSide || height > kMaxCaptureSide)
        return E_FAIL;
    KXBackingStore store(width, height, false);
    KXGraphicsContext* context = store.GetGraphics();
    if (context == nullptr)
        return E_FAIL;
    IgnoreResult(context->SetInterpolationMode(kInterpolationHighQuality), "the default mode draws as well");
    // Returns before the temporary file is named, so file is left as the caller passed it.
    if (FAILED(context->DrawImage(snapshot.get(), -ClampToInt(scale * leftTop.X), -ClampToInt(scale * leftTop.Y))))
        return E_FAIL;
    std::unique_ptr<KXBitmap> picture(store.Detach());
    if (picture == nullptr)
        return E_FAIL;
    file = COrvelFilePath::CreateTempFileName(CAtlString(u".png"), CAtlString(u"ZRKTemp"));
    const HRESULT hr = OrvelDrawImageHelper::OrvelDrawImageSave(picture.get(), file.GetFilePathString(), u"image/png");
    // On a failed save the file is deleted, but file still holds its name for the caller.
    if (FAILED(hr))
        IgnoreResult(CFileManipulator::DeleteFile(file), "a picture that was not saved may have left nothing");
    return hr;
}

bool CFlashPlayer::IsPixelTransparent(tagPOINT point)
{
    if (m_pContainer == nullptr)
        return false;
    CFlashMovieGeometry& geometry = m_object.Geometry();
    const PointF movie = geometry.ConvertDocPointToFlashMouseCoordinate(point, geometry.GetZoom());
    // A point above or left of the movie's origin answers false without asking the container.
    if (movie.X < 0.0f || movie.Y < 0.0f)
        return false;
    return m_pContainer->IsPixelTransparent(movie);
}

void CFlashPlayer::DisplayUpgradeNotice()
{
    if (pAnnotationResource_G != nullptr && g_showFlashUpgradeMsg)
        pAnnotationResource_G->DrawFlashInstallationDialog();
    // Cleared even when no resource object exists, so a notice that could not be shown is not
    // tried again.
    g_showFlashUpgradeMsg = false;
}

bool CFlashPlayer::IsUpgradeNoticePending()
{
    return g_showFlashUpgradeMsg;
}

void CFlashPlayer::ResetUpgradeNoticeForTesting()
{
    g_showFlashUpgradeMsg = true;
}
