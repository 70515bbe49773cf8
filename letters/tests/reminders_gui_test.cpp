// The reminders page, the reminder letters with their record and the reminder texts dialog,
// against the real server under the test display.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/print.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive.h"
#include "dbconfig.h"
#include "dlgrichiami.h"
#include "dlgrichiaminew.h"
#include "docdelete.h"
#include "docseed.h"
#include "docstore.h"
#include "gtkprint.h"
#include "kobids.h"
#include "msgbox.h"
#include "printcmd.h"
#include "printcommand.h"
#include "printpage.h"
#include "ricpanel.h"
#include "ricpanelprint.h"
#include "schemaprompt.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testwx.h"
#include "wxkobsqlmain.h"

namespace {

std::string DaysAgo(int days) {
    return std::string(
        (wxDateTime::Today() - wxDateSpan::Days(days)).Format("%Y-%m-%d").utf8_str());
}

wxString DateText(int daysAgo) {
    return (wxDateTime::Today() - wxDateSpan::Days(daysAgo)).Format("%d.%m.%Y");
}

class RemindersPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        void* h = kobtest::Db().Handle();
        StrictPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
        docseed::MakeType(h, 3, 1, "Fattura");
    }
    void SetUp() override {
        kobtest::ResetConfig();
        m_pSQL = kobtest::Db().Handle();
        wxConfigBase::Get()->Write(L"/Settings/DF_DOC", 3L);
        for (const char* t : {"DOC_003", "RIC_003", "Richiami"})
            kobtest::Exec(m_pSQL, std::string("delete from ") + t);
        kobtest::Exec(m_pSQL, "delete from Clienti where NCLIENTE in (1,2)");
        kobtest::Exec(m_pSQL,
                      "insert into Clienti (NCLIENTE,DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA) values "
                      "(1,'Spettabile','Rossi SA','','Via 1','6900','Lugano'),"
                      "(2,'','Bianchi','','Via 2','','Bellinzona')");
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(900, 600));
        page = new RicPanel(frame, 7, wxDefaultPosition, wxDefaultSize, 0);
        frame->Show();
        kobtest::Yield();
    }
    void TearDown() override {
        frame->Destroy();
        kobtest::Yield();
    }
    void Doc(long nkob, int age, long ncliente, const char* cliente) {
        docseed::Doc d = docseed::DocNo(nkob, DaysAgo(age));
        d.termine = 10;
        d.ncliente = ncliente;
        d.cliente = cliente;
        d.totale = 1234.5;
        docseed::MakeDoc(m_pSQL, 3, d);
    }
    void Reminder(long nkob, long numero, int age, int termine) {
        kobtest::Exec(m_pSQL, "insert into RIC_003 (NKOB,NUMERO,DATA,TERMINE) values (" +
                                  std::to_string(nkob) + "," + std::to_string(numero) + ",'" +
                                  DaysAgo(age) + "'," + std::to_string(termine) + ")");
    }
    // The tree as indented lines: level, customer, document.
    std::vector<wxString> Tree() {
        std::vector<wxString> lines;
        wxTreeCtrl* tree = page->GetTree();
        std::function<void(const wxTreeItemId&, int)> walk = [&](const wxTreeItemId& n, int d) {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = tree->GetFirstChild(n, cookie); c.IsOk();
                 c = tree->GetNextChild(n, cookie)) {
                lines.push_back(wxString(' ', d * 2) + tree->GetItemText(c));
                walk(c, d + 1);
            }
        };
        if (tree->GetRootItem().IsOk()) walk(tree->GetRootItem(), 0);
        return lines;
    }
    // Reads the letters as the print command does, prepares the printout on a memory context and
    // draws the given pages as a printer would, to the end of its run. Nothing is recorded: the
    // print command records only once the printer has reported the print successful.
    void Run(RicPanelPrint& printout, const std::vector<int>& pages) {
        EXPECT_TRUE(printout.ReadLetters()) << printout.GetReadError();
        const wxSize paper = kobtest::PaperPixels(210, 297, 100);  // A4 at 100 dpi
        const int w = paper.x, h = paper.y;
        wxBitmap first(w, h, 24);
        wxMemoryDC prepareDc(first);
        kobtest::GivePaper(printout, prepareDc, 210, 297, 100);
        printout.OnPreparePrinting();
        printout.OnBeginPrinting();
        int minPage, maxPage, from, to;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        EXPECT_TRUE(printout.OnBeginDocument(minPage, maxPage));
        for (int p : pages) {
            wxBitmap bitmap(w, h, 24);
            wxMemoryDC dc(bitmap);
            printout.SetDC(&dc);
            EXPECT_TRUE(printout.OnPrintPage(p));
            dc.SelectObject(wxNullBitmap);
        }
        printout.SetDC(&prepareDc);
        printout.OnEndDocument();
        printout.OnEndPrinting();
        printout.SetDC(nullptr);
    }
    // Lists the overdue documents and prints their letters through the toolkit's GTK printing
    // into a PDF file on A4, as the print command reads them; the words of the file. The end of
    // the toolkit's run asks nothing.
    std::vector<kobtest::PdfWord> PrintedLetterWords() {
        page->UpdateTipoDoc();
        page->UpdateList();
        kobtest::TempFolder tmp;
        const std::string pdf = tmp.Path("letter.pdf");
        kobtest::ModalAnswers answers;
        RicPanelPrint printout(L"Richiami documenti", page, &setup);
        EXPECT_TRUE(printout.ReadLetters());
        wxPrintData data;
        data.SetPaperId(wxPAPER_A4);
        EXPECT_EQ("", kobtest::PrintThroughGtk(printout, data, pdf));
        EXPECT_TRUE(answers.Seen().empty());
        return kobtest::PdfWords(pdf);
    }
    long Count(const std::string& where) {
        return std::stol(kobtest::Scalar(m_pSQL, "select count(*) from RIC_003 where " + where));
    }

    wxFrame* frame = nullptr;
    RicPanel* page = nullptr;
    wxPageSetupDialogData setup;
};

