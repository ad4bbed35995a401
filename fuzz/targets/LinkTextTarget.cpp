// A link as the link dialogs read it: the current link of a selection (from
// a lesson file) or the text typed into a file field. The input is UTF-8.
//
// Outcome: always Accepted: every text is a link some panel shows (the web
// panel takes what no other does). The panel agrees with the link's beginning; a typed
// path holds no backslash and is no longer than what was typed; an alert
// text carries the typed text exactly once, as it stands.
#include "targets/FuzzTargets.h"

#include "pageengine/LinkText.h"
#include "foundation/FilePathText.h"

#include <string_view>

FuzzOutcome FuzzLinkText(const uint8_t* data, size_t size)
{
    const std::u16string units = FilePathText::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const CAtlString link(units.c_str(), static_cast<int>(units.size()));

    const LinkText::eLinkPanel panel = LinkText::InitialPanel(link);
    if (panel == LinkText::eLinkPanel::Attachments)
        FuzzCheck(LinkText::HasPrefix(link, u"file://attachments", true), "the attachments panel for another link");
    if (panel == LinkText::eLinkPanel::File)
        FuzzCheck(LinkText::HasPrefix(link, u"file://", true) && !LinkText::HasPrefix(link, u"file://attachments", true),
                  "the file panel for another link");

    const CAtlString path = LinkText::TypedFilePath(link);
    FuzzCheck(path.Find(u'\\') < 0, "a backslash left in a typed path");
    FuzzCheck(path.GetLength() <= link.GetLength(), "a typed path longer than what was typed");

    const CAtlString message = LinkText::WithPlaceholder(CAtlString(u"Cannot find %s here."), link);
    FuzzCheck(message == CAtlString(u"Cannot find ") + link + CAtlString(u" here."), "typed text changed in an alert");
    return FuzzOutcome::Accepted;
}
