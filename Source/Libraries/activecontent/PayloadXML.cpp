#include "activecontent/PayloadXML.h"

#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"

void WriteNumberElement(IORVELXMLWriter* writer, const char* name, int value)
{
    // Escaped, as every text the bus writes: a number needs none, but the
    // payload's writer treats all element text alike.
    IgnoreResult(writer->WriteEscapedSimpleTextElement(name, IntegerText(value).c_str()), kWriterKeepsFirstFailure);
}
