// IImageTransparencySheet: the picture transparency dialog as the page
// view's command reaches it. The dialogs library, which stands above the
// view, implements it and the program installs it at start; tests install
// doubles.
#pragma once

class INotePageController;
class IPageCommands;
class QWidget;

class IImageTransparencySheet
{
public:
    virtual ~IImageTransparencySheet() = default;
    // Opens the sheet on window over the first selected picture of page;
    // nothing opens when that object is not a picture or cannot be read.
    virtual void beginDialogForPage(IPageCommands* page, INotePageController* controller, QWidget* window) = 0;
};
