// The payments of one document on the test display, against a real server.
#include "dlgpagreg.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/config.h>

#include <functional>
#include <string>
#include <vector>

#include "bankfiles_fixture.h"
#include "camt054.h"
#include "cntlist.h"
#include "dialogsteps.h"
#include "dlgpagregnew.h"
#include "ovgrid.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace {

using bankfix::Exec;
using bankfix::Scalar;
using kobtest::Press;
using kobtest::Step;
using kobtest::Steps;

// Cast whatever window carries the id to the grid or the paid check box of a running payments
// dialog, without a check, so the tests depend on those ids staying on those controls.
OVGrid* Grid(wxDialog* d) { return static_cast<OVGrid*>(d->FindWindow(5999)); }
wxCheckBox* Paid(wxDialog* d) { return static_cast<wxCheckBox*>(d->FindWindow(6003)); }

// Each test starts from a fresh database with no documents and a reset configuration, and m_pSQL
// is set to the fixture's connection for the code under test to use.
class PagReg : public ::testing::Test {
protected:
    void SetUp() override {
        bankfix::SetUpDatabase();
        bankfix::ClearDocuments();
        m_pSQL = bankfix::h();
        kobtest::ResetConfig();
    }
    // Drops the handle so nothing after this test reaches the connection through it.
    void TearDown() override { m_pSQL = nullptr; }

    // Inserts one registration for document NKOB 1 with operation 'r' and no VAT. tmov picks the
    // direction and rifcnt the account, which is 1 unless given. std::to_string writes six
    // decimals, so 30.0 is stored from "30.000000".
    static void AddReg(const char* table, double amount, bool tmov, const char* date,
                       long rifcnt = 1) {
        Exec(std::string("insert into ") + table +
             " (RIFCNT,NKOB,DATA,OPERAZIONE,IVA,IMPORTO,TMOV) values (" + std::to_string(rifcnt) +
             ",1,'" + date + "','r',0," + std::to_string(amount) + "," + (tmov ? "true" : "false") +
             ")");
    }
    // Returns ACCONTO with two decimals and PAGATO as text in one string, for example "30.00
    // true", so one comparison checks both. The FM mask fits amounts of up to six integer digits.
    static std::string DocState(const char* table = "DOC_001") {
        return Scalar(
            std::string("select to_char(ACCONTO,'FM999990.00')||' '||PAGATO::text from ") + table +
            " where NKOB=1");
    }
};

using StepsOf = std::function<std::vector<Step>(wxDialog*)>;

// Queues the run of the payments dialog: its steps inside the modal loop, then "Esci".
void Queue(kobtest::ModalAnswers& answers, StepsOf steps) {
    // The payments dialog's answer runs inside its own modal loop. Returning wxID_NONE leaves the
    // closing to the 5101 press that is appended after the given steps.
    answers.Push([steps](wxDialog* d) {
        // steps is only called once the dialog exists, so each step can capture the dialog's
        // controls.
        std::vector<Step> all = steps(d);
        all.push_back(Press(d, 5101));
        Steps(d, all);
        return wxID_NONE;
    });
}

// Answers the entry dialog without showing it: check sees it as proposed, edit changes it.
kobtest::ModalAnswers::Answer Entry(std::function<void(CDlgPagRegNew*)> check,
                                    std::function<void(CDlgPagRegNew*)> edit, int result = 5100) {
    // Stands in for the whole run of the entry dialog. check and edit are each skipped when null,
    // and result becomes the modal result, so the default 5100 answers as "Conferma".
    return [check, edit, result](wxDialog* d) {
        auto* e = static_cast<CDlgPagRegNew*>(d);
        if (check) check(e);
        if (edit) edit(e);
        return result;
    };
}

