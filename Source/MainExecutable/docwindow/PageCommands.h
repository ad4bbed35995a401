// CPageCommands: the page commands of the page sorter (delete with the check
// for incoming links, clear, insert a blank page, clone, and the commit of
// a rename) on one document. Every change goes through the document's page
// list controller or the page's controller and leaves one undo record. No
// widget is involved, so the commands are tested on a real document.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "shell/NonCopyable.h"

class IDocumentPrompts;
class INotePageController;
class IVantricaDocument;
class QWidget;

class CPageCommands : private CNonCopyable
{
public:
    // None is owned; a null document makes every command do nothing.
    CPageCommands(IVantricaDocument* document, IDocumentPrompts* prompts) : m_pDocument(document), m_pPrompts(prompts)
    {}
    virtual ~CPageCommands() = default;

    // Deletes the page at once when no page links to it; otherwise asks on
    // the window first and deletes only on "Yes". True when it was deleted.
    bool DeletePageWithPageLinkCheck(const tagPAGEID& page, QWidget* window);
    // The end of the question: answer 0 is "Yes".
    bool sheetDidEndRemoveSelected(int answer, const tagPAGEID& page);
    // Removes everything but the page's template and locked objects.
    void clearPage(const tagPAGEID& page);
    // Adds a blank page after the page and makes it current; answers it.
    tagPAGEID insertPage(const tagPAGEID& page);
    // Adds a copy of the page after the current page and makes it current;
    // answers the copy, or an empty id when none was made.
    tagPAGEID clonePage(const tagPAGEID& page);

    // A rename's end: always one page-name undo record, and the name set
    // only when the text differs from the current name.
    static void CommitRename(INotePageController* page, const CAtlString& text, const CAtlString& currentName);

protected:
    // The page's XML text as a page copy writes it; empty when the page
    // cannot be written.
    virtual CAtlStringA PageXml(const tagPAGEID& page);

private:
    // The second half of a clone: text that does not parse adds no page.
    tagPAGEID AddClonedPageFromXml(const CAtlStringA& xml);
    void DeletePage(const tagPAGEID& page);

    IVantricaDocument* m_pDocument;
    IDocumentPrompts* m_pPrompts;
};
