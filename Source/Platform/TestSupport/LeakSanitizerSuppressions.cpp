// Fontconfig keeps what it allocates while parsing its configuration files
// until the process ends; LeakSanitizer would report that in every test
// that looks up a font (text objects, the page's caption font). Allocations
// made by the library itself only.
//
// Built as an object library and linked into every test program: in the
// static TestSupport library nothing would pull this definition in.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
