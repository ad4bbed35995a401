// ProgressDelegate: the application's one progress window (an icon, a line
// of text, a bar and a cancel button), held by the application delegate and
// configured by whoever shows progress: the document's loading and saving
// (CProgressWnd). It is a tool window kept on top. Its updates come while
// the engine holds the main thread, so every change draws the changed
// control at once. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class ProgressDelegate : public QObject
{
    Q_OBJECT

public:
    explicit ProgressDelegate(QObject* parent = nullptr);
    ~ProgressDelegate() override;

    // Translated, made key and put in front.
    void showWindow();
    void hideWindow();
    QWidget* window();

    void setTitle(const QString& title);
    void setCancelText(const QString& text);
    void setCancelVisible(bool visible);
    void setWindowText(const QString& text);
    void setRangeLower(int lower, int upper);
    void setPos(int position);
    // True: a bar that shows the position; false: a bar that moves by
    // itself.
    void setProgressVisible(bool visible);
    // Where the cancel button reports (set to 1); none: nowhere.
    void setCancelVariable(uint8_t* flag) { m_bCancelPressed = flag; }

    QLabel* text();
    QProgressBar* progress();
    QPushButton* cancelButton();

public slots:
    void cancelPressed();

private:
    void Build();

    QPointer<QWidget> m_progressWindow;
    QPointer<QPushButton> m_btnCancel;
    QPointer<QProgressBar> m_progress1;
    QPointer<QLabel> m_staticIcon;
    QPointer<QLabel> m_staticText;
    uint8_t* m_bCancelPressed = nullptr;
};
