/*
 * Holds the grid's data apart from any window. Each column owns an OVGridCells store whose cells
 * keep their UTF-8 text in one arena per column, addressed by 32-bit offsets, next to two colours
 * and a font byte; OVGridData keeps the line count and the two longs per line in vectors parallel
 * to the cells. Values pass through OVGridFormatValue when set by code and OVGridFormatTyped when
 * typed, which normalise numbers by column style and turn zero into empty text. OVGridTextLines
 * gathers incoming lines in one byte pool for AppendWith, which fills column by column. Replaced
 * and removed texts leave dead bytes in an arena until CompactIfWasteful repacks it.
 */
#include "ovgriddata.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "money.h"

OVGridRGBA OVGridPack(const wxColour& colour) {
    // An invalid colour still packs to a fixed value, so every cell always holds a packed colour.
    return colour.IsOk() ? colour.GetRGBA() : 0xFF000000u;
}

wxColour OVGridUnpack(OVGridRGBA rgba) {
    wxColour c;
    c.SetRGBA(rgba);
    return c;
}

namespace {

// Reads a decimal number written with "."; false for anything else, also for "nan" and
// infinities, which would otherwise be shown as words in a number column.
bool ParseDecimal(const wxString& text, double* value) {
    return text.ToCDouble(value) && std::isfinite(*value);
}

// "%lf" of the value with the trailing zeros and then a trailing point removed. Written without
// a locale object: a column of quantities formats thousands of them in one list.
wxString TrimmedDecimal(double value) {
    char buf[400];
    // Six fixed decimals, then the trailing zeros and point are cut: 1.5 prints "1.500000" and
    // gives "1.5", and 2.0 gives "2".
    const auto printed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (printed.ec != std::errc()) return wxString::FromCDouble(value, 6);
    const char* end = printed.ptr;
    while (end > buf && end[-1] == '0') --end;
    if (end > buf && end[-1] == '.') --end;
    return wxString::FromAscii(buf, static_cast<size_t>(end - buf));
}

// The value with the given decimals, rounded half away from zero from the decimal it was typed as
// (its shortest form that reads back to the same double): 2.675 is 2.68, although the double
// nearest to it lies just below.
wxString RoundedDecimal(double value, int precision) {
    char buf[400];
    // Without a precision, to_chars writes the shortest fixed form that reads back to the same
    // double, so 2.675 is printed "2.675" and not the binary value just below it.
    const auto printed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (printed.ec != std::errc() || precision < 0) return wxString::FromCDouble(value, precision);
    std::string text(buf, printed.ptr);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    const size_t point = text.find('.');
    std::string digits = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // Rounds on the first dropped digit: "2.675" at precision 2 has fraction "675", digit '5'
    // rounds up, and the digits "267" become "268", written "2.68".
    const bool up = fraction.size() > static_cast<size_t>(precision) && fraction[precision] >= '5';
    fraction.resize(static_cast<size_t>(precision), '0');
    digits += fraction;
    if (up) {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    std::string out;
    // A value that rounds to zero loses its sign: -0.004 at precision 2 gives "0.00", not "-0.00".
    if (negative && digits.find_first_not_of('0') != std::string::npos) out = "-";
    out.append(digits, 0, digits.size() - static_cast<size_t>(precision));
    if (precision > 0) out += "." + digits.substr(digits.size() - static_cast<size_t>(precision));
    return wxString::FromAscii(out.c_str());
}

// Formats a number by column style; false when the text is not a number of the column's kind.
// Zero formats as empty text. What was typed (or pasted) is a number as a person writes it
// (money::ReadWritten: "12,50", "1'234.50"), never "nan", "1e5" nor "0x1A"; a value given by code
// may also come in the forms the server writes a floating-point column in ("1e+20").
bool FormatNumber(long style, int precision, const wxString& text, wxString* out,
                  bool typed = false) {
    if (style & (OVGRID_DECIMAL | OVGRID_DECIMAL_TRIM)) {
        double v = 0;
        // Typed text is read in written forms with a comma or separators; code-given text must be
        // a plain finite decimal with ".".
        if (typed ? !money::ReadWritten(text.utf8_string(), &v) : !ParseDecimal(text, &v))
            return false;
        // Zero in any form, "0.00" or "-0", is stored as an empty cell.
        if (v == 0) {
            out->clear();
        } else if (style & OVGRID_DECIMAL_TRIM) {
            *out = TrimmedDecimal(v);
        } else {
            *out = RoundedDecimal(v, precision);
        }
        return true;
    }
    long l = 0;
    if (typed) {
        long long whole = 0;
        // The typed whole number is read as long long and refused when it does not fit a long,
        // rather than being wrapped.
        if (!money::ReadWrittenWhole(text.utf8_string(), &whole) ||
            whole < std::numeric_limits<long>::min() || whole > std::numeric_limits<long>::max())
            return false;
        l = static_cast<long>(whole);
    } else if (!text.ToLong(&l, 10)) {
        return false;
    }
    *out = l == 0 ? wxString() : wxString::Format("%ld", l);
    return true;
}

bool IsNumeric(long style) {
    return (style & (OVGRID_INTEGER | OVGRID_DECIMAL | OVGRID_DECIMAL_TRIM)) != 0;
}

}  // namespace

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text a column of this style stores for a UTF-8 value, without a detour through wxString
// where the value already is what OVGridFormatValue would make of it: a plain integer of an
// integer column, a decimal with the column's number of decimals in a 0x10 column.
std::string FormatUtf8(long style, int precision, const char* text, size_t length) {
    // A text or image column keeps the value unchanged; the checks below only try to skip the
    // formatting round trip for numbers.
    if (style & (OVGRID_TEXT | OVGRID_IMAGE)) return std::string(text, length);
    if (!IsNumeric(style) || length == 0) return std::string();
    size_t i = text[0] == '-' ? 1 : 0;
    const size_t start = i;
    // Scans an optional minus and the integer digits; a leading '0' is taken alone, so "007" stops
    // after the first digit and falls through to full formatting.
    if (i < length && text[i] >= '1' && text[i] <= '9') {
        while (i < length && IsDigit(text[i])) ++i;
    } else if (i < length && text[i] == '0') {
        ++i;
    }
    const size_t intDigits = i - start;
    if (!(style & (OVGRID_DECIMAL | OVGRID_DECIMAL_TRIM))) {
        // Not zero, no leading zeros, within the range of a long on every platform.
        if (i == length && intDigits > 0 && intDigits <= 18 && text[start] != '0')
            return std::string(text, length);
    } else if (!(style & OVGRID_DECIMAL_TRIM) && precision > 0 && precision <= 15 &&
               intDigits > 0) {
        // Counts the decimals after an optional point; ".5" never gets here, because it has no
        // integer digits.
        size_t fraction = 0;
        if (i < length && text[i] == '.') {
            const size_t point = ++i;
            while (i < length && IsDigit(text[i])) ++i;
            fraction = i - point;
        }
        bool zero = true;
        for (size_t k = start; k < i; ++k)
            if (text[k] >= '1' && text[k] <= '9') zero = false;
        // Up to 15 significant digits are read back exactly and written with the column's
        // decimals: the same digits, padded with zeros.
        if (i == length && fraction <= static_cast<size_t>(precision) && !zero &&
            intDigits + static_cast<size_t>(precision) <= 15) {
            std::string out;
            out.reserve(length + static_cast<size_t>(precision) + 1);
            out.assign(text, length);
            if (fraction == 0 && (length == 0 || text[length - 1] != '.')) out.push_back('.');
            out.append(static_cast<size_t>(precision) - fraction, '0');
            return out;
        }
    }
    // Any other case goes through wxString and the full formatter, which also turns a non-number
    // into empty text.
    return OVGridUtf8(OVGridFormatValue(style, precision, OVGridWide(std::string(text, length))));
}

bool IsAscii(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

}  // namespace

std::string OVGridUtf8(const wxString& text) {
    const size_t n = text.length();
    const wxStringCharType* wide = text.wx_str();
    // Fast path for pure ASCII, copied one character at a time; the first character at or above
    // 0x80 drops the partial copy and converts the whole string with utf8_str.
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<wxUint32>(wide[i]);
        if (c >= 0x80) {
            const wxScopedCharBuffer utf8 = text.utf8_str();
            return std::string(utf8.data(), utf8.length());
        }
        out[i] = static_cast<char>(c);
    }
    return out;
}