// Answers the entry dialog from inside its modal loop: check sees it as proposed, edit changes
// its members, which are shown, and "Conferma" is pressed.
kobtest::ModalAnswers::Answer Confirmed(std::function<void(CDlgPagRegNew*)> check,
                                        std::function<void(CDlgPagRegNew*)> edit) {
    // Unlike Entry, the edits reach the controls through UpdateData(false) and 5100 is really
    // pressed. The entry dialog therefore reads them back and decides itself, and the modal result
    // comes from that press.
    return [check, edit](wxDialog* d) {
        auto* e = static_cast<CDlgPagRegNew*>(d);
        if (check) check(e);
        Steps(d, {[e, edit] {
                      if (edit) edit(e);
                      e->UpdateData(false);
                  },
                  Press(d, 5100)});
        return wxID_NONE;
    };
}

// Per case, presses "Nuovo" (6000) on a type 1 document of 100.00 with 7.7% VAT and books the
// amount through the entry dialog. After "Esci" it checks the grid's new last line, the paid box,
// the stored document and what the dialog hands back.
TEST_F(PagReg, NuovoProposesTheOpenAmountAndKeepsTheDocumentInStep) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, bool>> before;  // amount, TMOV
        double proposed;
        bool proposedTmov;
        double booked;      // what the user books (in the type's direction)
        const char* after;  // ACCONTO PAGATO after "Esci"
        bool ticked;
    };
    // Type 1 is a debtor type: credits (TMOV false) count.
    const std::vector<Case> cases = {
        {"partial", {{30.0, false}}, 70.0, false, 20.0, "50.00 false", false},
        {"paid in full", {{30.0, false}}, 70.0, false, 70.0, "100.00 true", true},
        {"over-paid", {{120.0, false}}, -20.0, false, 5.0, "125.00 true", true},
        {"other direction ignored", {{50.0, true}}, 100.0, false, 99.99, "99.99 false", false},
        {"exactly paid", {{100.0, false}}, 0.0, true, 0.01, "100.01 true", true},
    };
    // Worked cases. "partial": 30.00 is credited, so 100.00 - 30.00 = 70.00 is proposed, and
    // booking 20.00 gives 50.00, short of 100.00. "over-paid": 100.00 - 120.00 = -20.00 is
    // proposed, and 5.00 more gives 125.00. "exactly paid" proposes 0.00 with TMOV true. A debit
    // of 50.00 is not counted, so 100.00 is still proposed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bankfix::ClearDocuments();
        bankfix::Doc d;
        d.iva = 7.7;
        d.niva = "CHE123456789";
        bankfix::Insert(d);
        // The company's own number, which the entry dialog is expected to get for this debtor
        // type.
        wxConfigBase::Get()->Write("/Settings/GN_IVA", "CHE555555555");
        // The proposed descriptions show #DOCUMENTO# replaced by "Fattura" and the '|' splitting
        // two descriptions.
        wxConfigBase::Get()->Write("/Settings/PG_DEF", "Contanti #DOCUMENTO#|Bonifico");
        for (const auto& r : c.before) AddReg("CNT_001", r.first, r.second, "2024-03-06");
        kobtest::ModalAnswers answers;
        CDlgPagReg dlg(nullptr);
        dlg.RIF = 1;
        dlg.NKOB = 1;
        // These are filled inside the modal loop and only compared after ShowModal has returned.
        int lines = 0;
        bool ticked = false;
        wxString col3, col4;
        Queue(answers, [&](wxDialog* d) {
            // Runs after "Nuovo" has returned, so the grid already holds the new registration as
            // its last line. Column 3 holds its VAT share and column 4 its amount.
            return std::vector<Step>{Press(d, 6000), [&, d] {
                                         lines = Grid(d)->GetLine();
                                         ticked = Paid(d)->GetValue();
                                         col3 = Grid(d)->GetValue(3, lines - 1);
                                         col4 = Grid(d)->GetValue(4, lines - 1);
                                     }};
        });
        answers.Push(Entry(
            [&](CDlgPagRegNew* e) {
                EXPECT_DOUBLE_EQ(e->IMPORTO, c.proposed);
                EXPECT_EQ(e->TMOV, c.proposedTmov);
                EXPECT_EQ(e->VALUTA, 0);
                EXPECT_EQ(e->OPERAZIONE, "Fattura a Bianchi SA del 05.03.2024");
                EXPECT_EQ(e->OPERAZIONI, "Contanti Fattura|Bonifico");
                // A debtor type: the company's own number.
                EXPECT_EQ(e->NIVA, "CHE555555555");
                EXPECT_EQ(e->NIVADEF, "CHE555555555");
                EXPECT_FALSE(e->NSIVA);
            },
            [&](CDlgPagRegNew* e) {
                e->RIFCNT = 1;
                e->IMPORTO = c.booked;
                // Always booked as a credit (TMOV false), the direction this type counts.
                e->TMOV = false;
                e->DATA = wxDateTime(7, wxDateTime::Mar, 2024);
            }));
        EXPECT_EQ(dlg.ShowModal(), 5101);
        // One line per earlier registration plus the one just booked.
        EXPECT_EQ(lines, static_cast<int>(c.before.size()) + 1);
        EXPECT_EQ(ticked, c.ticked);
        EXPECT_EQ(col4, wxString::FromCDouble(c.booked, 2));
        // The grid shows a zero VAT share as an empty cell.
        const wxString share = wxString::FromCDouble(c.booked / 107.7 * 7.7, 2);
        EXPECT_EQ(col3, share == "0.00" ? wxString() : share);
        EXPECT_EQ(DocState(), c.after);
        // The dialog's ACCONTO and PAGATO must match what was stored, in the same "amount state"
        // form as DocState.
        EXPECT_EQ(wxString::FromCDouble(dlg.ACCONTO, 2) + (dlg.PAGATO ? " true" : " false"),
                  c.after);
        EXPECT_TRUE(dlg.Loaded());
    }
}

