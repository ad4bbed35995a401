// A properties window that records what its panels tell it and answers
// their getters with fixed labels and the variants a test gives it.
#pragma once

#include "annotations/AnnotationArray.h"
#include "dialogs/PropertyDialogWindow.h"

#include <QApplication>

#include <string>
#include <vector>

class RecordingPropertyDialog : public IPropertyDialog
{
public:
    // One notice: its name and value.
    struct Notice
    {
        // Fixed per setter, for example "outline" for changeOutlineColor and "thickness" for
        // changeLineThickness.
        std::string name;
        // The setter's argument, widened so that both COLORREF and int values fit. changeFont
        // takes no argument and records 0.
        int64_t value;
        // The defaulted comparison lets a test compare notices against an expected vector in one
        // check.
        bool operator==(const Notice&) const = default;
    };

    void changeOutlineColor(COLORREF colour) override { notices.push_back({"outline", colour}); }
    void changeFillColor(COLORREF colour) override { notices.push_back({"fill", colour}); }
    void changeTransparency(int transparency) override { notices.push_back({"transparency", transparency}); }
    void changeTool(int index) override { notices.push_back({"tool", index}); }
    void changeLineThickness(int width) override { notices.push_back({"thickness", width}); }
    void changeLineStart(int cap) override { notices.push_back({"start", cap}); }
    void changeLineStyle(int style) override { notices.push_back({"style", style}); }
    void changeLineEnd(int cap) override { notices.push_back({"end", cap}); }
    void changeFont() override { notices.push_back({"font", 0}); }

    QString getOutlineString() const override { return outline; }
    QString getFillString() const override { return fill; }
    QString getMoreString() const override { return more; }
    QString getNoFillString() const override { return noFill; }
    QString getOKString() const override { return ok; }
    QString getCancelString() const override { return cancel; }
    QString getTransparencyString() const override { return transparency; }
    QString getThicknessString() const override { return thickness; }
    QString getLineendStartString() const override { return lineStart; }
    QString getLineStyleString() const override { return lineStyle; }
    QString getLineendEndString() const override { return lineEnd; }
    QString getLinePropertyString() const override { return lineProperties; }
    QString getFontNameString() const override { return fontName; }
    QString getFontSizeString() const override { return fontSize; }
    QString getFontStyleNameString() const override { return fontStyle; }
    QString getBoldNameString() const override { return bold; }
    QString getItalicNameString() const override { return italic; }
    QString getUnderlineNameString() const override { return underline; }
    QString getFontPropertyString() const override { return fontProperties; }

    // qApp is the running application instance, or null if the test made none.
    QApplication* getApplication() const override { return qApp; }
    // Panels are always given a null temp file manager.
    ITempFileManager* getTempFileManager() const override { return nullptr; }
    CAnnotationArray* getToolAnnotations() const override { return variants; }

    // English defaults; each is public so a test can change one label and look for it in a panel.
    QString outline = QStringLiteral("Outline Color");
    QString fill = QStringLiteral("Fill Color");
    QString more = QStringLiteral("More...");
    QString noFill = QStringLiteral("No Fill");
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Cancel");
    QString transparency = QStringLiteral("Transparency");
    QString thickness = QStringLiteral("Line Thickness");
    QString lineStart = QStringLiteral("Start:");
    QString lineStyle = QStringLiteral("Line Style:");
    QString lineEnd = QStringLiteral("End:");
    QString lineProperties = QStringLiteral("Line Properties");
    QString fontName = QStringLiteral("Font Name:");
    QString fontSize = QStringLiteral("Font Size:");
    QString fontStyle = QStringLiteral("Font Style");
    QString bold = QStringLiteral("Bold");
    QString italic = QStringLiteral("Italic");
    QString underline = QStringLiteral("Underline");
    QString fontProperties = QStringLiteral("Font");
    // Not owned: the test must keep the array alive while panels may ask for it.
    CAnnotationArray* variants = nullptr;

    // Filled only by the change* overrides above, oldest first.
    std::vector<Notice> notices;
};