void OVGridTextLines::Reserve(size_t lines, size_t bytes) {
    m_pool.reserve(bytes);
    // Reserves one cell slot per column for each expected line.
    m_cells.reserve(lines * static_cast<size_t>(m_columns));
    m_params.reserve(lines);
    m_extras.reserve(lines);
}

void OVGridTextLines::Clear() {
    m_pool.clear();
    m_cells.clear();
    m_params.clear();
    m_extras.clear();
    m_next = 0;
}

void OVGridTextLines::AddLine(long param, long extra) {
    // Grown by doubling, then one empty cell per column appended in place.
    const size_t needed = m_cells.size() + static_cast<size_t>(m_columns);
    // Growth is at least doubled, so adding lines one by one reallocates only a logarithmic number
    // of times.
    if (needed > m_cells.capacity()) m_cells.reserve(std::max(needed, 2 * m_cells.capacity()));
    // Each cell of the new line starts as an empty (offset 0, length 0) pair; AddText then fills
    // the cells left to right.
    for (int c = 0; c < m_columns; ++c) m_cells.emplace_back(0, 0);
    m_params.push_back(param);
    m_extras.push_back(extra);
    // The next AddText goes to the first column of the new line.
    m_next = 0;
}

void OVGridTextLines::AddText(const char* utf8, size_t length) {
    // Text given before any AddLine, or beyond the last column of a line, is ignored.
    if (m_params.empty() || m_next >= m_columns) return;
    // The column counter advances even for a null or empty text, so an empty value still takes its
    // column's slot.
    const size_t cell = (m_params.size() - 1) * static_cast<size_t>(m_columns) + m_next++;
    if (!utf8 || length == 0) return;
    if (!IsAscii(utf8, length)) {
        // Read as the string type reads it: what it refuses is empty, what it takes is kept
        // as it would give it back.
        const std::string same = OVGridUtf8(wxString::FromUTF8(utf8, length));
        Put(cell, same.data(), same.size());
        return;
    }
    Put(cell, utf8, length);
}

