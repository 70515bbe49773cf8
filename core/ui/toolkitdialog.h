// The controls of the toolkit's own GTK dialogs (the printer dialog) that the widget library does
// not reach, found by the names their descriptions give them. A header alone, for the program and
// its tests; GTK builds only.
#pragma once

#include <glib-object.h>

#include <cstring>

#include "toolkitfunc.h"

// The control of a GTK dialog (or any container) that the dialog's description names `name`
// ("page_range_entry" of the printer dialog); null when it has none or the toolkit is not GTK.
inline void* ToolkitDialogPart(void* dialog, const char* name) {
    static const auto containerType = ToolkitFunction<GType (*)()>("gtk_container_get_type");
    static const auto forall =
        ToolkitFunction<void (*)(void*, void (*)(void*, void*), void*)>("gtk_container_forall");
    static const auto nameOf = ToolkitFunction<const char* (*)(void*)>("gtk_buildable_get_name");
    if (!dialog || !containerType || !forall || !nameOf) return nullptr;
    struct Search {
        const char* name;
        void* found;
    } search{name, nullptr};
    // Depth first through every child, the containers' own parts too.
    static void (*const visit)(void*, void*) = [](void* widget, void* data) {
        auto& s = *static_cast<Search*>(data);
        if (s.found) return;
        const char* own = nameOf(widget);
        if (own && std::strcmp(own, s.name) == 0) {
            s.found = widget;
            return;
        }
        if (g_type_check_instance_is_a(static_cast<GTypeInstance*>(widget), containerType()))
            forall(widget, visit, data);
    };
    forall(dialog, visit, &search);
    return search.found;
}
