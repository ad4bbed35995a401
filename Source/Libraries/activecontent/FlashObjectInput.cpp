// The input of a Flash object's movie: pointer, key and pen input in page
// units converted to the movie's frame and passed to the player, the play
// commands, the tool and selection changes, and the requests the movie
// sends back through the components of the bus (ink smoothing, a consumed
// stroke, its title, transparency, size and zoom).
#include "activecontent/AnnotationFlash.h"

#include "activecontent/DragAndDropComponent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/MessageComponent.h"
#include "activecontent/PenComponent.h"
#include "activecontent/WindowControlComponent.h"
#include "drawing/KXBackingStore.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"

#include <boost/bind/bind.hpp>

#include <cstdint>
#include <memory>

using boost::placeholders::_1;
using boost::placeholders::_2;
using boost::placeholders::_3;

namespace {

// The window messages a movie's player takes its input in.
constexpr unsigned int WM_ACTIVATE_MSG = 0x0006;
// Key messages carry the key code in the word parameter and the flags in the long one. The
// character message carries the character and a packed page point.
constexpr unsigned int WM_KEYDOWN_MSG = 0x0100;
constexpr unsigned int WM_KEYUP_MSG = 0x0101;
constexpr unsigned int WM_CHAR_MSG = 0x0102;
// Pointer messages carry their point packed by PackPoint in the long parameter.
constexpr unsigned int WM_MOUSEMOVE_MSG = 0x0200;
constexpr unsigned int WM_LBUTTONDOWN_MSG = 0x0201;
constexpr unsigned int WM_LBUTTONUP_MSG = 0x0202;
constexpr unsigned int WM_RBUTTONDOWN_MSG = 0x0204;
constexpr unsigned int WM_RBUTTONUP_MSG = 0x0205;
// The right button's flag, and the activation by a click.
constexpr unsigned int MK_RBUTTON_FLAG = 2;
// OnActivate sends this as the word parameter of the activate message when it is told active, and
// 0 when it is not.
constexpr unsigned int WA_CLICKACTIVE_FLAG = 2;
// Where the player's menu is asked for: movie point (300, 300).
constexpr long kMenuPoint = 0x012C012C;
// The smoothest scaling the drawing library has.
constexpr eKXInterpolationMode kInterpolationHighQuality = 2;
// The sides of a capture: beyond this many pixels a picture is refused
// (the area comes from the movie).
constexpr int kMaxCaptureSide = 16384;

// x in the low 16 bits, y in the high 16 bits, each truncated to a whole
// number first.
long PackPoint(float x, float y)
{
    // The cast to uint16_t keeps only the low 16 bits, so a negative coordinate wraps (-1 becomes
    // 65535) and one of 65536 or more loses its high bits. Example: (40, 25) packs to 40 | (25 <<
    // 16) = 1638440.
    const auto low = static_cast<uint16_t>(ClampToInt(x));
    const auto high = static_cast<uint16_t>(ClampToInt(y));
    // Both halves are widened to unsigned 32 bits before the shift, so moving y into the top half
    // cannot overflow a signed int. The 32-bit pattern is then handed over as a long.
    return static_cast<long>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}

// The page-point form, used for the right button and for typed characters. It goes through the
// float form, so it clamps and wraps the same way.
long PackPoint(tagPOINT point)
{
    return PackPoint(static_cast<float>(point.x), static_cast<float>(point.y));
}

} // namespace

// ------------------------------------------------------------ conversions

bool CoAnnotationFlash::IsNoScale()
{
    // Without a container, scaling is assumed, so MovieScale uses the shown-to-movie ratios.
    return m_pContainer != nullptr && m_pContainer->IsScaleModeSetToNoScale();
}

// Factors that turn movie units into page units: page length = movie length × factor. In no-scale
// mode the movie is drawn at its own size, so both factors are 1.
PointF CoAnnotationFlash::MovieScale(bool noScale)
{
    if (noScale)
        return PointF(1.0f, 1.0f);
    // A movie whose size could not be read is taken to be shown at its own
    // size.
    const auto factor = [](float shown, LONG movie) { return movie > 0 ? shown / static_cast<float>(movie) : 1.0f; };
    // Reads m_rcFlash as it stands. Example: a rectangle 400 wide showing a movie whose
    // m_MovieSize.cx is 200 gives an X factor of 2.0; a cx of 0 gives 1.0.
    return PointF(factor(m_rcFlash.Width, m_MovieSize.cx), factor(m_rcFlash.Height, m_MovieSize.cy));
}

