// KobImg's amount field "Totale:" typed into with the real keyboard and left with Tab, as the user
// does: a decimal amount is taken as typed and saved as shown, one pasted as it is written on a
// bill as the amount it says, a pasted text that is no amount is refused and kept, and an amount
// read from a bill stays when the focus merely passes through the field; an IBAN typed or pasted
// with its blanks saved without them, a postal account typed with a blank around it saved as the
// account, a reference with a letter refused; the amount of the cash payment after a
// save typed and confirmed with Return. These tests move the display's one pointer (resource lock
// "pointer"). The date "Data:" typed into, left in each way the focus can leave it, and saved with
// the save button. A shortcut of the window's menus pressed in a field opens its settings.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>

#include <clocale>
#include <memory>
#include <string>

#include "datefield.h"
#include "docstore.h"
#include "keyinput.h"
#include "kobpanel.h"
#include "numberctrl.h"
#include "pageinput.h"
#include "readbreak.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"
#include "wxkobimgmain.h"

namespace {

class KobImgInput : public kobimgtest::PageInput {
protected:
    // "Seleziona il cliente" clicked, the supplier searched by the start of its name in the
    // search dialog and taken with "Inserisci"; the dialog is answered through answers.
    void PickSupplier(kobtest::ModalAnswers& answers, const char* name) {
        answers.Push([this, name](wxDialog* d) {
            d->Move(420, 220);
            d->CallAfter([this, d, name] {
                kobtest::TypeAndReturn(sim, static_cast<wxTextCtrl*>(d->FindWindow(6003)), name);
                kobtest::Wait();
                kobtest::ClickOn(sim, d->FindWindow(6001));  // "Inserisci"
                for (int waited = 0; d->IsModal() && waited < 3000; waited += 50) kobtest::Wait(50);
                if (d->IsModal()) d->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        });
        kobtest::ClickOn(sim, page->FindWindow(ID_KP_SELCLI));
        kobtest::Wait();
    }
};

TEST_F(KobImgInput, ATypedAmountKeepsItsDecimalsAndIsSavedAsShown) {
    const struct {
        const char* keys;
        const char* shown;  // after Tab
        const char* cents;  // TOTALE stored
    } cases[] = {
        {"107.73", "107.73", "10773"}, {"1234.50", "1234.50", "123450"},
        {"0.95", "0.95", "95"},        {"2.675", "2.68", "268"},  // rounded half away from zero
        {"-5x1.5.0", "51.50", "5150"},  // no minus, letter or second point
    };
    for (const auto& c : cases) ExpectTypedAndSaved(kobtest::TypeAndTab, c.keys, c.shown, c.cents);
}

// An amount pasted as it is written on a bill or in a spreadsheet, with Ctrl+V or Shift+Insert,
// is the amount it says: shown as the field writes amounts once left, and saved as shown.
TEST_F(KobImgInput, AnAmountPastedAsWrittenOnABillIsSavedAsItSays) {
    ExpectTypedAndSaved(kobtest::PasteAndTab, "12,50", "12.50", "1250");
    ExpectTypedAndSaved(kobtest::ShiftInsertAndTab, "1'234.50", "1234.50", "123450");
    ExpectTypedAndSaved(kobtest::PasteAndTab, "\t1 234,05 ", "1234.05", "123405");
}

// A pasted text that is no amount stays in "Totale:" when the field is left; "Salva documento"
// refuses it naming the field, gives the field the focus and stores nothing.
TEST_F(KobImgInput, APastedTextThatIsNoAmountIsRefusedAndKept) {
    ExpectRefusedAndKept(kobtest::PasteAndTab, "1,234.50");
    ExpectRefusedAndKept(kobtest::ShiftInsertAndTab, "nan");
    ExpectRefusedAndKept(kobtest::PasteAndTab, "12.50 CHF");
}

// An IBAN typed or pasted as it is printed on a bill, with its blanks, is that IBAN: saved without
// them, in capitals. The field takes the longest IBAN with its blanks (33 characters, 41 written).
TEST_F(KobImgInput, AnIbanWrittenWithItsBlanksIsSavedCompact) {
    const struct {
        kobtest::FieldTyping enter;
        const char* written;
        const char* stored;
    } cases[] = {
        {kobtest::TypeAndTab, "CH44 3199 9123 0008 8901 2", "CH4431999123000889012"},
        {kobtest::PasteAndTab, "CH44 3199 9123 0008 8901 2", "CH4431999123000889012"},
        {kobtest::TypeAndTab, "ch93 0076 2011 6238 5295 7", "CH9300762011623852957"},
        {kobtest::ShiftInsertAndTab, " RU02 0445 2560 0407 0281 0412 3456 7890 1",
         "RU0204452560040702810412345678901"},
        {kobtest::PasteAndTab, "CH44 3199 9123 0008 8901 2 ", "CH4431999123000889012"},
        {kobtest::TypeAndTab, " CH4431999123000889012 ", "CH4431999123000889012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        kobtest::Exec(h(), "delete from DOC_004");
        page->NewDocument();
        ChooseBankSupplier();
        page->m_pTotale->ChangeValue(L"107.70");
        EXPECT_EQ(c.enter(sim, page->m_pConto, c.written).utf8_string(), c.written);
        kobtest::ModalAnswers answers;
        EXPECT_TRUE(page->SaveFromForm());
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_EQ(kobtest::Scalar(h(), "select string_agg(PAGCNT, ' ') from DOC_004"), c.stored);
    }
}

// An IBAN or a reference copied from a PDF or a web page has tabs, line ends or no-break spaces
// between its groups: pasted over what the field holds, with either key or the middle mouse
// button, it is the IBAN or reference typed with blanks, and is saved compact. A paste the field
// cannot take whole (the account takes 42 characters, the reference 40) leaves it exactly as it
// was, and the save stores what it held.
TEST_F(KobImgInput, AnIbanOrAReferencePastedAsCopiedIsTakenWholeOrNotAtAll) {
    using kobtest::PasteWith;
    const char* const kLong = "CH44 3199 9123 0008 8901 2 Banca Popolare di Sondrio SA";
    const struct {
        bool reference;     // into "Riferimento" of a QR-IBAN payment, else "Numero di conto"
        const char* holds;  // before the paste
        const char* pasted;
        PasteWith with;
        const char* shown;   // after Tab
        const char* stored;  // PAGCNT|PAGRIF
    } cases[] = {
        {false, "CH93 0076 2011 6238 5295 7", "CH44\t3199\t9123\t0008\t8901\t2\n", PasteWith::CtrlV,
         "CH44 3199 9123 0008 8901 2 ", "CH4431999123000889012|"},
        {false, "CH9300762011623852957", "CH44\u00a03199\u00a09123\u202f0008\u00a08901\u00a02",
         PasteWith::ShiftInsert, "CH44 3199 9123 0008 8901 2", "CH4431999123000889012|"},
        {false, "", "\r\nCH44\t3199 9123\r\n0008 8901 2", PasteWith::MiddleButton,
         " CH44 3199 9123 0008 8901 2", "CH4431999123000889012|"},
        {false, "CH93 0076 2011 6238 5295 7", kLong, PasteWith::CtrlV, "CH93 0076 2011 6238 5295 7",
         "CH9300762011623852957|"},
        {false, "CH9300762011623852957", "\tCH44 3199 9123 0008 8901 2\n", PasteWith::MiddleButton,
         "CH9300762011623852957", "CH9300762011623852957|"},
        {true, "", "RF18\u00a05390\u00a00754\u00a07034", PasteWith::CtrlV, "RF18 5390 0754 7034",
         "CH9300762011623852957|RF18539007547034"},
        {true, "RF18539007547034", "RF18\t5390\t0754\t7034\tPagabile entro 30 giorni",
         PasteWith::ShiftInsert, "RF18539007547034", "CH9300762011623852957|RF18539007547034"},
        {true, "", "rf18 5390\n0754 7034", PasteWith::MiddleButton, "rf18 5390 0754 7034",
         "CH9300762011623852957|RF18539007547034"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        kobtest::Exec(h(), "delete from DOC_004");
        page->NewDocument();
        ChooseBankSupplier();
        if (c.reference) {
            page->SetPagMod(3);
            page->m_pBic->ChangeValue(wxEmptyString);
        }
        page->m_pTotale->ChangeValue(L"107.70");
        wxTextCtrl* field = c.reference ? page->m_pRiferimento : page->m_pConto;
        field->ChangeValue(wxString::FromUTF8(c.holds));
        EXPECT_EQ(kobtest::PasteOverAndTab(sim, field, c.pasted, c.with).utf8_string(), c.shown);
        kobtest::ModalAnswers answers;
        EXPECT_TRUE(page->SaveFromForm());
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_EQ(kobtest::Scalar(h(),
                                  "select string_agg(PAGCNT||'|'||coalesce(PAGRIF,''), ' ') "
                                  "from DOC_004"),
                  c.stored);
    }
}

TEST_F(KobImgInput, AnAmountReadFromABillStaysWhenTheFocusPassesThrough) {
    wxString payload;
    ASSERT_TRUE(
        wxFFile(wxString::FromUTF8(kobtest::TestDataDir() + "/qrbill/sprain/qr-minimal-setup.txt"),
                L"rb")
            .ReadAll(&payload, wxConvUTF8));
    ASSERT_EQ(payload.Replace(L"\n25.90\n", L"\n107.73\n"), 1u);
    ASSERT_TRUE(page->SetQR(payload));
    ASSERT_EQ(page->m_pTotale->GetValue(), L"107.73");

    kobtest::ClickOn(sim, page->m_pTotale);
    sim.Char(WXK_TAB);
    kobtest::Wait();
    EXPECT_FALSE(page->m_pTotale->HasFocus());
    EXPECT_EQ(page->m_pTotale->GetValue(), L"107.73");
    kobtest::ModalAnswers answers;
    EXPECT_TRUE(page->SaveFromForm());
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_EQ(StoredCents(), "10773");
}

// The cash payment offered after a cash document is saved: an amount typed and confirmed with
// Return, the focus never leaving its field, is booked as the field shows it after Tab (2.675 is
// held as 2.67499... in binary, 0.125 and 8.125 are exact binary ties that printf rounds to even).
TEST_F(KobImgInput, ACashPaymentConfirmedWithReturnIsBookedAsTabWouldShowIt) {
    const struct {
        const char* keys;
        const char* booked;
    } cases[] = {{"2.675", "2.68"}, {"1.005", "1.01"}, {"0.125", "0.13"}, {"8.125", "8.13"}};
    for (const auto& c : cases) ExpectCashBooked(L"107.70", c.keys, c.booked, true);
}

// A slip read with "Inserimento manuale PVR", its "Riferimento" typed over as the paper of a bill
// stored in another document shows it, then "Salva documento": the save asks about that document.
// "No" stores nothing; "Sì" stores the document with the reference typed, and the slip that was
// read no longer names it: read again, it is taken without a question.
TEST_F(KobImgInput, AReferenceTypedOverAReadingIsLookedUpAndNoLongerNamesTheDocument) {
    kobtest::TempFolder folder;
    wxImage picture(60, 40);
    const wxString path = wxString::FromUTF8(folder.Path("slip.png"));
    ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
    const std::string stored = "210000000003139471430009017";
    const std::string line = "0100000125501>210000000003139471430009025+ 010001628>";
    // Reads the slip into the page; a question about it, should one come, is answered "No".
    auto readSlip = [&](kobtest::ModalAnswers& answers) {
        page->AddFile(path, L"slip");
        answers.Push(kobtest::TypedAndReturned(sim, 5999, line));
        answers.PushResult(wxID_NO);
        kobtest::ClickOn(sim, page->FindWindow(ID_KP_SCAN));
        kobtest::Wait();
    };
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_NO ? "No" : "Yes");
        kobtest::Exec(h(), "delete from DOC_004");
        const std::string first = kobtest::Scalar(
            h(), "insert into DOC_004 (NCLIENTE,PAGMOD,PAGCNT,PAGRIF) values (10,0,'010001628','" +
                     stored + "') returning NKOB");
        page->NewDocument();
        kobtest::ModalAnswers answers;
        readSlip(answers);
        ASSERT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
        answers.Clear();
        ASSERT_EQ(page->m_Data.NCLIENTE, 10);
        kobtest::TypeAndTab(sim, page->m_pRiferimento, "21 00000 00003 13947 14300 09017");

        answers.PushResult(answer);
        kobtest::ClickOn(sim, page->FindWindow(ID_KP_SAVE));
        kobtest::Wait();
        EXPECT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen().empty() ? wxString() : answers.Seen()[0].message,
                  L"Questa cedola di versamento \u00e9 gi\u00e0 stata inserita nel documento "
                  L"N\u00b0 " +
                      DocumentNumberText(4, std::stol(first)) + L"\nVuoi dupplicarla?");
        EXPECT_EQ(kobtest::Scalar(h(), "select string_agg(PAGRIF, ',' order by NKOB) from DOC_004"),
                  answer == wxID_NO ? stored : stored + "," + stored);
        if (answer == wxID_NO) continue;

        answers.Clear();
        readSlip(answers);
        ASSERT_FALSE(answers.Seen().empty());
        EXPECT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
        EXPECT_EQ(page->m_Data.PAGRIF, L"210000000003139471430009025");
    }
}

// A slip read with "Inserimento manuale PVR", its "Riferimento" typed over as the paper of a bill
// stored in another document shows it, "Salva documento" and "No" to the question; then the
// reference typed back as it was read and the supplier paid by IBAN picked with "Seleziona
// fornitore", whose payment data take the form's place. The reading names the document again:
// "Salva documento" keeps it as the document's bill, and the slip read again is asked about.
TEST_F(KobImgInput, AReferenceTypedBackAsReadNamesTheDocumentWhateverSupplierIsPicked) {
    kobtest::TempFolder folder;
    wxImage picture(60, 40);
    const wxString path = wxString::FromUTF8(folder.Path("slip.png"));
    ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
    const std::string line = "0100000125501>210000000003139471430009025+ 010001628>";
    kobtest::Exec(h(), "delete from PagamentiLetti");
    const std::string first =
        kobtest::Scalar(h(),
                        "insert into DOC_004 (NCLIENTE,PAGMOD,PAGCNT,PAGRIF) values "
                        "(10,0,'010001628','210000000003139471430009017') returning NKOB");
    auto readSlip = [&](kobtest::ModalAnswers& answers) {
        page->AddFile(path, L"slip");
        answers.Push(kobtest::TypedAndReturned(sim, 5999, line));
        answers.PushResult(wxID_NO);  // to a question about the slip, should one come
        kobtest::ClickOn(sim, page->FindWindow(ID_KP_SCAN));
        kobtest::Wait();
    };
    auto question = [](const std::string& nkob) {
        return L"Questa cedola di versamento \u00e9 gi\u00e0 stata inserita nel documento "
               L"N\u00b0 " +
               DocumentNumberText(4, std::stol(nkob)) + L"\nVuoi dupplicarla?";
    };
    kobtest::ModalAnswers answers;
    readSlip(answers);
    ASSERT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
    kobtest::TypeAndTab(sim, page->m_pRiferimento, "21 00000 00003 13947 14300 09017");
    answers.Clear();
    answers.PushResult(wxID_NO);
    kobtest::ClickOn(sim, page->FindWindow(ID_KP_SAVE));
    kobtest::Wait();
    ASSERT_EQ(answers.Seen().size(), 1u);
    ASSERT_EQ(answers.Seen()[0].message, question(first));

    kobtest::TypeAndTab(sim, page->m_pRiferimento, "21 00000 00003 13947 14300 09025");
    answers.Clear();
    PickSupplier(answers, "Banca");
    ASSERT_EQ(page->m_Data.NCLIENTE, 9);
    ASSERT_EQ(page->GetPagMod(), 1);
    answers.Clear();
    kobtest::ClickOn(sim, page->FindWindow(ID_KP_SAVE));
    kobtest::Wait();
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    const std::string saved = kobtest::Scalar(h(), "select max(NKOB) from DOC_004");
    ASSERT_NE(saved, first);
    EXPECT_EQ(kobtest::Scalar(h(), "select PAGMOD||'|'||PAGCNT||'|'||PAGRIF from PagamentiLetti"),
              "0|010001628|210000000003139471430009025");

    answers.Clear();
    readSlip(answers);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, question(saved));
}

// A slip read with "Inserimento manuale PVR", the supplier paid by IBAN picked with "Seleziona il
// cliente", whose IBAN takes the slip's place, that IBAN typed over in "Numero di conto" with the
// supplier's corrected one, and "Salva documento": the document is still known by the slip. Read
// again, the slip is asked about, and "No" stores nothing.
TEST_F(KobImgInput, ASupplierIbanTypedOverKeepsTheSlipEntered) {
    kobtest::TempFolder folder;
    wxImage picture(60, 40);
    const wxString path = wxString::FromUTF8(folder.Path("slip.png"));
    ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
    const std::string read = "210000000003139471430009025";
    kobtest::Exec(h(), "delete from PagamentiLetti");
    auto readSlip = [&](kobtest::ModalAnswers& answers) {
        page->AddFile(path, L"slip");
        answers.Push(
            kobtest::TypedAndReturned(sim, 5999, "0100000123458>" + read + "+ 010001628>"));
        answers.PushResult(wxID_NO);  // to a question about the slip, should one come
        kobtest::ClickOn(sim, page->FindWindow(ID_KP_SCAN));
        kobtest::Wait();
    };
    kobtest::ModalAnswers answers;
    readSlip(answers);
    ASSERT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
    answers.Clear();
    PickSupplier(answers, "Banca");
    ASSERT_EQ(page->m_Data.NCLIENTE, 9);
    ASSERT_EQ(page->GetPagMod(), 1);
    kobtest::TypeAndTab(sim, page->m_pConto, "CH56 0483 5012 3456 7800 9");
    answers.Clear();
    kobtest::ClickOn(sim, page->FindWindow(ID_KP_SAVE));
    kobtest::Wait();
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    ASSERT_EQ(kobtest::Scalar(h(), "select count(*) from DOC_004"), "1");
    const std::string saved = kobtest::Scalar(h(), "select NKOB from DOC_004");
    EXPECT_EQ(kobtest::Scalar(h(), "select PAGMOD||'|'||PAGCNT from DOC_004"),
              "1|CH5604835012345678009");
    EXPECT_EQ(kobtest::Scalar(h(), "select PAGMOD||'|'||PAGCNT||'|'||PAGRIF from PagamentiLetti"),
              "0|010001628|" + read);

    answers.Clear();
    readSlip(answers);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message,
              L"Questa cedola di versamento \u00e9 gi\u00e0 stata inserita nel documento "
              L"N\u00b0 " +
                  DocumentNumberText(4, std::stol(saved)) + L"\nVuoi dupplicarla?");
    EXPECT_NE(page->m_Data.PAGRIF, wxString::FromUTF8(read));
    EXPECT_EQ(kobtest::Scalar(h(), "select count(*) from DOC_004"), "1");
}

