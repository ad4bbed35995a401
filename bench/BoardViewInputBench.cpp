// A board pen in the page view: contact moves written by a loopback sender
// (the board service's side of the connection) reach the board client,
// whose delivery thread queues each one and wakes the main loop through the
// application's port; the main loop's turn processes it, the event handler
// hands the contact to the view, and the view's repaint puts its pixels in
// the window's backing store. Each move is timed from its send() until
// then. The view is ViewPenInputBench's: 1920 x 1080 at zoom 1 over a page
// of 2 000 random-walk strokes; each pen stroke is 600 moves.
//
// The reference, in the same run and on the same page: the same stroke as
// QTabletEvents through the view's tablet path, each processed until its
// pixels are in the backing store; the board's and the tablet's strokes
// take turns.
//
// Reported (µs, median and 99th percentile): board moves and tablet moves,
// the part of a board move until the view takes the contact (the hand-off),
// the board's moves around the 10th and the 500th of a stroke; the ratios
// asked for: board move / tablet move (goal 1.25 or less), the board's
// 500th / 10th (goal 1.5 or less).
#include "LoopbackPeer.h"
#include "ViewUnderPen.h"

#include "SocketLib/Messages.h"
#include "SocketLib/SocketLibSettings.h"
#include "SocketLib/TestSupport/SocketLibTestSupport.h"
#include "board/KDSDK2.h"
#include "board/KDSDKInternal.h"
#include "shell/BoardMessageHandOff.h"
#include "shell/KDSDK2EventHandlerImpl.h"

#include <benchmark/benchmark.h>

#include <future>

