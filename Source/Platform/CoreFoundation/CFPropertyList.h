// Reading and writing property lists in the published XML form ("plist"
// version 1.0). Dictionaries, strings and integers become objects of this
// layer; any other element (real, true, false, date, data, array) is kept as
// a preserved node that is written back exactly as read, so rewriting a file
// never drops what another program stored in it.
#pragma once

#include "CoreFoundation/CFBase.h"

#include <string>

using CFPropertyListRef = CFTypeRef;

// Parses a whole property-list document (UTF-8). Null, with a message in
// error when it is given, when the text is not a well-formed property list.
CFPropertyListRef CFPropertyListCreateFromXMLText(const std::string& text, std::string* error);

// The type of the preserved elements (held as their XML text).
CFTypeID CFPropertyListNodeGetTypeID();

// Deep equality of strings, numbers, dictionaries and preserved elements.
Boolean CFPropertyListEqual(CFPropertyListRef a, CFPropertyListRef b);

// The XML document of a property list whose objects are all of this layer.
std::string CFPropertyListCreateXMLText(CFPropertyListRef propertyList);