// Registrations whose sum lies beyond the bound of amounts (stored by hand or by an older
// version) leave no amount to propose: nothing is proposed, never a wrapped sum.
TEST_F(PagReg, NuovoProposesNothingWhenTheOpenAmountIsBeyondTheBound) {
    // Worked cases. Two credits of 4999999999999.99 sum to 9999999999999.98, leaving 100.00 -
    // 9999999999999.98 = -9999999999899.98 as a refund. Two of 9999999999999.99 sum beyond the
    // bound. Two of 5e16 are 5e18 cents each, together 1e19, which is above a signed 64-bit
    // integer's 9.22e18.
    struct Case {
        const char* name;
        double amount;  // of each of two credits on a document of 100.00
        double proposed;
        bool proposedTmov;
    };
    const Case cases[] = {
        {"within the bound", 4999999999999.99, -9999999999899.98, false},  // a refund
        {"each at the bound", 9999999999999.99, 0.0, true},
        {"each near what 64 bits of cents hold", 50000000000000000.0, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bankfix::ClearDocuments();
        bankfix::Insert(bankfix::Doc());
        for (int i = 0; i < 2; ++i) AddReg("CNT_001", c.amount, false, "2024-03-06");
        kobtest::ModalAnswers answers;
        CDlgPagReg dlg(nullptr);
        dlg.RIF = 1;
        dlg.NKOB = 1;
        Queue(answers, [](wxDialog* d) { return std::vector<Step>{Press(d, 6000)}; });
        answers.Push(Entry(
            [&](CDlgPagRegNew* e) {
                // Exact comparison, not EXPECT_DOUBLE_EQ, so 0.0 here means no amount at all.
                EXPECT_EQ(e->IMPORTO, c.proposed);
                EXPECT_EQ(e->TMOV, c.proposedTmov);
            },
            nullptr, 5101));
        EXPECT_EQ(dlg.ShowModal(), 5101);
    }
}

// A refund proposed by "Nuovo" and confirmed as proposed is money going out: it counts against what
// was paid and lowers the account it is booked on.
TEST_F(PagReg, ARefundConfirmedAsProposedLowersWhatWasPaidAndTheAccount) {
    // Worked cases. A credit note of -34.55 with nothing paid proposes -34.55; booked, ACCONTO is
    // -34.55, counted as paid, and the account goes to -3455 cents. The overpaid invoice proposes
    // 100.00 - 120.00 = -20.00, and the account goes from 12000 to 10000 cents.
    struct Case {
        const char* name;
        double totale;
        std::vector<double> paid;  // credits already booked on account 1
        double proposed;
        const char* after;  // ACCONTO PAGATO
        long long saldo;    // the account's balance in cents afterwards
    };
    const Case cases[] = {
        {"credit note", -34.55, {}, -34.55, "-34.55 true", -3455},
        {"overpaid invoice", 100.0, {120.0}, -20.0, "100.00 true", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bankfix::ClearDocuments();
        bankfix::Doc d;
        d.totale = c.totale;
        bankfix::Insert(d);
        for (double amount : c.paid) AddReg("CNT_001", amount, false, "2024-03-06");
        // The type and the registrations as the accounts page counts them.
        Exec("update Documenti set NORIEPILOGO=false where RIF=1");
        Exec("update CNT_001 set VALUTA=0");
        kobtest::ModalAnswers answers;
        CDlgPagReg dlg(nullptr);
        dlg.RIF = 1;
        dlg.NKOB = 1;
        Queue(answers, [](wxDialog* d) { return std::vector<Step>{Press(d, 6000)}; });
        answers.Push(Confirmed(
            [&](CDlgPagRegNew* e) {
                EXPECT_DOUBLE_EQ(e->IMPORTO, c.proposed);
                EXPECT_FALSE(e->TMOV) << "the debtor type's direction";
            },
            [](CDlgPagRegNew* e) {
                e->RIFCNT = 1;
                e->DATA = wxDateTime(7, wxDateTime::Mar, 2024);
            }));
        EXPECT_EQ(dlg.ShowModal(), 5101);
        // The newest registration keeps the negative amount and the credit direction, rather than
        // being turned into a positive debit.
        EXPECT_EQ(Scalar("select to_char(IMPORTO,'FM999990.00')||' '||TMOV::text from CNT_001 "
                         "order by RIF desc limit 1"),
                  wxString::FromCDouble(c.proposed, 2).ToStdString() + " false");
        EXPECT_EQ(DocState(), c.after);
        // Reads account 1's list with its totals. The ASSERT stops the case if Read() reports that
        // reading failed.
        CntListFilter filter;
        filter.rifcnt = 1;
        std::vector<CntListLine> lines;
        CntListTotals totals;
        ASSERT_TRUE(ReadCntList(filter, lines, m_pSQL, &totals).Read());
        EXPECT_EQ(totals.Saldo().Cents(), c.saldo);
    }
}

// Each case lacks one thing: the VAT rate, the own number of the debtor type, or the number of the
// creditor document. The entry is then proposed as not subject to VAT with no number, while
// NIVADEF holds the own number for type 1 and the document's number for type 2.
TEST_F(PagReg, NewRegistrationIsExemptWithoutRateOrNumber) {
    struct Case {
        long type;
        double iva;
        const char* docNiva;
        const char* ownNiva;
    };
    const Case cases[] = {
        {1, 0.0, "CHE123456789", "CHE555555555"},  // no VAT rate
        {1, 7.7, "CHE123456789", ""},              // debtor type, no own number
        {2, 7.7, "", "CHE555555555"},              // creditor document without a number
    };
    for (const Case& c : cases) {
        bankfix::ClearDocuments();
        bankfix::Doc d;
        // The type decides both the document table and dlg.RIF below.
        d.table = c.type == 1 ? "DOC_001" : "DOC_002";
        d.iva = c.iva;
        d.niva = c.docNiva;
        bankfix::Insert(d);
        wxConfigBase::Get()->Write("/Settings/GN_IVA", c.ownNiva);
        kobtest::ModalAnswers answers;
        CDlgPagReg dlg(nullptr);
        dlg.RIF = c.type;
        dlg.NKOB = 1;
        Queue(answers, [](wxDialog* d) { return std::vector<Step>{Press(d, 6000)}; });
        answers.Push(Entry(
            [&](CDlgPagRegNew* e) {
                EXPECT_TRUE(e->NSIVA);
                EXPECT_EQ(e->NIVA, "");
                EXPECT_EQ(e->NIVADEF, c.type == 1 ? c.ownNiva : c.docNiva);
            },
            nullptr, 5101));
        EXPECT_EQ(dlg.ShowModal(), 5101);
        // Only the payments dialog and the entry dialog were seen, so no message came up.
        EXPECT_EQ(answers.Seen().size(), 2u);
    }
}

TEST_F(PagReg, ModificaRewritesTheLineInPlaceAndCancellaAsksFirst) {
    bankfix::Insert(bankfix::Doc());
    AddReg("CNT_001", 40.0, false, "2024-03-06");
    AddReg("CNT_001", 60.0, false, "2024-03-08", 3);
    kobtest::ModalAnswers answers;
    CDlgPagReg dlg(nullptr);
    dlg.RIF = 1;
    dlg.NKOB = 1;
    std::vector<wxString> seen;
    Queue(answers, [&](wxDialog* d) {
        return std::vector<Step>{
            [d] { Grid(d)->SelectLine(0); },
            Press(d, 6001),
            [&, d] {
                // The date moved after the other line's, yet the line keeps its place.
                seen.push_back(Grid(d)->GetValue(0, 0) + " " + Grid(d)->GetValue(1, 0) + " " +
                               Grid(d)->GetValue(4, 0) + " " + (Paid(d)->GetValue() ? "t" : "f"));
            },
            [d] { Grid(d)->SelectLine(1); },
            Press(d, 6002),  // answered No
            Press(d, 6002),  // answered Yes
            [&, d] {
                // Records the line count and the paid box after each deletion.
                seen.push_back(
                    wxString::Format("%d %s", Grid(d)->GetLine(), Paid(d)->GetValue() ? "t" : "f"));
            },
            [d] { Grid(d)->SelectLine(0); },
            Press(d, 6002),  // Yes: the last line goes, the box is unticked
            [&, d] {
                seen.push_back(
                    wxString::Format("%d %s", Grid(d)->GetLine(), Paid(d)->GetValue() ? "t" : "f"));
            },
        };
    });
    answers.Push(Confirmed(
        [](CDlgPagRegNew* e) {
            EXPECT_EQ(e->RIFCNT, 1);
            EXPECT_DOUBLE_EQ(e->IMPORTO, 40.0);
            EXPECT_EQ(e->DATA.Format("%Y-%m-%d"), "2024-03-06");
        },
        [](CDlgPagRegNew* e) {
            e->RIFCNT = 3;
            e->IMPORTO = 45.5;
            e->DATA = wxDateTime(9, wxDateTime::Mar, 2024);
        }));
    answers.PushResult(wxID_NO);
    answers.PushResult(wxID_YES);
    answers.PushResult(wxID_YES);
    EXPECT_EQ(dlg.ShowModal(), 5101);
    ASSERT_EQ(seen.size(), 3u);
    // Worked: 45.50 + 60.00 = 105.50 covers the 100.00 document, and row 0 shows the new date and
    // amount.
    EXPECT_EQ(seen[0], "09.03.2024 0 45.50 t");  // 105.50 paid: ticked
    EXPECT_EQ(seen[1], "1 t");                   // one of two deleted: unchanged
    // Deleting the last line leaves nothing paid and unticks the box.
    EXPECT_EQ(seen[2], "0 f");
    // Entries 0 and 1 are the payments and entry dialogs, so entry 2 is the first delete question.
    EXPECT_EQ(answers.Seen().at(2).message,
              "Siete sicuri di voler cancellare questo tipo di pagamento?");
    // Both registrations are gone from the table, and the stored document shows 0.00 and unpaid.
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), "0");
    EXPECT_EQ(DocState(), "0.00 false");
}

