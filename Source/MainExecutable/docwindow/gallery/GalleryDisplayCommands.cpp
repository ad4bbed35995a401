/*
 * Turns the display area's user actions into calls on its owner, the gallery panel. The Edit
 * commands, rename, Return and the shortcut menu all pass through one path: the owner's
 * shortcut-menu context is set first from the display set (its context kind, the shown object and
 * the current display's selection), then the owner runs the command or shows the menu with the
 * area as sender. Folder changes, selection changes, searches and file insertion are forwarded as
 * they come. A null owner turns every call into nothing; addToDocument then answers false.
 */
#include "docwindow/gallery/GalleryDisplayCommands.h"

#include "docwindow/gallery/GalleryDisplaySet.h"
#include "gallery/display/GalleryDisplay.h"
#include "gallery/model/GalleryObject.h"

CGalleryDisplayCommands::CGalleryDisplayCommands(IGalleryDisplayOwner* owner, CGalleryDisplaySet& displays,
                                                 QWidget* area)
    : m_pOwner(owner), m_displays(displays), m_pArea(area)
{}

void CGalleryDisplayCommands::switchToShortcutMenuContext()
{
    if (m_pOwner == nullptr)
        return;
    // With no current display the selection stays empty, and the owner still gets the set's
    // context and shown object.
    CAtlArray<CGalleryObject*> selection;
    if (m_displays.current() != nullptr)
        m_displays.current()->GetSelectedObjects(selection);
    m_pOwner->switchToShortcutMenuContext(m_displays.shortcutMenuContext(), m_displays.object(), selection);
}

void CGalleryDisplayCommands::send(IGalleryDisplayOwner::eCommand command)
{
    // The context is refreshed before every command, so the owner acts on the selection at the
    // moment of the command and not on an older one.
    switchToShortcutMenuContext();
    if (m_pOwner != nullptr)
        m_pOwner->onShortcutMenu(command, m_pArea);
}

void CGalleryDisplayCommands::cut()
{
    send(IGalleryDisplayOwner::eCommand::Cut);
}

void CGalleryDisplayCommands::copy()
{
    send(IGalleryDisplayOwner::eCommand::Copy);
}

void CGalleryDisplayCommands::paste()
{
    send(IGalleryDisplayOwner::eCommand::Paste);
}

void CGalleryDisplayCommands::deleteSelection()
{
    send(IGalleryDisplayOwner::eCommand::Delete);
}

void CGalleryDisplayCommands::showRenamePanel()
{
    send(IGalleryDisplayOwner::eCommand::Rename);
}

void CGalleryDisplayCommands::openSelected()
{
    if (m_displays.current() == nullptr)
        return;
    CAtlArray<CGalleryObject*> selection;
    m_displays.current()->GetSelectedObjects(selection);
    // Only one non-null selected item goes on. Two selected items, or none, end here with no
    // command sent.
    if (selection.GetCount() != 1 || selection[0] == nullptr)
        return;
    // A selected file gets the Rename command; any other kind of object gets OpenContainingFolder.
    send(selection[0]->GetType() == eGalleryObjectFile ? IGalleryDisplayOwner::eCommand::Rename
                                                        : IGalleryDisplayOwner::eCommand::OpenContainingFolder);
}

void CGalleryDisplayCommands::displayContextMenu()
{
    switchToShortcutMenuContext();
    if (m_pOwner != nullptr)
        m_pOwner->displayShortcutMenuForView(m_pArea);
}

void CGalleryDisplayCommands::changeFolder(CGalleryObject* object)
{
    if (m_pOwner != nullptr)
        m_pOwner->galleryNotifyChangeFolder(object);
}

void CGalleryDisplayCommands::selectionChanged(CGalleryObject* object)
{
    if (m_pOwner == nullptr)
        return;
    // Every context other than browse is reported as search, including a display set whose context
    // is neither.
    const bool browse = m_displays.shortcutMenuContext() == CGalleryDisplaySet::kBrowseContext;
    m_pOwner->showInfoFor(object, browse ? CGalleryDisplaySet::kBrowseContext : CGalleryDisplaySet::kSearchContext,
                          false);
}

bool CGalleryDisplayCommands::addToDocument(CGalleryFile* file)
{
    return m_pOwner != nullptr && m_pOwner->insertInVantrica(file);
}

void CGalleryDisplayCommands::searchFor(const CAtlString& text)
{
    if (m_pOwner != nullptr)
        m_pOwner->doSearch(text);
}