// A document with a picture, its supplier picked with "Seleziona il cliente" and searched by name,
// "PVR" clicked, "Numero di conto" typed with a blank after or before the account (as a paste
// copied with its line end leaves it), "Info" and "Totale" typed, then "Salva documento": the
// account stored is the account, and the status bar says the document was saved. A reference
// with a letter in it is refused naming the reference, with nothing stored and the reference kept
// as typed.
TEST_F(KobImgInput, APostalAccountTypedWithBlanksIsStoredAndAReferenceWithALetterRefused) {
    frame->CreateStatusBar(2);
    kobtest::TempFolder folder;
    const wxString path = wxString::FromUTF8(folder.Path("fattura.png"));
    ASSERT_TRUE(wxImage(60, 40).SaveFile(path, wxBITMAP_TYPE_PNG));
    const struct {
        const char* account;
        const char* reference;
        const wchar_t* refusal;  // nullptr: saved
        const char* stored;      // PAGCNT|PAGRIF
    } cases[] = {
        {"01-284551-7 ", "", nullptr, "012845517|"},
        {" 01-284551-7", "21 00000 00003 13947 14300 09017 ", nullptr,
         "012845517|210000000003139471430009017"},
        {"01-284551-7", "12a3457", L"Attenzione! Numero PVR errato.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account + std::string("|") + c.reference);
        kobtest::Exec(h(), "delete from ALL_004");
        kobtest::Exec(h(), "delete from DOC_004");
        frame->SetStatusText(wxEmptyString, 0);
        page->NewDocument();
        page->AddFile(path, L"fattura");
        kobtest::ModalAnswers answers;
        PickSupplier(answers, "Posta");
        ASSERT_EQ(page->m_Data.NCLIENTE, 10);
        answers.Clear();
        kobtest::ClickOn(sim, page->m_pMode[0]);
        EXPECT_EQ(kobtest::TypeAndTab(sim, page->m_pConto, c.account).utf8_string(), c.account);
        kobtest::TypeAndTab(sim, page->m_pRiferimento, c.reference);
        kobtest::TypeAndTab(sim, page->m_pInfo, "Fattura 7");
        kobtest::TypeAndTab(sim, page->m_pTotale, "80.00");
        if (c.refusal) answers.PushResult(wxID_OK);
        kobtest::ClickOn(sim, page->FindWindow(ID_KP_SAVE));
        kobtest::Wait();
        if (c.refusal) {
            ASSERT_EQ(answers.Seen().size(), 1u);
            EXPECT_EQ(answers.Seen()[0].message, c.refusal);
            EXPECT_EQ(kobtest::Scalar(h(), "select count(*) from DOC_004"), "0");
            EXPECT_EQ(page->m_pRiferimento->GetValue().utf8_string(), c.reference);
            EXPECT_TRUE(page->m_pRiferimento->HasFocus());
            continue;
        }
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), L"Documento salvato con 1 allegato.");
        EXPECT_EQ(kobtest::Scalar(h(),
                                  "select string_agg(PAGMOD||'|'||PAGCNT||'|'||PAGRIF, ' ') "
                                  "from DOC_004"),
                  std::string("0|") + c.stored);
    }
}