TEST_F(RemindersPage, OverdueTreeByLevelAndCustomer) {
    Doc(1, 20, 1, "Rossi SA");  // never reminded
    Doc(2, 30, 1, "Rossi SA");  // same customer, same level
    Doc(3, 40, 1, "Rossi SA");  // latest reminder 15 days old: second level
    Reminder(3, 1, 15, 10);
    Doc(4, 40, 2, "Bianchi");  // reminded 5 days ago for 10 days: not listed
    Reminder(4, 1, 5, 10);
    Doc(5, 5, 2, "Bianchi");  // not yet due

    page->UpdateTipoDoc();
    EXPECT_EQ(page->RIF, 3);
    EXPECT_EQ(page->TABRIC, L"RIC_003");
    page->UpdateList();
    const std::vector<wxString> expected{
        L"1\u00b0 Richiamo",
        L"  Rossi SA N\u00b0 000001",
        L"    Fattura N\u00b0 01.000001 importo scoperto 1234.50 emessa il " + DateText(20),
        L"    Fattura N\u00b0 01.000002 importo scoperto 1234.50 emessa il " + DateText(30),
        L"2\u00b0 Richiamo",
        L"  Rossi SA N\u00b0 000001",
        L"    Fattura N\u00b0 01.000003 importo scoperto 1234.50 richiamata il " + DateText(15),
    };
    EXPECT_EQ(Tree(), expected);
    EXPECT_TRUE(page->GetDelButton()->IsEnabled());

    // Removing a document keeps its customer and level; removing the rest disables the button.
    wxTreeCtrl* tree = page->GetTree();
    wxTreeItemIdValue c1, c2, c3;
    const wxTreeItemId level1 = tree->GetFirstChild(tree->GetRootItem(), c1);
    const wxTreeItemId rossi = tree->GetFirstChild(level1, c2);
    tree->SelectItem(tree->GetFirstChild(rossi, c3));
    wxCommandEvent click(wxEVT_BUTTON, RicPanel::ID_DEL);
    page->OnDelRic(click);
    EXPECT_EQ(Tree().size(), expected.size() - 1);
    for (int i = 0; i < 2; ++i) {
        tree->SelectItem(tree->GetFirstChild(tree->GetRootItem(), c1));
        page->OnDelRic(click);
    }
    EXPECT_TRUE(Tree().empty());
    EXPECT_FALSE(page->GetDelButton()->IsEnabled());
}

TEST_F(RemindersPage, LettersAreRecordedForPrintedPagesOnly) {
    Doc(1, 20, 1, "Rossi SA");
    Doc(2, 20, 2, "Bianchi");
    Doc(3, 40, 1, "Rossi SA");
    Reminder(3, 1, 30, 10);
    kobtest::Exec(m_pSQL,
                  "insert into Richiami (NRIC,TERMINE,TESTO) values (1,15,E'#DOCUMENTO# "
                  "#NUMERO#: #IMPORTO#\\nAperto #SCOPERTO#'),(2,7,E'Secondo del #DATA#')");
    page->UpdateTipoDoc();
    page->UpdateList();
    page->GetDatePicker()->SetValue(wxDateTime::Today() - wxDateSpan::Days(2));

    {  // a preview asks nothing and records nothing
        kobtest::ModalAnswers answers;
        auto* printout = new RicPanelPrint(L"Richiami documenti", page, &setup);
        wxPrintPreview window(printout);  // owns the printout and marks it as a preview
        ASSERT_TRUE(printout->IsPreview());
        RicPanelPrint& preview = *printout;
        Run(preview, {1, 2, 3});
        preview.RecordPrintedLetters(frame);
        EXPECT_TRUE(answers.Seen().empty());
        ASSERT_EQ(preview.Letters().size(), 3u);
        const RicPanelPrintData& first = *preview.Letters()[0];
        EXPECT_EQ(first.NUMERO, 1);
        EXPECT_EQ(first.TERMINE, 15);
        EXPECT_EQ(first.LOCALITA, L"6900 Lugano");
        ASSERT_EQ(first.TESTO.size(), 2u);
        EXPECT_EQ(first.TESTO[0], L"Fattura 01.000001: 1234.50 Fr");
        EXPECT_EQ(first.TESTO[1], L"Aperto 1234.50 Fr");
        EXPECT_EQ(preview.Letters()[1]->LOCALITA, L"Bellinzona");
        const RicPanelPrintData& second = *preview.Letters()[2];
        EXPECT_EQ(second.NUMERO, 2);
        ASSERT_EQ(second.TESTO.size(), 1u);
        EXPECT_EQ(second.TESTO[0], L"Secondo del " + DateText(30));
    }
    EXPECT_EQ(Count("true"), 1);

    {  // answering No records nothing
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_NO);
        RicPanelPrint printout(L"Richiami documenti", page, &setup);
        Run(printout, {1, 2, 3});
        printout.RecordPrintedLetters(frame);
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message, L"I richiami sono stati salvati in modo corretto?");
    }
    EXPECT_EQ(Count("true"), 1);

    {  // pages 2 and 3 printed, page 1 left out: two reminders with the picker's date
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_YES);
        RicPanelPrint printout(L"Richiami documenti", page, &setup);
        Run(printout, {2, 3});
        EXPECT_TRUE(answers.Seen().empty());
        printout.RecordPrintedLetters(frame);
        printout.RecordPrintedLetters(frame);  // a run is recorded once
        EXPECT_EQ(answers.Seen().size(), 1u);
    }
    const std::string date = DaysAgo(2);
    EXPECT_EQ(Count("NKOB=1"), 0);
    EXPECT_EQ(Count("NKOB=2 and NUMERO=1 and TERMINE=15 and DATA='" + date + "'"), 1);
    EXPECT_EQ(Count("NKOB=3 and NUMERO=2 and TERMINE=7 and DATA='" + date + "'"), 1);

    // The recorded documents have left the list until their new term runs out.
    page->UpdateList();
    const std::vector<wxString> expected{
        L"1\u00b0 Richiamo", L"  Rossi SA N\u00b0 000001",
        L"    Fattura N\u00b0 01.000001 importo scoperto 1234.50 emessa il " + DateText(20)};
    EXPECT_EQ(Tree(), expected);
}

