// A ".url" file or a ".desktop" entry handed in to become an attachment. The
// first byte chooses the form (low bit set: ".desktop"), the rest is the
// file.
//
// Outcome: Accepted when a web address or a launcher was found, Rejected
// otherwise. An address found is never empty, is UTF-8 and holds no control
// characters (it becomes one line of a link file of ours).
#include "targets/FuzzTargets.h"

#include "foundation/FilePathText.h"
#include "libVantricaDocument/InternetShortcut.h"

#include <string>
#include <string_view>

FuzzOutcome FuzzInternetShortcut(const uint8_t* data, size_t size)
{
    if (size == 0)
        return FuzzOutcome::Rejected;
    const bool desktopEntry = (data[0] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string address = "stale";
    const eOutsideShortcutKind kind = CInternetShortcut::Parse(bytes, desktopEntry, address);
    if (kind != eOutsideShortcutKind::WebAddress) {
        FuzzCheck(address.empty(), "an address without a web-address kind");
        return kind == eOutsideShortcutKind::Program ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
    }
    FuzzCheck(!address.empty() && FilePathText::IsUtf8(address), "an empty or damaged address");
    for (const char c : address)
        FuzzCheck(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a control character in an address");
    return FuzzOutcome::Accepted;
}