namespace {

// A window-relative contact of board 1's first pen on a window at the
// origin, so that the view gets the point as it is sent.
std::vector<char> ContactFrame(int32_t x, int32_t y, int32_t action)
{
    MessagePtr message;
    CVariableIntMessage::Create(&message, 118, 10, x, y, 0, 1, action, 1, 0, 0, kViewWidth, kViewHeight);
    return LoopbackPeer::FrameOf(message);
}

// Counts the contacts on their way to the view.
class CCountingTarget : public IBoardEventTarget
{
public:
    explicit CCountingTarget(IBoardEventTarget* view) : m_pView(view) {}
    void OnXYDown(int32_t x, int32_t y, int32_t z, int32_t p) override
    {
        Count();
        m_pView->OnXYDown(x, y, z, p);
    }
    void OnXYMove(int32_t x, int32_t y, int32_t z, int32_t p) override
    {
        Count();
        m_pView->OnXYMove(x, y, z, p);
    }
    void OnXYUp(int32_t x, int32_t y, int32_t z, int32_t p) override
    {
        Count();
        m_pView->OnXYUp(x, y, z, p);
    }
    int Calls() const { return m_calls; }

private:
    void Count() { ++m_calls; }
    IBoardEventTarget* m_pView;
    int m_calls = 0;
};

// The board client connected to this program's listener, wired as the
// program wires it: the application's hand-off on the main loop, the event
// handler, and the view as its target.
class CBoardUnderPen
{
public:
    CBoardUnderPen(const LoopbackPeer::CListener& listener, CWhiteboardView& view)
        : m_target(view.boardEventTarget()), m_handler(&m_handOff)
    {
        // Discovery on a private port: the finder's queries go unanswered,
        // then the service announces itself to it.
        const uint16_t discovery = SocketLibTest::FreeUdpPort();
        SocketLibSettings::SetDiscoveryPort(discovery);
        SocketLibSettings::SetFindServerTimeoutMs(0);
        SocketLibSettings::SetBlockingRequestTimeoutMs(50);
        m_facade = std::make_unique<CKDSDK2>(true);
        m_advanced = std::make_unique<CKDSDK2Advanced>(m_facade.get());
        m_handOff.SetProcessor(m_facade->GetKDSDKInternal());
        m_handler.SetEventHandler(&m_target);
        m_facade->SetEventHandler(&m_handler);
        m_facade->KDSDKStartSearch();
        auto accepted = std::async(std::launch::async, [&] { return listener.Accept(); });
        while (accepted.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            SocketLibTest::SendToDiscoveryGroup(discovery,
                                                SocketLibTest::DiscoveryReply(101, KDSDKGUID, listener.Port()));
        m_peer = accepted.get();
        while (!m_facade->GetKDSDKInternal()->IsConnected())
            QApplication::processEvents();
    }
    ~CBoardUnderPen()
    {
        m_handOff.Invalidate();
        m_advanced.reset();
        m_facade.reset();
        ::close(m_peer);
        SocketLibSettings::ResetToDefaults();
    }

    bool Connected() const { return m_peer >= 0; }
    // The part of the last contact's time until the view took it.
    double LastHandOff() const { return m_lastHandOff; }

    // One contact from send() until the view has taken it and repainted.
    double Send(int32_t x, int32_t y, int32_t action)
    {
        const std::vector<char> frame = ContactFrame(x, y, action);
        const int before = m_target.Calls();
        const auto start = Clock::now();
        LoopbackPeer::WriteAll(m_peer, frame.data(), frame.size());
        const auto deadline = start + std::chrono::seconds(5);
        while (m_target.Calls() == before && Clock::now() < deadline)
            QApplication::processEvents();
        m_lastHandOff = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        // The repaint the contact asked for, into the backing store and out.
        QApplication::processEvents();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }

private:
    CCountingTarget m_target;
    CBoardMessageHandOff m_handOff;
    CKDSDK2EventHandlerImpl m_handler;
    std::unique_ptr<CKDSDK2> m_facade;
    std::unique_ptr<CKDSDK2Advanced> m_advanced;
    int m_peer = -1;
    double m_lastHandOff = 0.0;
};

// Counts the view's paints, so that the report tells how often a move's
// time held a repaint.
class CPaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void BM_BoardViewInput(benchmark::State& state)
{
    std::vector<double> board;
    std::vector<double> early;
    std::vector<double> late;
    std::vector<double> tablet;
    std::vector<double> handOff;
    int boardPaints = 0;
    int tabletPaints = 0;
    for (auto _ : state) {
        CViewUnderPen view(kStrokesOnPage);
        LoopbackPeer::CListener listener(KDSDKGUID);
        CBoardUnderPen pen(listener, view.View());
        CPaintCounter counter;
        view.View().installEventFilter(&counter);
        if (!pen.Connected()) {
            state.SkipWithError("the board client did not connect");
            return;
        }
        for (const auto& points :
             MakeRandomWalkStrokes(kPenStrokes, kMovesPerPenStroke + 2, 700.0f, 500.0f, kPenStep)) {
            const auto at = [&](int i) { return QPointF(points[static_cast<size_t>(i)].X + 50, points[static_cast<size_t>(i)].Y + 50); };
            (void)pen.Send(static_cast<int32_t>(at(0).x()), static_cast<int32_t>(at(0).y()), 1);
            for (int i = 1; i <= kMovesPerPenStroke; ++i) {
                const int paintsBefore = counter.paints;
                const double us = pen.Send(static_cast<int32_t>(at(i).x()), static_cast<int32_t>(at(i).y()), 2);
                board.push_back(us);
                handOff.push_back(pen.LastHandOff());
                boardPaints += counter.paints - paintsBefore;
                if (i >= 5 && i < 15)
                    early.push_back(us);
                if (i >= 495 && i < 505)
                    late.push_back(us);
            }
            (void)pen.Send(static_cast<int32_t>(at(kMovesPerPenStroke + 1).x()),
                           static_cast<int32_t>(at(kMovesPerPenStroke + 1).y()), 3);
            // The same stroke through the tablet path, at the same whole
            // points.
            const auto whole = [&](int i) { return QPointF(static_cast<int32_t>(at(i).x()), static_cast<int32_t>(at(i).y())); };
            (void)view.Send(QEvent::TabletPress, whole(0));
            for (int i = 1; i <= kMovesPerPenStroke; ++i) {
                const int paintsBefore = counter.paints;
                tablet.push_back(view.Send(QEvent::TabletMove, whole(i)));
                tabletPaints += counter.paints - paintsBefore;
            }
            (void)view.Send(QEvent::TabletRelease, whole(kMovesPerPenStroke + 1));
        }
    }
    state.counters["board_move_us"] = Percentile(board, 0.5);
    state.counters["board_move_p99_us"] = Percentile(board, 0.99);
    state.counters["tablet_move_us"] = Percentile(tablet, 0.5);
    state.counters["tablet_move_p99_us"] = Percentile(tablet, 0.99);
    state.counters["board_handoff_us"] = Percentile(handOff, 0.5);
    state.counters["board_handoff_p99_us"] = Percentile(handOff, 0.99);
    state.counters["board_paints_per_move"] = Ratio(boardPaints, static_cast<double>(board.size()));
    state.counters["tablet_paints_per_move"] = Ratio(tabletPaints, static_cast<double>(tablet.size()));
    state.counters["board_move10_us"] = Percentile(early, 0.5);
    state.counters["board_move500_us"] = Percentile(late, 0.5);
    state.counters["board_per_tablet"] = Ratio(Percentile(board, 0.5), Percentile(tablet, 0.5));
    state.counters["board_p99_per_tablet_p99"] = Ratio(Percentile(board, 0.99), Percentile(tablet, 0.99));
    state.counters["move500_per_move10"] = Ratio(Percentile(late, 0.5), Percentile(early, 0.5));
}
BENCHMARK(BM_BoardViewInput)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunViewBenchmarks(argc, argv);
}