// The movie is drawn turned about the centre of its rectangle and mirrored
// within it (in that order), as the object's interior is.
void CoAnnotationFlash::MirrorInFlashRect(PointF& point) const
{
    // Reflects across the rectangle's vertical centre line, so X becomes left + right − X.
    // Example: X=100, Width=50, point 110 gives 200+50−110 = 140, so 10 from the left becomes 10
    // from the right. Doing it twice gives back the original point, so both conversion directions
    // use it.
    if (m_mirrorLeftRight)
        point.X = 2.0f * m_rcFlash.X + m_rcFlash.Width - point.X;
    // The same reflection across the horizontal centre line, from the rectangle's Y and Height.
    if (m_mirrorTopBottom)
        point.Y = 2.0f * m_rcFlash.Y + m_rcFlash.Height - point.Y;
}

// Undoes the turn about the centre of CalcFlashRect first and the mirror second. That is the
// reverse of the order ConvertFlashPointToZRKPagePoint applies them in, so each direction undoes
// the other.
PointF CoAnnotationFlash::PageToMovieFrame(PointF point)
{
    const RectF flash = CalcFlashRect();
    UntransformAroundPoint(point, PointF(flash.X + flash.Width / 2.0f, flash.Y + flash.Height / 2.0f));
    MirrorInFlashRect(point);
    return point;
}

// Page point to movie units: into the movie's frame, offset from the rectangle's corner, then
// divided by the scale. Scaled example: factor 2 and 60 page units from the corner give 30. In
// no-scale mode the divisor is 1/m_fZoom, so an offset of 30 at zoom 2 gives 60.
PointF CoAnnotationFlash::ConvertZRKPointToFlashPoint(tagPOINT point, float)
{
    const RectF flash = CalcFlashRect();
    const PointF scale = IsNoScale() ? PointF(1.0f / m_fZoom, 1.0f / m_fZoom) : MovieScale(false);
    const PointF p = PageToMovieFrame(PointF(static_cast<float>(point.x), static_cast<float>(point.y)));
    return PointF((p.X - flash.X) / scale.X, (p.Y - flash.Y) / scale.Y);
}

// Movie units to a page-unit offset from the rectangle's corner, with no turn or mirror; the
// screen capture scales its area with this alone.
PointF CoAnnotationFlash::MovieToPageOffset(float x, float y)
{
    // The returned rectangle is discarded; the call is made before MovieScale reads m_rcFlash.
    CalcFlashRect();
    const PointF scale = MovieScale(IsNoScale());
    return PointF(x * scale.X, y * scale.Y);
}

// The inverse of the conversion to the movie's units: scaled to page units
// in the movie's frame, then mirrored and turned as the movie is drawn.
PointF CoAnnotationFlash::ConvertFlashPointToZRKPagePoint(float x, float y)
{
    // Runs first, so the CalcFlashRect call inside it comes before m_rcFlash is read below.
    const PointF offset = MovieToPageOffset(x, y);
    const RectF& flash = m_rcFlash;
    PointF p(flash.X + offset.X, flash.Y + offset.Y);
    MirrorInFlashRect(p);
    TransformAroundPoint(p, PointF(flash.X + flash.Width / 2.0f, flash.Y + flash.Height / 2.0f));
    // The result is relative to the rectangle's corner; ConvertFlashPointToZRKPoint adds the
    // corner back to get a page point.
    return PointF(p.X - flash.X, p.Y - flash.Y);
}

// Adds back the corner removed above, so the result is the mirrored and turned point in page
// coordinates.
PointF CoAnnotationFlash::ConvertFlashPointToZRKPoint(float x, float y, float)
{
    const PointF p = ConvertFlashPointToZRKPagePoint(x, y);
    return PointF(p.X + m_rcFlash.X, p.Y + m_rcFlash.Y);
}

