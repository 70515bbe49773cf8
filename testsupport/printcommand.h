// Test support: the program's print command (PrintCurrentPage) run on a page of the main window's
// book through the platform's printer and its printer dialog, pressed for real, with the job
// printed into a PDF file of the toolkit's file printer. Header only: the test program links the
// commands of the main program (kobsql_core).
#pragma once

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/msgdlg.h>

#include <functional>
#include <string>
#include <vector>

#include "gtkprint.h"
#include "printcmd.h"
#include "tempfolder.h"
#include "testwx.h"

namespace kobtest {

// How one run of the print command went: whether it printed, how often the printer was reached,
// how often its dialog was pressed, the message boxes shown (questions too), in order, and the
// PDF file the job prints into.
struct CommandRun {
    bool printed = false;
    int printerRuns = 0;
    int dialogPresses = 0;
    std::vector<SeenDialog> messages;
    std::string pdf;
};

// Runs the print command on page (a page of frame's book) into folder/name.pdf. Message boxes are
// answered OK, a Yes/No question with question. atPrinter (may be empty) runs once the command's
// checks are passed, when the printer is reached, with the settings the printer gets (the choices
// made in its dialog).
inline CommandRun RunPrintCommand(wxWindow* frame, wxWindow* page, const TempFolder& folder,
                                  const std::string& name,
                                  const std::function<void(wxPrintData&)>& atPrinter = {},
                                  int question = wxID_YES) {
    CommandRun run;
    EXPECT_TRUE(OfferOnlyTheFilePrinter());
    wxPrintData printData;
    EXPECT_TRUE(SendToPdfFile(&printData, folder.Path(), name));
    wxPageSetupDialogData setup;
    ModalAnswers answers;
    for (int i = 0; i < 6; ++i)
        answers.Push([question](wxDialog* d) {
            if (dynamic_cast<wxGtkPrintDialog*>(d)) return int(wxID_NONE);
            auto* box = dynamic_cast<wxMessageDialogBase*>(d);
            return box && (box->GetMessageDialogStyle() & wxYES_NO) ? question : int(wxID_OK);
        });
    PrintDialogPresser presser;
    run.printed =
        PrintCurrentPage(frame, page, &printData, &setup,
                         [&](wxWindow* parent, wxPrintout* printout, const wxPrintData& data) {
                             ++run.printerRuns;
                             wxPrintData chosen(data);
                             if (atPrinter) atPrinter(chosen);
                             return RunPlatformPrinter(parent, printout, chosen);
                         });
    run.dialogPresses = presser.Presses();
    for (const SeenDialog& seen : answers.Seen())
        if (seen.className == "wxMessageDialog") run.messages.push_back(seen);
    run.pdf = folder.Path(name + ".pdf");
    return run;
}

}  // namespace kobtest
