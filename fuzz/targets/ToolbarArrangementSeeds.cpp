// Seeds of the toolbar arrangement's target: files as the window writes
// them, with other keys beside, with character references, and empty.
#include "targets/SeedInputs.h"

#include "services/ToolbarArrangement.h"

// Adds five seeds: two made by WriteToolbarArrangement, as the window writes them, and three
// written by hand to cover forms the writer does not produce.
void AddToolbarArrangementSeeds(std::vector<SeedInput>& seeds)
{
    // The full default item list, with separators, in icon-only display and the small size.
    seeds.push_back({"toolbar_arrangement", "default.plist",
                     WriteToolbarArrangement(
                         {{"PreviousPage", "NextPage", "AddPage",      "Separator", "OpenDocument", "Separator",
                           "Undo",         "Redo",     "DeleteObject", "Separator", "ScreenShade",  "FullScreen",
                           "Separator",    "Cursor",   "Pen",          "FancyPen",  "Eraser",       "Line",
                           "Shapes",       "Text",     "ToggleToolbar"},
                          kToolbarDisplayIconOnly,
                          kToolbarSizeSmall})});
    // "Unknown&Item" carries an ampersand that the writer has to escape, and the identifiers are
    // not all from the default list.
    seeds.push_back({"toolbar_arrangement", "customised.plist",
                     WriteToolbarArrangement({{"Zoom", "FlexibleSpace", "Pen", "Unknown&Item", "Print", "Customize"},
                                              kToolbarDisplayIconAndLabel,
                                              kToolbarSizeRegular})});
    // Unknown keys, a comment inside the array, a nested dict and a DisplayMode integer, placed
    // around the ItemIdentifiers key that the reader looks for.
    seeds.push_back({"toolbar_arrangement", "other_keys.plist",
                     "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Shown</key><true/>"
                     "<key>ItemIdentifiers</key><array><string>Text</string><!-- x --></array>"
                     "<key>Nested</key><dict><key>a</key><integer>1</integer></dict>"
                     "<key>DisplayMode</key><integer>3</integer></dict></plist>"});
    // Decimal and hexadecimal character references and the named entities amp, lt and gt. There is
    // no XML declaration or version attribute.
    seeds.push_back({"toolbar_arrangement", "references.plist",
                     "<plist><dict><key>ItemIdentifiers</key>"
                     "<array><string>&#80;en</string><string>&#x54;ext&amp;&lt;&gt;</string></array></dict></plist>"});
    // An empty identifier array in self-closing form, with a SizeMode of 0.
    seeds.push_back({"toolbar_arrangement", "empty.plist",
                     "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ItemIdentifiers</key><array/>"
                     "<key>SizeMode</key><integer>0</integer></dict></plist>"});
}