// ------------------------------------------------------------ pointer and keys

void CoAnnotationFlash::MarkStateDirty()
{
    // Only the first change sets the persistence flag; an object that is already dirty is left as
    // it is.
    if (!IsDirty())
        m_State.SetDirtyPersistence();
}

// Presses and releases mark the state dirty before the container check, so they count as a change
// even when no player exists. Moves do not.
HRESULT CoAnnotationFlash::OnLButtonDown(UINT flags, tagPOINT point, float zoom)
{
    MarkStateDirty();
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    const PointF movie = ConvertDocPointToFlashMouseCoordinate(point, zoom);
    m_pContainer->OnFlashWindowMessage(WM_LBUTTONDOWN_MSG, flags, PackPoint(movie.X, movie.Y));
    return S_OK;
}

// Moves leave the dirty state alone, so moving the pointer over the movie alone does not count as
// a change.
HRESULT CoAnnotationFlash::OnMouseMove(UINT flags, tagPOINT point, float zoom)
{
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    const PointF movie = ConvertDocPointToFlashMouseCoordinate(point, zoom);
    m_pContainer->OnFlashWindowMessage(WM_MOUSEMOVE_MSG, flags, PackPoint(movie.X, movie.Y));
    return S_OK;
}

HRESULT CoAnnotationFlash::OnLButtonUp(UINT flags, tagPOINT point, float zoom)
{
    MarkStateDirty();
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    const PointF movie = ConvertDocPointToFlashMouseCoordinate(point, zoom);
    m_pContainer->OnFlashWindowMessage(WM_LBUTTONUP_MSG, flags, PackPoint(movie.X, movie.Y));
    return S_OK;
}

// The right button, the keys and typed characters reach the player with the
// page point as given: the player places its menu by the window's pointer.
HRESULT CoAnnotationFlash::OnRButtonDown(UINT flags, tagPOINT point, float)
{
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    // The page point is packed without conversion, so coordinates outside 0–65535 wrap as
    // PackPoint shows.
    m_pContainer->OnFlashWindowMessage(WM_RBUTTONDOWN_MSG, flags, PackPoint(point));
    return S_OK;
}

HRESULT CoAnnotationFlash::OnRButtonUp(UINT flags, tagPOINT point, float)
{
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    m_pContainer->OnFlashWindowMessage(WM_RBUTTONUP_MSG, flags, PackPoint(point));
    return S_OK;
}

// Key messages send no point: the key code goes in the word parameter and the flags, cast to long,
// in the long one.
HRESULT CoAnnotationFlash::OnKeyDown(UINT key, UINT flags)
{
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    m_pContainer->OnFlashWindowMessage(WM_KEYDOWN_MSG, key, static_cast<long>(flags));
    return S_OK;
}

HRESULT CoAnnotationFlash::OnKeyUp(UINT key, UINT flags)
{
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    m_pContainer->OnFlashWindowMessage(WM_KEYUP_MSG, key, static_cast<long>(flags));
    return S_OK;
}

// Unlike the key messages, the character is the word parameter and the packed page point is the
// long one.
HRESULT CoAnnotationFlash::OnChar(tagPOINT point, UINT character)
{
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    m_pContainer->OnFlashWindowMessage(WM_CHAR_MSG, character, PackPoint(point));
    return S_OK;
}

// The player gets the activate message at the movie point first, and then the selection is
// updated. Deactivating always forwards OnUnselected, which clears m_bSelectedSent so that the
// next activation is heard.
HRESULT CoAnnotationFlash::OnActivate(bool active, tagPOINT point, float zoom)
{
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    const PointF movie = ConvertDocPointToFlashMouseCoordinate(point, zoom);
    m_pContainer->OnFlashWindowMessage(WM_ACTIVATE_MSG, active ? WA_CLICKACTIVE_FLAG : 0, PackPoint(movie.X, movie.Y));
    if (active)
        OnSelected();
    else
        OnUnselected();
    return S_OK;
}

