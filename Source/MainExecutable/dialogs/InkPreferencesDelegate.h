// The handwriting preferences prompt: an application-modal window that asks
// whether handwriting is to be recognised, with Yes, No and Help. This
// system has no handwriting preferences of its own to open, so the prompt
// holds the choice itself: Yes turns recognition on, No turns it off, and
// the program keeps the choice in its settings. InkPreferencesWindow is the
// window, which says whether recognition is on now; InkPreferencesDelegate
// answers its buttons and its closing, and runs it modally. However the
// window closes (Yes, No or its close box), the modal run ends; the close
// box chooses nothing.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QObject>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;

// The prompt's window: what is in force, the question and the three
// buttons.
class InkPreferencesWindow : public QDialog
{
public:
    explicit InkPreferencesWindow(QWidget* parent = nullptr);

    // Says whether handwriting recognition is on now.
    void showRecognitionOn(bool on);
    QString stateText() const;

    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }
    QPushButton* helpButton() const { return m_help; }

private:
    QLabel* m_state;
    QPushButton* m_yes;
    QPushButton* m_no;
    QPushButton* m_help;
};

class InkPreferencesDelegate : public QObject
{
public:
    // The help topic on converting handwriting.
    static constexpr int kHelpPage = 2;

    // choose is told the user's answer, true for Yes and false for No, once
    // the prompt has closed (may be empty); showHelp opens a help topic by
    // its id (may be empty).
    InkPreferencesDelegate(std::function<void(bool)> choose, std::function<void(int)> showHelp);

    // The prompt now in use (not owned); the delegate answers its buttons
    // and its closing. Null leaves no window.
    void setWindow(InkPreferencesWindow* window);
    // What the page view's command does with the window: makes this its
    // delegate and runs it modally until it closes. Nothing for null.
    void runModalForWindow(InkPreferencesWindow* window);

    void yesPressed();
    void noPressed();
    void helpPressed();
    // Ends the modal run.
    void windowWillClose();

    bool isRunningModal() const { return m_modalLoop.isRunning(); }

private:
    std::function<void(bool)> m_choose;
    std::function<void(int)> m_showHelp;
    QPointer<InkPreferencesWindow> m_inkPreferencesWindow;
    QEventLoop m_modalLoop;
};
