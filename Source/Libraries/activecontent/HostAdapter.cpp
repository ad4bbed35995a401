/*
 * CVevoraroRizuv passes what a Flash movie asks of its host on to components on the service bus,
 * and runs ink recognition for the movie. Each pen, tray, message, persistence and window call
 * finds its component by interface GUID through a fresh CGenPtr, and does nothing when none is
 * registered. The recognition calls share m_pRecognizer and m_answers. OnTextAddStroke feeds
 * strokes parsed from comma-separated text by getPoints. OnTextGetText or OnTextGetTextOptions
 * refill m_answers, and OnTextRecognizer or OnTextRecognizerOptions send them.
 */
#include "activecontent/HostAdapter.h"

#include "activecontent/BoardIDData.h"
#include "activecontent/GenPtr.h"
#include "activecontent/InkServices.h"
#include "activecontent/MessageComponent.h"
#include "activecontent/PenComponent.h"
#include "activecontent/PenTrayComponent.h"
#include "activecontent/PersistenceComponent.h"
#include "activecontent/RGBColour.h"
#include "activecontent/TextRecognitionComponent.h"
#include "activecontent/WindowControlComponent.h"
#include "foundation/Check.h"
#include "foundation/WideCString.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The event code the text-recognition bridge writes as the "id" of its
// answers.
constexpr int kRecognitionEventCode = 19;
// Movie strokes are stretched sideways before recognition.
constexpr double kStrokeWidthScale = 1.3;
// A point no further than this from the last one kept adds nothing to the
// stroke: 3 units, squared.
constexpr double kMinimumStepSquared = 9.0;
// Where the first point of a movie's strokes is measured from.
constexpr float kNoPointYet = -100.0f;

// Fires one host operation: nothing when the component is not on the bus.
template <class I, class Call>
void Forward(const char16_t* iid, const Call& call)
{
    // A handle made per call finds whatever component is filed under the GUID now.
    CGenPtr<I> host;
    if (!host.QueryInterface(iid))
        return;
    // The look-up may still yield null when the component lacks the interface I.
    if (I* component = host.operator->())
        call(*component);
}

// The operations of a kind that carry the content id alone.
template <class I>
void Signal(const char16_t* iid, void (I::*operation)(int), int id)
{
    // The member pointer picks which operation of the component receives the id.
    Forward<I>(iid, [&](I& component) { (component.*operation)(id); });
}

int Number(const CAtlString& text)
{
    return ucatoi(text.GetString());
}

CRGBColour Colour(const CAtlString& red, const CAtlString& green, const CAtlString& blue)
{
    return CRGBColour(Number(red), Number(green), Number(blue));
}

// A real number as a point's float: beyond the float range it stops at the
// largest float of its sign rather than converting out of range.
float PointCoordinate(double value)
{
    // For example, 1e39 becomes FLT_MAX and -1e39 becomes -FLT_MAX.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

// value truncated toward zero and cut to its low 16 bits, read as signed.
// The remainder is taken on the exact value (fmod does not round), so
// numbers of any size wrap as a 16-bit integer would; those that are not
// numbers give 0.
float CutToShort(double value)
{
    // Infinities and NaN give 0.
    if (!std::isfinite(value))
        return 0.0f;
    // For example, 70000.7 truncates to 70000 and leaves 4464. 40000 stays 40000 and reads back as
    // -25536. -1.5 gives -1, whose low 16 bits read back as -1.
    const double low = std::fmod(std::trunc(value), 65536.0);
    const auto bits = static_cast<uint16_t>(static_cast<int32_t>(low));
    return static_cast<float>(static_cast<int16_t>(bits));
}

} // namespace

// Delegates with the multi-language recogniser as the maker.
CVevoraroRizuv::CVevoraroRizuv() : CVevoraroRizuv(RecognizerMaker(&CreateMultiLanguageInkRecognizer))
{}

CVevoraroRizuv::CVevoraroRizuv(const RecognizerMaker& make)
{
    // With an empty maker there is no recogniser: opening a session answers E_INVALIDARG and the
    // other recognition calls do nothing.
    if (!make)
        return;
    // The maker is tried with false first and with true only when that yields null; m_pRecognizer
    // may still end up null.
    IORVELInkRecognizer* recognizer = make(false);
    if (recognizer == nullptr)
        recognizer = make(true);
    m_pRecognizer.reset(recognizer);
}

CVevoraroRizuv::~CVevoraroRizuv() = default;

void CVevoraroRizuv::OnPenDown(int id, PointF point, const CAtlString& red, const CAtlString& green,
                               const CAtlString& blue, const CAtlString& thickness, long tool)
{
    Forward<IPenHostComponent>(IID_IPenHostComponent, [&](IPenHostComponent& pen) {
        // The colour comes from three decimal strings and the thickness from its string as a
        // number; the third coordinate is always 0.
        pen.OnPenDown(id, point.X, point.Y, 0.0f, Colour(red, green, blue), Number(thickness),
                      CBoardIDData(1, 0, 1, static_cast<int>(tool)));
    });
}