// With a container this returns S_OK whatever the player does; a command not listed in the switch
// is ignored.
HRESULT CoAnnotationFlash::IssueFlashCommand(eFlashCmd command)
{
    if (m_pContainer == nullptr)
        return E_UNEXPECTED;
    constexpr const char* kPlayerAnswers = "the player acts or not; the command has no answer for the page";
    switch (command) {
    case FLASHCMD_CONTEXT_MENU:
        // The menu is asked for by sending a right-button press at kMenuPoint, then showing the
        // menu.
        m_pContainer->OnFlashWindowMessage(WM_RBUTTONDOWN_MSG, MK_RBUTTON_FLAG, kMenuPoint);
        IgnoreResult(m_pContainer->ShowFlashMenu(), kPlayerAnswers);
        break;
    case FLASHCMD_PAUSE:
        m_pContainer->PauseFlashControl();
        break;
    case FLASHCMD_PLAY:
        IgnoreResult(m_pContainer->Play(), kPlayerAnswers);
        break;
    case FLASHCMD_REWIND:
        IgnoreResult(m_pContainer->Rewind(), kPlayerAnswers);
        break;
    case FLASHCMD_STEP_FORWARD:
        IgnoreResult(m_pContainer->StepForward(), kPlayerAnswers);
        break;
    case FLASHCMD_STEP_BACK:
        IgnoreResult(m_pContainer->StepBack(), kPlayerAnswers);
        break;
    case FLASHCMD_LOOP:
        IgnoreResult(m_pContainer->Loop(), kPlayerAnswers);
        break;
    case FLASHCMD_RESUME:
        m_pContainer->ResumeFlashControl();
        break;
    case FLASHCMD_ACTIVATE:
        // Only the player's active state changes here; the selection is not touched, unlike in
        // OnActivate.
        m_pContainer->SetActive(true);
        break;
    case FLASHCMD_DEACTIVATE:
        m_pContainer->SetActive(false);
        break;
    }
    return S_OK;
}

// ------------------------------------------------------------ pen and tools

HRESULT CoAnnotationFlash::OnPenDown(tagPOINT point, const CAtlString& red, const CAtlString& green,
                                     const CAtlString& blue, const CAtlString& width, long tool)
{
    // Pen down and up mark the state dirty even without a container. They then return S_OK, where
    // the pointer handlers return E_UNEXPECTED.
    MarkStateDirty();
    if (m_pContainer == nullptr)
        return S_OK;
    const PointF movie = ConvertZRKPointToFlashPoint(point, m_fZoom);
    // The filter is started and ended on every stroke, whether or not smoothing is on; only the
    // moves depend on m_bSmoothInk.
    m_SmoothFilter.StartFilter(movie.X, movie.Y);
    m_pContainer->OnPenDown(movie, red, green, blue, width, tool);
    return S_OK;
}

HRESULT CoAnnotationFlash::OnPenMove(tagPOINT point, long tool)
{
    if (m_pContainer == nullptr)
        return S_OK;
    const PointF movie = ConvertZRKPointToFlashPoint(point, m_fZoom);
    if (!m_bSmoothInk) {
        m_pContainer->OnPenMove(movie, tool);
        return S_OK;
    }
    // With smoothing, each raw move yields three filtered points, sent in order, so the player
    // gets three moves for every input move.
    m_SmoothFilter.MoveFilter(movie.X, movie.Y);
    m_pContainer->OnPenMove(PointF(m_SmoothFilter.ox1, m_SmoothFilter.oy1), tool);
    m_pContainer->OnPenMove(PointF(m_SmoothFilter.ox2, m_SmoothFilter.oy2), tool);
    m_pContainer->OnPenMove(PointF(m_SmoothFilter.ox3, m_SmoothFilter.oy3), tool);
    return S_OK;
}

HRESULT CoAnnotationFlash::OnPenUp(tagPOINT point, long tool)
{
    MarkStateDirty();
    if (m_pContainer == nullptr)
        return S_OK;
    const PointF movie = ConvertZRKPointToFlashPoint(point, m_fZoom);
    // The filter is given the last point, but the player receives the raw point, not a filtered
    // one.
    m_SmoothFilter.EndFilter(movie.X, movie.Y);
    m_pContainer->OnPenUp(movie, tool);
    return S_OK;
}

