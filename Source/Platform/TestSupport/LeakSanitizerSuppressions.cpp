// Fontconfig keeps what it allocates while parsing its configuration files
// until the process ends; LeakSanitizer would report that in every test
// that looks up a font. Allocations made by the library itself only.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
