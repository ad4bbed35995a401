// IInsertSoundSheet: the sound dialog as the page view's insert-sound
// command reaches it, and ISoundDialogs, which makes one for each view. The
// dialogs library, which stands above the view, implements them and the
// program installs that implementation at start; tests install doubles.
#pragma once

#include <memory>

class IVantricaDocument;
class IPageCommands;
class QWidget;

class IInsertSoundSheet
{
public:
    virtual ~IInsertSoundSheet() = default;
    // Opens the sheet on window for the selection of page, a page of
    // document; the sheet applies the result itself, as one undo step.
    virtual void activateInsertSoundDialogForDocument(IVantricaDocument* document, IPageCommands* page,
                                                      QWidget* window) = 0;
};

class ISoundDialogs
{
public:
    virtual ~ISoundDialogs() = default;
    // The sound dialog of one view, made once for the view's life.
    virtual std::unique_ptr<IInsertSoundSheet> CreateInsertSoundSheet() = 0;
};