void OVGridTextLines::Put(size_t cell, const char* utf8, size_t length) {
    // Cell offsets and lengths are 32-bit, so the pool may hold at most UINT32_MAX bytes; past
    // that, Put throws length_error instead of storing a truncated offset.
    if (m_pool.size() + length > UINT32_MAX) throw std::length_error("OVGridTextLines: texts");
    m_cells[cell] = {static_cast<std::uint32_t>(m_pool.size()), static_cast<std::uint32_t>(length)};
    m_pool.append(utf8, length);
}

void OVGridTextLines::AddText(const char* utf8) { AddText(utf8, utf8 ? std::strlen(utf8) : 0); }

const char* OVGridTextLines::Text(size_t line, int col, size_t* length) const {
    // No bounds check: the caller gives a line below LineCount and a column below Columns, as
    // AppendLines does.
    const auto& c = m_cells[line * static_cast<size_t>(m_columns) + col];
    *length = c.second;
    return m_pool.data() + c.first;
}

OVGridCells::Cell OVGridCells::Blank(OVGridRGBA color, OVGridRGBA bgColor, char font) {
    Cell c;
    // The font byte takes the top 8 bits of lengthFont; the text length starts at 0 in the low
    // bits.
    c.lengthFont = static_cast<std::uint32_t>(static_cast<unsigned char>(font)) << 24;
    c.color = color;
    c.bgColor = bgColor;
    return c;
}

