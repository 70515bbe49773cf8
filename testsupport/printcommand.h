// Test support: the program's print commands (PrintCurrentPage on a page of the main window's
// book, or any other) run through the platform's printer and its printer dialog, answered for
// real, with the job printed into a PDF file of the toolkit's file printer. Header only: the test
// program links the commands of the main program (kobsql_core).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/cmndata.h>
#include <wx/filefn.h>
#include <wx/gtk/print.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <functional>
#include <memory>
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
    // Where the stand-in previewer keeps the last pages it was handed, and how often it was
    // started (PrinterDialog::Preview).
    std::string preview;
    int previews = 0;
};

// How the printer dialog of a run is answered.
enum class PrinterDialog {
    Print,          // printed: the job goes into the PDF file
    PrintNoFolder,  // printed into a PDF file in a folder that does not exist: the printer fails
    Cancel,         // cancelled
    Preview,        // its "Anteprima" button, with a stand-in previewer as the desktop's previewer
    PreviewNone,    // its "Anteprima" button, with no previewer named by the desktop
};

// The desktop's previewer for a run whose printer dialog is answered with dialog: for Preview a
// stand-in in folder that keeps the pages it is handed as preview, adds a line to the file
// started each time, and removes the files the toolkit made for it, as a previewer does; for
// PreviewNone none at all.
inline std::string PreviewerFor(PrinterDialog dialog, const TempFolder& folder,
                                const std::string& preview, const std::string& started) {
    if (dialog != PrinterDialog::Preview) return {};
    const std::string script = folder.Write(
        "previewer", "#!/bin/sh\ncp \"$1\" \"" + preview + "\"\nrm -f \"$1\" \"$2\"\n" +
                         "echo started >> \"" + started + "\"\n");
    EXPECT_EQ(0, ::chmod(script.c_str(), 0700));
    return script + " %f %s";
}

// A printer that prints nothing: it counts its runs in *runs and answers as a printer that
// printed (or, with printed false, as one that failed).
inline PrintRunner CountingPrinter(int* runs, bool printed = true) {
    return [runs, printed](wxWindow*, wxPrintout*, const wxPrintData& data) {
        ++*runs;
        PrintResult result;
        result.ok = printed;
        result.printData = data;
        return result;
    };
}

// How many lines the file at path holds; 0 when there is none.
inline int LinesIn(const std::string& path) {
    const std::string text = ReadFileBytes(path);
    return int(std::count(text.begin(), text.end(), '\n'));
}

// Runs a print command through the platform's printer, offering only the toolkit's file printer,
// into folder/name.pdf. command gets the print settings and the runner to print through and
// returns whether it printed. Message boxes are answered OK, a Yes/No question with question; the
// printer dialog as dialog, after the choices made in it (Print and Preview). atPrinter (may be
// empty) runs each time the printer is reached, with the settings the printer gets (the choices
// made in its dialog). What the toolkit logged during the command is shown before the run ends,
// among the messages, as the program's idle time would.
inline CommandRun RunThroughPrinter(
    const TempFolder& folder, const std::string& name,
    const std::function<bool(wxPrintData*, const PrintRunner&)>& command,
    const std::function<void(wxPrintData&)>& atPrinter = {}, int question = wxID_YES,
    PrinterDialog dialog = PrinterDialog::Print, const PrinterDialogChoices& choices = {}) {
    CommandRun run;
    EXPECT_TRUE(OfferOnlyTheFilePrinter());
    const std::string into =
        dialog == PrinterDialog::PrintNoFolder ? folder.Path("missing") : folder.Path();
    run.pdf = into + "/" + name + ".pdf";
    wxPrintData printData;
    EXPECT_TRUE(SendToPdfFile(&printData, into, name));
    const bool preview = dialog == PrinterDialog::Preview || dialog == PrinterDialog::PreviewNone;
    if (dialog == PrinterDialog::Preview) run.preview = folder.Path(name + "-preview.pdf");
    const std::string started = folder.Path(name + "-previewer.log");
    std::unique_ptr<PreviewCommand> previewer;
    if (preview)
        previewer =
            std::make_unique<PreviewCommand>(PreviewerFor(dialog, folder, run.preview, started));
    ModalAnswers answers;
    for (int i = 0; i < 6; ++i)
        answers.Push([question, &run](wxDialog* d) {
            if (dynamic_cast<wxGtkPrintDialog*>(d)) return int(wxID_NONE);
            run.pdfAtMessage.push_back(wxFileExists(run.pdf));
            auto* box = dynamic_cast<wxMessageDialogBase*>(d);
            return box && (box->GetMessageDialogStyle() & wxYES_NO) ? question : int(wxID_OK);
        });
    PrintDialogPresser presser(dialog == PrinterDialog::Cancel ? PrintDialogPresser::kCancel
                               : preview                       ? PrintDialogPresser::kPreview
                                                               : PrintDialogPresser::kPrint,
                               choices);
    run.printed =
        command(&printData, [&](wxWindow* parent, wxPrintout* printout, const wxPrintData& data) {
            ++run.printerRuns;
            wxPrintData chosen(data);
            if (atPrinter) atPrinter(chosen);
            return RunPlatformPrinter(parent, printout, chosen);
        });
    // The previewer runs on its own: wait until it has done for each run of the printer.
    for (int i = 0; i < 100 && !run.preview.empty() && LinesIn(started) < run.printerRuns; ++i) {
        Yield();
        wxMilliSleep(50);
    }
    run.previews = LinesIn(started);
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
                                  PrinterDialog dialog = PrinterDialog::Print,
                                  const PrinterDialogChoices& choices = {}) {
    wxPageSetupDialogData setup;
    return RunThroughPrinter(
        folder, name,
        [&](wxPrintData* printData, const PrintRunner& runner) {
            return PrintCurrentPage(frame, page, printData, &setup, runner);
        },
        atPrinter, question, dialog, choices);
}

}  // namespace kobtest
