// The gallery's prompt for a content server's credentials: its texts,
// layout, keyboard loop, Return and Escape, the filled-in user name, its
// parent and modality, and an answer asked for from a worker thread; the
// gallery's error alert; and the run-loop step.
#include "dialogs/GalleryCredentialWindow.h"
#include "dialogs/GalleryQtServices.h"

#include "gallery/GalleryPlatform.h"
#include "shell/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Works the prompt once it is the active modal window.
void WorkCredentialWindowWhenShown(std::function<void(CGalleryCredentialWindow&)> work)
{
    // A zero-delay timer fires only once exec has started its event loop, so the prompt is by then
    // the active modal widget. A failing ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [work] {
        auto* window = qobject_cast<CGalleryCredentialWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        work(*window);
    });
}

TEST(GalleryCredentialWindow, ShowsItsTextsInItsLayout)
{
    CGalleryCredentialWindow window;
    EXPECT_EQ(window.windowTitle(), "Password Required");
    EXPECT_EQ(window.titleLabel()->text(), "Password Required");
    EXPECT_EQ(window.messageLabel()->text(),
              "Your network settings require a username and password to access the Internet.");
    EXPECT_EQ(window.userNameLabel()->text(), "Username:");
    EXPECT_EQ(window.passwordLabel()->text(), "Password:");
    EXPECT_EQ(window.okButton()->text(), "OK");
    EXPECT_EQ(window.cancelButton()->text(), "Cancel");
    EXPECT_EQ(window.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window.userNameField()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(window.titleLabel()->textInteractionFlags(), Qt::NoTextInteraction);

    // The default size; the frames below are checked after show, once the layout has placed the
    // widgets.
    EXPECT_EQ(window.size(), QSize(346, 263));
    const struct {
        QWidget* view;
        QRect frame;
    } frames[] = {
        {window.iconView(), QRect(18, 17, 62, 62)},          {window.titleLabel(), QRect(85, 17, 244, 17)},
        {window.messageLabel(), QRect(85, 42, 244, 59)},     {window.userNameLabel(), QRect(88, 109, 244, 13)},
        {window.userNameField(), QRect(85, 130, 244, 22)},   {window.passwordLabel(), QRect(85, 160, 244, 13)},
        {window.passwordField(), QRect(85, 181, 244, 22)},   {window.okButton(), QRect(253, 219, 82, 32)},
        {window.cancelButton(), QRect(171, 219, 82, 32)},
    };
    window.show();
    for (const auto& f : frames)
        EXPECT_EQ(f.view->geometry(), f.frame) << f.view->metaObject()->className();

    // Wider: the fields follow, the buttons keep to the right edge.
    window.resize(446, 263);
    // A window 100 points wider widens both fields by 100 and moves both buttons right by 100.
    EXPECT_EQ(window.userNameField()->geometry(), QRect(85, 130, 344, 22));
    EXPECT_EQ(window.passwordField()->geometry(), QRect(85, 181, 344, 22));
    EXPECT_EQ(window.okButton()->geometry(), QRect(353, 219, 82, 32));
    EXPECT_EQ(window.cancelButton()->geometry(), QRect(271, 219, 82, 32));
    // The title keeps its 244-point width when the window widens.
    EXPECT_EQ(window.titleLabel()->geometry(), QRect(85, 17, 244, 17));
}

TEST(GalleryCredentialWindow, LoopsTheKeyboardFromTheUserName)
{
    CGalleryCredentialWindow window;
    window.setProposedUserName("ann");
    window.show();
    window.activateWindow();
    // Headless or restrictive platforms may never activate the window, so the focus checks are
    // skipped there rather than failed.
    if (!QTest::qWaitForWindowActive(&window))
        GTEST_SKIP() << "the platform gives the window no focus";
    // A proposed user name still puts the focus in the user name field; the password field starts
    // out empty.
    EXPECT_EQ(QApplication::focusWidget(), window.userNameField());
    EXPECT_EQ(window.userNameField()->text(), "ann");
    EXPECT_TRUE(window.passwordField()->text().isEmpty());
    // Tab order from the user name: password, OK, Cancel, then around to the user name again.
    QWidget* expected[] = {window.passwordField(), window.okButton(), window.cancelButton(), window.userNameField()};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
}

TEST(GalleryCredentialWindow, ConfirmsWithReturnAndCancelsWithEscape)
{
    {
        CGalleryCredentialWindow window;
        WorkCredentialWindowWhenShown([](CGalleryCredentialWindow& shown) {
            QTest::keyClicks(shown.userNameField(), "ann");
            QTest::keyClicks(shown.passwordField(), "s3cret");
            QTest::keyClick(shown.passwordField(), Qt::Key_Return);
        });
        // Return in the password field accepts, and the typed values are read back after exec
        // returns.
        EXPECT_EQ(window.exec(), QDialog::Accepted);
        EXPECT_EQ(window.userName(), "ann");
        EXPECT_EQ(window.password(), "s3cret");
    }
    {
        CGalleryCredentialWindow window;
        WorkCredentialWindowWhenShown([](CGalleryCredentialWindow& shown) {
            // Return accepts even from the user name field with both fields still empty.
            QTest::keyClick(shown.userNameField(), Qt::Key_Return);
        });
        EXPECT_EQ(window.exec(), QDialog::Accepted) << "Return in the user name";
    }
    {
        CGalleryCredentialWindow window;
        WorkCredentialWindowWhenShown([](CGalleryCredentialWindow& shown) {
            QTest::keyClick(shown.userNameField(), Qt::Key_Escape);
        });
        EXPECT_EQ(window.exec(), QDialog::Rejected);
    }
}

TEST(GalleryCredentialPrompt, AsksWindowModallyOnTheMainWindowElseApplicationModally)
{
    QWidget main;
    main.show();
    // The getter supplies the window the prompt attaches to; this one returns a shown main window.
    CGalleryQtCredentialPrompt prompt([&main] { return &main; });
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
    QString proposed;
    WorkCredentialWindowWhenShown([&](CGalleryCredentialWindow& shown) {
        modality = shown.windowModality();
        parent = shown.parentWidget();
        proposed = shown.userNameField()->text();
        shown.passwordField()->setText("pw");
        shown.okButton()->click();
    });
    CAtlString user;
    CAtlString password;
    // The proposed name "bob" is placed in the field and, left unedited, comes back as the user.
    EXPECT_TRUE(prompt.AskForCredentials(CAtlString(u"bob"), user, password));
    // With a main window, the prompt is window-modal and parented to it.
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(parent, &main);
    EXPECT_EQ(proposed, "bob");
    EXPECT_EQ(QStringFromAtl(user), "bob");
    EXPECT_EQ(QStringFromAtl(password), "pw");

    // A getter that returns nullptr leaves no parent, so the prompt is application-modal instead.
    CGalleryQtCredentialPrompt alone([] { return nullptr; });
    WorkCredentialWindowWhenShown([&](CGalleryCredentialWindow& shown) {
        modality = shown.windowModality();
        shown.cancelButton()->click();
    });
    // Cancel makes AskForCredentials return false.
    EXPECT_FALSE(alone.AskForCredentials(CAtlString(), user, password));
    EXPECT_EQ(modality, Qt::ApplicationModal);
}

TEST(GalleryCredentialPrompt, AnswersAWorkerThreadFromTheMainThread)
{
    CGalleryQtCredentialPrompt prompt([] { return nullptr; });
    std::atomic<bool> done{false};
    bool confirmed = false;
    CAtlString user;
    CAtlString password;
    // AskForCredentials blocks this worker until the prompt, shown on the main thread, is
    // answered.
    std::thread worker([&] {
        confirmed = prompt.AskForCredentials(CAtlString(u"ann"), user, password);
        done = true;
    });
    // The prompt runs its own event loop: it is worked from a timer.
    QString proposed;
    QTimer poll;
    // Polls every 20 ms until the prompt appears, then stops itself so that the answer is given
    // once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<CGalleryCredentialWindow*>(QApplication::activeModalWidget());
        if (shown == nullptr)
            return;
        poll.stop();
        proposed = shown->userNameField()->text();
        shown->passwordField()->setText("from the main thread");
        shown->okButton()->click();
    });
    poll.start(20);
    QElapsedTimer timer;
    timer.start();
    // Pumps main-thread events in 50 ms slices until the worker finishes, giving up after 20
    // seconds.
    while (!done && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(done.load());
    // Joining before reading confirmed, user and password makes the worker's writes visible here.
    worker.join();
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(proposed, "ann");
    EXPECT_EQ(QStringFromAtl(user), "ann");
    EXPECT_EQ(QStringFromAtl(password), "from the main thread");
}

