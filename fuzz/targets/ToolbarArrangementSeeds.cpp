// Seeds of the toolbar arrangement's target: files as the window writes
// them, with other keys beside, damaged, and with entities of their own.
#include "targets/SeedInputs.h"

#include "services/ToolbarArrangement.h"

void AddToolbarArrangementSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"toolbar_arrangement", "default.plist",
                     WriteToolbarArrangement(
                         {{"PreviousPage", "NextPage", "AddPage",      "Separator", "OpenDocument", "Separator",
                           "Undo",         "Redo",     "DeleteObject", "Separator", "ScreenShade",  "FullScreen",
                           "Separator",    "Cursor",   "Pen",          "FancyPen",  "Eraser",       "Line",
                           "Shapes",       "Text",     "ToggleToolbar"},
                          kToolbarDisplayIconOnly,
                          kToolbarSizeSmall})});
    seeds.push_back({"toolbar_arrangement", "customised.plist",
                     WriteToolbarArrangement({{"Zoom", "FlexibleSpace", "Pen", "Unknown&Item", "Print", "Customize"},
                                              kToolbarDisplayIconAndLabel,
                                              kToolbarSizeRegular})});
    seeds.push_back({"toolbar_arrangement", "other_keys.plist",
                     "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Shown</key><true/>"
                     "<key>ItemIdentifiers</key><array><string>Text</string><!-- x --></array>"
                     "<key>Nested</key><dict><key>a</key><integer>1</integer></dict>"
                     "<key>DisplayMode</key><integer>3</integer></dict></plist>"});
    seeds.push_back({"toolbar_arrangement", "entities.plist",
                     "<!DOCTYPE plist [<!ENTITY p \"Pen\">]><plist><dict><key>ItemIdentifiers</key>"
                     "<array><string>&p;</string><string>&#84;ext&amp;</string></array></dict></plist>"});
    seeds.push_back({"toolbar_arrangement", "foreign.plist",
                     "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>Pen</string></array></plist>"});
}
