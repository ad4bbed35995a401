// printf-style output of UTF-16 text. The shared wide formatter does the
// formatting (locale-free, "%S" a unit pointer, "%s" an 8-bit text); this
// unit only places the result: a C stream, standard output or a buffer.
#include "foundation/WideCString.h"

#include "foundation/WideFormat.h"

#include <algorithm>
#include <string>

namespace {

// Into a buffer on the caller's stack: a short result allocates nothing.
using Result = CWideFormatStackBuffer<512>;

// Formats from a copy of arguments, so the caller's list is not advanced and remains the caller's
// to end. A null format fails before any argument is read.
bool Format(Result& result, const char16_t* format, va_list arguments)
{
    if (format == nullptr)
        return false;
    va_list copy;
    va_copy(copy, arguments);
    const bool made = AppendWideFormatV(result, format, copy, nullptr);
    va_end(copy);
    return made;
}

// The two unit types have one size and representation.
bool Format(Result& result, const uint16_t* format, va_list arguments)
{
    return Format(result, reinterpret_cast<const char16_t*>(format), arguments);
}

// Writes the formatted units to file and returns the count fwrite reports, in units rather than
// bytes: "%d" with 42 writes 2 units and returns 2. A null file or a failed format gives -1 and
// writes nothing.
template <typename Unit>
int ToFile(FILE* file, const Unit* format, va_list arguments)
{
    Result result;
    if (file == nullptr || !Format(result, format, arguments))
        return -1;
    // Raw units in host byte order: the receiving side reads UTF-16 as is.
    return static_cast<int>(std::fwrite(result.Data(), sizeof(char16_t), result.Size(), file));
}

// Copies with no bound, so buffer must hold the whole result plus a terminator. Returns the unit
// count without the terminator, or -1 for a null buffer or a failed format.
template <typename Unit>
int ToBuffer(Unit* buffer, const Unit* format, va_list arguments)
{
    Result result;
    if (buffer == nullptr || !Format(result, format, arguments))
        return -1;
    std::copy_n(result.Data(), result.Size(), buffer);
    buffer[result.Size()] = 0;
    return static_cast<int>(result.Size());
}

// size counts the terminator. The whole text is formatted first, then as much of it as fits is
// copied.
template <typename Unit>
int ToBoundedBuffer(Unit* buffer, size_t size, const Unit* format, va_list arguments)
{
    Result result;
    if (buffer == nullptr || !Format(result, format, arguments))
        return -1;
    if (size == 0)
        return 0; // no room even for the terminator
    // The text fits: "hello" (5 units) with size 6 copies all five units, adds the terminator and
    // returns 5.
    if (result.Size() < size) {
        std::copy_n(result.Data(), result.Size(), buffer);
        buffer[result.Size()] = 0;
        return static_cast<int>(result.Size());
    }
    // The text is too long: with size 4 the same text copies "hel" and a terminator and returns 4,
    // the buffer size, rather than the 5 units the whole text needed.
    std::copy_n(result.Data(), size - 1, buffer);
    buffer[size - 1] = 0;
    return static_cast<int>(size);
}

} // namespace

// Each pair of overloads differs only in unit type, and both reach the same template.
int vfucaprintf(FILE* file, const char16_t* format, va_list arguments)
{
    return ToFile(file, format, arguments);
}
int vfucaprintf(FILE* file, const uint16_t* format, va_list arguments)
{
    return ToFile(file, format, arguments);
}
// Writes to stdout in units, through the same path as an explicit stream.
int vucaprintf(const char16_t* format, va_list arguments)
{
    return ToFile(stdout, format, arguments);
}
int vucaprintf(const uint16_t* format, va_list arguments)
{
    return ToFile(stdout, format, arguments);
}
int vsucaprintf(char16_t* buffer, const char16_t* format, va_list arguments)
{
    return ToBuffer(buffer, format, arguments);
}
int vsucaprintf(uint16_t* buffer, const uint16_t* format, va_list arguments)
{
    return ToBuffer(buffer, format, arguments);
}
int vsnucaprintf(char16_t* buffer, size_t size, const char16_t* format, va_list arguments)
{
    return ToBoundedBuffer(buffer, size, format, arguments);
}
int vsnucaprintf(uint16_t* buffer, size_t size, const uint16_t* format, va_list arguments)
{
    return ToBoundedBuffer(buffer, size, format, arguments);
}

// Body shared by the variadic forms. It needs the last named parameter to be called format and the
// call to read a list named arguments. It ends the list before returning the call's result.
#define VANTRICA_FORWARD_VARIADIC(call)                                                                                \
    va_list arguments;                                                                                                 \
    va_start(arguments, format);                                                                                       \
    const int result = call;                                                                                           \
    va_end(arguments);                                                                                                 \
    return result

int fucaprintf(FILE* file, const char16_t* format, ...)
{
    VANTRICA_FORWARD_VARIADIC(ToFile(file, format, arguments));
}
int fucaprintf(FILE* file, const uint16_t* format, ...)
{
    VANTRICA_FORWARD_VARIADIC(ToFile(file, format, arguments));
}
int ucaprintf(const char16_t* format, ...)
{
    VANTRICA_FORWARD_VARIADIC(ToFile(stdout, format, arguments));
}
int ucaprintf(const uint16_t* format, ...)
{
    VANTRICA_FORWARD_VARIADIC(ToFile(stdout, format, arguments));
}
int sucaprintf(char16_t* buffer, const char16_t* format, ...)
{
    VANTRICA_FORWARD_VARIADIC(ToBuffer(buffer, format, arguments));
}
int sucaprintf(uint16_t* buffer, const uint16_t* format, ...)
{
    VANTRICA_FORWARD_VARIADIC(ToBuffer(buffer, format, arguments));
}
int snucaprintf(char16_t* buffer, size_t size, const char16_t* format, ...)
{
    VANTRICA_FORWARD_VARIADIC(ToBoundedBuffer(buffer, size, format, arguments));
}
int snucaprintf(uint16_t* buffer, size_t size, const uint16_t* format, ...)
{
    VANTRICA_FORWARD_VARIADIC(ToBoundedBuffer(buffer, size, format, arguments));
}
