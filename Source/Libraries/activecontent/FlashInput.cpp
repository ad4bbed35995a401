/*
 * Turns the host's input calls into calls on the movie's player. Pointer, key and activation
 * events become window messages. SendPointer converts a page point through the object's geometry
 * and packs it into the lParam, and SendMessage delivers the message, returning E_UNEXPECTED when
 * there is no player. Pen strokes go to the player's own pen calls in movie units, through
 * m_SmoothFilter when smoothing is on. Tool, page and selection changes are forwarded as they
 * come. Clicks, pen down and pen up mark the object's saved state dirty first, and m_bSelectedSent
 * keeps the selection from being announced twice in a row.
 */
#include "activecontent/FlashInput.h"

#include "activecontent/AnnotationFlash.h"
#include "drawing/MathUtilities.h"

#include <cstdint>

namespace {

// The window messages a movie's player takes its input in.
constexpr unsigned int WM_ACTIVATE_MSG = 0x0006;
constexpr unsigned int WM_KEYDOWN_MSG = 0x0100;
constexpr unsigned int WM_KEYUP_MSG = 0x0101;
constexpr unsigned int WM_CHAR_MSG = 0x0102;
constexpr unsigned int WM_MOUSEMOVE_MSG = 0x0200;
constexpr unsigned int WM_LBUTTONDOWN_MSG = 0x0201;
constexpr unsigned int WM_LBUTTONUP_MSG = 0x0202;
constexpr unsigned int WM_RBUTTONDOWN_MSG = 0x0204;
constexpr unsigned int WM_RBUTTONUP_MSG = 0x0205;
// The activation by a click.
constexpr unsigned int WA_CLICKACTIVE_FLAG = 2;

// x in the low 16 bits, y in the high 16 bits, each truncated to a whole
// number first.
long PackPoint(float x, float y)
{
    // A negative coordinate keeps only its low 16 bits, so -1 becomes 0xFFFF; a value outside the
    // 16-bit range keeps its low 16 bits the same way.
    const auto low = static_cast<uint16_t>(ClampToInt(x));
    const auto high = static_cast<uint16_t>(ClampToInt(y));
    // Example: the point (3, 5) packs to 0x00050003, which is 327683.
    return static_cast<long>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}

long PackPoint(tagPOINT point)
{
    return PackPoint(static_cast<float>(point.x), static_cast<float>(point.y));
}

} // namespace

IFlashInterface* CFlashInput::Player() const
{
    return m_object.Player().Get();
}

void CFlashInput::MarkStateDirty()
{
    CFlashSavedState& state = m_object.GetSavedState();
    // Only a clean state is changed, so a state that is already dirty keeps the kind of dirtiness
    // it has.
    if (!state.IsDirty())
        state.SetDirtyPersistence();
}

HRESULT CFlashInput::SendMessage(unsigned int message, unsigned int wParam, long lParam)
{
    IFlashInterface* player = Player();
    if (player == nullptr)
        return E_UNEXPECTED;
    player->OnFlashWindowMessage(message, wParam, lParam);
    return S_OK;
}

HRESULT CFlashInput::SendPointer(unsigned int message, unsigned int wParam, tagPOINT point, float zoom)
{
    // The player is checked before converting, so without a player the geometry is not asked to
    // convert and the zoom is not noted.
    if (Player() == nullptr)
        return E_UNEXPECTED;
    const PointF movie = m_object.Geometry().ConvertDocPointToFlashMouseCoordinate(point, zoom);
    return SendMessage(message, wParam, PackPoint(movie.X, movie.Y));
}

// ------------------------------------------------------------ pointer and keys

HRESULT CFlashInput::OnLButtonDown(UINT flags, tagPOINT point, float zoom)
{
    // The state is marked before the send, and stays marked even when the send fails, so a click
    // the player never sees still counts as a change.
    MarkStateDirty();
    return SendPointer(WM_LBUTTONDOWN_MSG, flags, point, zoom);
}

HRESULT CFlashInput::OnMouseMove(UINT flags, tagPOINT point, float zoom)
{
    return SendPointer(WM_MOUSEMOVE_MSG, flags, point, zoom);
}

HRESULT CFlashInput::OnLButtonUp(UINT flags, tagPOINT point, float zoom)
{
    MarkStateDirty();
    return SendPointer(WM_LBUTTONUP_MSG, flags, point, zoom);
}

HRESULT CFlashInput::OnRButtonDown(UINT flags, tagPOINT point)
{
    return SendMessage(WM_RBUTTONDOWN_MSG, flags, PackPoint(point));
}

HRESULT CFlashInput::OnRButtonUp(UINT flags, tagPOINT point)
{
    return SendMessage(WM_RBUTTONUP_MSG, flags, PackPoint(point));
}

HRESULT CFlashInput::OnKeyDown(UINT key, UINT flags)
{
    return SendMessage(WM_KEYDOWN_MSG, key, static_cast<long>(flags));
}

