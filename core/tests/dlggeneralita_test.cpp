/*
 * Each test drives CDlgGeneralita through kobtest::ModalAnswers, where each pushed answer receives
 * the next modal window in turn. An answer that returns wxID_NONE lets that window run for real,
 * after filling or reading fields and queueing button presses with PressLater. An answer that
 * returns another id stands in for the window with that result. Members set before ShowModal must
 * appear in the fields; 5100 copies the fields back and 5101 ends with wxID_CANCEL. Answers.Seen
 * records every modal window in order, so its size counts the message boxes and choosers that
 * appeared.
 */
#include "dlggeneralita.h"

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "testwx.h"

namespace {

// A missing id, or a window that is not a text control, records a failure naming the id and
// returns null.
wxTextCtrl* Field(wxWindow* d, int id) {
    auto* t = dynamic_cast<wxTextCtrl*>(d->FindWindow(id));
    EXPECT_NE(t, nullptr) << "field " << id;
    return t;
}

// Listed in the same order as the members and values arrays of the round-trip test, so index i
// pairs a member with its field; the ids left out (6007, 6009, 6011) are the chooser buttons.
const int kFields[] = {5999, 6000, 6001, 6002, 6003, 6004, 6005, 6006, 6008, 6010, 6012};

TEST(CDlgGeneralita, MembersRoundTripThroughTheFields) {
    CDlgGeneralita dlg(nullptr);
    EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("Generalità"));
    auto* book = dynamic_cast<wxNotebook*>(dlg.FindWindow(6013));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetPageCount(), 3u);
    EXPECT_EQ(book->GetSelection(), 0);
    EXPECT_TRUE(dlg.m_sSoc.empty() && dlg.m_sIva.empty() && dlg.m_sOptPDF.empty());

    wxString* members[] = {&dlg.m_sSoc,   &dlg.m_sVia,    &dlg.m_sLoc,   &dlg.m_sTel,
                           &dlg.m_sFax,   &dlg.m_sMai,    &dlg.m_sIva,   &dlg.m_sDirPG,
                           &dlg.m_sDirDB, &dlg.m_sPrgPDF, &dlg.m_sOptPDF};
    const char* values[] = {"Ditta Rossi SA",
                            "Via Lunga 3",
                            "6900 Lugano",
                            "091 123 45 67",
                            "091 765 43 21",
                            "info@rossi.example",
                            "CHE123456789",
                            "/opt/kob",
                            "/usr/lib/postgresql/15/bin",
                            "/usr/bin/pdftoppm",
                            "-png #FILEPDF# #FILEIMG#"};
    // 11 is the common length of members, values and kFields.
    for (int i = 0; i < 11; ++i) *members[i] = wxString::FromUTF8(values[i]);

    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        for (int i = 0; i < 11; ++i) {
            wxString expected = wxString::FromUTF8(values[i]);
            // The stored twelve-character number CHE123456789 is shown grouped as CHE-123.456.789;
            // every other field shows its member unchanged.
            if (kFields[i] == 6005) expected = "CHE-123.456.789";
            EXPECT_EQ(Field(d, kFields[i])->GetValue(), expected) << kFields[i];
        }
        Field(d, 5999)->ChangeValue(wxString::FromUTF8("Società Nuova Sagl"));
        // Emptying the last field shows that an empty field clears m_sOptPDF rather than leaving
        // its old value.
        Field(d, 6012)->ChangeValue("");
        // Confirming turns the grouped number back into the stored form, as the m_sIva check below
        // shows.
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_sSoc, wxString::FromUTF8("Società Nuova Sagl"));
    EXPECT_EQ(dlg.m_sIva, "CHE123456789");
    EXPECT_EQ(dlg.m_sDirDB, "/usr/lib/postgresql/15/bin");
    EXPECT_EQ(dlg.m_sOptPDF, "");
    EXPECT_EQ(answers.Seen().size(), 1u) << "no message for a valid number";

    // "Annulla" leaves every member as it was.
    answers.Push([](wxDialog* d) {
        Field(d, 6000)->ChangeValue("Altra via");
        // 5101 ends the dialog with wxID_CANCEL, so the change to field 6000 is not copied back.
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.m_sVia, "Via Lunga 3");
}

