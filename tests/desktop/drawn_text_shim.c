/* Preloaded into a program by the dialog test: every text that the program draws on an X
   display with the core text calls is also written, a line each, to the file that
   VERDANTO_DRAWN_TEXT names, so that the test can read the words of a dialog box. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

/* The X library's own function of that name. The program may load the library only later,
   into a scope of its own (the window's module is loaded so), where only a handle to it finds
   the function. */
static void *real_function(const char *name) {
    void *function = dlsym(RTLD_NEXT, name);
    void *library = function ? NULL : dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return function ? function : library ? dlsym(library, name) : NULL;
}

static void note(const char *text, int length) {
    const char *path = getenv("VERDANTO_DRAWN_TEXT");
    FILE *f = path ? fopen(path, "a") : NULL;
    if (!f) return;
    fprintf(f, "%.*s\n", length, text);
    fclose(f);
}

int XDrawString(Display *display, Drawable d, GC gc, int x, int y, const char *text, int length) {
    static int (*real)(Display *, Drawable, GC, int, int, const char *, int);
    if (!real) *(void **)&real = real_function("XDrawString");
    note(text, length);
    return real(display, d, gc, x, y, text, length);
}

void Xutf8DrawString(Display *display, Drawable d, XFontSet set, GC gc, int x, int y,
                     const char *text, int length) {
    static void (*real)(Display *, Drawable, XFontSet, GC, int, int, const char *, int);
    if (!real) *(void **)&real = real_function("Xutf8DrawString");
    note(text, length);
    real(display, d, set, gc, x, y, text, length);
}
