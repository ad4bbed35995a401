// The sanitizers' settings that every test program needs, whoever starts it.
//
// Fontconfig keeps what it allocates while parsing its configuration files
// until the process ends; LeakSanitizer would report that in every test
// that looks up a font (text objects, the page's caption font). Allocations
// made by the library itself only. The PulseAudio client library, under Qt
// Multimedia's sound output, likewise keeps its own until exit, as does the
// browser engine under Qt WebEngine (the movies' web view), and the D-Bus
// client library that Qt's X platform opens (the clipboard tests run on a
// virtual X display).
//
// ThreadSanitizer sees the memory accesses of instrumented code only: the
// system's libraries (Cairo, Pango, fontconfig, HarfBuzz, GLib) synchronise
// their own threads and caches with atomics it cannot see, so what their
// calls into the C library touch is left out, or every PDF export would
// report races inside them. For the same reason the hand-over of a call to
// the main thread through Qt's queued invocation is invisible to it: the
// call's object is made on the sending thread in our code and run on the
// main thread after Qt's event queue (uninstrumented) passed it on, so the
// object's own fields are left out.
//
// Built as an object library and linked into every test program: in the
// static TestSupport library nothing would pull these definitions in.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __tsan_default_options();
extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpulse.so\n"
           "leak:libQt6WebEngineCore.so\n"
           "leak:libdbus-1.so\n";
}

extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1:second_deadlock_stack=1";
}

extern "C" const char* __tsan_default_suppressions()
{
    return "race:QtPrivate::QFunctorSlotObject\n";
}
