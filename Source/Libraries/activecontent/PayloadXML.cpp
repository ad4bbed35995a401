#include "activecontent/PayloadXML.h"

#include "foundation/ORVELXMLWriter.h"

#include <charconv>

void WriteNumberElement(IORVELXMLWriter* writer, const char* name, int value)
{
    char text[16] = {};
    std::to_chars(text, text + sizeof(text) - 1, value);
    // Escaped, as every text the bus writes: a number needs none, but the
    // payload's writer treats all element text alike.
    (void)writer->WriteEscapedSimpleTextElement(name, text);
}
