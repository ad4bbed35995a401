// ColorPanelHelper: the colour chooser. Qt's colour dialog (never the
// desktop's own, so that it is the same everywhere) chooses one COLORREF
// with the caller's OK and Cancel captions and a "No Colour" button that
// stands for the clear colour, which the dialog itself does not offer.
//
// Two ways of use. The modal form, colorPanelForApplication, shows the
// chooser, waits until it closes and answers the chosen colour, or the
// colour it was given when the user cancelled or closed it. The sheet form,
// colorPanelForApplicationAsSheet, makes a chooser its caller keeps: the
// caller sends it showColors, which shows it modal to the active window and
// returns when it ends; the chooser then tells its parent (colorPanelEnd),
// which reads getSelectedColor: the chosen colour after OK, the colour it was
// made with after Cancel.
#pragma once

#include "foundation/WinTypes.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <memory>

class QApplication;
class QColorDialog;
class QPushButton;

// The colour a chooser sees as a COLORREF: each component of its RGB form
// times 255, truncated; 0xFFFFFFFE for a colour without an RGB form.
COLORREF COLORREFFromCalibratedColor(const QColor& colour);

// The panel that keeps a sheet-form chooser and is told when it ends.
class IColorPanelParent
{
public:
    virtual void colorPanelEnd() = 0;

protected:
    ~IColorPanelParent() = default;
};

// A chooser in the sheet form as its caller keeps it.
class IColorChooserSheet
{
public:
    virtual ~IColorChooserSheet() = default;
    virtual void setParent(IColorPanelParent* parent) = 0;
    // Shows the chooser; it tells its parent when it ends.
    virtual void showColors() = 0;
    // The chosen colour after OK, the colour it was made with otherwise.
    virtual COLORREF getSelectedColor() const = 0;
};

// The chooser's two forms as the properties window's colour panel runs
// them, so that a test can stand in for the chooser.
class IColorChooser
{
public:
    virtual ~IColorChooser() = default;
    virtual COLORREF colorPanelForApplication(QApplication* application, COLORREF colour, const QString& okCaption,
                                              const QString& cancelCaption) = 0;
    virtual std::unique_ptr<IColorChooserSheet> colorPanelForApplicationAsSheet(QApplication* application,
                                                                                COLORREF colour,
                                                                                const QString& okCaption,
                                                                                const QString& cancelCaption) = 0;
};

// ColorPanelHelper's forms. The application is not needed: Qt has one, and
// the chooser shows itself over its active window.
std::unique_ptr<IColorChooser> CreateColorChooser();

class ColorPanelHelper : public IColorChooserSheet
{
public:
    // Who uses the chooser, and so how OK and Cancel end it.
    enum eCallerType { kCallerNone = 0, kCallerModal = 1, kCallerSheet = 2 };
    // The return codes of a sheet's end.
    enum eSheetReturn { kSheetOK = 0, kSheetCancel = 1 };

    // The modal form: the chosen colour, or colour when the user cancels.
    static COLORREF colorPanelForApplication(COLORREF colour, const QString& okCaption, const QString& cancelCaption);
    // The sheet form: a new chooser, not yet shown.
    static std::unique_ptr<ColorPanelHelper> colorPanelForApplicationAsSheet(COLORREF colour, const QString& okCaption,
                                                                             const QString& cancelCaption);

    // Opens the dialog on colour, or on the clear colour for 0xFFFFFFFF and
    // 0xFFFFFFFE.
    ColorPanelHelper(COLORREF colour, const QString& okCaption, const QString& cancelCaption, eCallerType callerType);
    // A chooser that no caller type ends: colour 0xFFFFFFFE, "OK" and "Cancel".
    ColorPanelHelper();
    ~ColorPanelHelper() override;
    ColorPanelHelper(const ColorPanelHelper&) = delete;
    ColorPanelHelper& operator=(const ColorPanelHelper&) = delete;

    void setParent(IColorPanelParent* parent) override { m_pParent = parent; }
    // Shows the chooser and returns when it has ended.
    void showColors() override;

    // Whether the chooser ended with OK.
    bool hasSelectedColor() const { return m_bOK; }
    // The dialog's current colour: 0xFFFFFFFF while it is on the clear colour.
    COLORREF selectedColor() const;
    // The colour it was made with, or the chosen one after a sheet's OK.
    COLORREF getSelectedColor() const override { return m_selectedColor; }

    // The buttons' actions.
    void okClicked();
    void cancelClicked();
    // Chooses the clear colour (the "No Colour" button).
    void clearColorClicked();

    // The dialog and the "No Colour" button, for tests.
    QColorDialog* colorPanel() const;
    QPushButton* clearColorButton() const { return m_pClearButton; }

private:
    void createOKCancelView();
    void setClear(bool clear);
    void panelFinished();
    void colorSheetDidEnd(int returnCode);

    // Owned by the chooser, or by the window it was shown on as a sheet
    // (which may be closed before the chooser is freed).
    QPointer<QColorDialog> m_colorPanel;
    QPushButton* m_pClearButton = nullptr;
    bool m_bOK = false;
    bool m_bClear = false;
    QString m_strOK;
    QString m_strCancel;
    eCallerType m_callerAppType;
    COLORREF m_selectedColor;
    IColorPanelParent* m_pParent = nullptr;
};