// Letters printed for documents another workstation deletes or archives while the question is
// up: only the letter whose document is still there is recorded, and the user learns which
// printed reminders were not.
TEST_F(RemindersPage, LettersOfDocumentsGoneMeanwhileAreNotRecordedAndTheUserIsTold) {
    Doc(1, 20, 1, "Rossi SA");
    Doc(2, 20, 2, "Bianchi");
    Doc(3, 30, 1, "Rossi SA");
    kobtest::Exec(m_pSQL, "insert into Richiami (NRIC,TERMINE,TESTO) values (1,10,'Sollecito')");
    page->UpdateTipoDoc();
    page->UpdateList();
    void* other = kobtest::Db().Connect();
    kobtest::Exec(other, "select setval(pg_get_serial_sequence('documenti','rif'), 10)");
    CArchiveResult archived;
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog*) {
        EXPECT_EQ(DeleteDocument(other, 3, 2), DbWrite::Done);
        kobtest::Exec(other, "update DOC_003 set PAGATO=true where NKOB=3");
        archived = ArchivePaidDocuments(other, 3, 0, wxDateTime::Today() - wxDateSpan::Days(60),
                                        wxDateTime::Today());
        return wxID_YES;
    });
    answers.PushResult(wxID_OK);
    RicPanelPrint printout(L"Richiami documenti", page, &setup);
    Run(printout, {1, 2, 3});
    printout.RecordPrintedLetters(frame);
    ASSERT_EQ(archived.outcome, ArchiveOutcome::Done);
    EXPECT_EQ(Count("true"), 1);
    EXPECT_EQ(Count("NKOB=1"), 1);
    EXPECT_EQ(kobtest::Scalar(m_pSQL,
                              "select count(*) from " + docseed::Table("RIC", archived.archiveRif)),
              "0");
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message,
              L"Richiamo non registrato per 2 documenti:\n"
              L"Fattura N\u00b0 01.000003\nFattura N\u00b0 01.000002\n\n" +
                  wxString(kDocumentGone));
    EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    CSqlVox::Close(other);
}

// While the page lists invoice 01.000004 for its first reminder, another workstation prints and
// records that reminder. The print command names its letter and leaves it out, prints the other
// one, and the reminder stays recorded once.
TEST_F(RemindersPage, ALetterRemindedMeanwhileAtAnotherWorkstationIsNamedAndLeftOut) {
    Doc(1, 20, 1, "Rossi SA");
    Doc(4, 20, 2, "Bianchi");
    kobtest::Exec(m_pSQL,
                  "insert into Richiami (NRIC,TERMINE,TESTO) values (1,15,'Sollecito #NUMERO#')");
    page->UpdateTipoDoc();
    page->UpdateList();
    ASSERT_EQ(Tree().size(), 5u);  // one level, two customers, a document each
    void* other = kobtest::Db().Connect();
    ASSERT_FALSE(
        RecordReminders(other, "DOC_003", "RIC_003", {{4, 1, 15}}, wxDateTime::Today()).failed);
    CSqlVox::Close(other);

    kobtest::TempFolder folder;
    const kobtest::CommandRun run = kobtest::RunPrintCommand(frame, page, folder, "reminded");
    EXPECT_TRUE(run.printed);
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_EQ(run.messages[0].message,
              L"Un richiamo non viene stampato:\n"
              L"Fattura N\u00b0 01.000004: il documento \u00e8 gi\u00e0 stato richiamato");
    EXPECT_TRUE(run.messages[0].style & wxICON_WARNING);
    EXPECT_EQ(run.messages[1].message, L"I richiami sono stati salvati in modo corretto?");
    const std::vector<kobtest::PdfWord> words = kobtest::PdfWords(run.pdf);
    EXPECT_FALSE(kobtest::PdfPhrases(words, L"Sollecito 01.000001").empty());
    EXPECT_TRUE(kobtest::PdfPhrases(words, L"01.000004").empty());
    EXPECT_FALSE(kobtest::PdfPageImage(run.pdf, 2, 30).IsOk());
    EXPECT_EQ(Count("NKOB=4"), 1);
    EXPECT_EQ(Count("NKOB=1 and NUMERO=1 and DATA=current_date"), 1);
    EXPECT_TRUE(Tree().empty());
}

// Printed letters whose record the server refuses (a check another workstation put on the
// reminders table): nothing is recorded, and the user reads the server's reason, not the
// statement.
TEST_F(RemindersPage, AFailedRecordShowsTheServersReasonAndThatNothingWasRecorded) {
    Doc(1, 20, 1, "Rossi SA");
    Doc(2, 20, 2, "Bianchi");
    kobtest::Exec(m_pSQL, "insert into Richiami (NRIC,TERMINE,TESTO) values (1,10,'Sollecito')");
    page->UpdateTipoDoc();
    page->UpdateList();
    void* other = kobtest::Db().Connect();
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog*) {
        kobtest::Exec(other, "alter table RIC_003 add constraint no_letter_2 check (NKOB<>2)");
        return wxID_YES;
    });
    answers.PushResult(wxID_OK);
    RicPanelPrint printout(L"Richiami documenti", page, &setup);
    Run(printout, {1, 2});
    printout.RecordPrintedLetters(frame);
    kobtest::Exec(other, "alter table RIC_003 drop constraint no_letter_2");
    CSqlVox::Close(other);
    EXPECT_EQ(Count("true"), 0);
    ASSERT_EQ(answers.Seen().size(), 2u);
    const wxString& message = answers.Seen()[1].message;
    EXPECT_TRUE(message.StartsWith(
        L"Impossibile registrare i richiami: nessun richiamo \u00e8 stato registrato.\n\n"))
        << message;
    EXPECT_NE(message.Find("no_letter_2"), wxNOT_FOUND) << message;
    EXPECT_EQ(message.Lower().Find("insert into"), wxNOT_FOUND) << message;
    EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
}

