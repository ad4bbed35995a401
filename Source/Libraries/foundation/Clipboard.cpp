/*
 * Answers the engine's clipboard and window calls: known format names map to fixed ids through a
 * fixed table, and every other call does nothing but return a failure or empty value.
 */
#include "foundation/Clipboard.h"

#include "foundation/WideCString.h"

#include <string>

namespace {

struct tagCLIPBOARD_FORMAT
{
    UINT id;
    const char16_t* name;
};

// Ids are part of what the document window exchanges on the pasteboard.
constexpr tagCLIPBOARD_FORMAT kFormats[] = {
    {27, u"ORVEL_PWL_XML"},
    {28, u"ORVEL_PWL_XML_FEEDBACKHINT"},
    {29, u"ORVEL_PWL_XML_PAGE"},
    {30, u"ORVELPENWRITINGCONTROLV1"},
    {31, u"RichEdit Text and Objects"},
    {32, u"Rich Text Format"},
    {33, u"UniformResourceLocator"},
    {34, u"FileGroupDescriptor"},
    {35, u"FileContents"},
    {36, u"Ink Serialized Format"},
    {37, u"Gallery Tree Directory Format"},
    {38, u"Mac PICT Image"},
    {39, u"ORVEL_VQ_ATTACHMENTS_TAB"},
};

} // namespace

UINT RegisterClipboardFormat(const char16_t* name)
{
    if (name == nullptr)
        return 0;
    // A linear search of the table; the first name for which ucacmp gives 0 supplies the id.
    for (const tagCLIPBOARD_FORMAT& format : kFormats) {
        if (ucacmp(name, format.name) == 0)
            return format.id;
    }
    return 0;
}

UINT RegisterClipboardFormat(const uint16_t* name)
{
    if (name == nullptr)
        return 0;
    // The units are copied into a zero-terminated char16_t string so that the lookup above serves
    // both types.
    std::u16string copy;
    for (const uint16_t* p = name; *p != 0; ++p)
        copy.push_back(static_cast<char16_t>(*p));
    return RegisterClipboardFormat(copy.c_str());
}

// Returning FALSE or null tells callers that no clipboard or device context is available.
BOOL OpenClipboard(HWND)
{
    return FALSE;
}
BOOL EmptyClipboard()
{
    return FALSE;
}
HANDLE SetClipboardData(UINT, HANDLE)
{
    return nullptr;
}
BOOL CloseClipboard()
{
    return FALSE;
}
int GetClipboardFormatName(UINT, char16_t*, int)
{
    return 0;
}
BOOL IsClipboardFormatAvailable(UINT)
{
    return FALSE;
}
HDC GetDC(HWND)
{
    return nullptr;
}
int ReleaseDC(HWND, HDC)
{
    return 0;
}
BOOL ClipCursor(const tagRECT*)
{
    return FALSE;
}
