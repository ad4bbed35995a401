// The gallery's small file and XML-tree helpers: whether the user may write
// a file (a collection's manifest, an item), and walks down a parsed XML tree
// by element names, optionally making the missing elements.
#pragma once

#include "foundation/OrvelFilePath.h"

#include <initializer_list>

class TiXmlElement;

class CGalleryFileHelpers
{
public:
    // An existing file: whether it may be written. A missing one: whether a
    // probe file can be made there (its folder is made and left in place;
    // the probe is deleted again).
    static bool CurrentUserCanWriteFile(const COrvelFilePath& path);
    // Follows the first child element of each name in turn; null as soon as
    // one is missing or the start is null.
    static TiXmlElement* GetTiXmlChildElement(TiXmlElement* element, std::initializer_list<const char*> names);
    // The same, making each missing child (appended as the last child) and
    // going on with it; the last element.
    static TiXmlElement* GetTiXmlChildElementCreate(TiXmlElement* element, std::initializer_list<const char*> names);
};
