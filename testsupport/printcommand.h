// Test support: the program's print commands (PrintCurrentPage on a page of the main window's
// book, or any other) run through the platform's printer and its printer dialog, answered for
// real, with the job printed into a PDF file of the toolkit's file printer. Header only: the test
// program links the commands of the main program (kobsql_core).
#pragma once

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/filefn.h>
#include <wx/gtk/print.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <functional>
#include <string>
#include <vector>

#include "gtkprint.h"
#include "printcmd.h"
#include "tempfolder.h"
#include "testwx.h"

namespace kobtest {

// How one run of a print command went: whether it printed, how often the printer was reached,
// how often its dialog was answered, the boxes shown (message boxes, questions too, and the
// toolkit's log window), in order, and the PDF file the job prints into.
struct CommandRun {
    bool printed = false;
    int printerRuns = 0;
    int dialogPresses = 0;
    std::vector<SeenDialog> messages;
    // Whether the PDF file was there when each message showed (the first six, those answered).
    std::vector<bool> pdfAtMessage;
    std::string pdf;
};

// How the printer dialog of a run is answered.
enum class PrinterDialog {
    Print,          // printed: the job goes into the PDF file
    PrintNoFolder,  // printed into a PDF file in a folder that does not exist: the printer fails
    Cancel,         // cancelled
};

// Runs a print command through the platform's printer, offering only the toolkit's file printer,
// into folder/name.pdf. command gets the print settings and the runner to print through and
// returns whether it printed. Message boxes are answered OK, a Yes/No question with question; the
// printer dialog as dialog. atPrinter (may be empty) runs each time the printer is reached, with
// the settings the printer gets (the choices made in its dialog). What the toolkit logged during
// the command is shown before the run ends, among the messages, as the program's idle time would.
inline CommandRun RunThroughPrinter(
    const TempFolder& folder, const std::string& name,
    const std::function<bool(wxPrintData*, const PrintRunner&)>& command,
    const std::function<void(wxPrintData&)>& atPrinter = {}, int question = wxID_YES,
    PrinterDialog dialog = PrinterDialog::Print) {
    CommandRun run;
    EXPECT_TRUE(OfferOnlyTheFilePrinter());
    const std::string into =
        dialog == PrinterDialog::PrintNoFolder ? folder.Path("missing") : folder.Path();
    run.pdf = into + "/" + name + ".pdf";
    wxPrintData printData;
    EXPECT_TRUE(SendToPdfFile(&printData, into, name));
    ModalAnswers answers;
    for (int i = 0; i < 6; ++i)
        answers.Push([question, &run](wxDialog* d) {
            if (dynamic_cast<wxGtkPrintDialog*>(d)) return int(wxID_NONE);
            run.pdfAtMessage.push_back(wxFileExists(run.pdf));
            auto* box = dynamic_cast<wxMessageDialogBase*>(d);
            return box && (box->GetMessageDialogStyle() & wxYES_NO) ? question : int(wxID_OK);
        });
    PrintDialogPresser presser(dialog == PrinterDialog::Cancel ? PrintDialogPresser::kCancel
                                                               : PrintDialogPresser::kPrint);
    run.printed =
        command(&printData, [&](wxWindow* parent, wxPrintout* printout, const wxPrintData& data) {
            ++run.printerRuns;
            wxPrintData chosen(data);
            if (atPrinter) atPrinter(chosen);
            return RunPlatformPrinter(parent, printout, chosen);
        });
    wxLog::FlushActive();
    run.dialogPresses = presser.Presses();
    for (const SeenDialog& seen : answers.Seen())
        if (seen.className != "wxGtkPrintDialog") run.messages.push_back(seen);
    return run;
}

// The program's print command (PrintCurrentPage) on page, a page of frame's book, run as
// RunThroughPrinter runs a command.
inline CommandRun RunPrintCommand(wxWindow* frame, wxWindow* page, const TempFolder& folder,
                                  const std::string& name,
                                  const std::function<void(wxPrintData&)>& atPrinter = {},
                                  int question = wxID_YES,
                                  PrinterDialog dialog = PrinterDialog::Print) {
    wxPageSetupDialogData setup;
    return RunThroughPrinter(
        folder, name,
        [&](wxPrintData* printData, const PrintRunner& runner) {
            return PrintCurrentPage(frame, page, printData, &setup, runner);
        },
        atPrinter, question, dialog);
}

}  // namespace kobtest
