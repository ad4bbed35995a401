/*
 * Wraps Qt's colour dialog as a chooser of one COLORREF, packed with red in the low byte, then
 * green, then blue. The constructor sets the start colour or the clear state. showColors adds the
 * caller's captions and a checkable No Colour button to the dialog's button box, then runs the
 * dialog with exec. OK and Cancel record m_bOK and end the dialog, and its finished signal lets a
 * sheet store the chosen colour and tell its parent. selectedColor reads the dialog live, while
 * getSelectedColor gives the colour kept for a sheet's caller.
 */
#include "dialogs/ColorPanelHelper.h"

#include "dialogs/DialogConverters.h"
#include "pageview/ColorPanel.h"
#include "shell/Localization.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include <utility>

COLORREF COLORREFFromCalibratedColor(const QColor& colour)
{
    if (!colour.isValid())
        return kColorNone;
    const QColor rgb = colour.toRgb();
    // Truncated, not rounded: 0.999 is 254.
    const auto component = [](float value) { return static_cast<COLORREF>(static_cast<int>(value * 255.0f)); };
    // Example: red 1.0, green 0.5 and blue 0 give 255 | 127 << 8 = 0x7FFF, since 127.5 truncates
    // to 127.
    return component(rgb.redF()) | component(rgb.greenF()) << 8 | component(rgb.blueF()) << 16;
}

namespace {

// Adapter that forwards both forms to ColorPanelHelper's statics and ignores the application
// pointer.
class CColorPanelHelperChooser : public IColorChooser
{
public:
    COLORREF colorPanelForApplication(QApplication*, COLORREF colour, const QString& okCaption,
                                      const QString& cancelCaption) override
    {
        return ColorPanelHelper::colorPanelForApplication(colour, okCaption, cancelCaption);
    }
    std::unique_ptr<IColorChooserSheet> colorPanelForApplicationAsSheet(QApplication*, COLORREF colour,
                                                                        const QString& okCaption,
                                                                        const QString& cancelCaption) override
    {
        return ColorPanelHelper::colorPanelForApplicationAsSheet(colour, okCaption, cancelCaption);
    }
};

} // namespace

std::unique_ptr<IColorChooser> CreateColorChooser()
{
    return std::make_unique<CColorPanelHelperChooser>();
}

COLORREF ColorPanelHelper::colorPanelForApplication(COLORREF colour, const QString& okCaption,
                                                    const QString& cancelCaption)
{
    // showColors blocks in exec until OK, Cancel or the close box; the chooser and its dialog are
    // destroyed when this returns.
    ColorPanelHelper chooser(colour, okCaption, cancelCaption, kCallerModal);
    chooser.showColors();
    // Only OK gives the dialog's colour, which is kColorNoFill if No Colour was on; any other
    // ending returns the given colour.
    return chooser.hasSelectedColor() ? chooser.selectedColor() : colour;
}

std::unique_ptr<ColorPanelHelper> ColorPanelHelper::colorPanelForApplicationAsSheet(COLORREF colour,
                                                                                    const QString& okCaption,
                                                                                    const QString& cancelCaption)
{
    // Not shown yet: the caller sets a parent and then calls showColors.
    return std::make_unique<ColorPanelHelper>(colour, okCaption, cancelCaption, kCallerSheet);
}

ColorPanelHelper::ColorPanelHelper(COLORREF colour, const QString& okCaption, const QString& cancelCaption,
                                   eCallerType callerType)
    : m_colorPanel(new QColorDialog()), m_strOK(okCaption), m_strCancel(cancelCaption), m_callerAppType(callerType),
      m_selectedColor(colour)
{
    m_colorPanel->setOption(QColorDialog::DontUseNativeDialog);
    // Any colour the user sets leaves the clear colour.
    QObject::connect(m_colorPanel, &QColorDialog::currentColorChanged, m_colorPanel, [this]() { setClear(false); });
    QObject::connect(m_colorPanel, &QDialog::finished, m_colorPanel, [this]() { panelFinished(); });
    // Both kColorNoFill and kColorNone open on clear over white; from there, OK without a change
    // answers kColorNoFill.
    if (colour != kColorNoFill && colour != kColorNone) {
        m_colorPanel->setCurrentColor(ConvertFromCOLORREFToNSColor(colour));
    } else {
        m_colorPanel->setCurrentColor(Qt::white);
        // Comes after setCurrentColor, because setting the colour can fire currentColorChanged,
        // which would undo the clear flag.
        setClear(true);
    }
}

ColorPanelHelper::ColorPanelHelper()
    : ColorPanelHelper(kColorNone, QStringLiteral("OK"), QStringLiteral("Cancel"), kCallerNone)
{}

