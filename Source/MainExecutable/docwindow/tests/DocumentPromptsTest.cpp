/*
 * Drives the Qt prompts against real message boxes. A zero-delay timer is queued before each modal
 * call; it runs inside the box's event loop, reads the box's texts and clicks a button by its
 * title, which lets the call return. The tests check the index RunAlert returns, that text holding
 * % and markup passes through unchanged, and that a sheet is window-modal and shown as plain text.
 */
#include "docwindow/DocumentPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Clicks the button of that title on the alert once it is up.
void ClickWhenShown(const QString& title, QString* text = nullptr, QString* informative = nullptr)
{
    // The timer runs inside RunAlert's modal loop, so it must be queued before the call. A failed
    // ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (text != nullptr)
            *text = box->text();
        if (informative != nullptr)
            *informative = box->informativeText();
        // Clicks every button whose text matches the title.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == title)
                button->click();
    });
}

TEST(QtDocumentPrompts, AnswersTheIndexOfTheChosenButton)
{
    CQtDocumentPrompts prompts;
    // Indexes 0 to 2 map to the buttons in list order; clicking "Yes to All" returns 2.
    for (int chosen = 0; chosen < 3; chosen++)
    {
        const QStringList buttons{"Yes", "No", "Yes to All"};
        QString title, message;
        ClickWhenShown(buttons[chosen], &title, &message);
        EXPECT_EQ(prompts.RunAlert(nullptr, "ORVEL Vantrica", "Overwrite '100%s'?", buttons), chosen);
        EXPECT_EQ(title, "ORVEL Vantrica");
        EXPECT_EQ(message, "Overwrite '100%s'?");
    }
}

TEST(QtDocumentPrompts, AnAlertWithoutButtonsFails)
{
    CQtDocumentPrompts prompts;
    // With no buttons, RunAlert answers -1.
    EXPECT_EQ(prompts.RunAlert(nullptr, "t", "m", {}), -1);
}

TEST(QtDocumentPrompts, ASheetIsWindowModalAndShowsItsTextAsItStands)
{
    QWidget window;
    window.show();
    CQtDocumentPrompts prompts;
    prompts.ShowSheet(&window, "Cannot open the link", "Unable to open http://x/%d%s<b>.");
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->informativeText(), "Unable to open http://x/%d%s<b>.");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    auto* informative = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    // Closes the box by clicking its first button.
    box->buttons().first()->click();
}

} // namespace