// A reminder letter printed through the toolkit's GTK printing (the job exported to PDF): the
// addressee and the text at 28 of the toolkit's points, the letterhead at 23, on a page of 0.1 mm
// units; the end of the toolkit's run asks nothing. This test also runs on a screen scaled to
// 200 % (kobsql_reminders_hidpi_tests).
TEST_F(RemindersPage, LetterPrintsItsTextAtItsSizeThroughTheGtkPrinter) {
    Doc(1, 20, 1, "Rossi SA");
    kobtest::Exec(m_pSQL, "insert into Richiami (NRIC,TERMINE,TESTO) values (1,15,'Sollecito')");
    wxConfigBase::Get()->Write(L"/Settings/GN_VIA", L"Via Nassa 5");
    kobtest::ExpectPrintedAtSize(PrintedLetterWords(),
                                 {{L"Rossi SA", 28}, {L"Sollecito", 28}, {L"Via Nassa 5", 23}});
}

// A customer whose name fills its field and whose attention line is as long: the letter printed
// through the toolkit's GTK printing (GTK's file printer prints up to the paper's edge) shows both
// whole and inside the letter's text area, ending at the latest at the text's edge, only as much
// smaller as they have to be; the lines that fit keep their size. Printed through the print
// command on a printer that cannot print the last 6 mm on the right, with the letterhead's origin
// moved right so far that the text reaches past that, they end where the printer stops printing.
TEST_F(RemindersPage, ALongCustomerNamePrintsWholeOnTheLetter) {
    const std::string name = "Müller-Lüdenscheidt Gebäudetechnik und Sanitäre AG";
    const std::string attention = "z. Hd. Frau Zoë Bärtschi-Känzig, Abt. Buchhaltung";
    kobtest::Exec(m_pSQL, "update Clienti set CLIENTE='" + name + "',DEDICA='" + attention +
                              "' where NCLIENTE=1");
    Doc(1, 20, 1, name.c_str());
    kobtest::Exec(m_pSQL, "insert into Richiami (NRIC,TERMINE,TESTO) values (1,15,'Sollecito')");
    const std::vector<wxString> lines{wxString::FromUTF8(name.c_str()),
                                      wxString::FromUTF8(attention.c_str())};
    const std::vector<kobtest::PdfWord> words = PrintedLetterWords();
    kobtest::ExpectPrintedWholeWithin(words, lines, (125 + 1825) / 10.0, 297, 0.9);
    kobtest::ExpectPrintedAtSize(words, {{L"Spettabile", 28}, {L"Via 1", 28}});

    wxConfigBase::Get()->Write(L"/Settings/TA_X", 255L);  // the text's edge at 208 mm of 210
    const kobtest::PrinterWithMargins printer(4.2, 4.2, 4.2, 6);
    kobtest::TempFolder folder;
    const kobtest::CommandRun run = kobtest::RunPrintCommand(frame, page, folder, "letter");
    ASSERT_TRUE(run.printed);
    kobtest::ExpectPrintedWholeWithin(kobtest::PdfWords(run.pdf), lines, 210 - 6, 297, 0.9);
}

// A customer stored with line breaks by an older version (a line separator in the name, a lone CR
// in the attention line) and a reminder text pasted with a lone CR after its first line: the
// letter, printed through the toolkit's GTK printing, shows each line of the address on its one
// line, joined, and each line of the text on a line of its own; no line is printed over another.
TEST_F(RemindersPage, ValuesStoredWithLineBreaksPrintNoLineOverAnother) {
    kobtest::Exec(m_pSQL,
                  "update Clienti set CLIENTE='Rossi'||chr(8232)||'Costruzioni SA',"
                  "DEDICA='Ufficio'||chr(13)||'tecnico' where NCLIENTE=1");
    Doc(1, 20, 1, "Rossi Costruzioni SA");
    kobtest::Exec(m_pSQL,
                  "insert into Richiami (NRIC,TERMINE,TESTO) values "
                  "(1,15,'Prima riga'||chr(13)||'Seconda riga'||chr(10)||'Terza riga')");
    const std::vector<kobtest::PdfWord> words = PrintedLetterWords();
    kobtest::ExpectLinesOneUnderTheOther(words, {L"Spettabile", L"Rossi Costruzioni SA",
                                                 L"Ufficio tecnico", L"Via 1", L"6900 Lugano"});
    kobtest::ExpectLinesOneUnderTheOther(words, {L"Prima riga", L"Seconda riga", L"Terza riga"});
}

