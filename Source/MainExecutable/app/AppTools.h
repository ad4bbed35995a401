// CAppTools: the tool manager the whole program shares. It is made at
// start with the tools' translated names, the pictures of the tool menus
// and the user's toolbox file (its folders made on the way), with the
// selection tool current, and a notifier that passes every tool change on.
// It is freed at quit, the notifier first. Main thread only.
#pragma once

#include "app/AppObjects.h"
#include "shell/NonCopyable.h"

#include <QString>

#include <functional>
#include <memory>

class CToolManager;
class ICurrentToolChangedNotifier;
class KXImage;

class CAppTools : private CNonCopyable
{
public:
    // Trace lines for the system log; qWarning when unset.
    using Log = std::function<void(const QString&)>;

    // changed hears of every tool change (the tool and its stream).
    CAppTools(IAppObjectFactory& factory, Log log, std::function<void(TOOL, int)> changed);
    ~CAppTools();

    // The user's toolbox file, its folders created; empty when a folder
    // cannot be made.
    COrvelFilePath toolsMenuFilePath() const;
    // Frees the notifier and the manager; the menu pictures stay until the
    // tools go.
    void free();

    // None once freed.
    CToolManager* manager() const { return m_manager.get(); }

private:
    void trace(const QString& line) const;

    Log m_log;
    // The tool menus' pen pictures; they outlive the tool manager.
    std::unique_ptr<KXImage> m_penMenuImage;
    std::unique_ptr<KXImage> m_hilighterMenuImage;
    AppPtr<CToolManager> m_manager;
    AppPtr<ICurrentToolChangedNotifier> m_notifier;
};
