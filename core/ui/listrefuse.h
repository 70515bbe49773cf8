// The check before a command prints, previews or exports a page's list that may be no answer,
// and the message a page shows when its own read ends so.
#pragma once

class wxWindow;

// Tells why the list of page is no answer (a ListReadState whose ListUnread holds), with parent as
// parent: a list that could not be read, also in part, with the usual database message and what
// the server said (KobDbErrorText) as an error; a list not made because a value was refused, with
// that refusal, as the warning the page showed. Returns true when it told something; false,
// silently, for a list that was read and for a page without a list.
bool KobTellUnreadList(const wxWindow* page, wxWindow* parent = nullptr);

// When the list of page is no answer, it is empty or short and would pass for one (no documents,
// a day without reminders): tells why (KobTellUnreadList) and returns true; the caller then
// prints or writes nothing. False, silently, for a list that was read and for a page without a
// list.
bool KobRefuseUnreadList(const wxWindow* page, wxWindow* parent = nullptr);