void CVevoraroRizuv::OnPenMove(int id, PointF point, long tool)
{
    Forward<IPenHostComponent>(IID_IPenHostComponent, [&](IPenHostComponent& pen) {
        pen.OnPenMove(id, point.X, point.Y, 0.0f, CBoardIDData(2, 0, 1, static_cast<int>(tool)));
    });
}

void CVevoraroRizuv::OnPenUp(int id, PointF point, long tool)
{
    Forward<IPenHostComponent>(IID_IPenHostComponent, [&](IPenHostComponent& pen) {
        pen.OnPenUp(id, point.X, point.Y, 0.0f, CBoardIDData(3, 0, 1, static_cast<int>(tool)));
    });
}

void CVevoraroRizuv::OnPenSelect(int id, const CAtlString& red, const CAtlString& green, const CAtlString& blue,
                                 const CAtlString& thickness, const CAtlString& opacity, long tool)
{
    Forward<IPenTrayHostComponent>(IID_IPenTrayHostComponent, [&](IPenTrayHostComponent& tray) {
        // The one colour built from the strings fills both colour arguments.
        const CRGBColour colour = Colour(red, green, blue);
        tray.OnPenSelect(id, colour, Number(thickness), colour, Number(opacity),
                         CBoardIDData(4, 0, 1, static_cast<int>(tool)));
    });
}

void CVevoraroRizuv::OnFlashNoTool(int id)
{
    Forward<IPenTrayHostComponent>(IID_IPenTrayHostComponent,
                                   [&](IPenTrayHostComponent& tray) { tray.OnNoTool(id, CBoardIDData(5, 0, 1, 0)); });
}

void CVevoraroRizuv::OnFlashEraser(int id)
{
    Forward<IPenTrayHostComponent>(IID_IPenTrayHostComponent,
                                   [&](IPenTrayHostComponent& tray) { tray.OnEraser(id, CBoardIDData(6, 0, 1, 1)); });
}

void CVevoraroRizuv::onSendHostMessage(int id, const CAtlString& text)
{
    Forward<IMessageHostComponent>(IID_IMessageHostComponent,
                                   [&](IMessageHostComponent& message) { message.onSendHostMessage(id, text); });
}

void CVevoraroRizuv::OnSetState(int id, const CAtlString& state, const CAtlString& resources)
{
    // The state and resource texts pass through unchanged.
    Forward<IPersistenceHostComponent>(IID_IPersistenceHostComponent, [&](IPersistenceHostComponent& persistence) {
        persistence.SetState(id, state, resources);
    });
}

void CVevoraroRizuv::OnRestoreInitial(int id)
{
    Signal(IID_IPersistenceHostComponent, &IPersistenceHostComponent::OnRestoreInitial, id);
}

void CVevoraroRizuv::OnWriteState(int id)
{
    Signal(IID_IPersistenceHostComponent, &IPersistenceHostComponent::OnWriteState, id);
}

void CVevoraroRizuv::OnSendDesktopBounds(int id, RectF desktop, RectF movie)
{
    Forward<IWindowControlHostComponent>(IID_IWindowControlHostComponent, [&](IWindowControlHostComponent& window) {
        window.sendDesktopBounds(id, desktop, movie);
    });
}

void CVevoraroRizuv::OnSendZoomRatio(int id, float ratio)
{
    Forward<IWindowControlHostComponent>(IID_IWindowControlHostComponent,
                                         [&](IWindowControlHostComponent& window) { window.sendZoomRatio(id, ratio); });
}

void CVevoraroRizuv::onEnter(int id)
{
    Signal(IID_IWindowControlHostComponent, &IWindowControlHostComponent::onEnter, id);
}

void CVevoraroRizuv::onLeave(int id)
{
    Signal(IID_IWindowControlHostComponent, &IWindowControlHostComponent::onLeave, id);
}

void CVevoraroRizuv::onSelected(int id)
{
    Signal(IID_IWindowControlHostComponent, &IWindowControlHostComponent::onSelected, id);
}

void CVevoraroRizuv::onUnselected(int id)
{
    Signal(IID_IWindowControlHostComponent, &IWindowControlHostComponent::onUnselected, id);
}

void CVevoraroRizuv::OnTextRecognizer(int id, int timestamp)
{
    SendAnswers(&ITextRecognitionHostComponent::onRecognizedText, id, timestamp);
}

