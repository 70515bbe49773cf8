// The data part of the table control: columns, lines, cell texts, colours, font styles and the
// two caller-owned longs of each line, with the formatting of values by column style.
//
// Nothing here touches the window system: the grid window paints from it, tests and worker
// threads use it directly. Colours are kept as packed RGBA values (wxColour::GetRGBA) so that
// a cell costs no heap object and copying one never touches shared reference counts.
//
// Bad indexes never throw: setters return false, getters -1, 0 or empty text.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Style bits of a column.
enum : long {
    OVGRID_LEFT = 0x1,
    OVGRID_CENTER = 0x2,
    OVGRID_RIGHT = 0x4,
    OVGRID_INTEGER = 0x8,
    OVGRID_DECIMAL = 0x10,
    OVGRID_TEXT = 0x20,
    OVGRID_READONLY = 0x40,
    OVGRID_MINUS = 0x400,
    OVGRID_DECIMAL_TRIM = 0x800,
    OVGRID_IMAGE = 0x1000,
};

// Font-style byte of a cell: sums of these, 0 is plain.
enum : char { OVGRID_FONT_UNDERLINED = 1, OVGRID_FONT_ITALIC = 2, OVGRID_FONT_BOLD = 4 };

using OVGridRGBA = wxUint32;

// Packs a colour; an invalid colour packs as opaque black.
OVGridRGBA OVGridPack(const wxColour& colour);
wxColour OVGridUnpack(OVGridRGBA rgba);

// The text a column of this style stores for a value given by code (SetValue): text and image
// columns keep it; decimal columns (0x10, 0x800) and integer columns (0x8) store the formatted
// number, or empty text for zero or for a text that is not a number; a column without a type
// bit stores empty text. Numbers are read and written with "." whatever the process locale.
// precision is the number of decimals of a 0x10 column.
wxString OVGridFormatValue(long style, int precision, const wxString& value);

// The text a column stores when its text editor commits what was typed or pasted: as
// OVGridFormatValue, except that a number column reads a number as a person writes it
// (money::ReadWritten: "12,50" and "1'234.50" are 12.50 and 1234.50; "nan", "1e5", "0x1A" and
// "1,234.50" are no numbers) and keeps a text that is not a number as typed (blanks alone are an
// empty cell), so that the grid's owner can refuse it naming the column; a column without a type
// bit keeps the text as typed.
wxString OVGridFormatTyped(long style, int precision, const wxString& typed);

