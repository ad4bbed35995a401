/*
 * A recording web-view side turns each call into one line in a log it shares by reference with the
 * test, and answers with fixed values or the fields the test set. The manual timer keeps its
 * callback in a shared state that outlives the timer, and the static Fire runs that callback only
 * when a test asks. The maker swaps in a container maker that builds recording sides, and puts the
 * previous maker back when it is destroyed.
 */
#include "activecontent/TestSupport/WebkitDoubles.h"

#include "activecontent/TestSupport/MovieDouble.h"

#include <cstdio>

namespace {
// Six upper-case hex digits, zero-padded. For example, RGB(255,0,0) is the COLORREF 0x0000FF and
// prints as "0000FF".
std::string HexColour(COLORREF colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(colour));
    return text;
}
} // namespace

void CRecordingWebkitSide::OnWebkitWindowMessage(unsigned int message, unsigned int wParam, long lParam)
{
    // All three values are logged in decimal, for example "message 513 1 65537".
    m_log.push_back("message " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                    std::to_string(lParam));
}

bool CRecordingWebkitSide::HookupWebkitControl(const COrvelFilePath& page, CSize& movieSize, IAppWindowInformation*,
                                               const RectF& rect)
{
    // Only the page's file name is logged, with the rectangle's size truncated to whole pixels,
    // for example "hook up page.html 400x300 in 200x150". movieSize is left as given.
    m_log.push_back("hook up " + Utf8Of(page.GetFileName()) + " " + std::to_string(movieSize.cx) + "x" +
                    std::to_string(movieSize.cy) + " in " + std::to_string(static_cast<int>(rect.Width)) + "x" +
                    std::to_string(static_cast<int>(rect.Height)));
    return hookupResult;
}

void CRecordingWebkitSide::ResizeInternalWebkitControlToScreenPixels(CSize size)
{
    m_log.push_back("resize " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
}

long CRecordingWebkitSide::SetVariable(int id, CAtlString target, CAtlString value)
{
    m_log.push_back("set " + std::to_string(id) + " " + Utf8Of(target) + "=" + Utf8Of(value));
    // Every set reports success.
    return S_OK;
}

void CRecordingWebkitSide::SetTransColor(COLORREF colour)
{
    m_log.push_back("transparency colour " + HexColour(colour));
}

void CRecordingWebkitSide::SetBackColor(COLORREF colour)
{
    m_log.push_back("background colour " + HexColour(colour));
}

KXBitmap* CRecordingWebkitSide::GetKXBitmapOfWebkit()
{
    m_log.push_back("snapshot");
    // No bitmap is made, so callers always get null.
    return nullptr;
}

bool CRecordingWebkitSide::IsPixelTransparent(PointF point)
{
    m_log.push_back("pixel " + std::to_string(static_cast<int>(point.X)) + "," +
                    std::to_string(static_cast<int>(point.Y)));
    // Every point reports transparent.
    return true;
}

CManualOneShotTimer::~CManualOneShotTimer()
{
    // Clearing pending makes a later Fire on the shared state return false. destroyed lets the
    // test see that the owner destroyed the timer.
    m_state->pending = nullptr;
    m_state->destroyed = true;
}

void CManualOneShotTimer::Start(int milliseconds, std::function<void()> fire)
{
    // A restart replaces any pending callback, and starts counts each start, so a test can tell a
    // restart from a single start.
    m_state->pending = std::move(fire);
    m_state->milliseconds = milliseconds;
    m_state->starts++;
}

bool CManualOneShotTimer::Fire(tagSTATE& state)
{
    if (!state.pending)
        return false;
    // A fired one-shot timer is no longer pending while its work runs.
    const std::function<void()> fire = std::move(state.pending);
    // A moved-from std::function is valid but its state is unspecified, so it is set to null
    // explicitly for IsPending.
    state.pending = nullptr;
    // If the callback calls Start again, the new pending callback survives, because the one
    // running is the local copy.
    fire();
    return true;
}

CRecordingWebkitMaker::CRecordingWebkitMaker(std::vector<std::string>& log)
{
    // m_previous keeps the old maker for the destructor. The closure captures this and log by
    // reference, so both must outlive every side made. Sides are remembered in sides but not
    // deleted here.
    m_previous = SetWebkitContainerMaker([this, &log](IFlashParent*) {
        auto* side = new CRecordingWebkitSide(log);
        // Each side copies hookupResult when it is made, so changing it later affects only later
        // sides.
        side->hookupResult = hookupResult;
        sides.push_back(side);
        return side;
    });
}

CRecordingWebkitMaker::~CRecordingWebkitMaker()
{
    // Restoring the previous maker means nested makers must be destroyed in reverse order of
    // creation.
    SetWebkitContainerMaker(std::move(m_previous));
}
