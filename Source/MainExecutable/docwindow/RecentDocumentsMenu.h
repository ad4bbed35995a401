// The File menu's Open Recent submenu: the documents opened last, the most
// recent first, rebuilt each time the submenu is about to show, so that it
// always tells the list as it stands (another window may have opened a
// document since). A document whose file is gone is left out: choosing it
// could only fail. "Clear Menu" empties the list.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class IWindowApplication;
class QMenu;

// The submenu's entries for the recorded paths: the paths whose files
// exist, in the list's order, each with its title (the file's name, and its
// folder's name too when another entry has the same file name).
struct tagRECENTENTRY
{
    QString path;
    QString title;
};
std::vector<tagRECENTENTRY> RecentMenuEntries(const QStringList& paths);

class CRecentDocumentsMenu : public QObject
{
    Q_OBJECT

public:
    // Fills the menu (owned by the caller) from the application's list.
    CRecentDocumentsMenu(QMenu* menu, IWindowApplication* application);

    // Rebuilds the entries now (the menu does it when about to show).
    void Rebuild();

private:
    QMenu* m_menu;
    IWindowApplication* m_pApplication;
};
