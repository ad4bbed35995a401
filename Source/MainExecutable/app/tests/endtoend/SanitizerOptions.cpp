// The end-to-end driver links the program's libraries, and so loads Qt's
// browser engine, which keeps an allocation of its own until the process
// ends. The engine is built without frame pointers: the fast unwinder stops
// at its first frame and reports it as an unknown module, which the leak
// suppressions cannot name. The driver allocates little, so it records its
// allocations with the full unwinder, and the engine's frames are found.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif
#endif
