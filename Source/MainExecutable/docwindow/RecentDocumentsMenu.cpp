/*
 * Builds the Open Recent submenu from the application's recorded paths. RecentMenuEntries keeps
 * the paths of existing files and titles them. Rebuild replaces every action of the menu with one
 * per entry plus Clear Menu, once on construction and again before each showing.
 */
#include "docwindow/RecentDocumentsMenu.h"

#include "docwindow/WindowCommands.h"
#include "shell/Localization.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <map>
#include <vector>

std::vector<tagRECENTENTRY> RecentMenuEntries(const QStringList& paths)
{
    std::vector<tagRECENTENTRY> entries;
    // Counts each file name among the kept entries, and a count above one marks a clash: two
    // notes.lsn files in folders A and B become "notes.lsn — A" and "notes.lsn — B".
    std::map<QString, int> names;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (!file.isFile())
            continue;
        entries.push_back({path, file.fileName()});
        names[file.fileName()]++;
    }
    // Two lessons of the same name in different folders must be told apart.
    for (tagRECENTENTRY& entry : entries) {
        if (names[entry.title] > 1)
            entry.title += QStringLiteral(" \u2014 ") + QFileInfo(entry.path).dir().dirName();
    }
    return entries;
}

CRecentDocumentsMenu::CRecentDocumentsMenu(QMenu* menu, IWindowApplication* application)
    : QObject(menu), m_menu(menu), m_pApplication(application)
{
    connect(m_menu, &QMenu::aboutToShow, this, &CRecentDocumentsMenu::Rebuild);
    Rebuild();
}

void CRecentDocumentsMenu::Rebuild()
{
    m_menu->clear();
    // Without an application the menu holds only a disabled Clear Menu.
    const QStringList paths = m_pApplication != nullptr ? m_pApplication->recentDocumentPaths() : QStringList();
    for (const tagRECENTENTRY& entry : RecentMenuEntries(paths)) {
        QAction* item = m_menu->addAction(entry.title);
        item->setToolTip(QDir::toNativeSeparators(entry.path));
        // The menu's entries go with the next rebuild; the path is copied.
        connect(item, &QAction::triggered, this, [this, path = entry.path] {
            if (m_pApplication != nullptr)
                m_pApplication->openRecentDocument(path);
        });
    }
    m_menu->addSeparator();
    QAction* clear = m_menu->addAction(GetTranslatedNSString("Clear Menu"));
    // Enabled by the recorded paths, not the kept entries, so it stays enabled when every recorded
    // file is gone.
    clear->setEnabled(!paths.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        if (m_pApplication != nullptr)
            m_pApplication->clearRecentDocuments();
    });
}
