/*
 * Appends each text's column assignment to the set clause of an update.
 */
#include "columngroups.h"

void AssignTexts(std::initializer_list<std::pair<const wchar_t*, const wxString*>> texts,
                 wxString* sql) {
    for (const auto& text : texts) {
        // A comma also separates these from assignments sql already holds.
        if (!sql->empty()) *sql << wxS(",");
        *sql << text.first << wxS("=") << Literal(*text.second);
    }
}
