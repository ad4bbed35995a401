// Fontconfig keeps what it allocates while parsing its configuration files
// until the process ends; the page's caption font looks fonts up, so
// LeakSanitizer would report that in every page test. The library only.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
