// Properties of a saved document, its reminders, the checks of its payment data and the
// reference made again from its type's template, against the real server.
#include "docprops.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checkdigits.h"
#include "dbconfig.h"
#include "docseed.h"
#include "schemaprompt.h"
#include "testdb.h"

using docseed::Doc;

namespace {

// Every test reaches the same database through kobtest::Db(), so rows written by one test stay
// visible to the others; each test therefore seeds its own document numbers (40, 42, 50, 51) in
// the document table of type 4.
class DocProps : public ::testing::Test {
protected:
    // Runs once before the suite's tests. A failed InitializeDB stops the setup at the ASSERT, so
    // no document types are created and the tests that follow fail on their own checks.
    static void SetUpTestSuite() {
        StrictPrompt prompt;
        void* h = kobtest::Db().Handle();
        ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
        // Types 4 to 8 differ only in their reference template, and the last test reads them by
        // these numbers. Type 4 is the bare "#N#", 5 has a digit prefix, 6 has letters, 7 has no
        // template, and 8 has a 16-digit prefix.
        docseed::MakeType(h, 4, 1, "Fattura", 0, 0, "#N#");
        docseed::MakeType(h, 5, 1, "Nota", 0, 0, "1234#N#");
        docseed::MakeType(h, 6, 1, "Offerta", 0, 0, "AB#N#");
        docseed::MakeType(h, 7, 1, "Bolla", 0, 0, "");
        docseed::MakeType(h, 8, 1, "Lunga", 0, 0, "1234567890123456#N#");
    }
    void* H() { return kobtest::Db().Handle(); }
};

// Seeds one document, reads it, changes most properties, writes them back and reads them again.
// Then it clears the print date and checks how missing rows and bad table names are reported.
TEST_F(DocProps, PropertiesOfAListedDocumentAreReadAndWrittenBack) {
    Doc d;
    d.nkob = 40;
    d.pagmod = 2;
    d.pagrif = "'123'";
    d.printer = true;
    d.dataprn = "2024-06-03";
    d.pagato = true;
    d.stato = 2;
    d.termine = 60;
    docseed::MakeDoc(H(), 4, d);

    DocProperties p;
    ASSERT_EQ(ReadDocProperties(H(), "DOC_004", 40, &p), DbRead::Found);
    // The values as first read are kept apart from p, because WriteDocPropertyChanges gets both
    // the shown values and the edited ones.
    const DocProperties read = p;
    EXPECT_TRUE(p.PRINTER);
    EXPECT_TRUE(p.PAGATO);
    // DATA is not set on d, so this date comes from the seeding and not from this test.
    EXPECT_TRUE(p.DATA.IsSameDate(wxDateTime(15, wxDateTime::Mar, 2024)));
    EXPECT_TRUE(p.DATAPRN.IsSameDate(wxDateTime(3, wxDateTime::Jun, 2024)));
    EXPECT_EQ(p.TERMINE, 60);
    EXPECT_EQ(p.PAGMOD, 2);
    EXPECT_EQ(p.PAGRIF, "123");
    EXPECT_EQ(p.STATO, 2);

    p.PRINTER = false;
    p.DATAPRN = wxDateTime(1, wxDateTime::Jan, 2025);
    p.TERMINE = 10;
    // An apostrophe, a backslash and a non-ASCII letter must all survive the write and read for
    // COMUNICA to compare equal afterwards.
    p.COMUNICA = wxString::FromUTF8("L'ultima \\ comunicazione è");
    p.PAGRIF = "RF18539007547034";
    p.PAGCNT = "CH9300762011623852957";
    p.BIC = "UBSWCHZH80A";
    p.PAGMOD = 3;
    p.STATO = 1;
    std::vector<std::string> clashes;
    // The mask ~0u sets every DOCPROP_ bit, so no changed field is left out of the write.
    ASSERT_EQ(WriteDocPropertyChanges(H(), "DOC_004", 40, read, p, ~0u, &clashes), DbWrite::Done);
    DocProperties back;
    ASSERT_EQ(ReadDocProperties(H(), "DOC_004", 40, &back), DbRead::Found);
    EXPECT_FALSE(back.PRINTER);
    EXPECT_TRUE(back.DATAPRN.IsSameDate(p.DATAPRN));
    EXPECT_EQ(back.TERMINE, 10);
    EXPECT_EQ(back.COMUNICA, p.COMUNICA);
    EXPECT_EQ(back.PAGRIF, p.PAGRIF);
    EXPECT_EQ(back.PAGCNT, p.PAGCNT);
    EXPECT_EQ(back.BIC, p.BIC);
    EXPECT_EQ(back.PAGMOD, 3);
    EXPECT_EQ(back.STATO, 1);

    // A default-constructed wxDateTime is invalid; writing it must leave DATAPRN NULL, which the
    // query below checks directly on the server.
    p.DATAPRN = wxDateTime();
    ASSERT_EQ(WriteDocPropertyChanges(H(), "DOC_004", 40, back, p, ~0u, &clashes), DbWrite::Done);
    // "t" is the server's text for a true boolean.
    EXPECT_EQ(kobtest::Scalar(H(), "select DATAPRN is null from DOC_004 where NKOB=40"), "t");

    // A missing row gives NotFound, while a malformed table name gives Failed, so callers can tell
    // the two apart.
    EXPECT_EQ(ReadDocProperties(H(), "DOC_004", 41, &back), DbRead::NotFound);
    EXPECT_EQ(ReadDocProperties(H(), "DOC_004 x", 40, &back), DbRead::Failed);
    EXPECT_EQ(WriteDocPropertyChanges(H(), "RIC_004", 40, back, p, ~0u, &clashes), DbWrite::Failed);
}

// DocPropertiesChanged returns a bitmask of DOCPROP_ flags. WriteDocPropertyChanges then writes
// only the fields in its mask, so changes made elsewhere to other fields survive.
TEST_F(DocProps, OnlyTheChangedPropertiesAreWritten) {
    Doc d;
    d.nkob = 42;
    d.pagmod = 0;
    d.stato = 2;
    d.termine = 60;
    docseed::MakeDoc(H(), 4, d);
    DocProperties shown;
    ASSERT_EQ(ReadDocProperties(H(), "DOC_004", 42, &shown), DbRead::Found);
    // Comparing a value with itself must give 0, the mask that makes a write do nothing.
    EXPECT_EQ(DocPropertiesChanged(shown, shown), 0u);

    // Each case edits a copy of the shown values, and the mask it expects is compared with what
    // DocPropertiesChanged reports.
    struct Case {
        const char* name;
        std::function<void(DocProperties&)> change;
        unsigned fields;
    };
    const std::vector<Case> cases = {
        {"term", [](DocProperties& p) { p.TERMINE = 5; }, DOCPROP_TERMINE},
        {"print mark", [](DocProperties& p) { p.PRINTER = !p.PRINTER; }, DOCPROP_PRINTER},
        {"print date by day",
         [](DocProperties& p) { p.DATAPRN = wxDateTime(2, wxDateTime::Feb, 2025); },
         DOCPROP_PRINTER},
        {"text and mode",
         [](DocProperties& p) {
             // Two fields changed at once give the OR of their two bits.
             p.COMUNICA = "x";
             p.PAGMOD = 1;
         },
         DOCPROP_COMUNICA | DOCPROP_PAGMOD},
        {"payment data",
         [](DocProperties& p) {
             p.PAGRIF = "1";
             p.PAGCNT = "2";
             p.BIC = "3";
             p.STATO = 0;
         },
         DOCPROP_PAGRIF | DOCPROP_PAGCNT | DOCPROP_BIC | DOCPROP_STATO},
        {"paid and date are not properties",
         [](DocProperties& p) {
             // PAGATO and DATA are outside the compared set, so even together they give 0.
             p.PAGATO = !p.PAGATO;
             p.DATA = wxDateTime(1, wxDateTime::Jan, 2000);
         },
         0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocProperties after = shown;
        c.change(after);
        EXPECT_EQ(DocPropertiesChanged(shown, after), c.fields);
    }
    // DATAPRN is compared by day only: 10:00 and 18:00 on the same day give 0. A new day counts
    // under DOCPROP_PRINTER, the same bit as the print mark.
    DocProperties sameDay = shown;
    sameDay.DATAPRN = wxDateTime(3, wxDateTime::Jun, 2024, 10);
    DocProperties laterHour = sameDay;
    laterHour.DATAPRN = wxDateTime(3, wxDateTime::Jun, 2024, 18);
    EXPECT_EQ(DocPropertiesChanged(sameDay, laterHour), 0u);

    // Another workstation changed the highlight and the text; this one writes the term only.
    kobtest::Exec(H(), "update DOC_004 set STATO=3,COMUNICA='altra' where NKOB=42");
    // mine differs from shown only in TERMINE. With the mask DOCPROP_TERMINE, the query must give
    // 5 from here and 3 and 'altra' from the other update.
    DocProperties mine = shown;
    mine.TERMINE = 5;
    std::vector<std::string> clashes;
    ASSERT_EQ(WriteDocPropertyChanges(H(), "DOC_004", 42, shown, mine, DOCPROP_TERMINE, &clashes),
              DbWrite::Done);
    EXPECT_EQ(kobtest::Scalar(H(),
                              "select TERMINE||'/'||STATO||'/'||COMUNICA from DOC_004 "
                              "where NKOB=42"),
              "5/3/altra");
    // Nothing to write: nothing runs, not even on a table that is not there.
    EXPECT_EQ(WriteDocPropertyChanges(H(), "DOC_099", 42, shown, mine, 0u, &clashes),
              DbWrite::Done);
    // With a nonzero mask and no row 99, the result is Gone rather than Done. Gone is the case of
    // a document deleted meanwhile.
    EXPECT_EQ(WriteDocPropertyChanges(H(), "DOC_004", 99, shown, mine, DOCPROP_TERMINE, &clashes),
              DbWrite::Gone);
    EXPECT_EQ(WriteDocPropertyChanges(H(), "DOC_004 x", 42, shown, mine, DOCPROP_TERMINE, &clashes),
              DbWrite::Failed);
}

// Reminders of type 4 go to RIC_004 and point to documents in DOC_004. RIF is the key
// InsertReminder returns, and later reads, updates and deletes use it.
TEST_F(DocProps, RemindersAreListedLatestFirstAndChangedOneByOne) {
    wxString table, documents;
    ASSERT_EQ(ReadReminderTable(H(), 4, &table, &documents), DbRead::Found);
    EXPECT_EQ(table, "RIC_004");
    EXPECT_EQ(documents, "DOC_004");
    // The outputs still hold the names from the call above, so this also checks that NotFound
    // empties them.
    EXPECT_EQ(ReadReminderTable(H(), 99, &table, &documents), DbRead::NotFound);
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(documents.empty());

    // The documents must exist before reminders can be inserted for them.
    for (long nkob : {50, 51}) docseed::MakeDoc(H(), 4, docseed::DocNo(nkob));
    auto insert = [this](long nkob, long numero, const wxDateTime& data, long termine) {
        long rif = 0;
        EXPECT_EQ(InsertReminder(H(), "DOC_004", "RIC_004", nkob, numero, data, termine, &rif),
                  DbWrite::Done);
        return rif;
    };
    // The reminders are inserted as numbers 1, 3, 2, so the listing order cannot come from
    // insertion order. The reminder of document 51 checks that ListReminders keeps only NKOB 50.
    const long first = insert(50, 1, wxDateTime(1, wxDateTime::Feb, 2024), 10);
    const long third = insert(50, 3, wxDateTime(1, wxDateTime::Apr, 2024), 5);
    const long second = insert(50, 2, wxDateTime(1, wxDateTime::Mar, 2024), 7);
    insert(51, 1, wxDateTime(1, wxDateTime::Mar, 2024), 7);
    // A positive RIF is taken to mean the row was given a key; the failure cases below expect 0.
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);

    std::vector<ReminderRow> rows;
    ASSERT_TRUE(ListReminders(H(), "RIC_004", 50, &rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].RIF, third);
    // ListReminders gives DATA as text in day.month.year form. In the rows the test expects, the
    // latest date and the highest number are the same reminder: 3 in April first, then 2, then 1
    // with term 10.
    EXPECT_EQ(rows[0].DATA, "01.04.2024");
    EXPECT_EQ(rows[1].NUMERO, 2);
    EXPECT_EQ(rows[2].TERMINE, 10);
    EXPECT_EQ(ReminderLevelText(2), wxString::FromUTF8("2° Richiamo"));

    long numero = 0, termine = 0;
    wxDateTime data;
    // ReadReminder fills the three values of a single reminder by its RIF.
    ASSERT_EQ(ReadReminder(H(), "RIC_004", second, &numero, &data, &termine), DbRead::Found);
    EXPECT_EQ(numero, 2);
    EXPECT_TRUE(data.IsSameDate(wxDateTime(1, wxDateTime::Mar, 2024)));
    EXPECT_EQ(termine, 7);

    std::vector<std::string> clashes;
    // asRead holds the values as read, and UpdateReminder gets them beside the new values {4, 9
    // May, 20}.
    const ReminderValues asRead{numero, data, termine};
    ASSERT_EQ(UpdateReminder(H(), "RIC_004", second, asRead,
                             {4, wxDateTime(9, wxDateTime::May, 2024), 20}, &clashes),
              DbWrite::Done);
    ASSERT_EQ(ReadReminder(H(), "RIC_004", second, &numero, &data, &termine), DbRead::Found);
    EXPECT_EQ(numero, 4);
    EXPECT_EQ(termine, 20);
    // Once the February reminder is deleted, the one just moved to 9 May is the latest of the two
    // left.
    ASSERT_EQ(DeleteReminder(H(), "RIC_004", first), DbWrite::Done);
    ASSERT_TRUE(ListReminders(H(), "RIC_004", 50, &rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].RIF, second);  // now the latest

    long rif = -1;
    // The document and reminder tables swapped in either order are refused. The second call also
    // shows rif, set to -1 before, reset to 0 when nothing is inserted.
    EXPECT_EQ(InsertReminder(H(), "DOC_004", "DOC_004", 50, 1, wxDateTime::Today(), 1, &rif),
              DbWrite::Failed);
    EXPECT_EQ(InsertReminder(H(), "RIC_004", "RIC_004", 50, 1, wxDateTime::Today(), 1, &rif),
              DbWrite::Failed);
    EXPECT_EQ(rif, 0);
    // A table name carrying extra SQL is reported as Failed. The next delete of first still gives
    // Gone, the result for a row already deleted.
    EXPECT_EQ(DeleteReminder(H(), "RIC_004 or 1=1", first), DbWrite::Failed);
    EXPECT_EQ(UpdateReminder(H(), "RIC_099", second, asRead, {1, wxDateTime::Today(), 1}, &clashes),
              DbWrite::Failed);
    // A reminder deleted meanwhile is neither changed nor deleted.
    EXPECT_EQ(UpdateReminder(H(), "RIC_004", first, asRead, {1, wxDateTime::Today(), 1}, &clashes),
              DbWrite::Gone);
    EXPECT_EQ(DeleteReminder(H(), "RIC_004", first), DbWrite::Gone);
}

// Each case compacts the account as the dialog does and calls CheckPaymentData for a payment mode
// (0 PVR, 1 IBAN, 2 QR reference, 3 creditor reference). It then compares the field named, the
// error flag, the message and the values left in place.
TEST_F(DocProps, PaymentDataAreCheckedByMode) {
    // post is an 8-digit account followed by its own check digit, so it is valid by construction;
    // ref16 is built the same way from 15 digits.
    const wxString post = "01000123" + wxString::Format("%d", PVRNumCheck("01000123"));
    const wxString ref27 = "000000000000000000100000267";
    const wxString ref16 =
        "100000000000026" + wxString::Format("%d", PVRNumCheck("100000000000026"));
    const wxString iban = "CH9300762011623852957";
    const wxString qriban = "CH4431999123000889012";
    // field is PayField::None when the data are accepted. Some rows name a field and a message
    // while error stays false, and an empty message stands for kPvr.
    struct Case {
        const char* what;
        long mode;
        wxString typed;  // the account field; its compact form is computed as the dialog does
        wxString bic;
        wxString ref;
        PayField field;
        bool error;
        const char* message;
        wxString refAfter;
    };
    const wchar_t* kPvr = L"Attenzione! Numero PVR errato.";
    const Case cases[] = {
        {"PVR empty", 0, "", "", "", PayField::None, false, "", ""},
        {"PVR bad account", 0, "01-123-5", "", "", PayField::Account, false,
         "Il numero di conto PVR non é corretto!", ""},
        {"PVR no reference", 0, SetPostNumber(post), "", "", PayField::None, false, "", ""},
        {"PVR grouped reference", 0, SetPostNumber(post), "", FormatPVRNumber(ref27),
         PayField::None, false, "", ref27},
        {"PVR 16 digits", 0, post, "", ref16, PayField::None, false, "", ref16},
        {"PVR 28 digits", 0, post, "", "0" + ref27, PayField::Reference, true, "", ""},
        {"PVR wrong check digit", 0, post, "", "000000000000000000100000268", PayField::Reference,
         true, "", ""},
        {"PVR reference without account", 0, "", "", ref27, PayField::Account, false,
         "Il numero di conto PVR non é corretto!", ""},
        {"IBAN empty", 1, "", "", "whatever", PayField::None, false, "", ""},
        {"IBAN wrong", 1, "CH9300762011623852958", "X", "", PayField::Account, false,
         "Numero IBAN errato!", ""},
        {"IBAN without BIC", 1, SetIBANNumber(iban), "", "", PayField::Bic, false,
         "Si deve inserire il numero BIC!", ""},
        {"IBAN lower case", 1, "ch93 0076 2011 6238 5295 7", "ubswchzh80a", "", PayField::None,
         false, "", ""},
        {"QR reference", 2, qriban, "", FormatPVRNumber(ref27), PayField::None, false, "", ref27},
        {"QR bad reference", 2, qriban, "", "12345", PayField::Reference, true, "", ""},
        // A QR reference has 27 digits, and one of nothing but zeros is none.
        {"QR reference typed short", 2, qriban, "", "123457", PayField::None, false, "",
         "000000000000000000000123457"},
        {"QR reference of zeros", 2, qriban, "", "0", PayField::Reference, true, "", ""},
        {"PVR reference typed short stays", 0, post, "", "123457", PayField::None, false, "",
         "123457"},
        {"RF reference", 3, iban, "", "RF18539007547034", PayField::None, false, "",
         "RF18539007547034"},
        {"RF wrong", 3, iban, "", "RF19539007547034", PayField::Reference, true,
         "Attenzione! Numero riferimento errato.", ""},
        {"RF of five characters", 3, iban, "", "RF68C", PayField::None, false, "", "RF68C"},
        {"RF as printed, kept compact", 3, iban, "", "rf18 5390 0754 7034", PayField::None, false,
         "", "RF18539007547034"},
        {"an IBAN is no creditor reference", 3, iban, "", iban, PayField::Reference, true,
         "Attenzione! Numero riferimento errato.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GetPostNumber is used for PVR and GetIBANNumber for every other mode, as the dialog
        // reduces the typed account before checking.
        wxString pagcnt = c.mode == 0 ? GetPostNumber(c.typed) : GetIBANNumber(c.typed);
        wxString bic = c.bic;
        wxString ref = c.ref;
        // CheckPaymentData may rewrite all three strings in place. A grouped reference becomes
        // compact, a short QR reference is padded to 27 digits, and an RF reference is put in
        // upper case without spaces, while a short PVR reference stays as typed.
        const PayCheck check = CheckPaymentData(c.mode, &pagcnt, &bic, &ref);
        EXPECT_EQ(check.field, c.field);
        if (c.field == PayField::None) {
            if (!c.refAfter.empty()) {
                EXPECT_EQ(ref, c.refAfter);
            }
            // On success the BIC and account are expected in upper case, however they were typed.
            EXPECT_EQ(bic, c.bic.Upper());
            EXPECT_EQ(pagcnt, pagcnt.Upper());
            continue;
        }
        EXPECT_EQ(check.error, c.error);
        // An empty message in a case means the default PVR message kPvr.
        const wxString expected = *c.message ? wxString::FromUTF8(c.message) : wxString(kPvr);
        EXPECT_EQ(check.message, expected);
    }
}

// The payment data the user left as the dialog showed them are stored as they were: neither
// checked again nor put into upper case or reduced to digits. What the user changed is checked,
// and an empty account is still asked for by a reference or BIC typed now.
TEST_F(DocProps, PaymentDataLeftAsShownAreNotCheckedAgain) {
    // "01-123-1" compacted by GetPostNumber is expected as this 9-digit account.
    const wxString post = "010001231";
    const wxString ref40 = "1234567890123456789012345678901234567890";
    const wxString ref27 = "000000000000000000100000267";
    // The three flags mark account, BIC and reference in that order, as the names of the four sets
    // show.
    const PayFieldsChanged accountOnly{true, false, false};
    const PayFieldsChanged referenceOnly{false, false, true};
    const PayFieldsChanged bicOnly{false, true, false};
    const PayFieldsChanged none{false, false, false};
    const struct {
        const char* what;
        long mode;
        wxString typed;  // the account field as it shows
        wxString bic;
        wxString ref;
        PayFieldsChanged changed;
        PayField field;
        wxString refAfter, bicAfter, accountAfter;
    } cases[] = {
        {"a 40-digit reference left, the account typed", 0, "01-123-1", "", ref40, accountOnly,
         PayField::None, ref40, "", post},
        {"a 40-digit reference left, a wrong account typed", 0, "01-123-2", "", ref40, accountOnly,
         PayField::Account, "", "", ""},
        {"a wrong account left, a reference typed", 0, "01-123-2", "", FormatPVRNumber(ref27),
         referenceOnly, PayField::None, ref27, "", "010001232"},
        {"no account, a reference typed", 0, "", "", ref27, referenceOnly, PayField::Account, "",
         "", ""},
        {"no account, a stored reference left", 0, "", "", ref40, none, PayField::None, ref40, "",
         ""},
        {"a wrong IBAN and a BIC in lower case left", 1, "CH9300762011623852958", "ubswchzh80a", "",
         none, PayField::None, "", "ubswchzh80a", "CH9300762011623852958"},
        {"a wrong IBAN left, a BIC typed", 1, "CH9300762011623852958", "ubswchzh80a", "", bicOnly,
         PayField::None, "", "UBSWCHZH80A", "CH9300762011623852958"},
        {"an IBAN typed, no BIC left", 1, "CH9300762011623852957", "", "", accountOnly,
         PayField::Bic, "", "", ""},
        {"a wrong creditor reference left", 3, "CH9300762011623852957", "", "rf19539007547034",
         none, PayField::None, "rf19539007547034", "", "CH9300762011623852957"},
    };
    // Fields marked unchanged pass as they are, even a 40-digit reference, a wrong IBAN or a
    // lower-case BIC. A changed field is checked and may be rewritten, and a reference typed with
    // no account is still refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wxString pagcnt = c.mode == 0 ? GetPostNumber(c.typed) : GetIBANNumber(c.typed);
        wxString bic = c.bic;
        wxString ref = c.ref;
        EXPECT_EQ(CheckPaymentData(c.mode, &pagcnt, &bic, &ref, c.changed).field, c.field);
        if (c.field != PayField::None) continue;
        EXPECT_EQ(ref, c.refAfter);
        EXPECT_EQ(bic, c.bicAfter);
        EXPECT_EQ(pagcnt, c.accountAfter);
    }
}

// For each document type and mode, RegenerateReference reports Made, Failed or NoTemplate, and on
// Made it fills shown with the grouped reference.
TEST_F(DocProps, ReferenceIsMadeAgainFromTheTypesTemplate) {
    struct Case {
        long rif;
        long mode;
        RefRegen result;
        const char* shown;
    };
    const Case cases[] = {
        {4, 0, RefRegen::Made, "00 00000 00000 00000 01000 00267"},
        {4, 2, RefRegen::Made, "00 00000 00000 00000 01000 00267"},
        {5, 0, RefRegen::Made, "12 34000 00000 00000 01000 00264"},
        {4, 3, RefRegen::Made, "RF26 0100 001A"},
        {6, 0, RefRegen::Failed, ""},  // letters make no PVR reference
        {6, 3, RefRegen::Made, "RF24 AB01 0000 1A"},
        {8, 3, RefRegen::Failed, ""},  // longer than 25 characters
        {7, 0, RefRegen::NoTemplate, ""},
        {99, 0, RefRegen::NoTemplate, ""},
        {4, 1, RefRegen::NoTemplate, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rif) + "/" + std::to_string(c.mode));
        wxString shown;
        // For type 8 in mode 3, the 16-digit prefix plus the 8 characters of "0100001A" give a
        // body of 24. With "RF" and two check digits that makes 28 characters, above 25, so the
        // result is Failed. Mode 1 and types 7 and 99 give NoTemplate, and in every case but Made
        // shown is expected empty.
        EXPECT_EQ(RegenerateReference(H(), c.rif, 26, c.mode, &shown), c.result);
        EXPECT_EQ(std::string(shown.utf8_str()), c.shown);
    }
}

}  // namespace
