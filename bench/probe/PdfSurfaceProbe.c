// Preloaded into a program that writes a PDF through Cairo (the PDF export
// benchmark's reference), it measures that program's export alone: from the
// creation of its first PDF surface to the end of that surface, the
// processor time the process used and the resident memory it took beyond
// what it held when the export began. The figures go to the file named by
// VANTRICA_PDF_PROBE, in the form the benchmark's own export writes them
// (the processor time includes that of the other threads):
//   before_kb=<resident size at the start> peak_kb=<peak during the export>
//   cpu_us=<processor time of the export>
#define _GNU_SOURCE
#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

static cairo_surface_t* probed;
static int ended;
static long beforeKb;
static long long startUs;

static long StatusKb(const char* key)
{
    FILE* status = fopen("/proc/self/status", "r");
    if (status == NULL)
        return 0;
    char line[256];
    long value = 0;
    const size_t length = strlen(key);
    while (fgets(line, sizeof line, status) != NULL)
        if (strncmp(line, key, length) == 0) {
            value = strtol(line + length, NULL, 10);
            break;
        }
    fclose(status);
    return value;
}

static long long CpuUs(void)
{
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return (long long)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

// Called before the first PDF surface is made: the peak starts here, once
// the heap has given back what it holds free (as the benchmark's own side
// does), so that the export cannot grow into it unseen.
static void Begin(void)
{
    if (probed != NULL || ended)
        return;
    malloc_trim(0);
    FILE* clear = fopen("/proc/self/clear_refs", "w");
    if (clear != NULL) {
        fputs("5", clear);
        fclose(clear);
    }
    beforeKb = StatusKb("VmRSS:");
    startUs = CpuUs();
}

static void End(void)
{
    ended = 1;
    const long long cpu = CpuUs() - startUs;
    const char* path = getenv("VANTRICA_PDF_PROBE");
    FILE* out = path != NULL ? fopen(path, "w") : NULL;
    if (out == NULL)
        return;
    fprintf(out, "before_kb=%ld peak_kb=%ld cpu_us=%lld\n", beforeKb, StatusKb("VmHWM:"), cpu);
    fclose(out);
}

static void* Real(const char* name)
{
    return dlsym(RTLD_NEXT, name);
}

cairo_surface_t* cairo_pdf_surface_create(const char* filename, double width, double height)
{
    cairo_surface_t* (*real)(const char*, double, double) =
        (cairo_surface_t * (*)(const char*, double, double)) Real("cairo_pdf_surface_create");
    Begin();
    cairo_surface_t* surface = real(filename, width, height);
    if (probed == NULL && !ended)
        probed = surface;
    return surface;
}

cairo_surface_t* cairo_pdf_surface_create_for_stream(cairo_write_func_t write, void* closure, double width,
                                                     double height)
{
    cairo_surface_t* (*real)(cairo_write_func_t, void*, double, double) =
        (cairo_surface_t * (*)(cairo_write_func_t, void*, double, double)) Real("cairo_pdf_surface_create_for_stream");
    Begin();
    cairo_surface_t* surface = real(write, closure, width, height);
    if (probed == NULL && !ended)
        probed = surface;
    return surface;
}

void cairo_surface_finish(cairo_surface_t* surface)
{
    void (*real)(cairo_surface_t*) = (void (*)(cairo_surface_t*))Real("cairo_surface_finish");
    real(surface);
    if (surface == probed && !ended)
        End();
}

void cairo_surface_destroy(cairo_surface_t* surface)
{
    void (*real)(cairo_surface_t*) = (void (*)(cairo_surface_t*))Real("cairo_surface_destroy");
    // The last reference finishes the surface: the export ends with it.
    const int last = surface == probed && !ended && cairo_surface_get_reference_count(surface) == 1;
    real(surface);
    if (last)
        End();
}