// Three overdue documents are listed: two first reminders (Rossi SA, Bianchi) and a second one
// (Rossi SA). Before the letters are printed through the print command into a PDF file, another
// workstation holds a lock on the reminder texts while the program may wait for a lock 20 ms, or
// deletes the second level's text, a customer, or both customers. A read that fails
// refuses the print with the database's reason before the printer is reached; a letter whose text
// or customer is gone is named and left out, the others print with their text and only they are
// recorded on Yes; with no letter left the printer is never reached.
TEST_F(RemindersPage, LettersPrintOnlyWithTheirTextAndOnlyPrintedOnesAreRecorded) {
    Doc(1, 20, 1, "Rossi SA");
    Doc(2, 20, 2, "Bianchi");
    Doc(3, 40, 1, "Rossi SA");
    struct Case {
        const char* name;
        std::vector<std::string> change;  // by another workstation, after the listing
        bool limit;                       // the program's waits for a lock are limited to 20 ms
        std::vector<long> printed;        // the documents whose letters print, in order
        const char* message;              // the start of the first message shown
        const char* names;                // what that message names
    };
    const Case cases[] = {
        {"texts locked",
         {"begin", "lock table Richiami in access exclusive mode"},
         true,
         {},
         "Impossibile eseguire l'operazione sul database!\n\n",
         "lock timeout"},
        {"text deleted",
         {"delete from Richiami where NRIC=2"},
         false,
         {1, 2},
         "Un richiamo non viene stampato:\n",
         "Fattura N° 01.000003: manca il testo del 2° richiamo"},
        {"customer deleted",
         {"delete from Clienti where NCLIENTE=2"},
         false,
         {1, 3},
         "Un richiamo non viene stampato:\n",
         "Fattura N° 01.000002: il cliente N° 000002 non si trova più nel database"},
        {"customers deleted",
         {"delete from Clienti where NCLIENTE in (1,2)"},
         false,
         {},
         "3 richiami non vengono stampati:\n",
         "Fattura N° 01.000001: il cliente N° 000001 non si trova più nel database"},
    };
    // The text each document's letter prints: its level's, filled in.
    const std::map<long, wxString> texts{
        {1, L"Sollecito 01.000001"}, {2, L"Sollecito 01.000002"}, {3, L"Secondo 01.000003"}};
    kobtest::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* sql :
             {"delete from RIC_003", "delete from Richiami",
              "delete from Clienti where NCLIENTE in (1,2)",
              "insert into Clienti (NCLIENTE,DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA) values "
              "(1,'Spettabile','Rossi SA','','Via 1','6900','Lugano'),"
              "(2,'','Bianchi','','Via 2','','Bellinzona')",
              "insert into Richiami (NRIC,TERMINE,TESTO) values (1,15,'Sollecito #NUMERO#'),"
              "(2,7,'Secondo #NUMERO#')"})
            ASSERT_TRUE(kobtest::Exec(m_pSQL, sql));
        Reminder(3, 1, 30, 10);
        page->UpdateTipoDoc();
        page->UpdateList();
        // Two levels, a customer in the second and two in the first, three documents.
        ASSERT_EQ(page->GetTree()->GetCount(), 8u);
        void* other = kobtest::Db().Connect();
        ASSERT_NE(other, nullptr);
        for (const std::string& sql : c.change) ASSERT_TRUE(kobtest::Exec(other, sql));
        if (c.limit) ASSERT_TRUE(kobtest::Exec(m_pSQL, "set lock_timeout = '20ms'"));
        const kobtest::CommandRun run =
            kobtest::RunPrintCommand(frame, page, folder, std::string("letters ") + c.name);
        kobtest::Exec(m_pSQL, "reset lock_timeout");
        if (c.limit) kobtest::Exec(other, "rollback");  // the lock
        CSqlVox::Close(other);

        const bool prints = !c.printed.empty();
        EXPECT_EQ(run.printed, prints);
        EXPECT_EQ(run.printerRuns, prints ? 1 : 0);
        EXPECT_EQ(wxFileExists(run.pdf), prints) << run.pdf;
        // The message, then (only after a print) the question; never a printer error.
        EXPECT_EQ(run.messages.size(), prints ? 2u : 1u);
        const kobtest::SeenDialog first =
            run.messages.empty() ? kobtest::SeenDialog() : run.messages[0];
        EXPECT_TRUE(first.message.StartsWith(wxString::FromUTF8(c.message))) << first.message;
        EXPECT_TRUE(first.message.Contains(wxString::FromUTF8(c.names))) << first.message;
        EXPECT_TRUE(first.style & (c.limit ? wxICON_ERROR : wxICON_WARNING));
        if (prints && run.messages.size() > 1)
            EXPECT_EQ(run.messages[1].message, L"I richiami sono stati salvati in modo corretto?");

        // Each page its letter with its text, read back from the PDF; only those are recorded.
        const std::vector<kobtest::PdfWord> words =
            prints ? kobtest::PdfWords(run.pdf) : std::vector<kobtest::PdfWord>();
        for (size_t n = 0; n < c.printed.size(); ++n) {
            const long nkob = c.printed[n];
            std::vector<kobtest::PdfWord> onPage;
            for (const kobtest::PdfWord& w : words)
                if (w.page == int(n) + 1) onPage.push_back(w);
            EXPECT_FALSE(kobtest::PdfPhrases(onPage, texts.at(nkob)).empty()) << nkob;
            EXPECT_FALSE(kobtest::PdfPhrases(onPage, nkob == 2 ? L"Bianchi" : L"Rossi SA").empty())
                << nkob;
            EXPECT_EQ(Count("DATA=current_date and NKOB=" + std::to_string(nkob)), 1) << nkob;
        }
        if (prints)
            EXPECT_FALSE(kobtest::PdfPageImage(run.pdf, int(c.printed.size()) + 1, 30).IsOk());
        EXPECT_EQ(Count("DATA=current_date"), long(c.printed.size()));
    }
}