// With updates of DOC_001 refused, the booking fails and leaves no registration either, as the
// count below shows.
TEST_F(PagReg, FailedInsertShowsTheErrorAndChangesNothing) {
    bankfix::Insert(bankfix::Doc());
    bankfix::RefuseUpdates("DOC_001");
    kobtest::ModalAnswers answers;
    CDlgPagReg dlg(nullptr);
    dlg.RIF = 1;
    dlg.NKOB = 1;
    int lines = -1;
    Queue(answers, [&](wxDialog* d) {
        return std::vector<Step>{Press(d, 6000), [&, d] { lines = Grid(d)->GetLine(); }};
    });
    // The entry is confirmed with only the account set; the failure comes from the refused update.
    answers.Push(Entry(nullptr, [](CDlgPagRegNew* e) { e->RIFCNT = 1; }));
    EXPECT_EQ(dlg.ShowModal(), 5101);
    // Dropped only after the dialog has closed, because "Esci" also meets the trigger.
    Exec("drop trigger refuse on DOC_001");
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), "0");
    // The insert's error, then the one of "Esci".
    ASSERT_EQ(answers.Seen().size(), 4u);
    EXPECT_EQ(answers.Seen()[2].message, "Impossibile eseguire l'operazione sul database!");
    EXPECT_EQ(answers.Seen()[2].caption, "Brenvik");
    EXPECT_EQ(DocState(), "0.00 false");
}

