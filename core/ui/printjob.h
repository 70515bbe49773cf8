// The platform's print job seen from a printout that is drawing in it, and from the command that
// runs it.
#pragma once

#include <string>

class wxPrintData;
class wxPrintout;

// Stops the print job that job (or a copy of it, which shares its settings) was handed to, while
// the printer runs it: nothing of it reaches the printer or the file, and the printer reports the
// job as cancelled. A printout calls it from OnPreparePrinting, once it knows the paper it was
// given. False when no job of these settings is running.
bool CancelPrintJob(const wxPrintData& job);

// While it lives, a page range chosen in the toolkit's printer dialog ("Pagine: 2-3", "1,3-4")
// prints the pages of the printout it names, each once and in ascending order. The toolkit tells
// the print job that it has as many pages as the range is long, and GTK then takes the range from
// that count: "2-3" of a printout of 32 pages came out as page 2 alone, "4-5" as nothing at all
// (and the job as cancelled). Once the toolkit has prepared the printout, the job is given the
// printout's own page count instead, from which GTK takes the pages the range names; the toolkit
// draws the job's page n as the printout's page n. GTK prints the ranges as they are typed, so
// when the dialog is answered its range is first written in order (OrderedPageRanges): "3-4,1"
// prints 1, 3 and 4, "1-3,2-4" each of 1 to 4 once. All pages and the current page print as the
// toolkit counts them. The print command holds one, on the printout it prints, while the printer
// runs.
class PrintedPageRanges {
public:
    explicit PrintedPageRanges(wxPrintout* printout);
    ~PrintedPageRanges();
    PrintedPageRanges(const PrintedPageRanges&) = delete;
    PrintedPageRanges& operator=(const PrintedPageRanges&) = delete;

private:
    unsigned m_signal = 0;
    unsigned long m_hook = 0;
    unsigned m_response = 0;
    unsigned long m_responseHook = 0;
};

// The pages a range typed into the printer dialog names, read as GTK reads it (ranges "a-b", "a",
// "-b" from the first page and "a-" to the last, parted by ",", ";" or ":", a missing or
// unreadable first page read as page 1), written in ascending order with each page once and
// neighbouring ranges joined: "3-4,1" gives "1,3-4", "1-3,2-4" gives "1-4", "5-,2" gives "2,5-".
// An empty text stays empty.
std::string OrderedPageRanges(const std::string& typed);

// While it lives, the pages of the toolkit's print jobs are drawn from the top left corner of the
// paper as it lies in the job's orientation, as the printouts expect and as the preview draws
// them. GTK moves a page's origin into its margins after turning it (on a landscape page by the
// paper's bottom and left margins), and the toolkit's printer context moves it back by the
// paper's left and top margins: where these differ (A4 has 14.2 mm at the bottom and 6.4 mm on
// the other sides) everything came out shifted, 7.9 mm to the right on A4 landscape. The job's
// pages are given no margins, so that neither moves the origin. The margins serve nothing else
// but to frame the pages when several are printed on one sheet: these then share the whole sheet
// (the printer still prints what it can reach). The print command holds one while the printer
// runs.
class PaperCornerOrigin {
public:
    PaperCornerOrigin();
    ~PaperCornerOrigin();
    PaperCornerOrigin(const PaperCornerOrigin&) = delete;
    PaperCornerOrigin& operator=(const PaperCornerOrigin&) = delete;

private:
    unsigned m_signal = 0;
    unsigned long m_hook = 0;
};

// While it lives, notes whether a print job of the toolkit was turned into a preview. The
// platform's printer dialog has a preview button of its own: after it the printer reports the
// run as a successful print and the printout is not told that it was a preview, so only this
// tells that nothing came out on paper. The print command holds one while the printer runs.
class PrintDialogPreview {
public:
    PrintDialogPreview();
    ~PrintDialogPreview();
    PrintDialogPreview(const PrintDialogPreview&) = delete;
    PrintDialogPreview& operator=(const PrintDialogPreview&) = delete;

    // True once a job asked for its preview since this was made.
    bool Previewed() const { return m_previewed; }

private:
    unsigned m_signal = 0;
    unsigned long m_hook = 0;
    bool m_previewed = false;
};

// The edges of a sheet that a printer cannot print on, in millimetres from each edge of the paper
// upright (portrait), as the printer's driver tells them.
struct PrinterMargins {
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
};

// While it lives, notes the margins that the printer of each of the toolkit's print jobs cannot
// print on, as the job's print context tells them when the job begins, and forgets them when the
// job ends: a job on GTK's file printer, or on a printer whose driver does not tell them, has
// none. The print command holds one while the printer runs.
class JobPrinterMargins {
public:
    JobPrinterMargins();
    ~JobPrinterMargins();
    JobPrinterMargins(const JobPrinterMargins&) = delete;
    JobPrinterMargins& operator=(const JobPrinterMargins&) = delete;

private:
    unsigned m_begin = 0;
    unsigned m_end = 0;
    unsigned long m_beginHook = 0;
    unsigned long m_endHook = 0;
};

// The margins the printer of the print job now running cannot print on (see JobPrinterMargins);
// false, *margins untouched, when no job runs under a JobPrinterMargins or its printer tells none.
bool PrinterMarginsOfRunningJob(PrinterMargins* margins);