HRESULT CFlashInput::OnKeyUp(UINT key, UINT flags)
{
    return SendMessage(WM_KEYUP_MSG, key, static_cast<long>(flags));
}

HRESULT CFlashInput::OnChar(tagPOINT point, UINT character)
{
    return SendMessage(WM_CHAR_MSG, character, PackPoint(point));
}

HRESULT CFlashInput::OnActivate(bool active, tagPOINT point, float zoom)
{
    // wParam is WA_CLICKACTIVE_FLAG on activation and 0 on deactivation; the point is converted as
    // it is for a click.
    const HRESULT hr = SendPointer(WM_ACTIVATE_MSG, active ? WA_CLICKACTIVE_FLAG : 0, point, zoom);
    // Without a player the error is returned before the selection is announced, so m_bSelectedSent
    // keeps its value.
    if (FAILED(hr))
        return hr;
    if (active)
        OnSelected();
    else
        OnUnselected();
    return S_OK;
}

// ------------------------------------------------------------ pen and tools

HRESULT CFlashInput::OnPenDown(tagPOINT point, const CAtlString& red, const CAtlString& green, const CAtlString& blue,
                               const CAtlString& width, long tool)
{
    MarkStateDirty();
    IFlashInterface* player = Player();
    // Unlike the pointer events, a pen call without a player succeeds and does nothing more; the
    // state was still marked dirty above.
    if (player == nullptr)
        return S_OK;
    const PointF movie = m_object.Geometry().ConvertZRKPointToFlashPoint(point);
    // The filter starts at each pen down whether or not smoothing is on, so it always holds the
    // start of the current stroke.
    m_SmoothFilter.StartFilter(movie.X, movie.Y);
    player->OnPenDown(movie, red, green, blue, width, tool);
    return S_OK;
}

HRESULT CFlashInput::OnPenMove(tagPOINT point, long tool)
{
    IFlashInterface* player = Player();
    if (player == nullptr)
        return S_OK;
    const PointF movie = m_object.Geometry().ConvertZRKPointToFlashPoint(point);
    if (!m_bSmoothInk) {
        player->OnPenMove(movie, tool);
        return S_OK;
    }
    // Each sampled move is fed to the filter once, and the three points it then holds in ox1..ox3
    // are sent in that order, so one move reaches the player as three.
    m_SmoothFilter.MoveFilter(movie.X, movie.Y);
    player->OnPenMove(PointF(m_SmoothFilter.ox1, m_SmoothFilter.oy1), tool);
    player->OnPenMove(PointF(m_SmoothFilter.ox2, m_SmoothFilter.oy2), tool);
    player->OnPenMove(PointF(m_SmoothFilter.ox3, m_SmoothFilter.oy3), tool);
    return S_OK;
}

HRESULT CFlashInput::OnPenUp(tagPOINT point, long tool)
{
    MarkStateDirty();
    IFlashInterface* player = Player();
    if (player == nullptr)
        return S_OK;
    const PointF movie = m_object.Geometry().ConvertZRKPointToFlashPoint(point);
    // The filter is ended at the last point, while the player receives the raw end point, not a
    // smoothed one.
    m_SmoothFilter.EndFilter(movie.X, movie.Y);
    player->OnPenUp(movie, tool);
    return S_OK;
}

HRESULT CFlashInput::OnPenSelect(const CAtlString& red, const CAtlString& green, const CAtlString& blue,
                                 const CAtlString& width, const CAtlString& alpha, long tool)
{
    if (IFlashInterface* player = Player())
        player->OnPenSelect(red, green, blue, width, alpha, tool);
    return S_OK;
}

HRESULT CFlashInput::OnFlashEraser()
{
    if (IFlashInterface* player = Player())
        player->OnFlashEraser();
    return S_OK;
}

HRESULT CFlashInput::OnFlashNoTool()
{
    if (IFlashInterface* player = Player())
        player->OnFlashNoTool();
    return S_OK;
}

// ------------------------------------------------------------ page and selection

void CFlashInput::OnEnter()
{
    if (IFlashInterface* player = Player())
        player->OnEnter();
}

void CFlashInput::OnLeave()
{
    if (IFlashInterface* player = Player())
        player->OnLeave();
}

void CFlashInput::OnSelected()
{
    IFlashInterface* player = Player();
    // A repeated call during one selection stops here, so the player hears it once.
    if (player == nullptr || m_bSelectedSent)
        return;
    player->OnSelected();
    m_bSelectedSent = true;
}

void CFlashInput::OnUnselected()
{
    IFlashInterface* player = Player();
    if (player == nullptr)
        return;
    // This is sent even if no selection was announced, and it clears the flag so that the next
    // OnSelected reaches the player again.
    player->OnUnselected();
    m_bSelectedSent = false;
}
