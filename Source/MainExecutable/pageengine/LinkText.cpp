/*
 * Decides which link panel opens from the link text alone, makes typed file fields into paths and
 * fills translated alert texts, all by string comparison and editing.
 */
#include "pageengine/LinkText.h"

#include "annotations/AnnotationTypes.h"
#include "annotations/XMLAnnotationHelper.h"

#include <string>

namespace {

char16_t AsciiLower(char16_t c)
{
    // Only A to Z are folded, so in a case-blind comparison every other character, accented
    // letters included, must match exactly.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

bool LinkText::HasPrefix(const CAtlString& text, const char16_t* prefix, bool ignoreCase)
{
    // The prefix must end in a terminating zero, and a text shorter than it never matches.
    const int length = static_cast<int>(std::char_traits<char16_t>::length(prefix));
    if (text.GetLength() < length)
        return false;
    for (int i = 0; i < length; i++) {
        const char16_t c = static_cast<char16_t>(text[i]);
        if (ignoreCase ? AsciiLower(c) != AsciiLower(prefix[i]) : c != prefix[i])
            return false;
    }
    return true;
}

CAtlString LinkText::WithoutPrefix(const CAtlString& text, const char16_t* prefix, bool ignoreCase)
{
    if (!HasPrefix(text, prefix, ignoreCase))
        return text;
    return text.Mid(static_cast<int>(std::char_traits<char16_t>::length(prefix)));
}

LinkText::eLinkPanel LinkText::InitialPanel(const CAtlString& link)
{
    tagLINK_TYPE kind = LINK_TYPE_WEB;
    // An empty link, or one FindVQLinkType does not answer with S_OK, opens the web panel.
    if (link.IsEmpty() || FindVQLinkType(link, kind) != S_OK)
        return eLinkPanel::Web;
    switch (kind) {
    case LINK_TYPE_FIRST_PAGE:
    case LINK_TYPE_LAST_PAGE:
    case LINK_TYPE_PREVIOUS_PAGE:
    case LINK_TYPE_NEXT_PAGE:
    case LINK_TYPE_PAGE:
        return eLinkPanel::Page;
    case LINK_TYPE_FILE:
        return HasPrefix(link, u"file://attachments", true) ? eLinkPanel::Attachments : eLinkPanel::File;
    default:
        return eLinkPanel::Web;
    }
}

CAtlString LinkText::TypedFilePath(const CAtlString& typed)
{
    CAtlString path = typed;
    path.Trim();
    path.Replace(u'\\', u'/');
    // A field that already holds a file link names the same file as one
    // without the prefix; a link made from it never carries it twice.
    return WithoutPrefix(path, u"file://", true);
}

CAtlString LinkText::WithPlaceholder(const CAtlString& translated, const CAtlString& value)
{
    const int at = translated.Find(u"%s");
    if (at < 0)
        return translated;
    // The value is joined in after the search, so a "%s" inside it stays as it is: "Open %s?" with
    // "x%s" gives "Open x%s?".
    return translated.Left(at) + value + translated.Mid(at + 2);
}
