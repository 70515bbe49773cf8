// The cell storage of a column: texts kept one after the other in one buffer, each cell pointing
// into it. Checked against a plain model of the cells through long runs of edits, for the room
// that replaced texts leave behind, and for texts too long for a cell's length field.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ovgriddata.h"

namespace {

struct ModelCell {
    std::string text;
    OVGridRGBA color = 0;
    OVGridRGBA bgColor = 0;
    char font = 0;
};

using Model = std::vector<std::vector<ModelCell>>;  // by column, then line

// Checks every cell twice, through the column's raw cells and through the OVGridData getters, so a
// fault in either read path shows; the step is printed with each failure, and -1 marks the final
// check.
void ExpectSame(const OVGridData& d, const Model& m, int step) {
    ASSERT_EQ(d.ColumnCount(), static_cast<int>(m.size()));
    for (int col = 0; col < d.ColumnCount(); ++col) {
        ASSERT_EQ(d.LineCount(), static_cast<int>(m[col].size())) << "step " << step;
        const OVGridCells& cells = d.Column(col)->cells;
        ASSERT_EQ(cells.size(), m[col].size());
        for (int line = 0; line < d.LineCount(); ++line) {
            const ModelCell& want = m[col][line];
            const OVGridCell got = cells[line];
            ASSERT_EQ(std::string(got.text), want.text)
                << "step " << step << " col " << col << " line " << line;
            ASSERT_EQ(d.GetValue(col, line), wxString::FromUTF8(want.text));
            ASSERT_EQ(got.color, want.color) << "step " << step;
            ASSERT_EQ(got.bgColor, want.bgColor) << "step " << step;
            ASSERT_EQ(got.font, want.font) << "step " << step;
            ASSERT_EQ(d.GetFontStyle(col, line), want.font);
        }
    }
}

// A text of 0 to 40 bytes, sometimes with letters outside ASCII.
std::string SomeText(std::mt19937& rng) {
    static const char* const pieces[] = {"a", "Zürich", "é", "0", "Rechnung ", "ß", "xyz", "-"};
    std::string s;
    // From 0 to 8 pieces, so one text in nine is empty; the multibyte pieces make the byte length
    // differ from the character count.
    const int n = static_cast<int>(rng() % 9);
    for (int i = 0; i < n; ++i) s += pieces[rng() % 8];
    return s;
}

TEST(GridCells, LongRunsOfEditsReadBackAsAPlainModel) {
    OVGridData d(wxColour(1, 2, 3), wxColour(250, 251, 252));
    d.InsertColumn(-1, "a", OVGRID_TEXT | OVGRID_LEFT, 50);
    d.InsertColumn(-1, "b", OVGRID_TEXT | OVGRID_LEFT, 50);
    // New and cleared cells take the packed text and window colours given to the constructor,
    // which the model writes into the cells it adds or clears.
    const OVGridRGBA text = OVGridPack(wxColour(1, 2, 3));
    const OVGridRGBA window = OVGridPack(wxColour(250, 251, 252));
    Model m(2);
    // A fixed seed, so a failing step comes back on every run.
    std::mt19937 rng(7);
    for (int step = 0; step < 20000; ++step) {
        const int lines = d.LineCount();
        const int col = static_cast<int>(rng() % 2);
        // With no lines the line is 0, but every case that needs a line stops before using it.
        const int line = lines > 0 ? static_cast<int>(rng() % lines) : 0;
        // Cases 7 to 9 all fall to the default, so plain text edits make three steps in ten.
        switch (rng() % 10) {
            case 0: {  // a new line somewhere
                // From 0 to the line count inclusive, so inserting at the end is tried as well.
                const int pos = static_cast<int>(rng() % (lines + 1));
                ASSERT_EQ(d.InsertLine(pos), pos);
                for (int c = 0; c < 2; ++c)
                    m[c].insert(m[c].begin() + pos, ModelCell{"", text, window, 0});
                break;
            }
            case 1:
                if (lines == 0) break;
                ASSERT_TRUE(d.DeleteLine(line));
                for (auto& c : m) c.erase(c.begin() + line);
                break;
            case 2:
                if (lines == 0) break;
                ASSERT_TRUE(d.ClearLine(line));
                for (auto& c : m) c[line] = ModelCell{"", text, window, 0};
                break;
            case 3: {  // lines appended in one step
                // From 0 to 3 lines, so AppendLines is also called with an empty vector.
                std::vector<OVGridLine> more(rng() % 4);
                for (OVGridLine& l : more) {
                    l.texts = {wxString::FromUTF8(SomeText(rng)),
                               wxString::FromUTF8(SomeText(rng))};
                    for (int c = 0; c < 2; ++c)
                        m[c].push_back(
                            ModelCell{std::string(l.texts[c].utf8_str()), text, window, 0});
                }
                d.AppendLines(more);
                break;
            }
            case 4:
                if (lines == 0) break;
                ASSERT_TRUE(d.SetFontStyle(col, line, static_cast<char>(rng() % 256)));
                // The model takes the font as read back, so later checks test that it stays put
                // through the edits.
                m[col][line].font = d.GetFontStyle(col, line);
                break;
            case 5:
                if (lines == 0) break;
                ASSERT_TRUE(d.SetBgColor(col, line, wxColour(rng() % 256, 9, 9)));
                m[col][line].bgColor = OVGridPack(d.GetBgColor(col, line));
                break;
            case 6: {  // a text taken from another cell of the same column
                if (lines == 0) break;
                const int from = static_cast<int>(rng() % lines);
                OVGridCells& cells = d.Column(col)->cells;
                // The view points into the column's own buffer, and from may equal line, so
                // SetText gets a source that lies in the storage it is rewriting.
                const std::string_view other = cells.Text(static_cast<size_t>(from));
                // A third of the bytes is dropped from the front, e.g. 9 bytes keep the last 6.
                cells.SetText(static_cast<size_t>(line), other.substr(other.size() / 3));
                const std::string& was = m[col][from].text;
                m[col][line].text = was.substr(was.size() / 3);
                break;
            }
            default: {
                if (lines == 0) break;
                const std::string t = SomeText(rng);
                ASSERT_TRUE(d.SetValue(col, line, wxString::FromUTF8(t)));
                m[col][line].text = t;
                break;
            }
        }
        // Checks every 97th step and each of the last 99 steps (19901 to 19999).
        if (step % 97 == 0 || step > 19900) ExpectSame(d, m, step);
    }
    ExpectSame(d, m, -1);
}

TEST(GridCells, TheRoomOfReplacedTextsIsGivenBack) {
    OVGridData d;
    d.InsertColumn(-1, "a", OVGRID_TEXT, 50);
    const int lines = 500;
    for (int i = 0; i < lines; ++i) d.InsertLine(-1);
    size_t live = 0;
    // Every text grows on every round, so none fits where its former text was.
    for (int round = 1; round <= 40; ++round) {
        live = 0;
        for (int i = 0; i < lines; ++i) {
            // Round 1 gives 1 to 7 bytes and round 40 gives 40 to 46; the letter of round 40 is
            // 'a' + 14, 'o'.
            const std::string t(static_cast<size_t>(round + i % 7),
                                static_cast<char>('a' + round % 26));
            d.SetValue(0, i, wxString::FromUTF8(t));
            live += t.size();
        }
    }
    const OVGridCells& cells = d.Column(0)->cells;
    // At the end the live bytes are 500 × 40 plus the sum of i % 7, 1494, so 21494, and the bound
    // is 47084; without reuse the texts of all 40 rounds would pile up.
    EXPECT_LE(cells.TextBytes(), 2 * live + 4096);
    EXPECT_EQ(d.GetValue(0, lines - 1), wxString(std::string(40 + (lines - 1) % 7, 'o')));

    // Deleted lines give their room back too.
    while (d.LineCount() > 1) d.DeleteLine(0);
    // One line of at most 46 bytes remains.
    EXPECT_LE(cells.TextBytes(), 4096u + 2 * 46);
    EXPECT_EQ(d.GetValue(0, 0), wxString(std::string(40 + (lines - 1) % 7, 'o')));
}

TEST(GridCells, TextsOfSixteenMegabytesAndMoreKeepTheirLengthAndFont) {
    OVGridData d;
    d.InsertColumn(-1, "a", OVGRID_TEXT, 50);
    d.InsertLine(-1);
    d.InsertLine(-1);
    OVGridCells& cells = d.Column(0)->cells;
    d.SetFontStyle(0, 0, OVGRID_FONT_BOLD | OVGRID_FONT_ITALIC);
    // All bits set, so any length bits spilling into the font would show.
    d.SetFontStyle(0, 1, static_cast<char>(0xFF));
    // Just below, at, and 17 past 0xFFFFFF, the largest value of 24 bits.
    for (const size_t length : {size_t(0xFFFFFE), size_t(0xFFFFFF), size_t(0x1000010)}) {
        std::string big(length, 'x');
        // A different last byte shows a cut or wrapped length.
        big.back() = 'y';
        cells.SetText(0, big);
        cells.SetText(1, "short");
        ASSERT_EQ(cells.Text(0).size(), length);
        EXPECT_EQ(cells.Text(0).back(), 'y');
        EXPECT_EQ(cells.Text(1), "short");
        EXPECT_EQ(d.GetFontStyle(0, 0), OVGRID_FONT_BOLD | OVGRID_FONT_ITALIC);
        EXPECT_EQ(d.GetFontStyle(0, 1), static_cast<char>(0xFF));
    }
    // Back to a short text: the long one's room goes.
    cells.SetText(0, "z");
    d.SetValue(0, 1, "ok");
    EXPECT_EQ(d.GetValue(0, 0), "z");
    EXPECT_EQ(d.GetValue(0, 1), "ok");
    // The store must shrink again once no text needs the large room.
    EXPECT_LT(cells.TextBytes(), 4096u);
}

}  // namespace
