// Shared by the payload types: one element holding a number as its text.
#pragma once

class IORVELXMLWriter;

// Writes <name>value</name>, the value as "%d" would (a minus sign for
// negatives, no grouping, whatever the locale).
void WriteNumberElement(IORVELXMLWriter* writer, const char* name, int value);
