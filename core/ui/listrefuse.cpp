/*
 * Reports why a list page's rows were not read, a refusal as a warning and otherwise the database
 * error text; it returns false and shows nothing for pages that are not ListReadState or whose
 * list was read.
 */
#include "listrefuse.h"

#include <wx/window.h>

#include "listread.h"
#include "msgbox.h"

bool KobTellUnreadList(const wxWindow* page, wxWindow* parent) {
    const auto* list = dynamic_cast<const ListReadState*>(page);
    if (!list || !list->ListUnread()) return false;
    if (list->ListRefused())
        KobWarning(list->ListRefusal(), parent);
    else
        KobError(KobDbErrorText(list->ListError()), parent);
    return true;
}

bool KobRefuseUnreadList(const wxWindow* page, wxWindow* parent) {
    return KobTellUnreadList(page, parent);
}