std::string_view OVGridCells::Text(const Cell& c) const {
    // The low bits hold the length, and the full kLongText value marks a long text. A long text's
    // real length is stored as a uint64 at the cell's offset, with the bytes after it.
    const std::uint32_t length = c.lengthFont & kLongText;
    if (length == 0) return std::string_view();
    if (length < kLongText) return std::string_view(m_arena.data() + c.offset, length);
    std::uint64_t n = 0;
    std::memcpy(&n, m_arena.data() + c.offset, sizeof n);
    return std::string_view(m_arena.data() + c.offset + sizeof n, static_cast<size_t>(n));
}

size_t OVGridCells::Held(const Cell& c) const {
    const std::uint32_t length = c.lengthFont & kLongText;
    // The arena bytes a cell occupies, including the 8-byte length prefix of a long text; Compact
    // copies exactly this many.
    return length < kLongText ? length : sizeof(std::uint64_t) + Text(c).size();
}

void OVGridCells::Store(Cell* c, std::string_view utf8) {
    // The font byte is kept across every store; only the length bits and the offset change.
    const std::uint32_t font = c->lengthFont & 0xFF000000u;
    if (utf8.empty()) {
        c->offset = 0;
        c->lengthFont = font;
        return;
    }
    const bool isLong = utf8.size() >= kLongText;
    const size_t need = utf8.size() + (isLong ? sizeof(std::uint64_t) : 0);
    // When the arena would outgrow 32-bit offsets, the dead bytes are first reclaimed; only if it
    // still does not fit does Store throw.
    if (m_arena.size() + need > UINT32_MAX) {
        Compact();
        if (m_arena.size() + need > UINT32_MAX) throw std::length_error("OVGridCells: column text");
    }
    c->offset = static_cast<std::uint32_t>(m_arena.size());
    if (isLong) {
        const std::uint64_t n = utf8.size();
        m_arena.append(reinterpret_cast<const char*>(&n), sizeof n);
        c->lengthFont = font | kLongText;
    } else {
        c->lengthFont = font | static_cast<std::uint32_t>(utf8.size());
    }
    m_arena.append(utf8.data(), utf8.size());
}

void OVGridCells::SetText(size_t line, std::string_view utf8) {
    Cell& c = m_cells[line];
    const std::uint32_t length = c.lengthFont & kLongText;
    // A text no longer than the one it replaces is written over it.
    if (!utf8.empty() && length < kLongText && utf8.size() <= length) {
        std::memmove(&m_arena[c.offset], utf8.data(), utf8.size());
        m_dead += length - utf8.size();
        c.lengthFont = (c.lengthFont & 0xFF000000u) | static_cast<std::uint32_t>(utf8.size());
        CompactIfWasteful();
        return;
    }
    // The new text may be a view of this very buffer, which grows below.
    const bool inside = !utf8.empty() && utf8.data() >= m_arena.data() &&
                        utf8.data() < m_arena.data() + m_arena.size();
    // The copy is needed because Store appends to the arena, and its reallocation or a Compact
    // would leave a view into the old buffer dangling.
    const std::string copy = inside ? std::string(utf8) : std::string();
    Drop(c);
    // Clears the length bits before Store so that an empty new text leaves the cell empty with its
    // font kept.
    c.lengthFont &= 0xFF000000u;
    Store(&c, inside ? std::string_view(copy) : utf8);
    CompactIfWasteful();
}

void OVGridCells::SetFont(size_t line, char font) {
    Cell& c = m_cells[line];
    // Only the top byte changes; the length bits, including a long-text mark, are kept.
    c.lengthFont = (c.lengthFont & kLongText) |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(font)) << 24;
}

void OVGridCells::SetColorAll(OVGridRGBA rgba) {
    for (Cell& c : m_cells) c.color = rgba;
}

void OVGridCells::Reset(size_t line, OVGridRGBA color, OVGridRGBA bgColor, char font) {
    Drop(m_cells[line]);
    // The line's text is dropped and the cell returns to the blank state an inserted line gets.
    m_cells[line] = Blank(color, bgColor, font);
    CompactIfWasteful();
}

