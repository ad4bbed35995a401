// The alerts and save panel the page view's commands show. Behind an
// interface so that the commands are tested with scripted answers; the
// alert has the same shape as the document window's prompts, so a window
// can hand the view a bridge to its own.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class IViewPrompts
{
public:
    virtual ~IViewPrompts() = default;
    // Shows an alert and answers the index of the chosen button; -1 when it
    // could not be shown. window null makes it application-modal.
    virtual int RunAlert(QWidget* window, const QString& title, const QString& message, const QStringList& buttons) = 0;
    // Opens a save panel on the window, modal to that window only, for a
    // file of the one type (a suffix without its dot); folders may be made
    // in it. didEnd gets 1 and the chosen path, or 0 and an empty path when
    // the panel is cancelled. It may be called after this returns.
    using SavePanelEnd = std::function<void(int returnCode, const QString& path)>;
    virtual void BeginSavePanel(QWidget* window, const QString& title, const QString& prompt, const QString& fileType,
                                SavePanelEnd didEnd) = 0;
};

// The program's own, on QMessageBox and QFileDialog.
class CQtViewPrompts : public IViewPrompts
{
public:
    int RunAlert(QWidget* window, const QString& title, const QString& message, const QStringList& buttons) override;
    void BeginSavePanel(QWidget* window, const QString& title, const QString& prompt, const QString& fileType,
                        SavePanelEnd didEnd) override;
};