// The stored 55.00 and the paid mark are what a failed load must leave untouched.
TEST_F(PagReg, DataThatFailToLoadAreNotWrittenBack) {
    bankfix::Doc d;
    d.acconto = 55.0;
    bankfix::Insert(d);
    Exec("update DOC_001 set PAGATO=true");
    // A type whose registrations table does not exist.
    Exec("delete from Documenti where RIF=9");
    Exec(
        "insert into Documenti (RIF,RIFLINK,DOCUMENTO,TABELLA,TABCNT,ARCHIVIO,TMOV) values "
        "(9,9,'Rotto','DOC_001','CNT_099',0,false)");
    struct Case {
        long rif;
        size_t messages;
    };
    // Types 9 and 4 each show one load error and 77 shows none. In every case the dialog still
    // runs, and the queued "Esci" closes it.
    for (const Case& c : {Case{9, 1}, Case{4, 1}, Case{77, 0}}) {
        SCOPED_TRACE(c.rif);
        kobtest::ModalAnswers answers;
        CDlgPagReg dlg(nullptr);
        dlg.RIF = c.rif;
        dlg.NKOB = 1;
        bool nuovo = true, paid = true;
        // The load error is shown before the dialog runs.
        if (c.messages) answers.PushResult(wxID_OK);
        Queue(answers, [&](wxDialog* d) {
            return std::vector<Step>{[&, d] {
                // Read inside the loop, while the dialog is shown: both must be disabled after a
                // failed load.
                nuovo = d->FindWindow(6000)->IsEnabled();
                paid = Paid(d)->IsEnabled();
            }};
        });
        EXPECT_EQ(dlg.ShowModal(), 5101);
        EXPECT_FALSE(dlg.Loaded());
        EXPECT_FALSE(nuovo);
        EXPECT_FALSE(paid);
        // The dialog itself counts as one entry, plus the load error when there is one.
        ASSERT_EQ(answers.Seen().size(), 1 + c.messages);
        if (c.messages) {
            EXPECT_EQ(answers.Seen()[0].message, "Impossibile eseguire l'operazione sul database!");
        }
        // "Esci" wrote nothing back: the stored values are unchanged.
        EXPECT_EQ(DocState(), "55.00 true");
    }
}

