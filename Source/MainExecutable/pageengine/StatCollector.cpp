/*
 * Formats usage records and picks the collector in use. LOGVAArg builds "type,fields,tick" and
 * hands it to WriteString. CVQStatCollector writes each line to a temporary file, flushes it, and
 * deletes the file when destroyed. WriteOutTool picks the field set by object kind. The collector
 * in use is a test-installed one when set, else the one decided once for the run.
 */
#include "pageengine/StatCollector.h"

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlStringA.h"
#include "foundation/FilePathText.h"
#include "foundation/SystemCalls.h"

#include <cstdarg>
#include <filesystem>
#include <system_error>

namespace {

// The collector the process decided on (owned, freed only by tests) and the
// one a test put in its place.
IStatCollector* g_pDecided = nullptr;
// Takes precedence over g_pDecided and is never deleted here.
IStatCollector* g_pInstalled = nullptr;
// Null means GetTickCount.
DWORD (*g_clock)() = nullptr;

DWORD Ticks()
{
    return g_clock != nullptr ? g_clock() : GetTickCount();
}

// The record's initial values stand for a property the object lacks.
COLORREF ColourOf(IAnnotation4Base* object, PROPERTYID id)
{
    // The fallback is both the record's initial value and the answer on a failed read.
    CColorProp record(id, CColorProp::kMixed);
    return SUCCEEDED(object->GetProperty(&record)) ? record.m_value : CColorProp::kMixed;
}

int32_t NumberOf(IAnnotation4Base* object, PROPERTYID id)
{
    CLongProp record(id, 0);
    return SUCCEEDED(object->GetProperty(&record)) ? static_cast<int32_t>(record.m_value) : 0;
}

int32_t DashStyleOf(IAnnotation4Base* object)
{
    // A failed read answers 5, the record's initial value.
    CDashStyleProp record(PROP_DASH_STYLE, static_cast<eKXDashStyle>(5));
    return SUCCEEDED(object->GetProperty(&record)) ? static_cast<int32_t>(record.m_value) : 5;
}

int32_t LineCapOf(IAnnotation4Base* object, PROPERTYID id)
{
    // A failed read answers 255, the record's initial value.
    CLineCapProp record(id, static_cast<eKXLineCap>(255));
    return SUCCEEDED(object->GetProperty(&record)) ? static_cast<int32_t>(record.m_value) : 255;
}

int32_t AsField(COLORREF colour)
{
    // The colour's bits are read as signed; a COLORREF of 0x80000000 is written as -2147483648.
    return static_cast<int32_t>(colour);
}

} // namespace

void IStatCollector::LOGVAArg(eLogType type, const char* format, ...)
{
    // With usage logging off every record is dropped: not even its values
    // are gathered.
    if (dynamic_cast<CMockStatCollector*>(this) != nullptr)
        return;
    // The type leads the line; type 6 with format "ci", values 255 and 3, at tick 1000 gives
    // "6,255,3,1000".
    std::string line = std::to_string(static_cast<int32_t>(type));
    va_list arguments;
    va_start(arguments, format);
    // A null format writes only the type and the tick.
    for (const char* letter = format; letter != nullptr && *letter != '\0'; ++letter) {
        switch (*letter) {
        case 'b':
        case 'c':
        case 'i':
            // Arguments smaller than int arrive promoted to int, so all three letters are read as
            // int.
            line += ',' + std::to_string(static_cast<int32_t>(va_arg(arguments, int)));
            break;
        case 's': {
            const char* text = va_arg(arguments, const char*);
            line += ',';
            if (text != nullptr)
                line += text;
            break;
        }
        case 'u': {
            const char16_t* text = va_arg(arguments, const char16_t*);
            line += ',';
            if (text != nullptr)
                line += CAtlStringA(text).GetString();
            break;
        }
        default:
            break;
        }
    }
    va_end(arguments);
    // The tick ends every line, even one without fields.
    line += ',' + std::to_string(Ticks());
    WriteString(line);
}

CVQStatCollector::CVQStatCollector(const CAtlString& name)
    : m_dwStartTime(Ticks()), m_logPath(COrvelFilePath::CreateTempFileName(u".log", name))
{
    // An empty path leaves the stream closed, and every WriteString then does nothing.
    if (!m_logPath.IsEmptyPath())
        m_logStream.open(FilePathText::ToUtf8(m_logPath), std::ios::binary | std::ios::trunc);
}

CVQStatCollector::~CVQStatCollector()
{
    // The file is closed before removal; a failed removal is ignored.
    m_logStream.close();
    if (!m_logPath.IsEmptyPath()) {
        std::error_code ignored;
        std::filesystem::remove(FilePathText::ToUtf8(m_logPath), ignored);
    }
}

