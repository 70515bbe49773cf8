// The toolkit's own GTK and Pango functions that the widget library does not wrap, looked up in
// the running program: the build links their libraries, not their headers (GLib and GObject have
// theirs, and are called directly).
#pragma once

#include <dlfcn.h>

// The function `name` of the running program as F (a pointer to a function of its signature);
// null when the program has none of that name.
template <typename F>
F ToolkitFunction(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The same into *function, its type taken from the pointer.
template <typename F>
void ToolkitFunction(F* function, const char* name) {
    *function = ToolkitFunction<F>(name);
}
