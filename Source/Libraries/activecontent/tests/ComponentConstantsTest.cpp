/*
 * Pins every protocol name constant to its exact text and checks that IsOperationName accepts it
 * in its own, upper and lower ASCII case. A second test shows that the match wants the whole name,
 * folds only ASCII letters and refuses empty and null names. A third checks that the library
 * version is a UTF-16 string.
 */
#include "activecontent/ComponentConstants.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ConstantCase
{
    // Points at the shared constant itself, the same object the bridges' tables point at.
    const CAtlStringA* constant;
    const char* text;
};

// Lets gtest print a failing case by its expected text instead of by its bytes.
std::ostream& operator<<(std::ostream& out, const ConstantCase& c)
{
    return out << c.text;
}

// A name added to the protocol is checked only once it has a row here. SCRIPT_EVALUATE holding
// "execute" shows that a constant's name need not match its text.
const ConstantCase kConstants[] = {
    {&PERSISTENCE_ONSETSTATE, "OnSetState"},
    {&PERSISTENCE_RESTOREINITIAL, "OnRestoreInitial"},
    {&PERSISTENCE_ONWRITESTATE, "OnWriteState"},
    {&PEN_DOWN_EVENT, "OnPenDown"},
    {&PEN_MOVE_EVENT, "OnPenMove"},
    {&PEN_UP_EVENT, "OnPenUp"},
    {&PENTRAY_PENSELECT_EVENT, "OnPenSelect"},
    {&PENTRAY_ERASER_EVENT, "OnEraser"},
    {&PENTRAY_NOTOOL_EVENT, "OnNoTool"},
    {&TR_STATELESSRECOGNIZE, "StatelessRecognize"},
    {&TR_OPENSESSION, "OpenSession"},
    {&TR_ADDSTROKE, "AddStroke"},
    {&TR_GETTEXT, "GetText"},
    {&TR_GETTEXTOPTIONS, "GetTextOptions"},
    {&TR_ONRECOGNIZEDTEXT, "OnRecognizedText"},
    {&TR_ONRECOGNIZEDTEXTOPTIONS, "OnRecognizedTextOptions"},
    {&INJECTION_TEXT, "OnInjectText"},
    {&INJECTION_XML, "OnInjectXML"},
    {&INJECTION_SCR, "OnInjectScreenCapture"},
    {&SCRIPT_EVALUATE, "execute"},
    {&SCRIPT_LOADSCRIPT, "loadscript"},
    {&WIN_ONMOVE, "onMove"},
    {&WIN_ONDRAGSTART, "onDragStart"},
    {&WIN_ONDRAGSTOP, "onDragStop"},
    {&WIN_ONSETSIZE, "onSetSize"},
    {&WIN_ONDRAGRESIZESTART, "onDragResizeStart"},
    {&WIN_ONDRAGRESIZESTOP, "onDragResizeStop"},
    {&WIN_SHOWTITLEBAR, "showTitleBar"},
    {&WIN_SETTITLE, "setTitle"},
    {&WIN_SHOWOPTIONS, "showOptions"},
    {&WIN_SHOWBORDER, "showBorder"},
    {&WIN_ONCLOSE, "onClose"},
    {&WIN_ONMINIMIZE, "onMinimize"},
    {&WIN_ONMAXIMIZE, "onMaximize"},
    {&WIN_ONACTIVATE, "onActivate"},
    {&WIN_ONDEACTIVATE, "onDeactivate"},
    {&WIN_ONFULLSCREEN, "onFullScreen"},
    {&WIN_ONNORMAL, "onNormal"},
    {&WIN_ICONIFY, "iconify"},
    {&WIN_ONTRANSPARENT, "onTransparent"},
    {&WIN_ONTRANSPARENTCOLOR, "onTransparentColor"},
    {&WIN_GETDESKTOPBOUNDS, "getDesktopBounds"},
    {&WIN_SENDDESKTOPBOUNDS, "sendDesktopBounds"},
    {&WIN_GETZOOMRATIO, "getZoomRatio"},
    {&WIN_SENDZOOMRATIO, "sendZoomRatio"},
    {&WIN_ONENTER, "onEnter"},
    {&WIN_ONLEAVE, "onLeave"},
    {&WIN_ONPROTECTED, "onProtected"},
    {&WIN_ONSELECTED, "onSelected"},
    {&WIN_ONUNSELECTED, "onUnselected"},
    {&DND_OVER, "dragDropOver"},
    {&DND_ENTER, "dragDropEnter"},
    {&DND_LEAVE, "dragDropLeave"},
    {&DND_DROP, "dragDropDrop"},
    {&DND_DODND, "doDragDrop"},
    {&DND_DOSCREEN, "doDragScreenCapture"},
    {&SUPPORTED_TYPE, "SupportedType"},
    {&MSG_ONSENDFLASHMESSAGE, "onSendFlashMessage"},
    {&MSG_ONSENDHOSTMESSAGE, "onSendHostMessage"},
};

