/*
 * Tests CQtDocumentPrompts against real Qt dialogs: button alerts, sheets and the start-up open
 * panel. Each dialog call blocks in its own modal loop, so each test first queues a zero-delay
 * timer whose work finds the active modal widget and reads or drives it from inside that loop.
 * ClickWhenShown clicks an alert button by its title and can capture the text and informative
 * text, while WorkStartupPanelWhenShown hands the file dialog to a test's own work. The tests
 * check what the dialogs show and the answer each call returns.
 */
#include "docwindow/document/DocumentPrompts.h"

#include "TestSupport/ScratchFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Clicks the button of that title on the alert once it is up.
void ClickWhenShown(const QString& title, QString* text = nullptr, QString* informative = nullptr)
{
    // A zero-delay timer fires only once the alert's modal loop is running, which is when the box
    // is the active modal widget.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (text != nullptr)
            *text = box->text();
        if (informative != nullptr)
            *informative = box->informativeText();
        // Clicks each button whose text matches, which ends the alert with that button.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == title)
                button->click();
    });
}

TEST(QtDocumentPrompts, AnswersTheIndexOfTheChosenButton)
{
    CQtDocumentPrompts prompts;
    for (int chosen = 0; chosen < 3; chosen++)
    {
        const QStringList buttons{"Yes", "No", "Yes to All"};
        QString title, message;
        ClickWhenShown(buttons[chosen], &title, &message);
        // The title is read back as the box's text and the message as its informative text, and
        // the answer is the clicked button's index.
        EXPECT_EQ(prompts.RunAlert(nullptr, "ORVEL Vantrica", "Overwrite '100%s'?", buttons), chosen);
        EXPECT_EQ(title, "ORVEL Vantrica");
        EXPECT_EQ(message, "Overwrite '100%s'?");
    }
}

TEST(QtDocumentPrompts, AnAlertWithoutButtonsFails)
{
    CQtDocumentPrompts prompts;
    // With no buttons there is nothing to choose, so the call answers -1 without waiting.
    EXPECT_EQ(prompts.RunAlert(nullptr, "t", "m", {}), -1);
}

TEST(QtDocumentPrompts, ASheetIsWindowModalAndShowsItsTextAsItStands)
{
    QWidget window;
    window.show();
    CQtDocumentPrompts prompts;
    // The sheet does not block: it is already up and findable as the window's child when the call
    // returns.
    prompts.ShowSheet(&window, "Cannot open the link", "Unable to open http://x/%d%s<b>.");
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->informativeText(), "Unable to open http://x/%d%s<b>.");
    // Plain text keeps the "<b>" in the message from being read as markup.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    auto* informative = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    // Closes the sheet before the window goes away.
    box->buttons().first()->click();
}

// Works the start-up open panel once it is up.
void WorkStartupPanelWhenShown(std::function<void(QFileDialog&)> work)
{
    // work is copied into the timer so it is still valid when the timer fires.
    QTimer::singleShot(0, [work] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(panel, nullptr);
        work(*panel);
    });
}

TEST(QtDocumentPrompts, StartupPanelOffersNewBesideTheDocumentFilters)
{
    CQtDocumentPrompts prompts;
    QStringList filters;
    WorkStartupPanelWhenShown([&](QFileDialog& panel) {
        filters = panel.nameFilters();
        auto* button = panel.findChild<QPushButton*>(QStringLiteral("StartupNewButton"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("New"));
        EXPECT_TRUE(button->isVisible());
        // The New button ends the panel with the New choice and no files.
        button->click();
    });
    const tagSTARTUP_PANEL panel = prompts.RunStartupOpenPanel();
    EXPECT_EQ(panel.choice, eStartupChoice::New);
    EXPECT_TRUE(panel.files.isEmpty());
    // Documents, galleries and all files, in that order.
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters[0], QStringLiteral("Documents (*.vantrica *.pwl *.zrk)"));
    EXPECT_TRUE(filters[1].contains(QStringLiteral("*.gallery ")));
    EXPECT_EQ(filters[2], QStringLiteral("All Files (*)"));
}

TEST(QtDocumentPrompts, StartupPanelOpensTheChosenFileOrIsCancelled)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    const QString lesson = QString::fromStdString(folder.Path()) + QStringLiteral("/Lesson.vantrica");
    {
        // An empty file is enough for the panel to select it.
        QFile file(lesson);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CQtDocumentPrompts prompts;
    WorkStartupPanelWhenShown([&](QFileDialog& panel) {
        panel.setDirectory(QString::fromStdString(folder.Path()));
        panel.selectFile(lesson);
        // As the Open button does (QFileDialog makes accept() protected).
        static_cast<QDialog&>(panel).accept();
    });
    tagSTARTUP_PANEL panel = prompts.RunStartupOpenPanel();
    EXPECT_EQ(panel.choice, eStartupChoice::Open);
    EXPECT_EQ(panel.files, QStringList{lesson});

    // Rejecting the panel answers Cancel with no files.
    WorkStartupPanelWhenShown([](QFileDialog& panel) { panel.reject(); });
    panel = prompts.RunStartupOpenPanel();
    EXPECT_EQ(panel.choice, eStartupChoice::Cancel);
    EXPECT_TRUE(panel.files.isEmpty());
}

} // namespace