// Four letters are listed, two customers at two levels, and printed through the print command
// and the toolkit's file printer. The letters are recorded only once the printer has reported the
// print successful and the user confirms that they came out: a print that fails (the printer's
// folder does not exist) or is cancelled in the printer dialog asks nothing, records nothing and
// is told once, by the command's own message.
TEST_F(RemindersPage, LettersAreRecordedOnlyAfterThePrinterReportedThemPrinted) {
    Doc(1, 20, 1, "Rossi SA");
    Doc(2, 20, 2, "Bianchi");
    Doc(3, 40, 1, "Rossi SA");
    Doc(4, 40, 2, "Bianchi");
    kobtest::Exec(m_pSQL,
                  "insert into Richiami (NRIC,TERMINE,TESTO) values (1,15,'Sollecito #NUMERO#'),"
                  "(2,7,'Secondo #NUMERO#')");
    const wxString question = L"I richiami sono stati salvati in modo corretto?";
    struct Case {
        const char* name;
        kobtest::PrinterDialog dialog;
        int answer;              // to the question, when it is asked
        bool printed;            // the command printed, and the PDF file is there
        const wchar_t* message;  // the one message shown
        long recorded;
    };
    const Case cases[] = {
        {"printer fails", kobtest::PrinterDialog::PrintNoFolder, wxID_YES, false,
         L"Si \u00e9 verificato un problema con la stampa.\nLe impostazioni della stampante sono "
         L"cottette?",
         0},
        {"dialog cancelled", kobtest::PrinterDialog::Cancel, wxID_YES, false,
         L"Operazione di stampa annullata.", 0},
        {"printed, confirmed", kobtest::PrinterDialog::Print, wxID_YES, true, question.wc_str(), 4},
        {"printed, not confirmed", kobtest::PrinterDialog::Print, wxID_NO, true, question.wc_str(),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kobtest::Exec(m_pSQL, "delete from RIC_003");
        Reminder(3, 1, 30, 10);
        Reminder(4, 1, 30, 10);
        page->UpdateTipoDoc();
        page->UpdateList();
        const std::vector<wxString> listed = Tree();
        // Two levels, each with both customers and one document of each.
        ASSERT_EQ(listed.size(), 10u);
        kobtest::TempFolder folder;
        const kobtest::CommandRun run =
            kobtest::RunPrintCommand(frame, page, folder, "letters", {}, c.answer, c.dialog);
        EXPECT_EQ(run.printed, c.printed);
        EXPECT_EQ(run.printerRuns, 1);
        EXPECT_GE(run.dialogPresses, 1);
        EXPECT_EQ(wxFileExists(run.pdf), c.printed) << run.pdf;
        EXPECT_EQ(folder.Names().size(), c.printed ? 1u : 0u);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(run.messages[0].message, c.message);
        EXPECT_EQ(run.messages[0].caption, L"Brenvik");
        if (c.printed) {
            // Asked once the letters are on paper, Yes the default.
            EXPECT_TRUE(run.pdfAtMessage.at(0));
            EXPECT_EQ(run.messages[0].style & (wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION),
                      wxYES_NO | wxICON_QUESTION);
        }
        EXPECT_EQ(Count("DATA=current_date"), c.recorded);
        EXPECT_EQ(Count("DATA=current_date and NUMERO=2 and TERMINE=7"), c.recorded / 2);
        EXPECT_EQ(Count("true"), c.recorded + 2);
        // The recorded documents have left the list; the others are still listed.
        EXPECT_EQ(Tree(), c.recorded ? std::vector<wxString>() : listed);
    }
}

// The printer dialog's own "Anteprima" button hands the letters to the desktop's previewer (a
// stand-in here), after which the printer reports the run as done, or fails when the desktop names
// no previewer. The letters did not come out: nothing is asked, nothing recorded, and the
// documents stay at their level.
TEST_F(RemindersPage, ThePrinterDialogsPreviewAsksAndRecordsNothing) {
    Doc(1, 20, 1, "Rossi SA");
    Doc(2, 20, 2, "Bianchi");
    kobtest::Exec(m_pSQL,
                  "insert into Richiami (NRIC,TERMINE,TESTO) values (1,15,'Sollecito #NUMERO#')");
    for (const kobtest::PrinterDialog dialog :
         {kobtest::PrinterDialog::Preview, kobtest::PrinterDialog::PreviewNone}) {
        const bool viewer = dialog == kobtest::PrinterDialog::Preview;
        SCOPED_TRACE(viewer ? "stand-in previewer" : "no previewer");
        page->UpdateTipoDoc();
        page->UpdateList();
        const std::vector<wxString> listed = Tree();
        // One level with both customers, one document each.
        ASSERT_EQ(listed.size(), 5u);
        kobtest::TempFolder folder;
        const kobtest::CommandRun run =
            kobtest::RunPrintCommand(frame, page, folder, "letters", {}, wxID_YES, dialog);
        EXPECT_FALSE(run.printed);
        EXPECT_EQ(run.printerRuns, 1);
        EXPECT_GE(run.dialogPresses, 1);
        EXPECT_EQ(Count("true"), 0);
        EXPECT_EQ(Tree(), listed);
        // Without a previewer the preview cannot be shown: told once, and nothing asked.
        ASSERT_EQ(run.messages.size(), viewer ? 0u : 1u);
        if (!viewer)
            EXPECT_TRUE(run.messages[0].message.StartsWith(
                L"Si \u00e9 verificato un problema con l'anteprima di stampa.\n"))
                << run.messages[0].message;
        EXPECT_FALSE(wxFileExists(run.pdf));
        EXPECT_EQ(run.previews, viewer ? 1 : 0);
        // The previewer got both letters.
        if (viewer) {
            const std::vector<kobtest::PdfWord> words = kobtest::PdfWords(run.preview);
            EXPECT_FALSE(kobtest::PdfPhrases(words, L"Rossi SA").empty());
            EXPECT_FALSE(kobtest::PdfPhrases(words, L"Bianchi").empty());
        }
    }
}

// Five first reminders, three to Rossi SA and two to Bianchi, printed through the print command
// with a range typed into the printer dialog's "Pagine:": the file holds the letters of the pages
// the range names, in the list's order, and on Yes exactly the letters that came out are
// recorded.
TEST_F(RemindersPage, APageRangePrintsAndRecordsTheLettersItNames) {
    for (long nkob = 1; nkob <= 5; ++nkob)
        Doc(nkob, 20, nkob % 2 ? 1 : 2, nkob % 2 ? "Rossi SA" : "Bianchi");
    kobtest::Exec(m_pSQL,
                  "insert into Richiami (NRIC,TERMINE,TESTO) values (1,15,'Sollecito #NUMERO#')");
    struct Case {
        const char* pages;
        std::vector<size_t> letters;  // their places in the list, from 1
    };
    const Case cases[] = {{"2-3", {2, 3}}, {"4-5", {4, 5}}, {"1,3", {1, 3}}};
    kobtest::TempFolder folder;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        kobtest::Exec(m_pSQL, "delete from RIC_003");
        page->UpdateTipoDoc();
        page->UpdateList();
        // The documents in the list's order, one letter a page.
        std::vector<int> listed;
        for (const wxString& line : Tree()) {
            long nkob = 0;
            if (line.StartsWith(L"    ") && line.AfterFirst(L'.').Left(6).ToLong(&nkob, 16))
                listed.push_back(int(nkob));
        }
        ASSERT_EQ(listed.size(), 5u);
        std::vector<int> expected;
        for (size_t place : c.letters) expected.push_back(listed[place - 1]);

        const kobtest::CommandRun run =
            kobtest::RunPrintCommand(frame, page, folder, "letters" + std::to_string(++n), {},
                                     wxID_YES, kobtest::PrinterDialog::Print, {c.pages});
        EXPECT_TRUE(run.printed);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(run.messages[0].message, L"I richiami sono stati salvati in modo corretto?");
        EXPECT_EQ(kobtest::PdfPageNumbers(run.pdf, "Sollecito 01\\.0*([0-9]+)"), expected);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kobtest::Scalar(m_pSQL,
                                  "select string_agg(NKOB::text, ',' order by NKOB) from RIC_003 "
                                  "where DATA=current_date and NUMERO=1 and TERMINE=15"),
                  std::to_string(expected[0]) + "," + std::to_string(expected[1]));
        EXPECT_EQ(Count("true"), 2);
    }
}

