/*
 * Shortens a text with an ellipsis so it fits a box's width, measuring it with a graphics context
 * over a one-pixel bitmap. It also passes the colour panel through to ColorPanelHelper, with
 * converted captions. The property and customize-tool dialogs are each run by a local
 * PropertyDialogController in a fixed order: create the dialog, show it, then read its results
 * back. CPropertyDialogToolCustomizer forwards to the static customize-tool method.
 */
#include "dialogs/MacPropertyDialog.h"

#include "dialogs/ColorPanelHelper.h"
#include "dialogs/DialogConverters.h"
#include "dialogs/PropertyDialogController.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"

#include <optional>

namespace {

const QString kEllipsis = QStringLiteral("...");
// Room kept free beside the shortened text.
constexpr double kShortenedMargin = 5.0;

// The text's width in the font, truncated to whole points.
std::optional<int> TruncatedWidth(KXGraphicsContext& context, const QString& text, const KXFont& font)
{
    const CAtlString measured = ConvertFromNSStringToCAtlString(text);
    RectF bounds;
    // If measuring fails, the callers get no width and return the text unchanged.
    if (FAILED(context.MeasureString(measured.GetString(), measured.GetLength(), &font, PointF(0.0f, 0.0f), &bounds)))
        return std::nullopt;
    // Example: a width of 37.9 points gives 37.
    return static_cast<int>(bounds.Width);
}

} // namespace

QString CMacPropertyDialog::makeStringFit(const QString& text, const KXFont& font, const QRectF& box)
{
    // Measuring needs a context, not a picture to draw in.
    KXBitmap surface(1, 1);
    KXGraphicsContext context(&surface);
    const std::optional<int> width = TruncatedWidth(context, text, font);
    // A text that fits, or that can't be measured, is returned as it is.
    if (!width || *width <= box.width())
        return text;

    // The first character: a surrogate pair stays whole.
    const qsizetype firstLength = text.size() > 1 && text.at(0).isHighSurrogate() ? 2 : 1;
    const std::optional<int> firstWidth = TruncatedWidth(context, text.left(firstLength), font);
    const std::optional<int> ellipsisWidth = TruncatedWidth(context, kEllipsis, font);
    if (!firstWidth || !ellipsisWidth)
        return text;
    // Example: a 100-point box with an ellipsis 12 points wide leaves 100 - 5 - 12 = 83 points. At
    // 7 points for the first character, 83 / 7 keeps 11 characters, since every character is
    // counted as wide as the first.
    const int room = static_cast<int>(box.width() - kShortenedMargin - *ellipsisWidth);
    // A first character with no width would make the division below divide by zero, and negative
    // room leaves space for nothing but the ellipsis.
    if (*firstWidth <= 0 || room < 0)
        return kEllipsis;
    qsizetype kept = room / *firstWidth;
    // A cut between the two halves of a surrogate pair drops the pair.
    if (kept > 0 && kept < text.size() && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + kEllipsis;
}

DWORD CMacPropertyDialog::DoShowNSColorPanel(DWORD colour, const CAtlString& okCaption, const CAtlString& cancelCaption)
{
    return ColorPanelHelper::colorPanelForApplication(colour, ConvertFromCAtlStringToNSString(okCaption),
                                                      ConvertFromCAtlStringToNSString(cancelCaption));
}

bool CMacPropertyDialog::DoAnnotationPropertyDialog(const CRect& location, const CAtlString& title,
                                                    CAnnotationArray& objects, tagPROPERTYDIALOG_STRINGS& strings,
                                                    std::vector<std::unique_ptr<CAnnProp>>& changed,
                                                    QApplication* application, CAtlArray<KXImage*>& transparencyImages,
                                                    ITempFileManager* manager)
{
    PropertyDialogController controller;
    // The dialog must be created before it is shown, and changes are read only after it is shown.
    // This method answers true whatever happened.
    controller.createDialog(location, title, objects, strings, application, &transparencyImages, manager);
    controller.showPropertyDialog();
    controller.getChangedProperties(changed);
    return true;
}

int CMacPropertyDialog::DoCustomizeToolDialog(const CRect& location, const CAtlString& title,
                                              CAnnotationArray& prototypes, CAnnotationArray& result, KXImage* penIcon,
                                              KXImage* hilighterIcon, tagPROPERTYDIALOG_STRINGS& strings,
                                              QApplication* application, CAtlArray<KXImage*>& transparencyImages,
                                              ITempFileManager* manager)
{
    PropertyDialogController controller;
    controller.createDialog(location, title, prototypes, penIcon, hilighterIcon, strings, application,
                            &transparencyImages, manager);
    controller.showPropertyDialog();
    // Without a window there are no copies: the result stays empty.
    for (UINT i = 0; i < prototypes.GetCount(); ++i) {
        CComPtr<IAnnotation4Base> variant = controller.getAnnotationByIndex(static_cast<int>(i));
        if (variant)
            result.Add(variant);
    }
    // The answer is whatever tool index the controller reports after the dialog.
    return controller.getCurrentToolIndex();
}

int CPropertyDialogToolCustomizer::DoCustomizeToolDialog(const CRect& rect, const CAtlString& title,
                                                         CAnnotationArray& objects, CAnnotationArray& changed,
                                                         KXImage* penIcon, KXImage* hilighterIcon,
                                                         tagPROPERTYDIALOG_STRINGS& strings, QApplication* application,
                                                         CAtlArray<KXImage*>& transparencyImages,
                                                         ITempFileManager* manager)
{
    return CMacPropertyDialog::DoCustomizeToolDialog(rect, title, objects, changed, penIcon, hilighterIcon, strings,
                                                     application, transparencyImages, manager);
}