class ComponentConstantsTest : public testing::TestWithParam<ConstantCase>
{};

TEST_P(ComponentConstantsTest, HoldsTheProtocolNameExactly)
{
    EXPECT_EQ(std::string(GetParam().constant->GetString()), GetParam().text);
}

TEST_P(ComponentConstantsTest, MatchesTheNameInAnyLetterCase)
{
    std::string upper = GetParam().text;
    std::string lower = upper;
    // Each char goes through unsigned char first, since passing a negative char to toupper or
    // tolower is undefined.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(IsOperationName(GetParam().text, *GetParam().constant));
    EXPECT_TRUE(IsOperationName(upper.c_str(), *GetParam().constant));
    // For "onMove" this tries "onMove", "ONMOVE" and "onmove".
    EXPECT_TRUE(IsOperationName(lower.c_str(), *GetParam().constant));
}

INSTANTIATE_TEST_SUITE_P(AllNames, ComponentConstantsTest, testing::ValuesIn(kConstants));

struct MatchCase
{
    const char* element;
    const CAtlStringA* operation;
    bool matches;
};

TEST(ComponentConstants, MatchesWholeNamesOnly)
{
    // A trailing space and a missing last letter both fail, so no trimming or prefix matching is
    // done. "Evaluate" fails because SCRIPT_EVALUATE holds "execute".
    const MatchCase cases[] = {
        {"ONMOVE", &WIN_ONMOVE, true},
        {"onmove", &WIN_ONMOVE, true},
        {"onMove ", &WIN_ONMOVE, false},
        {"onMov", &WIN_ONMOVE, false},
        {"", &WIN_ONMOVE, false},
        {nullptr, &WIN_ONMOVE, false},
        {"execute", &SCRIPT_EVALUATE, true},
        {"Evaluate", &SCRIPT_EVALUATE, false},
        {"LoadScript", &SCRIPT_LOADSCRIPT, true},
        {"InjectText", &INJECTION_TEXT, false},
        {"ONINJECTTEXT", &INJECTION_TEXT, true},
        {"InjectScreenCapture", &INJECTION_SCR, false},
        // Only ASCII letters fold: a Latin-1 or Mac Roman sharp s is no "ss".
        {"onSendHostMe\xA7"
         "age",
         &MSG_ONSENDHOSTMESSAGE, false},
        {"onSendHostMe\xDF"
         "age",
         &MSG_ONSENDHOSTMESSAGE, false},
        {"onSendHostMe\xC3\x9F"
         "age",
         &MSG_ONSENDHOSTMESSAGE, false},
    };
    // A null element is printed as "(null)", since streaming a null char pointer is undefined.
    for (const MatchCase& c : cases)
        EXPECT_EQ(IsOperationName(c.element, *c.operation), c.matches) << (c.element ? c.element : "(null)");
}

TEST(ComponentConstants, TheLibraryVersionIsWide)
{
    // Compared as std::u16string, so GetString must give a char16_t pointer here, unlike the
    // narrow operation names.
    EXPECT_EQ(std::u16string(g_iFlashLibraryVersion.GetString()), u"1.0.1");
}

} // namespace