// Worked: for type 3 the 30.00 debit counts and the 12.00 credit does not, so ACCONTO becomes
// 30.00 instead of the stored 5.00, and the document stays unpaid below 100.00.
TEST_F(PagReg, ArchiveTypeIsReadOnlyYetEsciRecomputesThePaidAmount) {
    bankfix::Doc d;
    d.table = "DOC_003";
    d.acconto = 5.0;
    bankfix::Insert(d);
    AddReg("CNT_003", 30.0, true, "2024-03-06");
    AddReg("CNT_003", 12.0, false, "2024-03-07");
    kobtest::ModalAnswers answers;
    CDlgPagReg dlg(nullptr);
    dlg.RIF = 3;
    dlg.NKOB = 1;
    std::vector<bool> enabled;
    wxColour debit, credit;
    Queue(answers, [&](wxDialog* d) {
        return std::vector<Step>{[&, d] {
            // The three buttons and the paid box (6003) must all be disabled for this type.
            for (int id : {6000, 6001, 6002, 6003})
                enabled.push_back(d->FindWindow(id)->IsEnabled());
            // The debit's amount is read in row 0 and the credit's in row 1, in different columns.
            debit = Grid(d)->Data().GetColor(4, 0);
            credit = Grid(d)->Data().GetColor(3, 1);
        }};
    });
    EXPECT_EQ(dlg.ShowModal(), 5101);
    EXPECT_EQ(enabled, std::vector<bool>({false, false, false, false}));
    // From the registrations, not from a stored amount.
    EXPECT_EQ(DocState("DOC_003"), "30.00 false");
    EXPECT_DOUBLE_EQ(dlg.ACCONTO, 30.0);
    EXPECT_DOUBLE_EQ(dlg.Totale(), 30.0);
    EXPECT_EQ(debit, wxColour(255, 0, 0));
    EXPECT_EQ(credit, wxColour(0, 192, 0));
}