TEST_F(RemindersPage, NoTypeLeavesTheTreeAlone) {
    wxConfigBase::Get()->Write(L"/Settings/DF_DOC", 0L);
    page->UpdateTipoDoc();
    EXPECT_EQ(page->RIF, 0);
    page->UpdateList();
    EXPECT_TRUE(Tree().empty());
    RicPanelPrint printout(L"Richiami documenti", page, &setup);
    Run(printout, {});
    EXPECT_TRUE(printout.Letters().empty());
}

// Nothing to remind (no type chosen, or no document overdue): the print command says so and never
// hands the printer a job without pages.
TEST_F(RemindersPage, PrintWithoutLettersSaysSoAndNeverReachesThePrinter) {
    kobtest::TempFolder folder;
    for (long type : {0L, 3L}) {
        SCOPED_TRACE(type);
        wxConfigBase::Get()->Write(L"/Settings/DF_DOC", type);
        page->UpdateTipoDoc();
        EXPECT_EQ(page->RIF, type);
        page->UpdateList();
        ASSERT_TRUE(Tree().empty());
        const kobtest::CommandRun run = kobtest::RunPrintCommand(frame, page, folder, "none");
        EXPECT_FALSE(run.printed);
        EXPECT_EQ(run.printerRuns, 0);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(run.messages[0].message, L"Nessun richiamo da stampare!");
    }
}

// The connection is lost while the question after the letters is up. Whatever the answer, the list
// read after the print fails: the page says so with the usual database message and the
// lost-connection note, and the print command refuses that list with the same message rather than
// calling it a day without reminders, until a list is read on a connection restored.
TEST_F(RemindersPage, AListThatCannotBeReadIsToldAndNeverPrintsAsNoReminders) {
    Doc(1, 20, 1, "Rossi SA");
    kobtest::Exec(m_pSQL, "insert into Richiami (NRIC,TERMINE,TESTO) values (1,15,'Sollecito')");
    const wxString lost = L"La connessione al database \u00e8 stata persa.";
    auto expectDbError = [&](const kobtest::SeenDialog& seen) {
        EXPECT_TRUE(seen.message.StartsWith(KOB_DB_ERROR)) << seen.message;
        EXPECT_NE(seen.message.Find(lost), wxNOT_FOUND) << seen.message;
        EXPECT_TRUE(seen.style & wxICON_ERROR);
    };
    kobtest::TempFolder folder;
    for (int answer : {wxID_YES, wxID_NO}) {
        SCOPED_TRACE(answer == wxID_YES ? "Yes" : "No");
        const std::string name = answer == wxID_YES ? "yes" : "no";
        void* workstation = kobtest::Db().Connect();
        m_pSQL = workstation;
        page->UpdateTipoDoc();
        page->UpdateList();
        ASSERT_EQ(Tree().size(), 3u);

        const kobtest::CommandRun run = kobtest::RunPrintCommand(
            frame, page, folder, "lost-" + name,
            [&](wxPrintData&) { kobtest::EndSession(workstation); }, answer);
        EXPECT_TRUE(run.printed);
        // The question, after Yes the reminders that could not be recorded, then the list.
        ASSERT_EQ(run.messages.size(), answer == wxID_YES ? 3u : 2u);
        EXPECT_EQ(run.messages[0].message, L"I richiami sono stati salvati in modo corretto?");
        expectDbError(run.messages.back());
        EXPECT_TRUE(Tree().empty());
        EXPECT_FALSE(page->GetDelButton()->IsEnabled());

        const kobtest::CommandRun again =
            kobtest::RunPrintCommand(frame, page, folder, "again-" + name);
        EXPECT_FALSE(again.printed);
        EXPECT_EQ(again.printerRuns, 0);
        ASSERT_EQ(again.messages.size(), 1u);
        expectDbError(again.messages[0]);

        // "Ripristina connessione SQL", then the type chosen again: the list is back.
        m_pSQL = kobtest::Db().Handle();
        CSqlVox::Close(workstation);
        {
            kobtest::ModalAnswers none;
            wxChoice* types = page->GetChoice();
            ASSERT_NE(types->GetSelection(), wxNOT_FOUND);
            wxCommandEvent choose(wxEVT_CHOICE, RicPanel::ID_TIPODOC);
            choose.SetEventObject(types);
            choose.SetInt(types->GetSelection());
            types->GetEventHandler()->ProcessEvent(choose);
            EXPECT_TRUE(none.Seen().empty());
        }
        EXPECT_EQ(Tree().size(), 3u);
        const kobtest::CommandRun restored =
            kobtest::RunPrintCommand(frame, page, folder, "restored-" + name, {}, wxID_NO);
        EXPECT_TRUE(restored.printed);
        ASSERT_EQ(restored.messages.size(), 1u);
        EXPECT_EQ(restored.messages[0].message, L"I richiami sono stati salvati in modo corretto?");
    }
    EXPECT_EQ(Count("true"), 0);
}

