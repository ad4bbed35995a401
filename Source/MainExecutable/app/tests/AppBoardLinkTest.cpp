// The program's link to the board: the orders in which it makes and frees
// its objects, and the port messages that carry queued board messages to
// the main thread, which do nothing once the client is gone.
#include "RecordingAppObjects.h"

#include "app/AppBoardLink.h"
#include "shell/BoardMessageHandOff.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using BoardLog = std::vector<std::string>;

} // namespace

TEST(AppBoardLinkTest, MakesThePortFirstAndFreesItLast)
{
    CRecordingAppObjects objects;
    CAppBoardLink link;
    link.create(objects);
    EXPECT_EQ(objects.log, kBoardLinkMade);
    EXPECT_EQ(objects.handOffApplication, static_cast<KDSDK2PortMessageLoopbackProtocol*>(&link));
    EXPECT_NE(link.client(), nullptr);
    EXPECT_NE(link.boardToTool(), nullptr);

    objects.log.clear();
    link.free();
    EXPECT_EQ(objects.log, kBoardLinkFreed);
    EXPECT_EQ(link.client(), nullptr);
    EXPECT_EQ(link.boardToTool(), nullptr);
}

TEST(AppBoardLinkTest, TheBoardIsAttachedWhileTheClientSaysSo)
{
    CRecordingAppObjects objects;
    CAppBoardLink link;
    EXPECT_FALSE(link.isBoardAttached());
    link.create(objects);
    EXPECT_FALSE(link.isBoardAttached());
    objects.boardConnected = true;
    EXPECT_TRUE(link.isBoardAttached());
    link.free();
    EXPECT_FALSE(link.isBoardAttached());
}

TEST(AppBoardLinkTest, TheSearchStartsOnlyWhenAskedFor)
{
    CRecordingAppObjects objects;
    CAppBoardLink link;
    link.startSearch(); // nothing made yet: nothing to ask
    link.create(objects);
    EXPECT_EQ(std::count(objects.log.begin(), objects.log.end(), "board searches"), 0);
    link.startSearch();
    EXPECT_EQ(objects.log.back(), "board searches");
    link.free();
}

TEST(AppBoardLinkTest, EachBoardWakeUpProcessesATurnOfQueuedMessages)
{
    CRecordingAppObjects objects;
    CAppBoardLink link;
    link.create(objects);
    objects.log.clear();
    link.handlePortMessage(tagPORTMESSAGE{kKDSDKNewDataMessage, 7});
    EXPECT_EQ(objects.log, (BoardLog{"board processes " + std::to_string(kBoardMessagesPerTurn)}));
    // Messages of other kinds are not the board's.
    objects.log.clear();
    link.handlePortMessage(tagPORTMESSAGE{kKDSDKNewDataMessage + 1, 7});
    EXPECT_TRUE(objects.log.empty());

    link.free();
    objects.log.clear();
    EXPECT_TRUE(link.OnMessageReceived());
    link.handlePortMessage(tagPORTMESSAGE{kKDSDKNewDataMessage, 7});
    EXPECT_TRUE(objects.log.empty());
}