// A second connection: another workstation on the same database.
class OtherWorkstation {
public:
    // Connect opens a connection separate from the fixture's, and the destructor closes it, so
    // each loop iteration gets and ends its own.
    OtherWorkstation() : m_handle(kobtest::Db().Connect()) {}
    ~OtherWorkstation() { CSqlVox::Close(m_handle); }
    void* Handle() const { return m_handle; }

private:
    void* m_handle;
};

// The other workstation pays 40.00 by hand on its own connection.
bool PayByHand(void* handle) {
    PayDocument doc;
    std::vector<PayListLine> lines;
    // Loads document 1 of type 1 on the other connection, and fails without inserting if the load
    // is not Ok.
    if (LoadPayDocument(handle, 1, 1, &doc, &lines) != PayLoad::Ok) return false;
    PayRegistration reg;
    reg.DATA = wxDateTime(6, wxDateTime::Mar, 2024);
    reg.RIFCNT = 1;
    reg.IMPORTO = 40.0;
    PayChange change;
    // Returns the insert's result, which the test records as done.
    return InsertPayRegistration(handle, doc, reg, false, &change);
}

// The other workstation books a camt.054 credit of 100.00 that settles the document.
bool BookCamt(void* handle) {
    CamtLine line;
    line.account = L"CH160077401231234567";
    line.kind = CamtKind::Credit;
    line.currency = L"CHF";
    // The amount in cents: 10000 is the 100.00 of the comment.
    line.amount = 10000;
    line.bookingDate = L"2024-03-07";
    line.bankReference = L"ZA1";
    line.status = L"BOOK";
    line.state = CamtState::Bookable;
    line.typeRif = 1;
    line.nkob = 1;
    line.paid = true;
    // Only a line that ends up Booked counts as done.
    return BookCamtLine(handle, &line, wxString()) == CamtState::Booked;
}