// A cell text as the grid keeps it (UTF-8 bytes) and back.
std::string OVGridUtf8(const wxString& text);
inline wxString OVGridWide(std::string_view utf8) {
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

class OVGridEditorBase;

// One cell of a column as read: its text points into the column's storage and stays valid until
// the column changes.
struct OVGridCell {
    std::string_view text;   // UTF-8
    OVGridRGBA color = 0;    // text colour
    OVGridRGBA bgColor = 0;  // background colour
    char font = 0;           // font-style byte
};

// The cells of one column. The texts of all cells live one after the other in one buffer of the
// column; a cell is 16 bytes (where its text starts, its length and font byte, its two colours),
// so a list of many lines costs no heap block per cell. A text changed in place to a longer one
// goes to the end of the buffer; the room left behind is given back once it is more than half
// of the buffer.
class OVGridCells {
public:
    size_t size() const { return m_cells.size(); }
    bool empty() const { return m_cells.empty(); }
    // Bytes held for the texts (the buffer's size, dead room included).
    size_t TextBytes() const { return m_arena.size(); }

    OVGridCell operator[](size_t line) const {
        const Cell& c = m_cells[line];
        return {Text(c), c.color, c.bgColor, Font(c)};
    }
    std::string_view Text(size_t line) const { return Text(m_cells[line]); }
    OVGridRGBA Color(size_t line) const { return m_cells[line].color; }
    OVGridRGBA BgColor(size_t line) const { return m_cells[line].bgColor; }
    char Font(size_t line) const { return Font(m_cells[line]); }

    void SetText(size_t line, std::string_view utf8);
    void SetColor(size_t line, OVGridRGBA rgba) { m_cells[line].color = rgba; }
    void SetBgColor(size_t line, OVGridRGBA rgba) { m_cells[line].bgColor = rgba; }
    void SetFont(size_t line, char font);
    void SetColorAll(OVGridRGBA rgba);
    // Empties a cell's text and sets its look.
    void Reset(size_t line, OVGridRGBA color, OVGridRGBA bgColor, char font);

    // count empty cells with this look in place of all cells.
    void Assign(size_t count, OVGridRGBA color, OVGridRGBA bgColor, char font);
    // An empty cell with this look at pos (at the end when pos is size()).
    void Insert(size_t pos, OVGridRGBA color, OVGridRGBA bgColor, char font);
    // A cell with this text and look at the end.
    void Append(std::string_view utf8, OVGridRGBA color, OVGridRGBA bgColor, char font);
    void Erase(size_t pos);
    // Removes every cell and keeps the room, for a list filled again.
    void Clear();
    // Room for this many more cells and bytes of text.
    void Reserve(size_t lines, size_t bytes);

private:
    // Texts of 16 MB or more keep their length in the buffer, in front of their bytes.
    static constexpr std::uint32_t kLongText = 0xFFFFFF;

    struct Cell {
        std::uint32_t offset = 0;      // start of the text in the buffer
        std::uint32_t lengthFont = 0;  // length in the low 24 bits, font byte in the high 8
        OVGridRGBA color = 0;
        OVGridRGBA bgColor = 0;
    };

    std::string_view Text(const Cell& c) const;
    static char Font(const Cell& c) { return static_cast<char>(c.lengthFont >> 24); }
    static Cell Blank(OVGridRGBA color, OVGridRGBA bgColor, char font);
    // Puts the text at the end of the buffer and points the cell at it (its old text is
    // left as dead room).
    void Store(Cell* c, std::string_view utf8);
    // Bytes the text of a cell holds in the buffer.
    size_t Held(const Cell& c) const;
    void Drop(const Cell& c) { m_dead += Held(c); }
    // Gives back the dead room when it is more than half of the buffer.
    void CompactIfWasteful();
    void Compact();

    std::vector<Cell> m_cells;
    std::string m_arena;
    size_t m_dead = 0;
};

// One column: its look, its defaults for new cells, one cell per line and its in-place editor.
class OVGridColumn {
public:
    OVGridColumn() = default;

    short width = 12;      // pixels; InsertColumn and the resize drag keep at least 12
    long style = 33;       // style bits
    OVGridRGBA color = 0;  // default text colour of new cells
    char font = 0;         // default font-style byte of new cells
    wxString name;         // header caption
    int precision = 2;     // decimals of a 0x10 column ("%.2lf" by default)
    OVGridCells cells;     // one per line
    OVGridEditorBase* editor = nullptr;  // owned by the grid window, null in a bare data part

    // The number format of a 0x10 column, as printf text ("%.2lf").
    wxString NumberFormat() const;
};

// One line handed to AppendLines: its texts by column (missing ones stay empty, extra ones are
// ignored) and its two longs.
struct OVGridLine {
    std::vector<wxString> texts;
    long param = 0;
    long extra = 0;
};

// Lines handed to AppendLines as UTF-8 texts, as the database server sends them: every text of
// every line in one buffer, so that a long list costs no string object per cell on its way into
// the grid. Each line has up to `columns` texts; the ones not added stay empty.
class OVGridTextLines {
public:
    explicit OVGridTextLines(int columns) : m_columns(columns > 0 ? columns : 0) {}

    // Room for this many lines and bytes of text.
    void Reserve(size_t lines, size_t bytes);
    // Removes every line and keeps the room: a buffer filled again and again (a list refreshed)
    // touches no new memory once it has held the longest list.
    void Clear();
    // Starts a new line with its two longs; the texts that follow are its columns from 0 on.
    void AddLine(long param = 0, long extra = 0);
    // The next column's text of the current line (ignored past the last column or before the
    // first AddLine). Bytes that are not valid UTF-8 give an empty text, as wxString::FromUTF8.
    void AddText(const char* utf8, size_t length);
    void AddText(const char* utf8);
    void AddText(const std::string& utf8) { AddText(utf8.data(), utf8.size()); }

    int Columns() const { return m_columns; }
    size_t LineCount() const { return m_params.size(); }
    long Param(size_t line) const { return m_params[line]; }
    long Extra(size_t line) const { return m_extras[line]; }
    // The text of a cell, empty when it was not added.
    const char* Text(size_t line, int col, size_t* length) const;

private:
    void Put(size_t cell, const char* utf8, size_t length);

    int m_columns;
    int m_next = 0;  // column of the next AddText
    std::string m_pool;
    // Offset and length in the pool, columns per line: a list's texts stay far below 4 GB.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_cells;
    std::vector<long> m_params;
    std::vector<long> m_extras;
};

class OVGridData {
public:
    // textColour: default text colour of new columns; windowColour: background of new cells.
    explicit OVGridData(const wxColour& textColour = wxColour(0, 0, 0),
                        const wxColour& windowColour = wxColour(255, 255, 255));
    ~OVGridData();
    OVGridData(const OVGridData&) = delete;
    OVGridData& operator=(const OVGridData&) = delete;

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    int LineCount() const { return m_lines; }
    bool IsColumn(int col) const { return col >= 0 && col < ColumnCount(); }
    bool IsLine(int line) const { return line >= 0 && line < m_lines; }

    OVGridColumn* Column(int col) { return IsColumn(col) ? m_columns[col] : nullptr; }
    const OVGridColumn* Column(int col) const { return IsColumn(col) ? m_columns[col] : nullptr; }
    // Index of a column of this grid, -1 when it is not one.
    int IndexOf(const OVGridColumn* column) const;

    OVGridRGBA WindowColour() const { return m_window; }
    OVGridRGBA TextColour() const { return m_text; }

    // Makes a column (style 0 keeps 33, width at least 12) with one empty cell per line and
    // inserts it at pos, or appends it when pos is not a column index. Returns the new column.
    OVGridColumn* InsertColumn(int pos, const wxString& name, long style, int width);
    // Removes a column and hands it to the caller (null for a bad index). When no column is
    // left, the lines go too.
    OVGridColumn* TakeColumn(int col);
    // Removes every column and line; the columns are handed to the caller.
    std::vector<OVGridColumn*> TakeAll();

    // Inserts an empty line at pos, or appends it when pos is not a line index. -1 without
    // columns, else the new line's index.
    int InsertLine(int pos);
    bool DeleteLine(int line);
    // Removes every line and keeps the columns: what deleting line 0 until none is left does, in
    // one step.
    void ClearLines();
    // Appends the lines in one step, each as InsertLine(-1), SetValue per text, SetLineParam and
    // SetLineExtra would. preformatted: the texts are already what the columns show (the result
    // of OVGridFormatValue for the column) and are stored as given, without formatting them
    // again. Returns the index of the first new line; -1 without columns.
    int AppendLines(std::vector<OVGridLine> lines, bool preformatted = false);
    // The same with UTF-8 texts: the result is that of AppendLines with each text read by
    // wxString::FromUTF8.
    int AppendLines(const OVGridTextLines& lines, bool preformatted = false);
    // Empties every cell of a line (column defaults back) and sets its longs to 0.
    bool ClearLine(int line);
    // From the last line down to line 1, deletes lines whose cells are all empty, stopping at
    // the first line with a non-empty cell. Returns how many were deleted.
    int EffectiveLine();
    // True when every cell of the line is empty (false for a bad index).
    bool IsLineEmpty(int line) const;

    bool SetValue(int col, int line, const wxString& value);
    // Stores the text as it is, without formatting (the editors format it themselves).
    bool SetRawValue(int col, int line, const wxString& value);
    wxString GetValue(int col, int line) const;
    int FindValue(int col, int from, const wxString& value) const;
    int GetPosOrder(int col, const wxString& value, int line) const;

    bool SetColor(int col, int line, const wxColour& colour);
    bool SetBgColor(int col, int line, const wxColour& colour);
    bool SetColorColumn(int col, const wxColour& colour);
    bool SetColorLine(int line, const wxColour& colour);
    bool SetBgColorLine(int line, const wxColour& colour);
    bool SetFontStyle(int col, int line, char style);
    char GetFontStyle(int col, int line) const;    // -1 for a bad index
    wxColour GetColor(int col, int line) const;    // invalid colour for a bad index
    wxColour GetBgColor(int col, int line) const;  // invalid colour for a bad index

    long GetLineParam(int line) const { return IsLine(line) ? m_params[line] : 0; }
    long GetLineExtra(int line) const { return IsLine(line) ? m_extras[line] : 0; }
    bool SetLineParam(int line, long value);
    bool SetLineExtra(int line, long value);

    // A title line: LineParam -1 while neither LineAuto nor LineStyle is on.
    bool IsTitleLine(int line, bool lineAuto, bool lineStyle) const {
        return !lineAuto && !lineStyle && IsLine(line) && m_params[line] == -1;
    }

    int TotalWidth() const;  // sum of the column widths

private:
    // Appends count lines: text(column index, line, column, scratch string) gives each new cell's
    // text (a view that may point into the scratch string), bytes(column index) the room to
    // reserve for a column's new texts, longs(line) the line's two longs.
    template <class Text, class Bytes, class Longs>
    int AppendWith(size_t count, Text text, Bytes bytes, Longs longs);

    std::vector<OVGridColumn*> m_columns;
    std::vector<long> m_params;
    std::vector<long> m_extras;
    int m_lines = 0;
    OVGridRGBA m_text;
    OVGridRGBA m_window;
};
