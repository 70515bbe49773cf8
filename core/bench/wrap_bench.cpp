// Benchmark of the word wrapping of the printouts: a long paragraph (a letter's body written as
// one paragraph, a long line description) cut into print lines with StrLength at the letters'
// body width and font, on a context with the printouts' units of 0.1 mm at 300 dpi, against
// measuring each of its words once on the same context. One scenario per paragraph length, each
// in a process of its own (see testsupport/benchrun.h). Run by the bench command
// (scripts/bench.sh).
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/tokenzr.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchrun.h"
#include "utils_dc.h"

namespace {

constexpr int kRuns = 3;
// The body of a letterhead sheet: 185 mm wide, in the letters' default body size.
constexpr int kBodyWidth = 1850;
constexpr long kBodyPoints = 28;

volatile long g_sink = 0;

int WrapParagraph(const char* argv0, size_t length) {
    kobbench::StartGui(argv0);
    int lines = 0;
    {
        wxBitmap bitmap(64, 64);
        wxMemoryDC dc(bitmap);
        dc.SetUserScale(300 / 254.0, 300 / 254.0);
        dc.SetFont(PrintFontFor(dc, kBodyPoints));
        const wxString sentence = wxString::FromUTF8(
            "Vi ricordiamo che la fattura indicata sopra, emessa il mese scorso per la fornitura e "
            "la posa dei serramenti, non risulta ancora pagata; qualora il pagamento fosse già "
            "stato effettuato, Vi preghiamo di non tenere conto di questo avviso. ");
        wxString paragraph;
        while (paragraph.length() < length) paragraph += sentence;
        paragraph.Truncate(length);

        const double programMs = kobbench::BestMs(kRuns, [&] {
            wxString text = paragraph;
            lines = 0;
            while (!text.empty()) {
                g_sink = g_sink + static_cast<long>(StrLength(&dc, &text, kBodyWidth).length());
                ++lines;
            }
        });
        kobbench::NoteProgramPeak();
        const wxArrayString words = wxStringTokenize(paragraph, " ", wxTOKEN_STRTOK);
        const double floorMs = kobbench::BestMs(kRuns, [&] {
            for (const wxString& word : words) g_sink = g_sink + dc.GetTextExtent(word).x;
        });
        std::fprintf(stderr, "%zu characters, %zu words: %d lines\n", length, words.size(), lines);
        kobbench::Report("wrapping a paragraph of " + std::to_string(length) + " characters",
                         programMs, floorMs);
        dc.SelectObject(wxNullBitmap);
    }
    kobbench::StopGui();
    return lines > 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(argc, argv,
                                  {{"24000", [&] { return WrapParagraph(argv[0], 24000); }},
                                   {"95000", [&] { return WrapParagraph(argv[0], 95000); }}});
}