HRESULT CoAnnotationFlash::OnPenSelect(const CAtlString& red, const CAtlString& green, const CAtlString& blue,
                                       const CAtlString& width, const CAtlString& alpha, long tool)
{
    // Pen settings go to the player as the given text; without a container nothing happens and
    // S_OK is still returned.
    if (m_pContainer != nullptr)
        m_pContainer->OnPenSelect(red, green, blue, width, alpha, tool);
    return S_OK;
}

HRESULT CoAnnotationFlash::OnFlashEraser()
{
    if (m_pContainer != nullptr)
        m_pContainer->OnFlashEraser();
    return S_OK;
}

HRESULT CoAnnotationFlash::OnFlashNoTool()
{
    if (m_pContainer != nullptr)
        m_pContainer->OnFlashNoTool();
    return S_OK;
}

// ------------------------------------------------------------ page and selection

void CoAnnotationFlash::OnEnter()
{
    if (m_pContainer != nullptr)
        m_pContainer->OnEnter();
}

void CoAnnotationFlash::OnLeave()
{
    if (m_pContainer != nullptr)
        m_pContainer->OnLeave();
}

// Every redraw of the selection calls this; the movie hears it once per
// selection.
void CoAnnotationFlash::OnSelected()
{
    // m_bSelectedSent makes repeated calls harmless: three redraws while selected reach the player
    // once.
    if (m_pContainer == nullptr || m_bSelectedSent)
        return;
    m_pContainer->OnSelected();
    m_bSelectedSent = true;
}

void CoAnnotationFlash::OnUnselected()
{
    if (m_pContainer == nullptr)
        return;
    // Unselection is forwarded every time, even if no selection was sent, and re-arms OnSelected.
    m_pContainer->OnUnselected();
    m_bSelectedSent = false;
}

HRESULT CoAnnotationFlash::OnSendDesktopBounds(int id, RectF desktop, RectF movie)
{
    // Requests that carry another id are ignored, as are those that arrive while there is no
    // player.
    if (id == m_nVevoraroRizuvID && m_pContainer != nullptr)
        m_pContainer->OnSendDesktopBounds(id, desktop, movie);
    return S_OK;
}

void CoAnnotationFlash::SetTitleBar(int id, bool show)
{
    if (id == m_nVevoraroRizuvID)
        m_Frame.SetTitleBar(show);
}

// ------------------------------------------------------------ the movie's requests

void CoAnnotationFlash::OnAnnotateOverFlash(int id, bool consumed)
{
    // Listeners on the shared components get events for any id, so each one compares the id with
    // this object's. m_bEventConsumed records whether the movie took the stroke.
    if (id == GetVevoraroRizuvID())
        m_bEventConsumed = consumed;
}

void CoAnnotationFlash::OnSmoothInk(int id, bool smooth)
{
    if (id == GetVevoraroRizuvID())
        m_bSmoothInk = smooth;
}

void CoAnnotationFlash::OnWndSetTitle(int id, const CAtlString& title)
{
    if (id == GetVevoraroRizuvID())
        m_Frame.SetTitle(title);
}

void CoAnnotationFlash::OnWndTransparency(int id, bool transparent, bool clickThrough)
{
    if (id != GetVevoraroRizuvID())
        return;
    // Both flags are only stored here.
    m_bTransparent = transparent;
    m_bClickThrough = clickThrough;
}

void CoAnnotationFlash::OnGetZoomRatio(int id)
{
    // The zoom goes back to the movie through the container, and only in answer to a request with
    // this id.
    if (id == GetVevoraroRizuvID() && m_pContainer != nullptr)
        m_pContainer->OnSendZoomRatio(id, m_fZoom);
}

