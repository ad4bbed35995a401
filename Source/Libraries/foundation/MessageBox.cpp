// Message table and alert dispatch. The alert's layout rules (button sets,
// alert kind from the icon bits, default button) are fixed here so that every
// host shows the same alert for the same type word.
#include "foundation/MessageBox.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>

namespace {

// Atomic, so setting the host and reading it from different threads do not race.
std::atomic<IMessageBoxHost*> g_messageBoxHost_G{nullptr};

// Texts of the built-in table; AFX_IDP_NO_ERROR_AVAILABLE and every id not listed fall to the
// default text.
std::u16string_view MessageText(UINT id)
{
    switch (id) {
    case AFX_IDS_NOT_SUPPORTED_EXCEPTION:
        return u"Operation not supported";
    case AFX_IDS_RESOURCE_EXCEPTION:
        return u"Resource not found";
    case AFX_IDS_MEMORY_EXCEPTION:
        return u"Out of memory";
    case AFX_IDS_USER_EXCEPTION:
        return u"User cannot perform operation";
    case AFX_IDS_INVALID_ARG_EXCEPTION:
        return u"Invalid argument";
    default:
        return u"Unknown error";
    }
}

struct ButtonSet
{
    // Labels for the three slots, in the order the alert numbers them, with null where a slot is
    // unused.
    const WCHAR* texts[3];
    int codes[3]; // 0 where the slot is unused
};

const ButtonSet& ButtonsForType(UINT type)
{
    static const ButtonSet sets[] = {
        {{u"OK", nullptr, nullptr}, {IDOK, 0, 0}},
        {{u"OK", u"Cancel", nullptr}, {IDOK, IDCANCEL, 0}},
        {{u"Abort", u"Retry", u"Ignore"}, {IDABORT, IDRETRY, IDIGNORE}},
        {{u"Yes", u"No", u"Cancel"}, {IDYES, IDNO, IDCANCEL}},
        {{u"Yes", u"No", nullptr}, {IDYES, IDNO, 0}},
        {{u"Retry", u"Cancel", nullptr}, {IDRETRY, IDCANCEL, 0}},
    };
    // The low four bits index the table: MB_YESNO (0x4) gives "Yes" and "No", with codes IDYES and
    // IDNO.
    const UINT kind = type & MB_TYPEMASK;
    // Kinds above 5 have no button set of their own; they get a single "OK".
    return kind < std::size(sets) ? sets[kind] : sets[0];
}

eAlertKind AlertKindForType(UINT type)
{
    // Exclamation (0x30) carries both the 0x10 and 0x20 bits, so it is tested first. Question
    // (0x20) and asterisk (0x40) give a note; hand (0x10) alone gives a stop.
    if ((type & 0x30) == 0x30)
        return eAlertCaution;
    if (type & 0x40 || type & 0x20)
        return eAlertNote;
    if (type & 0x10)
        return eAlertStop;
    return eAlertPlain;
}

int DefaultButtonForType(UINT type)
{
    // Tested before MB_DEFBUTTON3, so a type carrying both bits (0x300) takes the second button.
    if (type & MB_DEFBUTTON2)
        return 2;
    if (type & MB_DEFBUTTON3)
        return 3;
    return 1;
}

template <typename Unit>
int LoadString(UINT id, Unit* buffer, UINT size)
{
    // Nothing is written for a null buffer or zero size. Otherwise the text is cut to size - 1
    // units: with size 5, "Out of memory" becomes "Out " and 4 is returned.
    if (buffer == nullptr || size == 0)
        return 0;
    const std::u16string_view text = MessageText(id);
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

} // namespace

IMessageBoxHost* AfxSetMessageBoxHost(IMessageBoxHost* host)
{
    // Returns the host it replaced, so a caller can put it back afterwards.
    return g_messageBoxHost_G.exchange(host);
}

IMessageBoxHost* AfxGetMessageBoxHost()
{
    return g_messageBoxHost_G.load();
}

int AfxLoadString(UINT id, WCHAR* buffer, UINT size)
{
    return LoadString(id, buffer, size);
}

int AfxLoadString(UINT id, uint16_t* buffer, UINT size)
{
    return LoadString(id, buffer, size);
}

int AfxMessageBox(const WCHAR* text, UINT type, UINT /*helpId: the alert has no help button*/)
{
    const ButtonSet& set = ButtonsForType(type);
    tagALERT_REQUEST request;
    request.kind = AlertKindForType(type);
    request.title = u"Alert";
    request.message = text != nullptr ? text : u"None";
    std::copy(std::begin(set.texts), std::end(set.texts), request.buttons);
    request.defaultButton = DefaultButtonForType(type);
    // The second slot is the cancel slot for every kind.
    request.cancelButton = 2;

    // Without a host the default button stands as the answer; with one, a failed ShowAlert gives
    // 0.
    int pressed = request.defaultButton;
    if (IMessageBoxHost* host = g_messageBoxHost_G.load()) {
        pressed = 0;
        if (FAILED(host->ShowAlert(request, &pressed)))
            return 0;
    }
    // The pressed slot maps to the kind's code; a number outside 1 to 3 gives 0.
    return pressed >= 1 && pressed <= 3 ? set.codes[pressed - 1] : 0;
}

int AfxMessageBox(const uint16_t* text, UINT type, UINT helpId)
{
    if (text == nullptr)
        return AfxMessageBox(static_cast<const WCHAR*>(nullptr), type, helpId);
    std::u16string copy;
    // Copied unit by unit up to the first zero, so the WCHAR overload gets a terminated text.
    for (const uint16_t* p = text; *p != 0; ++p)
        copy.push_back(static_cast<WCHAR>(*p));
    return AfxMessageBox(copy.c_str(), type, helpId);
}

int AfxMessageBox(UINT id, UINT type, UINT helpId)
{
    WCHAR text[256];
    AfxLoadString(id, text, 256);
    // A helpId of -1, the default, becomes the message id; the WCHAR overload does not use it.
    return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? id : helpId);
}