void OVGridCells::Assign(size_t count, OVGridRGBA color, OVGridRGBA bgColor, char font) {
    // Every cell becomes blank, so no text in the arena is still referenced and the whole arena
    // can be cleared.
    m_arena.clear();
    m_dead = 0;
    m_cells.assign(count, Blank(color, bgColor, font));
}

void OVGridCells::Insert(size_t pos, OVGridRGBA color, OVGridRGBA bgColor, char font) {
    // A blank cell uses no arena bytes, so inserting shifts only the cell vector.
    m_cells.insert(m_cells.begin() + static_cast<std::ptrdiff_t>(pos), Blank(color, bgColor, font));
}

void OVGridCells::Append(std::string_view utf8, OVGridRGBA color, OVGridRGBA bgColor, char font) {
    m_cells.push_back(Blank(color, bgColor, font));
    Store(&m_cells.back(), utf8);
}

void OVGridCells::Erase(size_t pos) {
    Drop(m_cells[pos]);
    m_cells.erase(m_cells.begin() + static_cast<std::ptrdiff_t>(pos));
    CompactIfWasteful();
}

void OVGridCells::Clear() {
    // Vector and string clear keep their capacity, so a list emptied to be refilled reuses its
    // memory.
    m_cells.clear();
    m_arena.clear();
    m_dead = 0;
}

void OVGridCells::Reserve(size_t lines, size_t bytes) {
    m_cells.reserve(m_cells.size() + lines);
    m_arena.reserve(m_arena.size() + bytes);
}

void OVGridCells::CompactIfWasteful() {
    // Repacks only when more than 4096 bytes are dead and they are over half of the arena: 6000
    // dead bytes in a 10000-byte arena compact, 3000 do not.
    if (m_dead > 4096 && m_dead > m_arena.size() / 2) Compact();
}

void OVGridCells::Compact() {
    std::string packed;
    packed.reserve(m_arena.size() - m_dead);
    // Copies the live bytes in cell order into a fresh buffer and rewrites each offset; an empty
    // cell is skipped and keeps its offset, which Text never reads when the length is 0.
    for (Cell& c : m_cells) {
        const size_t held = Held(c);
        if (held == 0) continue;
        const size_t offset = packed.size();
        packed.append(m_arena, c.offset, held);
        c.offset = static_cast<std::uint32_t>(offset);
    }
    m_arena.swap(packed);
    m_dead = 0;
}

wxString OVGridFormatValue(long style, int precision, const wxString& value) {
    if (style & (OVGRID_TEXT | OVGRID_IMAGE)) return value;
    // A column with no text, image or number style stores every value as empty text; a number that
    // fails to parse is also stored empty.
    if (!IsNumeric(style)) return wxString();
    wxString out;
    return FormatNumber(style, precision, value, &out) ? out : wxString();
}

wxString OVGridFormatTyped(long style, int precision, const wxString& typed) {
    if (!IsNumeric(style)) return typed;
    wxString out;
    // Unlike OVGridFormatValue, a typed text that is not a number is kept, for example "abc" stays
    // "abc", while "  " becomes empty.
    if (FormatNumber(style, precision, typed, &out, true)) return out;
    // A text that is not a number stays as typed, for the grid's owner to refuse: dropped, it
    // would pass for an empty cell. Blanks alone are an empty cell.
    return wxString(typed).Trim(true).Trim(false).empty() ? wxString() : typed;
}

// The printf format for the column's decimals: precision 2 gives "%.2lf".
wxString OVGridColumn::NumberFormat() const { return wxString::Format("%%.%dlf", precision); }

OVGridData::OVGridData(const wxColour& textColour, const wxColour& windowColour)
    : m_text(OVGridPack(textColour)), m_window(OVGridPack(windowColour)) {}

OVGridData::~OVGridData() {
    // The columns are owned here; TakeAll empties the vector, so each column is deleted once.
    for (OVGridColumn* c : TakeAll()) delete c;
}

