// How the last read of a page's list ended. A list that could not be read is empty, and an empty
// list must not pass for an answer (no documents, a day without reminders): a page that fills a
// list from the database derives from ListReadState, records each read, and the print command
// refuses a list that was not read with the usual database message.
#pragma once

#include <wx/string.h>

class ListReadState {
public:
    virtual ~ListReadState() = default;

    // Whether the list shown could not be read; what the server said then (may be empty).
    bool ListFailed() const { return m_failed; }
    const wxString& ListError() const { return m_error; }

protected:
    // Records the end of a read: read (the list shows what the database holds, also nothing), or
    // failed with what the server said. A page that empties its list without reading, or leaves
    // it, records it as read.
    void SetListRead(bool read, const wxString& error = wxString()) {
        m_failed = !read;
        m_error = read ? wxString() : error;
    }

private:
    bool m_failed = false;
    wxString m_error;
};
