// Reading and writing property lists in the published XML form ("plist"
// version 1.0). Dictionaries, strings and integers become objects of this
// layer; any other element (real, true, false, date, data, array) is kept as
// a preserved node that is written back as read (its elements, attributes
// and text; comments and processing instructions inside it are not data),
// so rewriting a file never drops what another program stored in it.
#pragma once

#include "CoreFoundation/CFBase.h"

#include <string>

using CFPropertyListRef = CFTypeRef;

// How deep values may nest, counted in elements below <plist> (a value at
// the top is at depth 1, the elements inside a preserved element count
// too). Preference files nest a few levels; a file nested deeper is damaged
// or hostile, and the reader refuses it before its recursion or TinyXML's
// could exhaust the stack.
constexpr int kMaxPropertyListDepth = 256;

// Parses a whole property-list document (UTF-8, ending at its first zero
// byte). Null, with a message in error when it is given, when the text is
// not a well-formed property list: text that is not UTF-8, a character XML
// 1.0 cannot carry (as it stands or as a character reference, in a value,
// a key or anywhere else), malformed XML, or values nested deeper than
// kMaxPropertyListDepth.
CFPropertyListRef CFPropertyListCreateFromXMLText(const std::string& text, std::string* error);

// The type of the preserved elements (held as their XML text).
CFTypeID CFPropertyListNodeGetTypeID();

// Deep equality of strings, numbers, dictionaries and preserved elements.
Boolean CFPropertyListEqual(CFPropertyListRef a, CFPropertyListRef b);

// The XML document of a property list whose objects are all of this layer;
// empty when its values nest deeper than kMaxPropertyListDepth, which the
// reader would refuse. A character of a string that XML cannot carry is
// written as U+FFFD.
std::string CFPropertyListCreateXMLText(CFPropertyListRef propertyList);