int OVGridData::IndexOf(const OVGridColumn* column) const {
    if (!column) return -1;
    auto it = std::find(m_columns.begin(), m_columns.end(), column);
    return it == m_columns.end() ? -1 : static_cast<int>(it - m_columns.begin());
}

OVGridColumn* OVGridData::InsertColumn(int pos, const wxString& name, long style, int width) {
    auto* c = new OVGridColumn;
    c->name = name;
    // Style 0 keeps the column's default style.
    if (style != 0) c->style = style;
    // The width is clamped to 12 through 32767, so it always fits the short field: 5 gives 12.
    c->width = static_cast<short>(std::clamp(width, 12, 32767));
    c->color = m_text;
    // A new column gets one blank cell per existing line, so every column keeps exactly m_lines
    // cells.
    c->cells.Assign(static_cast<size_t>(m_lines), c->color, m_window, c->font);
    // A position that is not a column index, such as -1 or the count, appends.
    if (IsColumn(pos))
        m_columns.insert(m_columns.begin() + pos, c);
    else
        m_columns.push_back(c);
    return c;
}

OVGridColumn* OVGridData::TakeColumn(int col) {
    if (!IsColumn(col)) return nullptr;
    OVGridColumn* c = m_columns[col];
    m_columns.erase(m_columns.begin() + col);
    // Lines exist only through columns, so taking the last column also drops every line and its
    // longs; the caller owns the returned column.
    if (m_columns.empty()) {
        m_lines = 0;
        m_params.clear();
        m_extras.clear();
    }
    return c;
}

std::vector<OVGridColumn*> OVGridData::TakeAll() {
    std::vector<OVGridColumn*> all;
    all.swap(m_columns);
    m_lines = 0;
    m_params.clear();
    m_extras.clear();
    return all;
}

int OVGridData::InsertLine(int pos) {
    if (m_columns.empty()) return -1;
    // Any position that is not a line index, such as -1 or m_lines, appends at the end.
    if (!IsLine(pos)) pos = m_lines;
    for (OVGridColumn* c : m_columns)
        c->cells.Insert(static_cast<size_t>(pos), c->color, m_window, c->font);
    m_params.insert(m_params.begin() + pos, 0);
    m_extras.insert(m_extras.begin() + pos, 0);
    ++m_lines;
    return pos;
}

bool OVGridData::DeleteLine(int line) {
    if (m_columns.empty() || !IsLine(line)) return false;
    for (OVGridColumn* c : m_columns) c->cells.Erase(static_cast<size_t>(line));
    m_params.erase(m_params.begin() + line);
    m_extras.erase(m_extras.begin() + line);
    --m_lines;
    return true;
}

void OVGridData::ClearLines() {
    // The room of the lines stays: a list is cleared to be filled again.
    for (OVGridColumn* c : m_columns) c->cells.Clear();
    m_params.clear();
    m_extras.clear();
    m_lines = 0;
}

template <class Text, class Bytes, class Longs>
int OVGridData::AppendWith(size_t count, Text text, Bytes bytes, Longs longs) {
    if (m_columns.empty()) return -1;
    // The return value is the index of the first new line, which is the old line count.
    const int first = m_lines;
    const size_t total = static_cast<size_t>(m_lines) + count;
    std::string scratch;
    // Fills column by column, so each column's arena grows in one run and is reserved once using
    // bytes(col).
    for (size_t col = 0; col < m_columns.size(); ++col) {
        OVGridColumn* c = m_columns[col];
        c->cells.Reserve(count, bytes(col));
        for (size_t i = 0; i < count; ++i) {
            // The text callback either returns a view into its source or writes into scratch and
            // returns a view of it; clearing scratch keeps its capacity between cells.
            scratch.clear();
            c->cells.Append(text(col, i, *c, &scratch), c->color, m_window, c->font);
        }
    }
    m_params.reserve(total);
    m_extras.reserve(total);
    for (size_t i = 0; i < count; ++i) {
        const std::pair<long, long> two = longs(i);
        m_params.push_back(two.first);
        m_extras.push_back(two.second);
    }
    // m_lines is raised only after every column has its new cells, so the count matches the cells
    // again when this returns.
    m_lines = static_cast<int>(total);
    return first;
}

