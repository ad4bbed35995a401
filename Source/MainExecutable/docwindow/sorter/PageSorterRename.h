// CPageSorterRename: the rename of a page in place, in an editor over the
// page's name in its cell. One rename runs in the whole program at a time;
// ending it commits the name and gives the focus back to the sorter.
#pragma once

#include "libVantricaDocument/DocumentTypes.h"
#include "shell/NonCopyable.h"

#include <QPointer>

class CVantricaSidePageSorter;
class PageNameTextView;
class QPoint;
class QRect;

class CPageSorterRename : private CNonCopyable
{
public:
    // The editor and the double click use cells at most this wide.
    static constexpr int kRenameWidth = 90;
    // The name sits this far down in its cell; the editor over it is this
    // high.
    static constexpr int kNameTop = 62;
    static constexpr int kEditorHeight = 18;

    explicit CPageSorterRename(CVantricaSidePageSorter& sorter) : m_sorter(sorter) {}
    // A running editor goes with the sorter.
    ~CPageSorterRename();

    // A rename runs somewhere in the program.
    static bool isRenaming() { return bInEdit; }
    PageNameTextView* pageNameEdit() const { return m_pPageNameEdit; }
    // Renames the current page.
    void doRenamePage();
    // Opens the editor over the cell (viewport coordinates).
    void startRename(const tagPAGEID& page, QRect cell);
    void textDidEndEditing();
    // Moves a running editor with scrolled content.
    void MoveEditorBy(const QPoint& delta);

private:
    CVantricaSidePageSorter& m_sorter;
    QPointer<PageNameTextView> m_pPageNameEdit;

    static bool bInEdit;
};
