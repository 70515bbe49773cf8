/*
 * Helpers shared by the list dialogs. They search a wxListCtrl by its column-0 text and keep the
 * default row in bold against a long stored in wxConfig. They move a properties dialog below its
 * list. They turn the result of a database read, write or delete into a message, removing the line
 * when its row has gone. Each works only on the list and item passed in and keeps no state of its
 * own.
 */
#include "masterlist.h"

#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>

#include "confirmwrite.h"
#include "msgbox.h"

long FindListText(wxListCtrl* list, const wxString& text) {
    if (text.empty()) return -1;
    // Example: with items "Rimessa" and "Bonifico", the text "BONIFICO" matches index 1 because
    // CmpNoCase ignores case; when two items differ only in case, the first one wins.
    for (long i = 0; i < list->GetItemCount(); ++i)
        if (list->GetItemText(i).CmpNoCase(text) == 0) return i;
    return -1;
}

bool ListTextAccepted(wxListCtrl* list, const wxString& text, long selected) {
    if (text.empty()) return false;
    if (FindListText(list, text) < 0) return true;
    // Exact comparison: with "Rimessa" selected, the text "Rimessa" passes, but "RIMESSA" is found
    // case-blind above and fails here.
    return selected >= 0 && list->GetItemText(selected) == text;
}

void SetListItemBold(wxListCtrl* list, long item, bool bold) {
    wxFont font = list->GetFont();
    font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    list->SetItemFont(item, font);
}

long FindListDefault(wxListCtrl* list, const wxString& configKey) {
    long key = wxConfigBase::Get()->ReadLong(configKey, 0);
    if (key == 0) return -1;
    // FindItem starting from -1 searches every item for one whose item data equals the key.
    return list->FindItem(-1, static_cast<wxUIntPtr>(key));
}

void ToggleListDefault(wxListCtrl* list, long item, const wxString& configKey) {
    wxConfigBase* config = wxConfigBase::Get();
    long key = config->ReadLong(configKey, 0);
    // Found before anything is written, so the old bold row is reset even when it is the row being
    // toggled off.
    long old = FindListDefault(list, configKey);
    if (old >= 0) SetListItemBold(list, old, false);
    long data = static_cast<long>(list->GetItemData(item));
    if (data == key) {
        config->Write(configKey, 0L);
    } else {
        SetListItemBold(list, item, true);
        config->Write(configKey, data);
    }
    // Flush writes the change out now, not only when the config object goes.
    config->Flush();
}

void PlaceBelowList(wxDialog* listDialog, wxDialog* props) {
    props->CentreOnParent();
    wxRect r = listDialog->GetScreenRect();
    // Example: a list dialog at y 300 with height 200 moves to y 100, and props moves to y 310;
    // props keeps the x that CentreOnParent gave it.
    int top = r.y / 3;
    listDialog->Move(r.x, top);
    props->Move(props->GetPosition().x, top + r.height + 10);
}

void DropGoneItem(wxListCtrl* list, long item, wxWindow* parent) {
    KobError(KOB_ROW_GONE, parent);
    list->DeleteItem(item);
}

bool ListedRowRead(DbRead read, wxListCtrl* list, long item, wxWindow* parent) {
    switch (read) {
        case DbRead::Found:
            return true;
        case DbRead::NotFound:
            DropGoneItem(list, item, parent);
            return false;
        case DbRead::Failed:
            KobDbError();
            return false;
    }
    // Reached only by a value outside the three listed cases.
    return false;
}

bool ListedWriteEnds(DbWrite result, const std::vector<std::string>& clashes, wxWindow* dialog,
                     wxListCtrl* list, long item, wxWindow* parent, bool* written) {
    if (result != DbWrite::Gone)
        return ConfirmedWriteEnds(result, clashes, dialog, parent, written);
    *written = false;
    DropGoneItem(list, item, parent);
    // A gone row ends with true and *written false; every other result takes the answer of
    // ConfirmedWriteEnds unchanged.
    return true;
}

bool ListedDeleteDone(DbWrite result, wxListCtrl* list, long item, wxWindow* parent) {
    if (result == DbWrite::Gone) {
        DropGoneItem(list, item, parent);
        // The line leaves the list here too, but false tells the caller that this call deleted
        // nothing.
        return false;
    }
    if (!KobWriteDone(result, parent)) return false;
    list->DeleteItem(item);
    return true;
}