int OVGridData::AppendLines(std::vector<OVGridLine> lines, bool preformatted) {
    return AppendWith(
        lines.size(),
        [&](size_t col, size_t i, const OVGridColumn& c, std::string* cell) {
            // A line with fewer texts than there are columns leaves its remaining cells empty.
            if (col >= lines[i].texts.size()) return std::string_view();
            const wxString& text = lines[i].texts[col];
            if (preformatted)
                *cell = OVGridUtf8(text);
            else if (!text.empty())
                *cell = OVGridUtf8(OVGridFormatValue(c.style, c.precision, text));
            return std::string_view(*cell);
        },
        [](size_t) { return size_t(0); },
        [&](size_t i) { return std::make_pair(lines[i].param, lines[i].extra); });
}

int OVGridData::AppendLines(const OVGridTextLines& lines, bool preformatted) {
    return AppendWith(
        lines.LineCount(),
        [&](size_t col, size_t i, const OVGridColumn& c, std::string* cell) {
            if (static_cast<int>(col) >= lines.Columns()) return std::string_view();
            size_t length = 0;
            const char* text = lines.Text(i, static_cast<int>(col), &length);
            if (length == 0) return std::string_view();
            // A preformatted text is appended straight from the lines' pool, without a copy into
            // scratch.
            if (preformatted) return std::string_view(text, length);
            *cell = FormatUtf8(c.style, c.precision, text, length);
            return std::string_view(*cell);
        },
        // The texts as received: what formatting adds or takes is little.
        [&](size_t col) {
            size_t sum = 0, length = 0;
            if (static_cast<int>(col) >= lines.Columns()) return sum;
            for (size_t i = 0; i < lines.LineCount(); ++i) {
                lines.Text(i, static_cast<int>(col), &length);
                sum += length;
            }
            return sum;
        },
        [&](size_t i) { return std::make_pair(lines.Param(i), lines.Extra(i)); });
}

bool OVGridData::ClearLine(int line) {
    if (m_columns.empty() || !IsLine(line)) return false;
    for (OVGridColumn* c : m_columns)
        c->cells.Reset(static_cast<size_t>(line), c->color, m_window, c->font);
    // The line stays in place: its cells are blank and both longs are back to 0.
    m_params[line] = 0;
    m_extras[line] = 0;
    return true;
}

bool OVGridData::IsLineEmpty(int line) const {
    // Returns false for an index that is not a line; true only when every column's text on the
    // line is empty.
    if (!IsLine(line)) return false;
    for (const OVGridColumn* c : m_columns)
        if (!c->cells.Text(static_cast<size_t>(line)).empty()) return false;
    return true;
}

int OVGridData::EffectiveLine() {
    int deleted = 0;
    for (int line = m_lines - 1; line >= 1; --line) {
        if (!IsLineEmpty(line)) break;
        DeleteLine(line);
        ++deleted;
    }
    return deleted;
}

bool OVGridData::SetValue(int col, int line, const wxString& value) {
    if (!IsColumn(col) || !IsLine(line)) return false;
    OVGridColumn* c = m_columns[col];
    // Formatted as code-given text: in an integer column "0" and "x" both store empty text.
    c->cells.SetText(static_cast<size_t>(line),
                     OVGridUtf8(OVGridFormatValue(c->style, c->precision, value)));
    return true;
}

bool OVGridData::SetRawValue(int col, int line, const wxString& value) {
    if (!IsColumn(col) || !IsLine(line)) return false;
    // Stored byte for byte without formatting by column style.
    m_columns[col]->cells.SetText(static_cast<size_t>(line), OVGridUtf8(value));
    return true;
}

wxString OVGridData::GetValue(int col, int line) const {
    if (!IsColumn(col) || !IsLine(line)) return wxString();
    return OVGridWide(m_columns[col]->cells.Text(static_cast<size_t>(line)));
}