// A slip read with "Inserimento manuale PVR" and saved with "Salva documento"; the main program
// then gives the stored document the reference of another slip (its properties typed over and
// saved). The slip first read no longer names that document: read again, it is taken without a
// question, and saved without one.
// The supplier found in "Seleziona il cliente" and taken with "Inserisci" while his row cannot be
// read, and another type picked with the keyboard while the types cannot be read (the table locked
// by another workstation, or a column the clerk's role may not read): the reason is told, and the
// page keeps the supplier and the type it had, the choice showing that type again.
TEST_F(KobImgInput, ASupplierOrATypeThatCannotBeReadLeavesThePageAsItWas) {
    kobtest::Exec(h(), "delete from Documenti where RIF=5");
    kobtest::Exec(h(),
                  "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,TABELLA,TMOV,ARCHIVIO,"
                  "FILTRO,FORMATO) values (5,5,'Nota fornitore','Nota fornitore','DOC_005',true,0,"
                  "0,1)");
    page->NewDocument();
    ASSERT_EQ(page->m_pTipoDoc->GetStringSelection(), L"Acquisto");
    for (const kobtest::ReadBreak& how : kobtest::kReadBreaks) {
        SCOPED_TRACE(how.name);
        auto expectTold = [&how](const std::vector<kobtest::SeenDialog>& seen, size_t at) {
            ASSERT_EQ(seen.size(), at + 1) << (seen.empty() ? wxString() : seen.back().message);
            EXPECT_TRUE(
                seen[at].message.StartsWith(L"Impossibile eseguire l'operazione sul "
                                            L"database!\n\n"))
                << seen[at].message;
            EXPECT_TRUE(seen[at].style & wxICON_ERROR);
            EXPECT_NE(seen[at].message.Lower().Find(how.reason), wxNOT_FOUND) << seen[at].message;
        };
        kobtest::ModalAnswers answers;
        std::unique_ptr<kobtest::BrokenRead> broken;
        answers.Push([&](wxDialog* d) {
            d->Move(420, 220);
            d->CallAfter([&, d] {
                kobtest::TypeAndReturn(sim, static_cast<wxTextCtrl*>(d->FindWindow(6003)), "Banca");
                kobtest::Wait();
                broken = std::make_unique<kobtest::BrokenRead>(how, "Clienti", "PVRCONTO", m_pSQL);
                kobtest::ClickOn(sim, d->FindWindow(6001));  // "Inserisci"
                for (int waited = 0; d->IsModal() && waited < 3000; waited += 50) kobtest::Wait(50);
                if (d->IsModal()) d->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        });
        kobtest::ClickOn(sim, page->FindWindow(ID_KP_SELCLI));
        kobtest::Wait();
        broken.reset();
        ASSERT_FALSE(answers.Seen().empty());
        EXPECT_EQ(answers.Seen()[0].className, L"CDlgCliCerca");
        expectTold(answers.Seen(), 1);
        EXPECT_EQ(page->m_Data.NCLIENTE, 0);
        EXPECT_EQ(page->m_pNome->GetLabel(), L"");

        answers.Clear();
        {
            kobtest::BrokenRead types(how, "Documenti", "NOARROTONDAFR", m_pSQL);
            const wxRect r = page->m_pTipoDoc->GetScreenRect();
            sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
            kobtest::Wait(50);
            page->m_pTipoDoc->SetFocus();
            kobtest::Wait(50);
            sim.Char(WXK_DOWN);
            kobtest::Wait(300);
        }
        expectTold(answers.Seen(), 0);
        EXPECT_EQ(page->m_pTipoDoc->GetStringSelection(), L"Acquisto");
        EXPECT_EQ(page->m_Data.RIF, 4);
        EXPECT_EQ(page->m_Data.DOCUMENTO, L"Acquisto");
    }
    kobtest::Exec(h(), "delete from Documenti where RIF=5");
}

TEST_F(KobImgInput, ASlipWhoseDocumentWasGivenAnotherBillSinceIsReadAndSavedWithoutAQuestion) {
    kobtest::TempFolder folder;
    wxImage picture(60, 40);
    const wxString path = wxString::FromUTF8(folder.Path("slip.png"));
    ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
    const wxString other = L"210000000003139471430009017";
    const std::string read = "210000000003139471430009025";
    kobtest::Exec(h(), "delete from PagamentiLetti");
    auto readSlip = [&](kobtest::ModalAnswers& answers) {
        page->AddFile(path, L"slip");
        answers.Push(
            kobtest::TypedAndReturned(sim, 5999, "0100000125501>" + read + "+ 010001628>"));
        answers.PushResult(wxID_NO);  // to a question about the slip, should one come
        kobtest::ClickOn(sim, page->FindWindow(ID_KP_SCAN));
        kobtest::Wait();
    };
    kobtest::ModalAnswers answers;
    readSlip(answers);
    kobtest::ClickOn(sim, page->FindWindow(ID_KP_SAVE));
    kobtest::Wait();
    ASSERT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
    const long nkob = std::stol(kobtest::Scalar(h(), "select max(NKOB) from DOC_004"));

    // The main program, on a workstation of its own.
    void* workstation = kobtest::Db().Connect();
    KobPanelData doc;
    ASSERT_TRUE(LoadDocument(workstation, 4, nkob, &doc, nullptr));
    const KobPanelData stored = doc;
    NoteTypedPayment(doc.BILL, HeldBill(doc), DocBill{0, doc.PAGCNT, other});
    doc.PAGRIF = other;
    EXPECT_EQ(SaveDocument(workstation, &doc, &stored).status, DocSaveResult::Saved);
    CSqlVox::Close(workstation);

    answers.Clear();
    readSlip(answers);
    ASSERT_FALSE(answers.Seen().empty());
    EXPECT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
    EXPECT_EQ(page->m_Data.PAGRIF, wxString::FromUTF8(read));
    answers.Clear();
    kobtest::ClickOn(sim, page->FindWindow(ID_KP_SAVE));
    kobtest::Wait();
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_EQ(kobtest::Scalar(h(), "select string_agg(PAGRIF, ',' order by NKOB) from DOC_004"),
              other.utf8_string() + "," + read);
}

// The page built under the program's own language, as at its start: its date field shows
// dd.mm.yyyy.
class KobImgTypedDate : public kobimgtest::PageInput {
protected:
    void SetUp() override {
        const bool italian = m_italian.Init(wxLANGUAGE_ITALIAN_SWISS);
        setlocale(LC_NUMERIC, "C");
        PageInput::SetUp();
        ASSERT_TRUE(italian);
    }
    wxLocale m_italian;
};

// "Data:" typed into, the focus then taken by Tab, by a click on "Info:" or by the click on
// "Salva documento" itself (a button that takes the focus), then that button clicked: a date is
// stored as the user means it (a year of two digits the one nearest today); a text that is not a
// date is refused with a warning naming the field, nothing is stored, and the field keeps what
// was typed, also once the focus has left it.
TEST_F(KobImgTypedDate, ADateTypedIsStoredAsMeantAndATextThatIsNotADateIsRefusedAndKept) {
    const int thisYear = wxDateTime::Today().GetYear();
    const std::string meant = std::to_string(thisYear) + "-03-15";
    const std::string typedShort = "15.03." + std::to_string(thisYear % 100 + 100).substr(1);
    const struct {
        std::string keys;
        std::string stored;   // DATA stored; empty: refused
        const char* refusal;  // how the refusal begins, after the text typed
    } cases[] = {
        {"31.02.2026", "", "\" nel campo \"Data\" non \u00e9 una data valida.\n"},
        {"15.03.20261", "", "\" nel campo \"Data\" non \u00e9 una data valida.\n"},
        {"15.03.202", "", "\" nel campo \"Data\" non \u00e9 una data valida.\n"},
        {"16.03.0", "", "\" nel campo \"Data\" non \u00e9 una data valida.\n"},
        {"", "", nullptr},
        {"15.03.2026", "2026-03-15", nullptr},
        {"1.3.2026", "2026-03-01", nullptr},
        {typedShort, meant, nullptr},
        {"15.03.98", "1998-03-15", nullptr},
    };
    wxWindow* save = page->FindWindow(ID_KP_SAVE);
    ASSERT_NE(save, nullptr);
    wxTextCtrl* text = DateFieldText(page->m_pData);
    ASSERT_NE(text, nullptr);
    const char* leaves[] = {"the button", "Tab", "a click on Info"};
    for (const auto& c : cases) {
        for (const char* leave : leaves) {
            SCOPED_TRACE(c.keys + " left by " + leave);
            kobtest::Exec(h(), "delete from DOC_004");
            page->NewDocument();
            ChooseBankSupplier();
            page->m_pTotale->ChangeValue(L"107.70");
            text->ChangeValue(wxEmptyString);
            kobtest::ClickOn(sim, text);
            sim.Text(c.keys.c_str());
            kobtest::Wait();
            ASSERT_EQ(text->GetValue().utf8_string(), c.keys);
            if (leave == leaves[1]) {
                sim.Char(WXK_TAB);
                kobtest::Wait();
            } else if (leave == leaves[2]) {
                kobtest::ClickOn(sim, page->m_pInfo);
            }
            if (leave != leaves[0]) {
                EXPECT_FALSE(text->HasFocus());
                if (c.stored.empty()) {
                    EXPECT_EQ(text->GetValue().utf8_string(), c.keys);
                }
            }

            kobtest::ModalAnswers answers;
            kobtest::ClickOn(sim, save);
            kobtest::Wait();
            if (!c.stored.empty()) {
                for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
                EXPECT_EQ(kobtest::Scalar(h(), "select string_agg(DATA::text, ' ') from DOC_004"),
                          c.stored);
                continue;
            }
            ASSERT_EQ(answers.Seen().size(), 1u);
            const wxString refusal =
                c.refusal ? L"Attenzione! \"" + wxString::FromUTF8(c.keys + c.refusal)
                          : wxString(L"Attenzione! Il campo \"Data\" non contiene una data.\n");
            EXPECT_TRUE(answers.Seen()[0].message.StartsWith(refusal)) << answers.Seen()[0].message;
            EXPECT_TRUE(answers.Seen()[0].style & wxICON_WARNING);
            EXPECT_EQ(kobtest::Scalar(h(), "select count(*) from DOC_004"), "0");
            EXPECT_EQ(text->GetValue().utf8_string(), c.keys);
            EXPECT_TRUE(text->HasFocus());
            sim.Char(WXK_TAB);
            kobtest::Wait();
            EXPECT_FALSE(text->HasFocus());
            EXPECT_EQ(text->GetValue().utf8_string(), c.keys) << "after the focus left the field";
        }
    }
}

// KobImg's own window, with its menus, around the page, away from the corner where other
// programs' windows appear.
class KobImgMenuKeys : public kobimgtest::PageInput {
protected:
    void SetUp() override {
        kobtest::ResetConfig();
        m_pSQL = h();
        auto* main = new wxKobImgFrame(nullptr, L"Brenvik - Documenti da immagini");
        main->Maximize(false);
        main->SetSize(wxRect(400, 200, 1100, 800));
        frame = main;
        page = main->GetPanel();
        frame->Show();
        frame->Raise();
        kobtest::Wait(300);
    }
};

// A shortcut of KobImg's menus pressed in a field of the page opens its settings and leaves the
// field as it was: from "Info", from "Totale" and from the date field, which would take Alt with
// a letter for itself.
TEST_F(KobImgMenuKeys, AShortcutInAFieldOpensItsSettingsAndLeavesTheField) {
    page->m_pInfo->ChangeValue(L"Fattura di marzo");
    page->m_pTotale->ChangeValue(L"107.70");
    wxTextCtrl* date = DateFieldText(page->m_pData);
    ASSERT_NE(date, nullptr);
    const struct {
        const char* name;
        wxTextCtrl* field;
        int key;
        const char* dialog;
    } cases[] = {
        {"Alt+O in Info", page->m_pInfo, 'o', "CDlgConfOCR"},
        {"Alt+R in Totale", page->m_pTotale, 'r', "CDlgConfQR"},
        {"Alt+P in the date", date, 'p', "CDlgConfPDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kobtest::ClickOn(sim, c.field);
        const wxString before = c.field->GetValue();
        ASSERT_FALSE(before.empty());
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_CANCEL);
        sim.Char(c.key, wxMOD_ALT);
        kobtest::Wait(300);
        EXPECT_EQ(answers.Seen().size(), 1u);
        if (!answers.Seen().empty()) {
            EXPECT_EQ(answers.Seen()[0].className, c.dialog);
        }
        EXPECT_EQ(c.field->GetValue(), before);
    }
}

}  // namespace