// The business number field: what is accepted and what the member becomes.
TEST(CDlgGeneralita, BusinessNumberIsCheckedOnConfirm) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* member;
    };
    // Accepted numbers are stored in upper case without dashes, dots or spaces. For a refused
    // number the member is expected empty, not left at the preset CHE999999999.
    const Case cases[] = {
        {"CHE-123.456.789", true, "CHE123456789"},
        {"che 123 456 789", true, "CHE123456789"},
        {"", true, ""},
        {"ABC987654321", true, "ABC987654321"},  // neither the prefix nor a check digit is tested
        {"123.456.789", false, ""},
        {"-", false, ""},
        {"   ", false, ""},
        {"CHE-1234.567890", false, ""},  // 13 letters and digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CDlgGeneralita dlg(nullptr);
        // A preset member shows that an accepted empty field clears it, and that a refused one
        // does not keep it.
        dlg.m_sIva = "CHE999999999";
        kobtest::ModalAnswers answers;
        wxDialog* running = nullptr;
        answers.Push([&](wxDialog* d) {
            running = d;
            Field(d, 5999)->ChangeValue("Ditta");
            Field(d, 6005)->ChangeValue(c.typed);
            kobtest::PressLater(d, 5100);
            return wxID_NONE;
        });
        // A refused number leaves the dialog open behind the warning. The second answer stands in
        // for the message box with wxID_OK and presses 5101 on the running dialog so ShowModal can
        // return.
        if (!c.accepted) {
            answers.Push([&](wxDialog*) {
                kobtest::PressLater(running, 5101);
                return wxID_OK;
            });
        }
        int result = dlg.ShowModal();
        EXPECT_EQ(result, c.accepted ? 5100 : wxID_CANCEL);
        EXPECT_EQ(dlg.m_sIva, c.member);
        // The fields were copied also when the number was refused.
        EXPECT_EQ(dlg.m_sSoc, "Ditta");
        // Only the dialog itself was seen, so no warning appeared.
        if (c.accepted) {
            EXPECT_EQ(answers.Seen().size(), 1u);
            continue;
        }
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[1].caption, "Brenvik");
        EXPECT_EQ(answers.Seen()[1].message, wxString::FromUTF8("Il numero IDI non é corretto!"));
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_WARNING);
    }
}

// A stored number that is not one of 12 characters shows as it is stored, and is confirmed so.
TEST(CDlgGeneralita, StoredNumberOfAnotherLengthShowsAndStaysAsStored) {
    CDlgGeneralita dlg(nullptr);
    dlg.m_sIva = "CHE12345678";
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        EXPECT_EQ(Field(d, 6005)->GetValue(), "CHE12345678");
        // Not grouped because the length is not 12; the field keeps its centred style.
        EXPECT_EQ(Field(d, 6005)->GetWindowStyleFlag() & wxTE_CENTRE, wxTE_CENTRE);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_sIva, "CHE12345678");
    EXPECT_EQ(answers.Seen().size(), 1u) << "no message";
}

// "Sfoglia" of the database folder: a chosen folder replaces a typed one in the field and the
// member; a cancelled chooser changes nothing.
TEST(CDlgGeneralita, FolderChooserFillsFieldAndMember) {
    CDlgGeneralita dlg(nullptr);
    dlg.m_sDirDB = "/prima";
    kobtest::ModalAnswers answers;
    wxDialog* running = nullptr;
    answers.Push([&](wxDialog* d) {
        running = d;
        // A typed path is put first so the test shows that a confirmed chooser replaces it.
        Field(d, 6008)->ChangeValue("/scritta/a/mano");
        // 6009 opens the database folder chooser; the next answer receives it.
        kobtest::PressLater(d, 6009);
        return wxID_NONE;
    });
    answers.Push([&](wxDialog* d) {
        auto* chooser = dynamic_cast<wxDirDialog*>(d);
        EXPECT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->GetMessage(), "Seleziona la directory eseguibili database");
        EXPECT_TRUE(chooser->GetWindowStyleFlag() & wxDD_DIR_MUST_EXIST);
        // The choice the user makes in the chooser.
        if (chooser) chooser->wxDirDialogBase::SetPath("/usr/lib/postgresql");
        kobtest::PressLater(running, 5100);
        return wxID_OK;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_sDirDB, "/usr/lib/postgresql");

    // Clear also restarts Seen, so the count below covers only the second run.
    answers.Clear();
    answers.Push([&](wxDialog* d) {
        running = d;
        EXPECT_EQ(Field(d, 6008)->GetValue(), "/usr/lib/postgresql");
        // The presses run in order: both choosers are cancelled before 5100 confirms.
        kobtest::PressLater(d, 6007);  // program folder: cancelled
        kobtest::PressLater(d, 6011);  // converter: cancelled
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    answers.Push([](wxDialog* d) {
        auto* chooser = dynamic_cast<wxDirDialog*>(d);
        EXPECT_NE(chooser, nullptr);
        if (chooser)
            EXPECT_EQ(chooser->GetMessage(), "Seleziona la directory eseguibili programma");
        return wxID_CANCEL;
    });
    answers.Push([](wxDialog* d) {
        auto* chooser = dynamic_cast<wxFileDialog*>(d);
        EXPECT_NE(chooser, nullptr);
        if (chooser) {
            EXPECT_EQ(chooser->GetMessage(), "Seleziona eseguibile convertire");
            EXPECT_EQ(chooser->GetWildcard(), "Tutti files (*)|*");
        }
        return wxID_CANCEL;
    });
    // Presetting these members shows that the cancelled choosers leave them as they were.
    dlg.m_sDirPG = "/opt/kob";
    dlg.m_sPrgPDF = "/usr/bin/pdftoppm";
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_sDirPG, "/opt/kob");
    EXPECT_EQ(dlg.m_sPrgPDF, "/usr/bin/pdftoppm");
    // The dialog, the folder chooser and the file chooser.
    EXPECT_EQ(answers.Seen().size(), 3u);
    EXPECT_EQ(answers.Pending(), 0u);
}

}  // namespace
