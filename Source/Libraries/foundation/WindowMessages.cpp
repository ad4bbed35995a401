#include "foundation/WindowMessages.h"

#include "foundation/AtlString.h"

#include <iterator>

namespace {

// The window classes of the board maker's programs and tool windows. Only
// the position of the main program's class is relied on by any peer; the
// table's length and order are part of the numbering all the programs share.
constexpr const WCHAR* kWindowClasses[] = {
    u"ORVELBoardServiceClass",
    u"VantricaUniqueClass",
    u"ORVELControlPanelClass",
    u"ORVELFloatingToolsClass",
    u"ORVELScreenKeyboardClass",
    u"ORVELScreenCaptureClass",
    u"ORVELScreenRecorderClass",
    u"ORVELScreenShadeClass",
    u"ORVELSpotlightClass",
    u"ORVELMagnifierClass",
    u"ORVELPointerClass",
    u"ORVELCameraTrackerClass",
    u"ORVELCameraTrackerSetupClass",
    u"ORVELFirmwareUpdaterClass",
    u"ORVELFirmwareProgressClass",
    u"ORVELLauncherClass",
    u"ORVELStartCentreClass",
    u"ORVELOrientationClass",
    u"ORVELPenTrayClass",
    u"ORVELBoardStatusClass",
    u"ORVELConnectionWizardClass",
    u"ORVELInkAwareClass",
    u"ORVELInkLayerClass",
    u"ORVELRecognitionClass",
    u"ORVELTransparentInkClass",
    u"ORVELNotebookClass",
    u"ORVELGalleryViewerClass",
    u"ORVELVideoRecorderClass",
    u"ORVELSoundRecorderClass",
    u"ORVELWelcomeClass",
    u"ORVELHelpCentreClass",
    u"ORVELTrayIconClass",
    u"ORVELUpdateClass",
    u"ORVELAboutClass",
};
static_assert(std::size(kWindowClasses) == 34);

constexpr UINT kFirstRegisteredMessage = 49152;
constexpr UINT kRegisteredMessageRange = 16383;

} // namespace

int FindWindow(LPCWSTR className, LPCWSTR /*windowName: not used*/)
{
    if (className == nullptr)
        return 1;
    const CAtlString name(className);
    for (size_t i = 0; i < std::size(kWindowClasses); ++i) {
        if (name.Compare(kWindowClasses[i]) == 0)
            return static_cast<int>(i) + 1;
    }
    return 1;
}

UINT RegisterWindowMessage(LPCWSTR name)
{
    if (name == nullptr)
        return 0;
    UINT sum = 0;
    for (UINT position = 1; name[position - 1] != 0; ++position)
        sum += position * static_cast<UINT>(name[position - 1]);
    return sum % kRegisteredMessageRange + kFirstRegisteredMessage;
}
