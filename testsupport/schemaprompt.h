// Answers for the questions, errors and notices of the schema set-up in the test programs, without
// a window. DeclinePrompt answers No and ignores errors and notices, AcceptPrompt answers Yes and
// ignores them, StrictPrompt answers Yes and fails the running test on an error or a notice.
#pragma once

#include <gtest/gtest.h>
#include <wx/string.h>

#include "dbconfig.h"

class DeclinePrompt : public CDBConfigPrompt {
public:
    bool Ask(const wxString&) override { return false; }
    void Error(const wxString&) override {}
    void Notice(const wxString&) override {}
};

class AcceptPrompt : public CDBConfigPrompt {
public:
    bool Ask(const wxString&) override { return true; }
    void Error(const wxString&) override {}
    void Notice(const wxString&) override {}
};

class StrictPrompt : public CDBConfigPrompt {
public:
    bool Ask(const wxString&) override { return true; }
    void Error(const wxString& text) override { ADD_FAILURE() << text.utf8_string(); }
    void Notice(const wxString& text) override { ADD_FAILURE() << text.utf8_string(); }
};
