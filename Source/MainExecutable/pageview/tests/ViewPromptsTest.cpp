// The program's own save panel for the view's commands: modal to its
// window only, for the one file type, and a cancel reported as 0.
#include "pageview/ViewPrompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// BeginSavePanel returns before the panel closes: the panel is then found as a child of the
// window, and its result arrives later through the callback.
TEST(ViewPromptsTest, TheSavePanelIsModalToItsWindowAndReportsACancel)
{
    QWidget window;
    CQtViewPrompts prompts;
    int ended = -1;
    QString chosen = QStringLiteral("unset");
    prompts.BeginSavePanel(&window, QStringLiteral("Save page as gallery item"), QStringLiteral("Save"),
                           QStringLiteral("galleryitem"), [&](int code, const QString& path) {
                               ended = code;
                               chosen = path;
                           });
    auto* panel = window.findChild<QFileDialog*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(panel->defaultSuffix(), QStringLiteral("galleryitem"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Save page as gallery item"));
    // The callback has not run while the panel is open, so ended still holds the -1 set above.
    EXPECT_EQ(ended, -1);

    // Rejecting the panel stands for a user's cancel: the callback runs before reject returns,
    // with code 0 and an empty path.
    panel->reject();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(chosen.isEmpty());
    // Delivers pending deferred-delete events now, so anything queued with deleteLater is
    // destroyed while the window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ViewPromptsTest, AnAlertWithoutButtonsIsNotShown)
{
    CQtViewPrompts prompts;
    // A button list whose only entry is an empty string counts as no buttons, so RunAlert answers
    // -1 and shows nothing.
    EXPECT_EQ(prompts.RunAlert(nullptr, QStringLiteral("Title"), QStringLiteral("Message"), {QString()}), -1);
}

} // namespace
