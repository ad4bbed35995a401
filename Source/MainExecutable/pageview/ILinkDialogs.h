// ILinkDialogs: the program's link dialogs as the page view's insert-link
// command reaches them: the insert-link dialog and, when that cannot be
// made, the older one-field hyperlink sheet. The dialogs library, which
// stands above the view, implements them and the program installs that
// implementation at start; tests install doubles.
#pragma once

#include "foundation/AtlString.h"

#include <memory>

class IVantricaDocument;
class IPageCommands;
class QWidget;

// The insert-link dialog: a sheet on the document window that links the
// page object's selection to an address, a file, an attachment or a page.
class IInsertLinkSheet
{
public:
    virtual ~IInsertLinkSheet() = default;
    // Opens the sheet on window for the selection's current link (empty for
    // none) and launch type; the sheet applies the result itself.
    virtual void activateInsertLink(QWidget* window, const CAtlString& link, int launchType,
                                    IVantricaDocument* document, IPageCommands* page) = 0;
};

// The hyperlink sheet: one address field, launch type 0, the link as its
// own text.
class IHyperlinkSheet
{
public:
    virtual ~IHyperlinkSheet() = default;
    virtual void activateInsertOldHyperlink(QWidget* window, const CAtlString& link, IPageCommands* page) = 0;
};

class ILinkDialogs
{
public:
    virtual ~ILinkDialogs() = default;
    // The insert-link dialog for the windows of one view, made once for the
    // view's life; null when it cannot be made.
    virtual std::unique_ptr<IInsertLinkSheet> CreateInsertLinkSheet() = 0;
    virtual std::unique_ptr<IHyperlinkSheet> CreateHyperlinkSheet() = 0;
};
