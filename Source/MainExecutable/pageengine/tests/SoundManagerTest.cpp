// The sounds of page objects: play, pause and resume by clicks, a new player
// when the object's sound file changed, the clean-up of finished players
// when a new one starts, stopping, a view that makes no player, and the
// page's calls into its manager. The players are doubles that write every
// call to a log and play until the test ends them.
#include "pageengine/SoundManager.h"
#include "foundation/FilePathText.h"

#include "TestPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Play sets playing and clears paused. Pause does the reverse, and Stop clears both. Each of these
// calls logs its name followed by the player's file.
class CFakeSoundPlayer : public ISoundPlayer
{
public:
    CFakeSoundPlayer(CallLog& log, const COrvelFilePath& sound) : m_log(log), m_sound(sound) {}
    // Logging on deletion lets tests see exactly when the manager throws a player away.
    ~CFakeSoundPlayer() override { Note("Delete"); }
    bool IsPlaying() override { return playing; }
    bool IsPaused() override { return paused; }
    bool Play() override
    {
        Note("Play");
        playing = true;
        paused = false;
        return true;
    }
    bool Pause() override
    {
        Note("Pause");
        playing = false;
        paused = true;
        return true;
    }
    bool Stop() override
    {
        Note("Stop");
        playing = false;
        paused = false;
        return true;
    }
    bool CheckSound(const COrvelFilePath& sound) override
    {
        // Paths match only when their text is exactly the same.
        return sound.GetFilePathString() == m_sound.GetFilePathString();
    }
    // The sound played to its end.
    void Finish()
    {
        playing = false;
        paused = false;
    }

    bool playing = false;
    bool paused = false;

private:
    void Note(const char* call) { m_log.push_back(std::string(call) + " " + FilePathText::ToUtf8(m_sound)); }
    CallLog& m_log;
    COrvelFilePath m_sound;
};

// The view's side: makes a recording player for every sound, or none.
class CSoundParent : public CRecordingPageParent
{
public:
    explicit CSoundParent(CallLog& log) : CRecordingPageParent(log), m_log(log) {}
    ISoundPlayer* CreateSoundPlayer(const COrvelFilePath& sound) override
    {
        // Create is logged before canPlay is checked, so a refused request shows in the log too.
        m_log.push_back("Create " + FilePathText::ToUtf8(sound));
        if (!canPlay)
            return nullptr;
        // Only the latest player is remembered here. Earlier ones are reached through the pointers
        // the tests kept.
        last = new CFakeSoundPlayer(m_log, sound);
        return last;
    }

    bool canPlay = true;
    // The player made last; the manager owns it.
    CFakeSoundPlayer* last = nullptr;

private:
    CallLog& m_log;
};

const COrvelFilePath kBell(CAtlString(u"bell.mp3"));
const COrvelFilePath kGong(CAtlString(u"gong.mp3"));

class SoundManagerTest : public ::testing::Test
{
protected:
    // Answers the player of a click that made one.
    CFakeSoundPlayer* Click(tagANNOTATION_ID id, const COrvelFilePath& sound, HRESULT expected = S_OK)
    {
        // Cleared before each click, so a click that reuses an existing player answers nullptr.
        parent.last = nullptr;
        EXPECT_EQ(sounds->OnSoundClicked(&parent, id, sound), expected);
        return parent.last;
    }

    CallLog log;
    CSoundParent parent{log};
    // Held by unique_ptr so one test can destroy the manager partway through.
    std::unique_ptr<CSoundManager> sounds = std::make_unique<CSoundManager>();
};

TEST_F(SoundManagerTest, ClicksPlayPauseAndResume)
{
    CFakeSoundPlayer* player = Click(1, kBell);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->playing);
    // The second click on the same id and file pauses the existing player and the third resumes
    // it; neither makes a new player.
    EXPECT_EQ(Click(1, kBell), nullptr);
    EXPECT_TRUE(player->paused);
    EXPECT_EQ(Click(1, kBell), nullptr);
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(log, (CallLog{"Create bell.mp3", "Play bell.mp3", "Pause bell.mp3", "Play bell.mp3"}));
    EXPECT_EQ(sounds->GetPlayerCount(), 1u);
}

TEST_F(SoundManagerTest, AFinishedSoundStartsAgainWithItsOwnPlayer)
{
    CFakeSoundPlayer* player = Click(1, kBell);
    // A finished player is neither playing nor paused. The next click plays that same player again
    // without creating another.
    player->Finish();
    log.clear();
    EXPECT_EQ(Click(1, kBell), nullptr);
    EXPECT_EQ(log, (CallLog{"Play bell.mp3"}));
}