void CoAnnotationFlash::OnWndSetSize(int id, int width, int height)
{
    if (id != GetVevoraroRizuvID())
        return;
    // Resizes about the current centre, turning the movie's size into page units with MovieScale.
    // Example: a request for 300×200 at factor 2 gives 600×400, with corners at the centre ± (300,
    // 200).
    const RectF flash = CalcFlashRect();
    const PointF centre(flash.X + flash.Width / 2.0f, flash.Y + flash.Height / 2.0f);
    const PointF scale = MovieScale(IsNoScale());
    const float newWidth = static_cast<float>(width) * scale.X;
    const float newHeight = static_cast<float>(height) * scale.Y;
    IgnoreResult(put_RawPosition(centre.X - newWidth / 2.0f, centre.Y - newHeight / 2.0f, centre.X + newWidth / 2.0f,
                                 centre.Y + newHeight / 2.0f),
                 "the base takes any rectangle");
    // Redraws the whole object, since the rectangle may have grown or shrunk on every side.
    IgnoreResult(AdviseInvalidateRect(nullptr, false), "asking for a redraw always succeeds");
}

// Messages from the movie are received and dropped.
void CoAnnotationFlash::OnFlashMessageHandler(int, const CAtlString&)
{}

// ------------------------------------------------------------ listeners

void CoAnnotationFlash::addAnnotationFlashListeners()
{
    // The flag makes adding happen once: further calls add nothing until
    // removeAnnotationFlashListeners clears it.
    if (m_bListenersConnected)
        return;
    // Set before the lookups, so a component that is missing now is not looked up again on later
    // calls until the flag is cleared.
    m_bListenersConnected = true;
    // The drag-and-drop component is looked up by its library-side GUID:
    // the broker files a component under every GUID it reports.
    CGenPtr<IDragAndDropHostComponent> dropHandle;
    if (IDragAndDropHostComponent* drop = FindComponent(IID_IDragAndDropLibComponent, dropHandle)) {
        // Each listener is bound to this, and its id is kept so removeAnnotationFlashListeners can
        // detach it; that has to happen while the object is alive.
        m_nSubscribeListener =
            drop->addOnSubscribeListener(boost::bind(&CoAnnotationFlash::DnDSubscribedListener, this, _1, _2));
        m_nUnsubscribeListener =
            drop->addOnUnsubscribeListener(boost::bind(&CoAnnotationFlash::DnDUnsubscribedListener, this, _1, _2));
    }
    CGenPtr<IPenHostComponent> penHandle;
    if (IPenHostComponent* pen = FindComponent(IID_IPenHostComponent, penHandle)) {
        m_nEventConsumedListener =
            pen->addEventConsumedListener(boost::bind(&CoAnnotationFlash::OnAnnotateOverFlash, this, _1, _2));
        m_nSmoothInkListener = pen->addOnSmoothInkListener(boost::bind(&CoAnnotationFlash::OnSmoothInk, this, _1, _2));
    }
    CGenPtr<IWindowControlHostComponent> windowHandle;
    if (IWindowControlHostComponent* window = FindComponent(IID_IWindowControlHostComponent, windowHandle)) {
        m_nSetTitleListener = window->addsetTitleListener(boost::bind(&CoAnnotationFlash::OnWndSetTitle, this, _1, _2));
        m_nTransparencyListener =
            window->addonTransparentListener(boost::bind(&CoAnnotationFlash::OnWndTransparency, this, _1, _2, _3));
        m_nZoomRatioListener =
            window->addgetZoomRatioListener(boost::bind(&CoAnnotationFlash::OnGetZoomRatio, this, _1));
        m_nSetSizeListener =
            window->addonSetSizeListener(boost::bind(&CoAnnotationFlash::OnWndSetSize, this, _1, _2, _3));
    }
    CGenPtr<IMessageHostComponent> messageHandle;
    if (IMessageHostComponent* message = FindComponent(IID_IMessageHostComponent, messageHandle))
        m_nMessageListener = message->addonSendFlashMessageListener(
            boost::bind(&CoAnnotationFlash::OnFlashMessageHandler, this, _1, _2));
}

