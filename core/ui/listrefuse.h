// The check before a command prints or exports a page's list that may not have been read.
#pragma once

class wxWindow;

// When the list of page could not be read (a ListReadState whose ListFailed holds), it is empty
// and would pass for an answer (no documents, a day without reminders): tells the usual database
// message with what the server said (KobDbErrorText) as an error with parent as parent and
// returns true; the caller then prints or writes nothing. False, silently, for a list that was
// read and for a page without a list.
bool KobRefuseUnreadList(const wxWindow* page, wxWindow* parent = nullptr);
