// The constants every part of the gallery engine shares: the empty-string
// markers of gallery texts, the white space that splits keywords, the index
// that means "none" in every gallery collection and the default language.
// CGallery inherits them, so that callers write CGallery::EmptyString.
#pragma once

#include "foundation/WinTypes.h"

class CGalleryConstants
{
public:
    // The one shared empty string: a gallery string slot that holds nothing
    // points here, and no gallery function ever frees or writes through it.
    static char16_t* const EmptyString;
    // An empty text as gallery XML writes it (the single character U+FEFF);
    // every emptiness test of the gallery treats it like an empty string.
    static constexpr const char16_t* EmptyXmlString = u"\uFEFF";
    // The same in UTF-8, as the XML writers put it in a file.
    static constexpr const char* EmptyXmlStringUtf8 = "\xEF\xBB\xBF";
    // The 25 characters at which keyword and search texts split. U+0085
    // (next line) stands where a yen sign would make "¥500" lose its sign.
    static constexpr const char16_t* WhitespaceChars = u"\u0008\u0009\u000A\u000B\u000C\u000D\u0020\u00A0\u0085"
                                                       u"\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008"
                                                       u"\u2009\u200A\u200B\u202F\u205F\u3000\uFEFF";
    // No index, in every gallery collection.
    static constexpr uint32_t MaxIndex = 0xFFFFFFFFu;
    // The language of titles written when no other is asked for, and its
    // Windows language id.
    static constexpr const char16_t* DefaultLanguage = u"en";
    static constexpr uint32_t DefaultLanguageCode = 0x0809;
    // The file of a collection that lists its content.
    static constexpr const char16_t* ImsManifestXml = u"imsmanifest.xml";
    // What file names made from titles use for an empty title, and their
    // longest length.
    static constexpr const char16_t* UntitledForFilenames = u"Untitled";
    static constexpr uint32_t MaxTitleLengthForNewFile = 30;
};