// The other connection writes inside the modal loop, after this dialog has loaded, so "Esci" must
// count registrations it never loaded. Worked: 40.00 alone, 40.00 + 20.00 = 60.00, or 100.00,
// which settles the 100.00 document and ticks it.
TEST_F(PagReg, WhatAnotherWorkstationPaysMeanwhileStaysAfterEsci) {
    struct Case {
        const char* name;
        std::function<bool(void*)> other;  // what the other workstation does meanwhile
        bool bookHere;                     // this workstation also books 20.00 afterwards
        const char* after;                 // ACCONTO PAGATO after "Esci"
        const char* paid;                  // the sum of the registrations
    };
    const Case cases[] = {
        {"a payment by hand", PayByHand, false, "40.00 false", "40"},
        {"a payment by hand, then one here", PayByHand, true, "60.00 false", "60"},
        {"a camt.054 booking", BookCamt, false, "100.00 true", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bankfix::ClearDocuments();
        bankfix::Insert(bankfix::Doc());
        OtherWorkstation other;
        ASSERT_NE(other.Handle(), nullptr);
        kobtest::ModalAnswers answers;
        CDlgPagReg dlg(nullptr);
        dlg.RIF = 1;
        dlg.NKOB = 1;
        bool done = false;
        Queue(answers, [&](wxDialog* d) {
            // done records whether the other workstation succeeded and is checked after ShowModal.
            std::vector<Step> steps{[&] { done = c.other(other.Handle()); }};
            if (c.bookHere) steps.push_back(Press(d, 6000));
            return steps;
        });
        if (c.bookHere) {
            answers.Push(Entry(nullptr, [](CDlgPagRegNew* e) {
                e->RIFCNT = 1;
                e->IMPORTO = 20.0;
                e->TMOV = false;
                e->DATA = wxDateTime(7, wxDateTime::Mar, 2024);
            }));
        }
        EXPECT_EQ(dlg.ShowModal(), 5101);
        EXPECT_TRUE(done);
        EXPECT_EQ(DocState(), c.after);
        // The caller is handed the document as it is now.
        EXPECT_EQ(wxString::FromCDouble(dlg.ACCONTO, 2) + (dlg.PAGATO ? " true" : " false"),
                  c.after);
        EXPECT_EQ(Scalar("select sum(IMPORTO) from CNT_001 where NKOB=1"), c.paid);
    }
}

// The document starts with 30.00 paid of 100.00 and unticked.
TEST_F(PagReg, ThePaidMarkIsWrittenOnlyWhenTheUserChangesIt) {
    bankfix::Insert(bankfix::Doc());
    AddReg("CNT_001", 30.0, false, "2024-03-06");
    Exec("update DOC_001 set ACCONTO=30");
    OtherWorkstation other;
    ASSERT_NE(other.Handle(), nullptr);
    // SetValue on a check box raises no event in wxWidgets, so the toggle sends the checkbox event
    // by hand with the new state.
    auto toggle = [](wxDialog* d) {
        return [d] {
            wxCheckBox* box = Paid(d);
            box->SetValue(!box->GetValue());
            wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
            click.SetEventObject(box);
            click.SetInt(box->GetValue() ? 1 : 0);
            box->GetEventHandler()->ProcessEvent(click);
        };
    };
    // Runs the dialog on the document with the steps; its PAGATO after leaving.
    auto run = [](StepsOf steps) {
        kobtest::ModalAnswers answers;
        CDlgPagReg dlg(nullptr);
        dlg.RIF = 1;
        dlg.NKOB = 1;
        Queue(answers, steps);
        dlg.ShowModal();
        return dlg.PAGATO;
    };
    // Read inside the loop, before "Esci", so it shows what the click alone wrote.
    std::string afterTick;
    EXPECT_TRUE(run([&](wxDialog* d) {
        return std::vector<Step>{toggle(d), [&] { afterTick = DocState(); }};
    }));
    // Ticked: written at once, and nothing else with it.
    EXPECT_EQ(afterTick, "30.00 true");
    EXPECT_EQ(DocState(), "30.00 true");

    // Another workstation unticks it while this one only looks: leaving keeps theirs.
    EXPECT_FALSE(run([&](wxDialog*) {
        return std::vector<Step>{
            [&] { kobtest::Exec(other.Handle(), "update DOC_001 set PAGATO=false"); }};
    }));
    EXPECT_EQ(DocState(), "30.00 false");
}

// Column_2 is set to 300 before the dialog opens. After it closes, column 0 holds 90, column 2
// still holds 300 and column 4 holds the 120 set in the loop. The inner block ends the dialog
// before the widths are read back.
TEST_F(PagReg, ColumnWidthsAreKept) {
    bankfix::Insert(bankfix::Doc());
    wxConfigBase::Get()->Write("/DlgPagReg/Column_2", 300L);
    {
        kobtest::ModalAnswers answers;
        CDlgPagReg dlg(nullptr);
        dlg.RIF = 1;
        dlg.NKOB = 1;
        Queue(answers, [](wxDialog* d) {
            return std::vector<Step>{[d] { Grid(d)->SetColumnSize(4, 120); }};
        });
        dlg.ShowModal();
        // The first answer seen is the payments dialog itself.
        EXPECT_EQ(answers.Seen().at(0).caption, "Gestione pagamenti");
    }
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/DlgPagReg/Column_0", 0), 90);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/DlgPagReg/Column_2", 0), 300);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/DlgPagReg/Column_4", 0), 120);
}

}  // namespace
