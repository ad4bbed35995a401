// The application's board event handler: what it forwards to its target,
// what it passes by, and what it answers the board client for a queued
// message.
#include "shell/KDSDK2EventHandlerImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each call it receives as one line of log, so a test compares the whole sequence at once.
// For example, OnXYDown(1, 2, 3, 257) gives "down 1,2,3 257".
class CRecordingTarget : public IBoardEventTarget
{
public:
    void OnXYDown(int32_t x, int32_t y, int32_t z, int32_t p) override { Contact("down", x, y, z, p); }
    void OnXYMove(int32_t x, int32_t y, int32_t z, int32_t p) override { Contact("move", x, y, z, p); }
    void OnXYUp(int32_t x, int32_t y, int32_t z, int32_t p) override { Contact("up", x, y, z, p); }
    void OnXYNonProjectedDown(int32_t x, int32_t y, int32_t z, int32_t p) override { Contact("np down", x, y, z, p); }
    void OnXYNonProjectedMove(int32_t x, int32_t y, int32_t z, int32_t p) override { Contact("np move", x, y, z, p); }
    void OnXYNonProjectedUp(int32_t x, int32_t y, int32_t z, int32_t p) override { Contact("np up", x, y, z, p); }
    void OnXMLAnnotW(const char16_t* xml) override { log.push_back("annot " + Narrow(xml)); }
    void OnXMLToolChangeW(int32_t p, const char16_t* xml) override
    {
        log.push_back("tool " + std::to_string(p) + " " + Narrow(xml));
    }
    void OnPrint(int32_t b) override { log.push_back("print " + std::to_string(b)); }
    void OnNext(int32_t b) override { log.push_back("next " + std::to_string(b)); }
    void OnPrevious(int32_t b) override { log.push_back("previous " + std::to_string(b)); }
    void OnClear(int32_t b) override { log.push_back("clear " + std::to_string(b)); }
    void OnKDSDKBoardStatusChange() override { log.push_back("status"); }

    std::vector<std::string> log;

private:
    void Contact(const char* kind, int32_t x, int32_t y, int32_t z, int32_t p)
    {
        log.push_back(std::string(kind) + " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) +
                      " " + std::to_string(p));
    }
    // Keeps only the low byte of each UTF-16 unit, which is enough for the ASCII XML these tests
    // send. A null pointer gives an empty string.
    static std::string Narrow(const char16_t* text)
    {
        std::string narrow;
        for (; text != nullptr && *text != 0; ++text)
            narrow += static_cast<char>(*text);
        return narrow;
    }
};

// Counts each OnMessageReceived call and returns answer, which a test sets beforehand.
class CApplication : public KDSDK2PortMessageLoopbackProtocol
{
public:
    bool OnMessageReceived() override
    {
        calls++;
        return answer;
    }
    bool answer = true;
    int calls = 0;
};

// Every event, through the handler's interface as the client calls it.
void SendEveryEvent(CKDSDK2EventHandler& handler)
{
    handler.OnXYDown(1, 2, 3, 257);
    handler.OnXYMove(4, 5, 6, 257);
    handler.OnXYUp(7, 8, 9, 257);
    handler.OnXYHover(1, 1, 1, 1);
    handler.OnXYNonProjectedDown(10, 11, 0, 2);
    handler.OnXYNonProjectedMove(12, 13, 0, 2);
    handler.OnXYNonProjectedUp(14, 15, 0, 2);
    handler.OnXYNonProjectedHover(1, 1, 1, 1);
    handler.OnXMLAnnotW(u"<a/>");
    handler.OnXMLAnnotA("<a/>");
    handler.OnPen(1);
    handler.OnEraser(1);
    handler.OnXMLToolChangeW(3, u"<polyline/>");
    handler.OnXMLToolChangeA(3, "<polyline/>");
    handler.OnPrint(1);
    handler.OnNext(2);
    handler.OnPrevious(3);
    handler.OnClear(4);
    handler.OnKDSDKBoardStatusChange();
}

TEST(KDSDK2EventHandlerImpl, ForwardsTheViewsEventsToItsTargetAndPassesTheRestBy)
{
    CKDSDK2EventHandlerImpl handler(nullptr);
    CRecordingTarget target;
    handler.SetEventHandler(&target);
    EXPECT_EQ(handler.GetEventHandler(), &target);
    SendEveryEvent(handler);
    // Thirteen lines from nineteen calls, in call order. Hover, both A variants, pen and eraser
    // pass by without reaching the target.
    EXPECT_EQ(target.log, (std::vector<std::string>{"down 1,2,3 257", "move 4,5,6 257", "up 7,8,9 257",
                                                    "np down 10,11,0 2", "np move 12,13,0 2", "np up 14,15,0 2",
                                                    "annot <a/>", "tool 3 <polyline/>", "print 1", "next 2",
                                                    "previous 3", "clear 4", "status"}));
}

TEST(KDSDK2EventHandlerImpl, WithoutATargetEventsGoNowhere)
{
    CKDSDK2EventHandlerImpl handler(nullptr);
    CRecordingTarget target;
    handler.SetEventHandler(&target);
    // Setting a null target after a real one detaches the old target, so it receives none of the
    // events.
    handler.SetEventHandler(nullptr);
    SendEveryEvent(handler);
    EXPECT_TRUE(target.log.empty());
}

TEST(KDSDK2EventHandlerImpl, AQueuedMessageIsTheApplicationsToHandOver)
{
    CApplication application;
    CKDSDK2EventHandlerImpl handler(&application);
    // The handler asks the application on each call and turns its true or false into 1 or 0. The
    // two calls are therefore counted.
    EXPECT_EQ(handler.OnMessageReceived(), 1);
    application.answer = false;
    EXPECT_EQ(handler.OnMessageReceived(), 0);
    EXPECT_EQ(application.calls, 2);
    // Without an application the client processes its queue at once.
    CKDSDK2EventHandlerImpl alone(nullptr);
    // With no application, the handler answers 0 without asking anything.
    EXPECT_EQ(alone.OnMessageReceived(), 0);
}

} // namespace
