// IPropertyDialog: the properties window as its panels see it. A panel
// reports each change at once with one notice (the window applies it to its
// preview object), reads its labels through the window's getters (the
// window's copies of the translated label record) and asks the window for
// the application, the document's working folder and, in the tool list, the
// variants being edited. The panels never own the window.
#pragma once

#include "foundation/WinTypes.h"

#include <QString>

class CAnnotationArray;
class ITempFileManager;
class QApplication;

class IPropertyDialog
{
public:
    // Change notices.
    virtual void changeOutlineColor(COLORREF colour) = 0;
    // 0xFFFFFFFF for "No Fill".
    virtual void changeFillColor(COLORREF colour) = 0;
    virtual void changeTransparency(int transparency) = 0;
    // The user picked the tool variant at index in the tool list.
    virtual void changeTool(int index) = 0;
    // A line width, a line-cap kind at the start or the end, a dash style.
    virtual void changeLineThickness(int width) = 0;
    virtual void changeLineStart(int cap) = 0;
    virtual void changeLineStyle(int style) = 0;
    virtual void changeLineEnd(int cap) = 0;
    // The text panel wrote a change into the window's font description and
    // marked it in the description's mask.
    virtual void changeFont() = 0;

    // Labels: "Outline Color", "Fill Color", "More...", "No Fill", "OK",
    // "Cancel" and "Transparency", translated.
    virtual QString getOutlineString() const = 0;
    virtual QString getFillString() const = 0;
    virtual QString getMoreString() const = 0;
    virtual QString getNoFillString() const = 0;
    virtual QString getOKString() const = 0;
    virtual QString getCancelString() const = 0;
    virtual QString getTransparencyString() const = 0;
    // "Line Thickness", "Start:", "Line Style:", "End:" and "Line
    // Properties", translated.
    virtual QString getThicknessString() const = 0;
    virtual QString getLineendStartString() const = 0;
    virtual QString getLineStyleString() const = 0;
    virtual QString getLineendEndString() const = 0;
    virtual QString getLinePropertyString() const = 0;
    // "Font Name:", "Font Size:", "Font Style", "Bold", "Italic",
    // "Underline" and "Font", translated.
    virtual QString getFontNameString() const = 0;
    virtual QString getFontSizeString() const = 0;
    virtual QString getFontStyleNameString() const = 0;
    virtual QString getBoldNameString() const = 0;
    virtual QString getItalicNameString() const = 0;
    virtual QString getUnderlineNameString() const = 0;
    virtual QString getFontPropertyString() const = 0;

    // The application the colour chooser runs for.
    virtual QApplication* getApplication() const = 0;
    // The document's working folder; may be null.
    virtual ITempFileManager* getTempFileManager() const = 0;
    // The window's own copies of the tool variants (tool mode); may be null.
    virtual CAnnotationArray* getToolAnnotations() const = 0;

protected:
    ~IPropertyDialog() = default;
};