TEST_F(SoundManagerTest, AChangedFileGetsANewPlayer)
{
    Click(1, kBell);
    // A playing sound pauses first, whatever the file.
    EXPECT_EQ(Click(1, kGong), nullptr);
    log.clear();
    CFakeSoundPlayer* gong = Click(1, kGong);
    ASSERT_NE(gong, nullptr);
    EXPECT_EQ(log, (CallLog{"Delete bell.mp3", "Create gong.mp3", "Play gong.mp3"}));
    EXPECT_EQ(sounds->GetPlayerCount(), 1u);
}

TEST_F(SoundManagerTest, ANewPlayerThrowsAwayFinishedOnesButPausingDoesNot)
{
    CFakeSoundPlayer* finished = Click(1, kBell);
    CFakeSoundPlayer* paused = Click(2, kGong);
    // The second click on id 2 pauses it. Finishing player 1 then leaves one finished player and
    // one paused player.
    Click(2, kGong);
    finished->Finish();
    ASSERT_TRUE(paused->paused);

    log.clear();
    // Resuming and then pausing id 2 creates no player, so finished player 1 is still counted.
    Click(2, kGong);
    Click(2, kGong);
    EXPECT_EQ(log, (CallLog{"Play gong.mp3", "Pause gong.mp3"})) << "resuming and pausing clean up nothing";
    EXPECT_EQ(sounds->GetPlayerCount(), 2u);

    log.clear();
    // A new id creates and plays its player first; only after that is the finished bell player
    // deleted. The paused gong player stays.
    Click(3, kBell);
    EXPECT_EQ(log, (CallLog{"Create bell.mp3", "Play bell.mp3", "Delete bell.mp3"}));
    EXPECT_EQ(sounds->GetPlayerCount(), 2u) << "the paused and the new player stay";
}

TEST_F(SoundManagerTest, StopPausesOnlyAPlayingSound)
{
    // Stopping an id that has no player logs nothing.
    sounds->StopSound(7);
    CFakeSoundPlayer* player = Click(7, kBell);
    log.clear();
    sounds->StopSound(7);
    EXPECT_TRUE(player->paused);
    // Stopping an already paused sound, or an id without a player, logs nothing more.
    sounds->StopSound(7);
    sounds->StopSound(8);
    EXPECT_EQ(log, (CallLog{"Pause bell.mp3"}));
    EXPECT_EQ(sounds->GetPlayerCount(), 1u) << "a stopped sound keeps its player";
}

TEST_F(SoundManagerTest, NoPlayerFromTheViewIsNotKept)
{
    parent.canPlay = false;
    // A view that gives no player makes the click fail with E_FAIL and leaves no player behind.
    EXPECT_EQ(Click(1, kBell, E_FAIL), nullptr);
    EXPECT_EQ(sounds->GetPlayerCount(), 0u);
    // With a null parent the click fails without asking for a player: the log shows only two
    // Create calls in all.
    EXPECT_EQ(sounds->OnSoundClicked(nullptr, 1, kBell), E_FAIL);
    EXPECT_EQ(sounds->GetPlayerCount(), 0u);
    // Trying again later asks again.
    parent.canPlay = true;
    EXPECT_NE(Click(1, kBell), nullptr);
    EXPECT_EQ(log, (CallLog{"Create bell.mp3", "Create bell.mp3", "Play bell.mp3"}));
}

TEST_F(SoundManagerTest, TheManagerDeletesItsPlayers)
{
    Click(1, kBell);
    Click(2, kGong);
    log.clear();
    sounds.reset();
    // Sorted because the order in which players are deleted is not part of what is checked.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (CallLog{"Delete bell.mp3", "Delete gong.mp3"}));
}

TEST(PageSounds, ThePagePlaysAndStopsThroughItsManager)
{
    CPageWithModel p;
    CSoundParent sounds(p.log);
    (void)p.page.Initialize(nullptr, &p.platform, &sounds, nullptr, &p.state, &p.model, &p.controller, nullptr);
    p.log.clear();
    // Calls through the interface and calls on the page directly reach one manager, so the log
    // reads as a single play, pause, play, pause sequence.
    IWhiteboardPageUtilities& utilities = p.page;
    EXPECT_EQ(utilities.OnSoundClicked(4, kBell), S_OK);
    p.page.StopSoundForAnnotationID(4);
    EXPECT_EQ(utilities.OnSoundClicked(4, kBell), S_OK);
    utilities.StopSoundForAnnotationID(4);
    EXPECT_EQ(p.log,
              (CallLog{"Create bell.mp3", "Play bell.mp3", "Pause bell.mp3", "Play bell.mp3", "Pause bell.mp3"}));
}

} // namespace