TEST(GalleryErrorAlert, ShowsTheMessageAsItStandsUnderErrorWithOK)
{
    CGalleryQtServices services;
    QString title;
    QString text;
    QStringList buttons;
    // Starts as RichText so that reading PlainText shows the box set that format itself.
    Qt::TextFormat format = Qt::RichText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        // Closes the box, so that GalleryErrorMessage returns and the values can be checked.
        box->buttons().first()->click();
    });
    GalleryErrorMessage(CAtlString(u"Cannot read <b>pack</b> 100%"));
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, "Cannot read <b>pack</b> 100%");
    // Plain text shows the markup and percent sign literally instead of interpreting them.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(buttons, QStringList{"OK"});
}

TEST(GalleryQtRunLoop, ServesEventsForTheStepAndAtOnceForNone)
{
    CGalleryQtRunLoop loop;
    bool served = false;
    QTimer::singleShot(0, [&served] { served = true; });
    // A step of zero still serves events already due, such as a zero-delay timer.
    loop.RunFor(0.0);
    EXPECT_TRUE(served);

    served = false;
    QTimer::singleShot(20, [&served] { served = true; });
    // A 0.2-second step is long enough for a 20 ms timer to fire within it.
    loop.RunFor(0.2);
    EXPECT_TRUE(served) << "a timer within the step fires";
}

} // namespace
