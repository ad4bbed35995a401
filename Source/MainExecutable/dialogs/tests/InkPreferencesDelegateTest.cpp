// The handwriting preferences prompt: Yes closes the window and then turns
// recognition on, No closes it and turns recognition off, the close box
// only closes it, every way of closing ends the modal run, Help asks for
// the handwriting topic, the window says what is in force, and a delegate
// without a window still passes the choice on. The movie player's trust
// check is one shared object that does nothing.
#include "dialogs/FlashPlayerTrustController.h"
#include "dialogs/InkPreferencesDelegate.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class InkPreferencesDelegateTest : public ::testing::Test
{
protected:
    InkPreferencesDelegateTest()
        : m_delegate(
              [this](bool on) {
                  std::string choice = on ? "on" : "off";
                  m_log.push_back(m_window != nullptr && m_window->isVisible() ? choice + " over the prompt" : choice);
              },
              [this](int topic) { m_log.push_back("help " + std::to_string(topic)); })
    {
    }

    // Runs the prompt modally and, once it shows, does what the user does;
    // answers whether the run ended.
    bool RunAndThen(const std::function<void()>& press)
    {
        QTimer::singleShot(0, &m_delegate, [this, press] {
            m_log.push_back(m_delegate.isRunningModal() ? "running" : "not running");
            press();
        });
        // A run that does not end would hang the test: end it from outside.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            m_log.push_back("still running");
            m_delegate.windowWillClose();
        });
        guard.start(5000);
        m_delegate.runModalForWindow(m_window.get());
        return guard.isActive();
    }

    std::vector<std::string> m_log;
    std::unique_ptr<InkPreferencesWindow> m_window = std::make_unique<InkPreferencesWindow>();
    InkPreferencesDelegate m_delegate;
};

TEST_F(InkPreferencesDelegateTest, YesClosesThePromptAndThenTurnsRecognitionOn)
{
    EXPECT_TRUE(RunAndThen([this] { m_window->yesButton()->click(); }));
    EXPECT_EQ(m_log, (std::vector<std::string>{"running", "on"}));
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_delegate.isRunningModal());
}

TEST_F(InkPreferencesDelegateTest, NoTurnsRecognitionOffAndTheCloseBoxChoosesNothing)
{
    EXPECT_TRUE(RunAndThen([this] { m_window->noButton()->click(); }));
    EXPECT_TRUE(RunAndThen([this] { m_window->close(); }));
    EXPECT_EQ(m_log, (std::vector<std::string>{"running", "off", "running"}));
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(InkPreferencesDelegateTest, TheWindowSaysWhatIsInForce)
{
    m_window->showRecognitionOn(true);
    EXPECT_EQ(m_window->stateText(), QStringLiteral("Handwriting recognition is turned on."));
    m_window->showRecognitionOn(false);
    EXPECT_EQ(m_window->stateText(), QStringLiteral("Handwriting recognition is turned off."));
}

TEST_F(InkPreferencesDelegateTest, HelpAsksForTheHandwritingTopicAndLeavesThePromptOpen)
{
    EXPECT_TRUE(RunAndThen([this] {
        m_window->helpButton()->click();
        m_log.push_back(m_window->isVisible() ? "still shown" : "gone");
        m_window->noButton()->click();
    }));
    EXPECT_EQ(m_log, (std::vector<std::string>{"running", "help 2", "still shown", "off"}));
    EXPECT_EQ(InkPreferencesDelegate::kHelpPage, 2);
}

TEST_F(InkPreferencesDelegateTest, WithoutAWindowTheChoiceIsStillPassedOn)
{
    m_delegate.setWindow(nullptr);
    m_delegate.yesPressed();
    m_delegate.noPressed();
    m_delegate.runModalForWindow(nullptr);
    EXPECT_EQ(m_log, (std::vector<std::string>{"on", "off"}));
    EXPECT_FALSE(m_delegate.isRunningModal());
}

TEST_F(InkPreferencesDelegateTest, WithoutAListenerYesStillClosesThePrompt)
{
    InkPreferencesDelegate bare({}, {});
    bool ended = false;
    QTimer::singleShot(0, &bare, [this] { m_window->yesButton()->click(); });
    QTimer::singleShot(5000, &bare, [&bare] { bare.windowWillClose(); });
    bare.runModalForWindow(m_window.get());
    ended = !m_window->isVisible();
    EXPECT_TRUE(ended);
    bare.helpPressed();
}

TEST(FlashPlayerTrustControllerTest, OneSharedInstanceWhoseCheckDoesNothing)
{
    FlashPlayerTrustController& shared = FlashPlayerTrustController::sharedInstance();
    EXPECT_EQ(&shared, &FlashPlayerTrustController::sharedInstance());
    shared.confirmFlashPlayerTrustSettings();
}

} // namespace