int OVGridData::FindValue(int col, int from, const wxString& value) const {
    if (!IsColumn(col) || !IsLine(from)) return -1;
    const auto& cells = m_columns[col]->cells;
    const std::string wanted = OVGridUtf8(value);
    // The comparison is exact on the UTF-8 bytes, case included, from line 'from' onwards.
    for (int i = from; i < m_lines; ++i)
        if (cells.Text(static_cast<size_t>(i)) == wanted) return i;
    return -1;
}

int OVGridData::GetPosOrder(int col, const wxString& value, int line) const {
    if (!IsColumn(col) || !IsLine(line)) return -1;
    const auto& cells = m_columns[col]->cells;
    for (int i = 0; i < m_lines; ++i)
        if (OVGridWide(cells.Text(static_cast<size_t>(i))).CmpNoCase(value) > 0) return i;
    return m_lines;
}

bool OVGridData::SetColor(int col, int line, const wxColour& colour) {
    if (!IsColumn(col) || !IsLine(line)) return false;
    m_columns[col]->cells.SetColor(static_cast<size_t>(line), OVGridPack(colour));
    return true;
}

bool OVGridData::SetBgColor(int col, int line, const wxColour& colour) {
    if (!IsColumn(col) || !IsLine(line)) return false;
    m_columns[col]->cells.SetBgColor(static_cast<size_t>(line), OVGridPack(colour));
    return true;
}

bool OVGridData::SetColorColumn(int col, const wxColour& colour) {
    if (!IsColumn(col)) return false;
    OVGridColumn* c = m_columns[col];
    // The column colour is also the colour given to lines added later, and it overrides every
    // cell's own text colour, while backgrounds stay.
    c->color = OVGridPack(colour);
    c->cells.SetColorAll(c->color);
    return true;
}

bool OVGridData::SetColorLine(int line, const wxColour& colour) {
    if (m_columns.empty() || !IsLine(line)) return false;
    OVGridRGBA rgba = OVGridPack(colour);
    for (OVGridColumn* c : m_columns) c->cells.SetColor(static_cast<size_t>(line), rgba);
    return true;
}

bool OVGridData::SetBgColorLine(int line, const wxColour& colour) {
    if (m_columns.empty() || !IsLine(line)) return false;
    OVGridRGBA rgba = OVGridPack(colour);
    for (OVGridColumn* c : m_columns) c->cells.SetBgColor(static_cast<size_t>(line), rgba);
    return true;
}

bool OVGridData::SetFontStyle(int col, int line, char style) {
    if (!IsColumn(col) || !IsLine(line)) return false;
    m_columns[col]->cells.SetFont(static_cast<size_t>(line), style);
    return true;
}

char OVGridData::GetFontStyle(int col, int line) const {
    // -1 is the answer for a bad column or line, which a valid font byte can also be.
    if (!IsColumn(col) || !IsLine(line)) return -1;
    return m_columns[col]->cells.Font(static_cast<size_t>(line));
}

wxColour OVGridData::GetColor(int col, int line) const {
    if (!IsColumn(col) || !IsLine(line)) return wxColour();
    return OVGridUnpack(m_columns[col]->cells.Color(static_cast<size_t>(line)));
}

wxColour OVGridData::GetBgColor(int col, int line) const {
    if (!IsColumn(col) || !IsLine(line)) return wxColour();
    return OVGridUnpack(m_columns[col]->cells.BgColor(static_cast<size_t>(line)));
}

bool OVGridData::SetLineParam(int line, long value) {
    if (!IsLine(line)) return false;
    m_params[line] = value;
    return true;
}

bool OVGridData::SetLineExtra(int line, long value) {
    if (!IsLine(line)) return false;
    m_extras[line] = value;
    return true;
}

int OVGridData::TotalWidth() const {
    int total = 0;
    // The sum of the column widths in pixels, with no scrolling applied.
    for (const OVGridColumn* c : m_columns) total += c->width;
    return total;
}
