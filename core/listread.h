// How the last read of a page's list ended. A list that could not be read, or that was read only
// in part, or that was not made because a value it is made from was refused (a period typed that
// is not a date), is empty or short, and such a list must not pass for an answer (no documents, a
// day without reminders): a page that fills a list from the database derives from ListReadState,
// records how each read ended, shows no figures while its list is no answer, and the print, preview
// and save commands refuse such a list, saying why (core/ui/listrefuse.h).
#pragma once

#include <wx/string.h>

// How one read of a list ended, and why it gave no answer.
struct ListRead {
    enum class End {
        Read,     // the list shows what the database holds (also nothing)
        Failed,   // a statement failed: why holds what the server said (may be empty)
        Refused,  // the list was not made: why holds the refusal the user was shown
    };
    End end = End::Read;
    wxString why;

    static ListRead Done() { return ListRead(); }
    static ListRead Failure(const wxString& error) { return {End::Failed, error}; }
    static ListRead Refusal(const wxString& refusal) { return {End::Refused, refusal}; }
    bool IsRead() const { return end == End::Read; }
};

class ListReadState {
public:
    virtual ~ListReadState() = default;

    // Whether the list shown is no answer: its read failed (also in part), or it was not made.
    bool ListUnread() const { return !m_read.IsRead(); }
    // Whether the list shown could not be read; what the server said then (may be empty).
    bool ListFailed() const { return m_read.end == ListRead::End::Failed; }
    wxString ListError() const { return ListFailed() ? m_read.why : wxString(); }
    // Whether the list was not made because a value it is made from was refused; the refusal.
    bool ListRefused() const { return m_read.end == ListRead::End::Refused; }
    wxString ListRefusal() const { return ListRefused() ? m_read.why : wxString(); }
    // How the last read ended.
    const ListRead& LastListRead() const { return m_read; }

protected:
    // Records the end of a read: read (the list shows what the database holds, also nothing), or
    // failed with what the server said. A page that empties its list without reading, or leaves
    // it, records it as read.
    void SetListRead(bool read, const wxString& error = wxString()) {
        m_read = read ? ListRead::Done() : ListRead::Failure(error);
    }
    // Records that the list was not made: refusal is what the user was told of the value refused.
    void SetListRefused(const wxString& refusal) { m_read = ListRead::Refusal(refusal); }
    void SetListRead(const ListRead& read) { m_read = read; }

private:
    ListRead m_read;
};
