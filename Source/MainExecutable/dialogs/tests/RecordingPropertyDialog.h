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
        std::string name;
        int64_t value;
        bool operator==(const Notice&) const = default;
    };

    void changeOutlineColor(COLORREF colour) override { notices.push_back({"outline", colour}); }
    void changeFillColor(COLORREF colour) override { notices.push_back({"fill", colour}); }
    void changeTransparency(int transparency) override { notices.push_back({"transparency", transparency}); }
    void changeTool(int index) override { notices.push_back({"tool", index}); }

    QString getOutlineString() const override { return outline; }
    QString getFillString() const override { return fill; }
    QString getMoreString() const override { return more; }
    QString getNoFillString() const override { return noFill; }
    QString getOKString() const override { return ok; }
    QString getCancelString() const override { return cancel; }
    QString getTransparencyString() const override { return transparency; }

    QApplication* getApplication() const override { return qApp; }
    ITempFileManager* getTempFileManager() const override { return nullptr; }
    CAnnotationArray* getToolAnnotations() const override { return variants; }

    QString outline = QStringLiteral("Outline Color");
    QString fill = QStringLiteral("Fill Color");
    QString more = QStringLiteral("More...");
    QString noFill = QStringLiteral("No Fill");
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Cancel");
    QString transparency = QStringLiteral("Transparency");
    CAnnotationArray* variants = nullptr;

    std::vector<Notice> notices;
};