ColorPanelHelper::~ColorPanelHelper()
{
    // The QPointer is null if the window a sheet was parented to has already deleted the dialog.
    delete m_colorPanel.data();
}

QColorDialog* ColorPanelHelper::colorPanel() const
{
    return m_colorPanel;
}

COLORREF ColorPanelHelper::selectedColor() const
{
    // The clear state wins over whatever colour the dialog holds.
    if (m_bClear)
        return kColorNoFill;
    if (m_colorPanel == nullptr)
        return kColorNone;
    return COLORREFFromCalibratedColor(m_colorPanel->currentColor());
}

void ColorPanelHelper::showColors()
{
    // A sheet's dialog goes with the window it was shown on.
    if (m_colorPanel == nullptr)
        return;
    // Reset so that an OK from an earlier showing does not count for this one.
    m_bOK = false;
    // The colour is read when the chooser ends; no alpha is offered.
    m_colorPanel->setOption(QColorDialog::ShowAlphaChannel, false);
    createOKCancelView();
    if (m_callerAppType == kCallerSheet) {
        // A sheet belongs to the active window and blocks it alone.
        if (QWidget* window = QApplication::activeWindow(); window != nullptr && window != m_colorPanel)
            m_colorPanel->setParent(window, Qt::Dialog);
        m_colorPanel->setWindowModality(Qt::WindowModal);
        m_colorPanel->setSizeGripEnabled(false);
        m_colorPanel->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    }
    m_colorPanel->exec();
}

void ColorPanelHelper::createOKCancelView()
{
    // Runs once per chooser, so a second showColors keeps the captions and handlers already set.
    // If no button box is found, nothing changes and the next showing tries again.
    if (m_pClearButton != nullptr)
        return;
    auto* buttons = m_colorPanel->findChild<QDialogButtonBox*>();
    if (buttons == nullptr)
        return;
    // Qt's dialog ties its own buttons to accepting and rejecting it; here
    // OK and Cancel end the chooser as its caller type says.
    for (const auto& [which, caption] :
         {std::pair(QDialogButtonBox::Ok, m_strOK), std::pair(QDialogButtonBox::Cancel, m_strCancel)}) {
        if (QPushButton* button = buttons->button(which)) {
            // Drops the button's own connections to the dialog before the new handlers are added.
            button->disconnect(m_colorPanel);
            button->setText(caption);
        }
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, m_colorPanel, [this]() { okClicked(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, m_colorPanel, [this]() { cancelClicked(); });

    m_pClearButton = new QPushButton(GetTranslatedNSString("No Colour"));
    m_pClearButton->setObjectName(QStringLiteral("clearColorButton"));
    m_pClearButton->setCheckable(true);
    // The button starts out showing the clear state that was set in the constructor.
    m_pClearButton->setChecked(m_bClear);
    buttons->addButton(m_pClearButton, QDialogButtonBox::ResetRole);
    // setClear sets the checked state again, but setChecked with an unchanged state emits nothing,
    // so this cannot loop.
    QObject::connect(m_pClearButton, &QPushButton::toggled, m_colorPanel, [this](bool checked) { setClear(checked); });
}

void ColorPanelHelper::setClear(bool clear)
{
    m_bClear = clear;
    // The button exists only after the first showColors, so earlier calls change just the flag.
    if (m_pClearButton != nullptr)
        m_pClearButton->setChecked(clear);
}

void ColorPanelHelper::clearColorClicked()
{
    setClear(true);
}

void ColorPanelHelper::okClicked()
{
    m_bOK = true;
    // A chooser with no caller type records OK but is not closed by this code.
    if (m_callerAppType != kCallerNone && m_colorPanel != nullptr)
        m_colorPanel->accept();
}

void ColorPanelHelper::cancelClicked()
{
    m_bOK = false;
    if (m_callerAppType != kCallerNone && m_colorPanel != nullptr)
        m_colorPanel->reject();
}

void ColorPanelHelper::panelFinished()
{
    // The close box and Escape end the dialog as Cancel does: a modal
    // chooser answers the colour it was given, a sheet still tells its parent.
    if (m_callerAppType == kCallerSheet)
        colorSheetDidEnd(m_bOK ? kSheetOK : kSheetCancel);
}

void ColorPanelHelper::colorSheetDidEnd(int returnCode)
{
    // The colour is stored before the parent is told, so getSelectedColor read in colorPanelEnd
    // sees it; on Cancel the chooser keeps the colour it was made with.
    if (returnCode == kSheetOK)
        m_selectedColor = selectedColor();
    if (m_pParent != nullptr)
        m_pParent->colorPanelEnd();
}