void CoAnnotationFlash::removeAnnotationFlashListeners()
{
    // Clearing the flag lets addAnnotationFlashListeners connect again later.
    m_bListenersConnected = false;
    CGenPtr<IDragAndDropHostComponent> dropHandle;
    if (IDragAndDropHostComponent* drop = FindComponent(IID_IDragAndDropLibComponent, dropHandle)) {
        drop->removeOnSubscribeListener(m_nSubscribeListener);
        drop->removeOnUnsubscribeListener(m_nUnsubscribeListener);
    }
    CGenPtr<IPenHostComponent> penHandle;
    if (IPenHostComponent* pen = FindComponent(IID_IPenHostComponent, penHandle)) {
        pen->removeEventConsumedListener(m_nEventConsumedListener);
        pen->removeOnSmoothInkListener(m_nSmoothInkListener);
    }
    CGenPtr<IWindowControlHostComponent> windowHandle;
    if (IWindowControlHostComponent* window = FindComponent(IID_IWindowControlHostComponent, windowHandle)) {
        window->removesetTitleListener(m_nSetTitleListener);
        window->removeonTransparentListener(m_nTransparencyListener);
        window->removegetZoomRatioListener(m_nZoomRatioListener);
        window->removeonSetSizeListener(m_nSetSizeListener);
    }
    CGenPtr<IMessageHostComponent> messageHandle;
    if (IMessageHostComponent* message = FindComponent(IID_IMessageHostComponent, messageHandle))
        message->removeonSendFlashMessageListener(m_nMessageListener);
    // The container's own listeners are removed along with this object's.
    if (m_pContainer != nullptr)
        m_pContainer->removeFlashListeners();
}

// ------------------------------------------------------------ screen capture

HRESULT CoAnnotationFlash::GetFlashScreenCapture(tagRECT area, COrvelFilePath& file, float scale)
{
    if (m_pContainer == nullptr)
        return E_FAIL;
    // The unique_ptr owns the snapshot and frees it on every return below.
    std::unique_ptr<KXImage> snapshot(m_pContainer->GetFlashSnapshotAsKXImagePtr());
    if (snapshot == nullptr)
        return E_FAIL;
    // The snapshot is the movie's own picture, unturned: the area is only
    // scaled.
    const PointF rightBottom = MovieToPageOffset(static_cast<float>(area.right), static_cast<float>(area.bottom));
    const PointF leftTop = MovieToPageOffset(static_cast<float>(area.left), static_cast<float>(area.top));
    // The picture reaches from the movie's corner to the area's far corner,
    // so callers that place it by the area's near corner find it there.
    const int width = ClampToInt(scale * rightBottom.X);
    // Example: scale 1, factor 2, area (50, 25)–(200, 100) gives a 400×200 picture. The snapshot
    // is drawn at (−100, −50), so movie point (50, 25) lands at pixel (0, 0).
    const int height = ClampToInt(scale * rightBottom.Y);
    // Empty or inverted areas and sides above kMaxCaptureSide fail before any backing store is
    // made.
    if (width <= 0 || height <= 0 || width > kMaxCaptureSide || height > kMaxCaptureSide)
        return E_FAIL;
    KXBackingStore store(width, height, false);
    KXGraphicsContext* context = store.GetGraphics();
    if (context == nullptr)
        return E_FAIL;
    IgnoreResult(context->SetInterpolationMode(kInterpolationHighQuality), "the default mode draws as well");
    if (FAILED(context->DrawImage(snapshot.get(), -ClampToInt(scale * leftTop.X), -ClampToInt(scale * leftTop.Y))))
        return E_FAIL;
    // The detached bitmap is held by picture and freed when the function returns.
    std::unique_ptr<KXBitmap> picture(store.Detach());
    if (picture == nullptr)
        return E_FAIL;
    // A new temporary name each call; the caller receives it in file even when saving fails.
    file = COrvelFilePath::CreateTempFileName(CAtlString(u".png"), CAtlString(u"ZRKTemp"));
    const HRESULT hr = OrvelDrawImageHelper::OrvelDrawImageSave(picture.get(), file.GetFilePathString(), u"image/png");
    // A failed save deletes whatever it wrote, and the failure code is returned.
    if (FAILED(hr))
        IgnoreResult(CFileManipulator::DeleteFile(file), "a picture that was not saved may have left nothing");
    return hr;
}
