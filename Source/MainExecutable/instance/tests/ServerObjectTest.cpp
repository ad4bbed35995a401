// The program's answers to the board software's window-style messages.
#include "instance/ServerObject.h"

#include "instance/TestSupport/RecordingCaptureHost.h"

#include "foundation/WindowMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The registered number of a name, computed here the long way.
uint32_t RegisteredNumber(const std::u16string& name)
{
    // Sums each UTF-16 code unit times its one-based position, then folds the sum into 49152 to
    // 65534. For u"ab", 97 + 2 × 98 = 293, giving 49152 + 293 = 49445.
    uint32_t sum = 0;
    for (size_t i = 0; i < name.size(); ++i)
        sum += static_cast<uint32_t>(i + 1) * name[i];
    return sum % 16383 + 49152;
}

TEST(ServerObject, PasteMessageNumberIsTheHashOfItsName)
{
    // The class's constant and RegisterWindowMessage must both match the number computed by hand.
    EXPECT_EQ(CServerObject::ScreenCapturePasteMessage(), RegisteredNumber(u"UM_BOARE_MARKER_PASTE"));
    EXPECT_EQ(CServerObject::ScreenCapturePasteMessage(), RegisterWindowMessage(u"UM_BOARE_MARKER_PASTE"));
}

TEST(ServerObject, SendMessageAnswersTheBoardSoftwaresQuestionOnly)
{
    CRecordingCaptureHost host;
    CServerObject server(&host);
    // Only message 0x463 is answered, with 9 whatever its two parameters are. Every other number,
    // the paste message included, answers 0.
    EXPECT_EQ(server.SendMessage(0x463, 0, 0), 9);
    EXPECT_EQ(server.SendMessage(0x463, 5, -5), 9);
    for (const int32_t message :
         {0, 0x462, 0x464, -1, static_cast<int32_t>(CServerObject::ScreenCapturePasteMessage())})
        EXPECT_EQ(server.SendMessage(message, 1, 1), 0) << message;
    // SendMessageTimeout answers 0 to every message tried here, 0x463 included.
    for (const int32_t message : {0, 0x463, -1})
        EXPECT_EQ(server.SendMessageTimeout(message, 0, 0), 0) << message;
    // Neither kind of send may reach the capture host or set the capture flag.
    EXPECT_TRUE(host.m_calls.empty());
    EXPECT_FALSE(server.getHasCaptureFlag());
}

TEST(ServerObject, PasteWithoutADocumentOpensOneThatTakesTheCapture)
{
    const int32_t paste = static_cast<int32_t>(CServerObject::ScreenCapturePasteMessage());
    // The third parameter of the paste, whether zero, positive or negative, decides the new-page
    // flag. The second parameter is 0 in each try.
    for (const int32_t second : {0, 1, -3}) {
        CRecordingCaptureHost host;
        CServerObject server(&host);
        // With no document open, the host is asked only for a new document, and the capture flag
        // stays set for the window it opens.
        server.PostMessage(paste, 0, second);
        EXPECT_EQ(host.m_calls, std::vector<std::string>{"new document"});
        EXPECT_TRUE(server.getHasCaptureFlag());
        EXPECT_EQ(server.getNewPageFlag(), second != 0);
        // The new window takes it and clears the flag.
        server.setHasCaptureFlag(false);
        EXPECT_FALSE(server.getHasCaptureFlag());
    }
}

TEST(ServerObject, PasteWithADocumentGoesToTheActiveWindow)
{
    const int32_t paste = static_cast<int32_t>(CServerObject::ScreenCapturePasteMessage());
    CRecordingCaptureHost host;
    CServerObject server(&host);
    // A capture that still waits for a window is given up for this one.
    server.setHasCaptureFlag(true);
    // With a document open, each paste goes straight to the host as a capture, and a nonzero third
    // parameter asks for a new page. The flag set beforehand ends up cleared.
    host.m_bDocumentOpen = true;
    server.PostMessage(paste, 99, 1);
    server.PostMessage(paste, 0, 0);
    EXPECT_EQ(host.m_calls, (std::vector<std::string>{"capture new page", "capture"}));
    EXPECT_FALSE(server.getHasCaptureFlag());
}

TEST(ServerObject, OtherPostedMessagesDoNothing)
{
    const int32_t paste = static_cast<int32_t>(CServerObject::ScreenCapturePasteMessage());
    CRecordingCaptureHost host;
    CServerObject server(&host);
    // Numbers next to the paste message, its negation, 0 and 0x463 are all ignored, even with a
    // nonzero third parameter, and both flags stay false.
    for (const int32_t message : {0, 0x463, paste - 1, paste + 1, -paste})
        server.PostMessage(message, 0, 1);
    EXPECT_TRUE(host.m_calls.empty());
    EXPECT_FALSE(server.getHasCaptureFlag());
    EXPECT_FALSE(server.getNewPageFlag());
}

} // namespace