void CVevoraroRizuv::OnTextRecognizerOptions(int id, int timestamp)
{
    SendAnswers(&ITextRecognitionHostComponent::onRecognizedTextOptions, id, timestamp);
}

void CVevoraroRizuv::SendAnswers(AnswerOperation operation, int id, int timestamp)
{
    Forward<ITextRecognitionHostComponent>(
        IID_ITextRecognitionHostComponent, [&](ITextRecognitionHostComponent& recognition) {
            // A copy for the call: a listener may ask for recognition again
            // while it reads them.
            std::vector<CAtlString> answers(m_answers.GetData(), m_answers.GetData() + m_answers.GetCount());
            (recognition.*operation)(id, kRecognitionEventCode, timestamp, static_cast<int>(answers.size()),
                                     answers.data());
        });
}

HRESULT CVevoraroRizuv::OnTextOpenSession()
{
    // Without a recogniser there is no session to open.
    if (m_pRecognizer == nullptr)
        return E_INVALIDARG;
    return m_pRecognizer->OpenSession(false, false) ? S_OK : E_FAIL;
}

void CVevoraroRizuv::OnTextCloseSession()
{
    // Nothing happens without a recogniser.
    if (m_pRecognizer != nullptr)
        IgnoreResult(m_pRecognizer->CloseSession(), "a session without strokes has nothing to read");
}

void CVevoraroRizuv::OnTextGetText()
{
    FillAnswers();
}

void CVevoraroRizuv::OnTextGetTextOptions()
{
    FillAnswers();
}

void CVevoraroRizuv::FillAnswers()
{
    // Without a recogniser the previous answers stay as they were.
    if (m_pRecognizer == nullptr)
        return;
    // Old answers are dropped before the new ones arrive.
    m_answers.RemoveAll();
    IgnoreResult(m_pRecognizer->GetAnswers(m_answers), "the recogniser always answers 0");
}

int CVevoraroRizuv::getPoints(CAtlArray<tagPenPointF>& points, const CAtlString& text, int pointCount)
{
    // Points are read as "x,y,x,y,…": x as an integer, y as a real number. For "10,20,30,40" with
    // pointCount 2, the first comma at 2 gives x 10 and the next at 5 gives y 20. The second point
    // gives x 30, and with no comma left its y is the rest, "40". Reading stops early when commas
    // run out, so fewer points than pointCount may be added.
    int position = 0;
    for (int i = 0; i < pointCount; i++) {
        // Without a comma after the position (or with one only at the very
        // start) no later point can be found either: the position would
        // never move again.
        const int comma = text.Find(u',', position);
        if (comma <= 0)
            break;
        tagPenPointF point;
        point.x = static_cast<float>(ucatoi(text.Mid(position, comma - position).GetString()));
        position = comma + 1;
        const int next = text.Find(u',', position);
        if (next > 0) {
            point.y = PointCoordinate(ucatof(text.Mid(position, next - position).GetString()));
            position = next + 1;
        } else {
            point.y = PointCoordinate(ucatof(text.Mid(position).GetString()));
        }
        // Only the last point of the run is unconnected, which ends the stroke there.
        point.connected = i != pointCount - 1;
        points.Add(point);
    }
    return 0;
}

void CVevoraroRizuv::OnTextAddStroke(const CAtlString& text, int pointCount)
{
    if (m_pRecognizer == nullptr)
        return;
    CAtlArray<tagPenPointF> points;
    IgnoreResult(getPoints(points, text, pointCount), "reading points always answers 0");
    CAtlArray<PointF> stroke;
    // A stroke's first point is always kept because the stroke is empty. This holds also after a
    // stroke is sent, since last is not reset.
    PointF last(kNoPointYet, kNoPointYet);
    const size_t count = points.GetCount();
    for (size_t i = 0; i < count; i++) {
        // For example, x 100 becomes 130 and y 20.5 becomes 20.
        const PointF candidate(CutToShort(static_cast<double>(points[i].x) * kStrokeWidthScale),
                               CutToShort(static_cast<double>(points[i].y)));
        const double dx = static_cast<double>(candidate.X) - static_cast<double>(last.X);
        const double dy = static_cast<double>(candidate.Y) - static_cast<double>(last.Y);
        // From (130,20), the point (132,21) is 5 away squared and is dropped. (133,20) at exactly
        // 9 is dropped too; (134,20) is kept.
        if (stroke.IsEmpty() || dx * dx + dy * dy > kMinimumStepSquared) {
            stroke.Add(candidate);
            last = candidate;
        }
        // A stroke is sent at an unconnected point or at the end of the list, then emptied for the
        // next one.
        if (!points[i].connected || i + 1 == count) {
            IgnoreResult(m_pRecognizer->AddStroke(stroke), "a movie's stroke outside a session is dropped");
            stroke.RemoveAll();
        }
    }
}
