// Test support: printouts printed the way the program's print command prints them, through the
// toolkit's GTK printing (its printer device context on the print job's cairo surface), with the
// job exported to a PDF file instead of sent to a printer: wxPrinter::Print would look for
// printers and wait for them. The PDF is read back with poppler's pdftoppm and pdftotext.
//
// The print command itself (wxPrinter::Print, its printer dialog and the job the toolkit runs)
// can print into a PDF file too: when only the toolkit's file printer is offered, nothing waits
// for printers, and a PrintDialogPresser answers the dialog.
#pragma once

#include <wx/cmndata.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <string>
#include <utility>
#include <vector>

class wxPrintout;

namespace kobtest {

// Prints every page of printout into the PDF file pdfPath on the paper, orientation and quality
// of data, driving the printout as the toolkit's printer does (screen and printer resolutions,
// page sizes, preparation, pages, end). Empty when it printed; else what failed.
std::string PrintThroughGtk(wxPrintout& printout, const wxPrintData& data,
                            const std::string& pdfPath);

// Page `page` (from 1) of the PDF drawn at dpi pixels per inch; not valid when it cannot be.
wxImage PdfPageImage(const std::string& pdfPath, int page, int dpi);

// A word of a PDF as pdftotext finds it: its page (from 1) and its box in millimetres from the
// top left corner of the paper (the box of the font's ascent and descent, not of the ink).
struct PdfWord {
    int page = 0;
    wxString text;
    double left = 0, top = 0, right = 0, bottom = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};
std::vector<PdfWord> PdfWords(const std::string& pdfPath);

// Each place a phrase is printed, as one box: the runs of consecutive words on one page and line
// that spell it (blanks between words ignored), in the order pdftotext reads them.
std::vector<PdfWord> PdfPhrases(const std::vector<PdfWord>& words, const wxString& phrase);

// The height of the first place text is printed, in ems of a font of `points` of the toolkit's
// points on a page whose logical unit is mmPerUnit millimetres (such a font has an em of
// points * 96 / 72 units); 0 when the text is not printed. A word's box is its font's line, 1.1
// to 1.2 em for the fonts of the printouts.
double PdfTextEms(const std::vector<PdfWord>& words, const wxString& text, double points,
                  double mmPerUnit = 0.1);

// Expects each text printed at its size on a page of 0.1 mm units: PdfTextEms of its points
// between 1.05 and 1.3.
void ExpectPrintedAtSize(const std::vector<PdfWord>& words,
                         const std::vector<std::pair<wxString, int>>& textsAndPoints);

// Expects each text printed on page 1 whole, on one line, and inside the area of the paper from
// its top left corner to rightMm, bottomMm (the paper's size: on the paper): the box of every word
// of it there (within 0.05 mm for rounding), and the text as wide as at least minShare of the room
// from its left edge to rightMm (0: any width).
void ExpectPrintedWholeWithin(const std::vector<PdfWord>& words, const std::vector<wxString>& texts,
                              double rightMm, double bottomMm, double minShare = 0);

// Expects the lines printed on page 1 one under the other, in the order given: each printed once
// there, on one line (PdfPhrases), and each line's box below the one before it, clear of it
// (within 0.05 mm for rounding), so that no line is printed over another.
void ExpectLinesOneUnderTheOther(const std::vector<PdfWord>& words,
                                 const std::vector<wxString>& lines);

// While it lives, the printers of the toolkit's print jobs tell the margins given (millimetres from
// the edges of the paper upright) as those they cannot print on, as an office printer's driver
// does, where a program reads them: the job's print context (gtk_print_context_get_hard_margins,
// in the pixels of the context's surface, GTK's own unit, which the toolkit's jobs keep). GTK's
// file printer on its own tells none. One at a time.
class PrinterWithMargins {
public:
    PrinterWithMargins(double top, double bottom, double left, double right);
    ~PrinterWithMargins();
    PrinterWithMargins(const PrinterWithMargins&) = delete;
    PrinterWithMargins& operator=(const PrinterWithMargins&) = delete;
};

// From now on the printer dialogs offer only the toolkit's file printer. False when the
// toolkit's settings cannot be reached.
bool OfferOnlyTheFilePrinter();

// Print settings that send the job to the toolkit's file printer, as PDF into folder/name.pdf.
bool SendToPdfFile(wxPrintData* data, const std::string& folder, const std::string& name);

// While it lives, the desktop's print-preview setting (the command the printer dialog's preview
// button starts, "%f" the PDF file of the pages, "%s" the file of the print settings) is command;
// then it is what it was before.
class PreviewCommand {
public:
    explicit PreviewCommand(const std::string& command);
    ~PreviewCommand();
    PreviewCommand(const PreviewCommand&) = delete;
    PreviewCommand& operator=(const PreviewCommand&) = delete;

private:
    char* m_previous = nullptr;
};

// What is chosen in a printer dialog before it is answered, in the dialog's own controls as the
// user chooses it: "Pagine:" with a range typed into its field ("2-3", "1,3"; empty: the pages the
// dialog proposes), or its current page; the number of copies (0: as proposed) and whether they
// are collated.
struct PrinterDialogChoices {
    std::string pages;
    bool currentPage = false;
    int copies = 0;
    bool collate = true;
};

// For each page of a PDF file, in order, the number that pattern (a regular expression whose first
// group is digits) first finds in the page's text as pdftotext reads it, such as the page's own
// number; 0 on a page where it finds none. Empty when the file cannot be read.
std::vector<int> PdfPageNumbers(const std::string& pdfPath, const std::string& pattern);

// While it lives, answers every printer dialog of the toolkit that shows with response: its print
// button (kPrint; the dialog holds a press back until it has its printer, so it is pressed again
// until it goes), its cancel button (kCancel) or its preview button (kPreview, "Anteprima"), after
// making the choices given (a control of the dialog that is not found fails the test).
class PrintDialogPresser : public wxTimer {
public:
    static constexpr int kPrint = -5;     // GTK_RESPONSE_OK
    static constexpr int kCancel = -6;    // GTK_RESPONSE_CANCEL
    static constexpr int kPreview = -10;  // GTK_RESPONSE_APPLY

    explicit PrintDialogPresser(int response = kPrint, PrinterDialogChoices choices = {})
        : m_response(response), m_choices(std::move(choices)) {
        Start(100);
    }
    ~PrintDialogPresser() override { Stop(); }
    int Presses() const { return m_presses; }
    void Notify() override;

private:
    void Choose(void* dialog);
    int m_response;
    PrinterDialogChoices m_choices;
    int m_presses = 0;
};

}  // namespace kobtest