TEST(ReminderTextsDialog, AddChangeDeleteRoundTrip) {
    void* h = kobtest::Db().Handle();
    StrictPrompt prompt;
    ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
    m_pSQL = h;
    kobtest::Exec(h, "delete from Richiami");
    kobtest::Exec(h, "insert into Richiami (NRIC,TERMINE,TESTO) values (3,30,'tre'),(1,10,'uno')");
    auto answer = [](long nric, long termine, const wchar_t* testo) {
        return [=](wxDialog* d) {
            auto* n = static_cast<CDlgRichiamiNew*>(d);
            n->NRIC = nric;
            n->TERMINE = termine;
            n->TESTO = testo;
            // "Conferma" runs in the dialog's real modal loop, as the user's click does.
            n->UpdateData(false);
            kobtest::PressLater(n, 5100);
            return static_cast<int>(wxID_NONE);
        };
    };
    kobtest::ModalAnswers answers;
    CDlgRichiami dlg(nullptr);
    answers.PushResult(wxID_CANCEL);
    dlg.ShowModal();
    wxListCtrl* list = dlg.GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0), L"1\u00b0 richiamo");
    EXPECT_EQ(list->GetItemText(1), L"3\u00b0 richiamo");

    wxCommandEvent ev;
    answers.Push(answer(2, 20, L"L'importo \\ dovuto"));
    dlg.OnNuovo(ev);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0), L"2\u00b0 richiamo");
    EXPECT_EQ(kobtest::Scalar(h, "select TESTO from Richiami where NRIC=2"), "L'importo \\ dovuto");

    answers.Push(answer(3, 5, L"doppio"));  // level 3 is listed
    dlg.OnNuovo(ev);
    EXPECT_EQ(answers.Seen().back().message,
              L"Impossibile avere due testi per lo stesso numero di richiamo");
    EXPECT_EQ(list->GetItemCount(), 3);

    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    answers.Push(answer(3, 5, L"in conflitto"));  // level 2 to the listed level 3
    dlg.OnModifica(ev);
    EXPECT_EQ(answers.Seen().back().message,
              L"Impossibile avere due testi per lo stesso numero di richiamo");
    answers.Push(answer(2, 25, L"cambiato"));  // same level: allowed
    dlg.OnModifica(ev);
    EXPECT_EQ(list->GetItemText(0), L"2\u00b0 richiamo");
    EXPECT_EQ(kobtest::Scalar(h, "select TERMINE||TESTO from Richiami where NRIC=2"), "25cambiato");

    answers.PushResult(wxID_YES);
    dlg.OnCancella(ev);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(kobtest::Scalar(h, "select count(*) from Richiami where NRIC=2"), "0");
}

TEST_F(RemindersPage, MainWindowShowsThePagePrintsItsLettersAndOpensTheTexts) {
    Doc(1, 20, 1, "Rossi SA");
    kobtest::Exec(m_pSQL, "insert into Richiami (NRIC,TERMINE,TESTO) values (1,10,'Primo')");
    kobtest::ModalAnswers answers;
    wxWeakRef<wxKobSQLFrame> main = new wxKobSQLFrame(nullptr, L"Brenvik");
    kobtest::Yield();
    RicPanel* reminders = nullptr;
    for (size_t i = 0; i < main->m_pListBook->GetPageCount(); ++i) {
        if (main->m_pListBook->GetPage(i)->GetId() == PAGE_RICHIAMI) {
            reminders = dynamic_cast<RicPanel*>(main->m_pListBook->GetPage(i));
            main->m_pListBook->SetSelection(i);
        }
    }
    ASSERT_NE(reminders, nullptr);
    kobtest::Yield();
    EXPECT_EQ(reminders->RIF, 3);
    EXPECT_EQ(reminders->GetTree()->GetCount(), 3u);  // level, customer, document

    // A successful print run rebuilds the list: the recorded document has left it.
    wxPrintData printData;
    bool letters = false;
    answers.Clear();
    answers.PushResult(wxID_YES);
    const bool printed = PrintCurrentPage(main.get(), reminders, &printData, &setup,
                                          [&](wxWindow*, wxPrintout* printout, const wxPrintData&) {
                                              auto* p = dynamic_cast<RicPanelPrint*>(printout);
                                              letters = p != nullptr;
                                              if (p) Run(*p, {1});
                                              PrintResult result;
                                              result.ok = true;
                                              return result;
                                          });
    EXPECT_TRUE(printed);
    EXPECT_TRUE(letters);
    EXPECT_EQ(Count("NKOB=1"), 1);
    EXPECT_EQ(reminders->GetTree()->GetCount(), 0u)
        << kobtest::Scalar(m_pSQL, "select DATA||' '||TERMINE||' '||NUMERO from RIC_003");

    answers.PushResult(wxID_CANCEL);
    wxCommandEvent ev(wxEVT_MENU, ID_RICHIAMI);
    ev.SetEventObject(main.get());
    main->ProcessWindowEvent(ev);
    EXPECT_EQ(answers.Seen().back().className, L"CDlgRichiami");
    EXPECT_EQ(answers.Seen().back().caption, L"Testo richiami");
    main->Destroy();
    kobtest::Yield();
}

}  // namespace
