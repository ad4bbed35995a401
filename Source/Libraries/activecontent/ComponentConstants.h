// The operation names of the hosted-content protocol, one group per event
// kind: the first element of a message from a movie names what it asks for,
// and the element the host writes names what it tells the movie. Incoming
// names match without regard to letter case; outgoing ones are written as
// they stand here.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"


// Persistence
inline const CAtlStringA PERSISTENCE_ONSETSTATE("OnSetState");
inline const CAtlStringA PERSISTENCE_RESTOREINITIAL("OnRestoreInitial");
inline const CAtlStringA PERSISTENCE_ONWRITESTATE("OnWriteState");

// Pen
inline const CAtlStringA PEN_DOWN_EVENT("OnPenDown");
inline const CAtlStringA PEN_MOVE_EVENT("OnPenMove");
inline const CAtlStringA PEN_UP_EVENT("OnPenUp");

// Pen tray
inline const CAtlStringA PENTRAY_PENSELECT_EVENT("OnPenSelect");
inline const CAtlStringA PENTRAY_ERASER_EVENT("OnEraser");
inline const CAtlStringA PENTRAY_NOTOOL_EVENT("OnNoTool");

// Text recognition
inline const CAtlStringA TR_STATELESSRECOGNIZE("StatelessRecognize");
inline const CAtlStringA TR_OPENSESSION("OpenSession");
inline const CAtlStringA TR_ADDSTROKE("AddStroke");
inline const CAtlStringA TR_GETTEXT("GetText");
inline const CAtlStringA TR_GETTEXTOPTIONS("GetTextOptions");
inline const CAtlStringA TR_ONRECOGNIZEDTEXT("OnRecognizedText");
inline const CAtlStringA TR_ONRECOGNIZEDTEXTOPTIONS("OnRecognizedTextOptions");

// Injection: the protocol's names, not those of the component operations
// (InjectText, InjectXML, InjectScreenCapture) that carry them.
inline const CAtlStringA INJECTION_TEXT("OnInjectText");
inline const CAtlStringA INJECTION_XML("OnInjectXML");
inline const CAtlStringA INJECTION_SCR("OnInjectScreenCapture");

// Scripting: likewise not the component operations Evaluate and LoadScript.
inline const CAtlStringA SCRIPT_EVALUATE("execute");
inline const CAtlStringA SCRIPT_LOADSCRIPT("loadscript");

// Window control
inline const CAtlStringA WIN_ONMOVE("onMove");
inline const CAtlStringA WIN_ONDRAGSTART("onDragStart");
inline const CAtlStringA WIN_ONDRAGSTOP("onDragStop");
inline const CAtlStringA WIN_ONSETSIZE("onSetSize");
inline const CAtlStringA WIN_ONDRAGRESIZESTART("onDragResizeStart");
inline const CAtlStringA WIN_ONDRAGRESIZESTOP("onDragResizeStop");
inline const CAtlStringA WIN_SHOWTITLEBAR("showTitleBar");
inline const CAtlStringA WIN_SETTITLE("setTitle");
inline const CAtlStringA WIN_SHOWOPTIONS("showOptions");
inline const CAtlStringA WIN_SHOWBORDER("showBorder");
inline const CAtlStringA WIN_ONCLOSE("onClose");
inline const CAtlStringA WIN_ONMINIMIZE("onMinimize");
inline const CAtlStringA WIN_ONMAXIMIZE("onMaximize");
inline const CAtlStringA WIN_ONACTIVATE("onActivate");
inline const CAtlStringA WIN_ONDEACTIVATE("onDeactivate");
inline const CAtlStringA WIN_ONFULLSCREEN("onFullScreen");
inline const CAtlStringA WIN_ONNORMAL("onNormal");
inline const CAtlStringA WIN_ICONIFY("iconify");
inline const CAtlStringA WIN_ONTRANSPARENT("onTransparent");
inline const CAtlStringA WIN_ONTRANSPARENTCOLOR("onTransparentColor");
inline const CAtlStringA WIN_GETDESKTOPBOUNDS("getDesktopBounds");
inline const CAtlStringA WIN_SENDDESKTOPBOUNDS("sendDesktopBounds");
inline const CAtlStringA WIN_GETZOOMRATIO("getZoomRatio");
inline const CAtlStringA WIN_SENDZOOMRATIO("sendZoomRatio");
inline const CAtlStringA WIN_ONENTER("onEnter");
inline const CAtlStringA WIN_ONLEAVE("onLeave");
inline const CAtlStringA WIN_ONPROTECTED("onProtected");
inline const CAtlStringA WIN_ONSELECTED("onSelected");
inline const CAtlStringA WIN_ONUNSELECTED("onUnselected");

// Drag and drop
inline const CAtlStringA DND_OVER("dragDropOver");
inline const CAtlStringA DND_ENTER("dragDropEnter");
inline const CAtlStringA DND_LEAVE("dragDropLeave");
inline const CAtlStringA DND_DROP("dragDropDrop");
inline const CAtlStringA DND_DODND("doDragDrop");
inline const CAtlStringA DND_DOSCREEN("doDragScreenCapture");
inline const CAtlStringA SUPPORTED_TYPE("SupportedType");

// Message
inline const CAtlStringA MSG_ONSENDFLASHMESSAGE("onSendFlashMessage");
inline const CAtlStringA MSG_ONSENDHOSTMESSAGE("onSendHostMessage");

// The library's version, announced to every movie as its host library's.
inline const CAtlString g_iFlashLibraryVersion(u"1.0.1");

// Whether an incoming element name names the operation, letter case aside.
// Only ASCII letters fold: every name above is ASCII, and a byte of another
// character never stands for one of its letters.
// Folded by hand: a comparison through a locale looks its facet up again
// for every character, which costs more than parsing the message.
inline bool IsOperationName(const char* elementName, const CAtlStringA& operation)
{
    if (elementName == nullptr)
        return false;
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const char* name = operation.GetString();
    size_t i = 0;
    for (; elementName[i] != 0 && name[i] != 0; i++) {
        if (fold(elementName[i]) != fold(name[i]))
            return false;
    }
    return elementName[i] == name[i];
}
