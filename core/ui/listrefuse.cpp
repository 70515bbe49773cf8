#include "listrefuse.h"

#include <wx/window.h>

#include "listread.h"
#include "msgbox.h"

bool KobRefuseUnreadList(const wxWindow* page, wxWindow* parent) {
    const auto* list = dynamic_cast<const ListReadState*>(page);
    if (!list || !list->ListFailed()) return false;
    KobError(KobDbErrorText(list->ListError()), parent);
    return true;
}
