// The lookups through which the program translates each text it shows. A
// text is written in the code in English and looked up by that English text
// in the catalogue of the shared resource manager; a text without a
// translation comes back unchanged. Keys are UTF-8: every Unicode character
// of an English text may be part of its key.
#pragma once

#include "foundation/AtlString.h"

#include <QString>

// The translation of key, or key itself.
CAtlString GetTranslatedString(const char* key);
// The same; the context is accepted for the callers that name one and has
// no effect on the lookup.
CAtlString GetTranslatedString(const char* key, const char* context);

// The translation as a Qt string.
QString GetTranslatedNSString(const char* key);
QString GetTranslatedNSString(const QString& key);