void CVQStatCollector::WriteString(const std::string& line)
{
    if (!m_logStream.is_open())
        return;
    m_logStream << line << '\n';
    // A flush after each line keeps the file complete up to the last record.
    m_logStream.flush();
}

void CVQStatCollector::Close()
{
    // The closing record goes to the collector in use, with the tick both as its field and as its
    // line end.
    GetStatCollector()->LOGVAArg(LOGTYPE_LOGGING, "i", static_cast<int>(Ticks()));
    m_logStream.close();
}

void CVQStatCollector::WriteOutTool(IAnnotation4Base* object)
{
    if (object == nullptr)
        return;
    // Other kinds write no record.
    switch (object->GetAnnotationType()) {
    case ANNOTATION_PEN:
        WriteOutPen(object);
        break;
    case ANNOTATION_FANCY_PEN:
        WriteOutFancyPen(object);
        break;
    case ANNOTATION_HILIGHTER:
        WriteOutHilighter(object);
        break;
    case ANNOTATION_STRAIGHT_LINE:
        WriteOutLine(object);
        break;
    case ANNOTATION_SHAPE:
        WriteOutShape(object);
        break;
    case ANNOTATION_TEXT:
        WriteOutText(object);
        break;
    default:
        break;
    }
}

void CVQStatCollector::WriteOutPen(IAnnotation4Base* object)
{
    // Six fields: colour, width, alpha, dash style, end cap and start cap.
    LOGVAArg(LOGTYPE_ERASER, "ciiiii", AsField(ColourOf(object, PROP_COLOR)), NumberOf(object, PROP_LINE_WIDTH),
             NumberOf(object, PROP_ALPHA), DashStyleOf(object), LineCapOf(object, PROP_END_CAP),
             LineCapOf(object, PROP_START_CAP));
}

void CVQStatCollector::WriteOutFancyPen(IAnnotation4Base* object)
{
    LOGVAArg(LOGTYPE_ERASER, "cii", AsField(ColourOf(object, PROP_COLOR)), NumberOf(object, PROP_LINE_WIDTH),
             NumberOf(object, PROP_ALPHA));
}

void CVQStatCollector::WriteOutHilighter(IAnnotation4Base* object)
{
    LOGVAArg(LOGTYPE_ERASER, "ci", AsField(ColourOf(object, PROP_COLOR)), NumberOf(object, PROP_LINE_WIDTH));
}

void CVQStatCollector::WriteOutLine(IAnnotation4Base* object)
{
    LOGVAArg(LOGTYPE_ERASER, "ciiic", AsField(ColourOf(object, PROP_COLOR)), NumberOf(object, PROP_LINE_WIDTH),
             NumberOf(object, PROP_ALPHA), DashStyleOf(object), AsField(ColourOf(object, PROP_FILL_COLOR)));
}

void CVQStatCollector::WriteOutShape(IAnnotation4Base* object)
{
    // The same fields as a line: the shape's outline and its fill.
    WriteOutLine(object);
}

void CVQStatCollector::WriteOutText(IAnnotation4Base* object)
{
    LOGVAArg(LOGTYPE_ERASER, "ci", AsField(ColourOf(object, PROP_COLOR)), NumberOf(object, PROP_ALPHA));
}

// Unless InitStatCollector ran first, the first call fixes the collector that records nothing for
// the rest of the run.
IStatCollector* GetStatCollector()
{
    if (g_pInstalled != nullptr)
        return g_pInstalled;
    if (g_pDecided == nullptr)
        g_pDecided = new CMockStatCollector;
    return g_pDecided;
}

void InitStatCollector(bool enabled, const CAtlString& name)
{
    // Once any collector is decided, even one GetStatCollector made, this call is ignored.
    if (g_pDecided != nullptr)
        return;
    if (enabled)
        g_pDecided = new CVQStatCollector(name);
    else
        g_pDecided = new CMockStatCollector;
}

bool IsUsageLoggingOn()
{
    // A collector a test installed counts as on unless it is a CMockStatCollector.
    return dynamic_cast<CMockStatCollector*>(GetStatCollector()) == nullptr;
}

IStatCollector* SetStatCollector(IStatCollector* collector)
{
    // Called before the swap, so it may itself decide the collector that records nothing.
    IStatCollector* previous = GetStatCollector();
    g_pInstalled = collector;
    return previous;
}

void ResetStatCollector()
{
    // Only the decided collector is owned and freed; an installed one is just forgotten.
    delete g_pDecided;
    g_pDecided = nullptr;
    g_pInstalled = nullptr;
}

void SetStatCollectorClock(DWORD (*clock)())
{
    g_clock = clock;
}
