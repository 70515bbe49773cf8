#include "ovgriddata.h"

#include <algorithm>
#include <cmath>

OVGridRGBA OVGridPack(const wxColour& colour) {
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

// "%lf" of the value with the trailing zeros and then a trailing point removed.
wxString TrimmedDecimal(double value) {
    wxString s = wxString::FromCDouble(value, 6);
    while (!s.empty() && s.Last() == '0') s.RemoveLast();
    if (!s.empty() && s.Last() == '.') s.RemoveLast();
    return s;
}

// Formats a number by column style; false when the text is not a number of the column's kind.
// Zero formats as empty text.
bool FormatNumber(long style, int precision, const wxString& text, wxString* out) {
    if (style & (OVGRID_DECIMAL | OVGRID_DECIMAL_TRIM)) {
        double v = 0;
        if (!ParseDecimal(text, &v)) return false;
        if (v == 0) {
            out->clear();
        } else if (style & OVGRID_DECIMAL_TRIM) {
            *out = TrimmedDecimal(v);
        } else {
            *out = wxString::FromCDouble(v, precision);
        }
        return true;
    }
    long l = 0;
    if (!text.ToLong(&l, 10)) return false;
    *out = l == 0 ? wxString() : wxString::Format("%ld", l);
    return true;
}

bool IsNumeric(long style) {
    return (style & (OVGRID_INTEGER | OVGRID_DECIMAL | OVGRID_DECIMAL_TRIM)) != 0;
}

}  // namespace

wxString OVGridFormatValue(long style, int precision, const wxString& value) {
    if (style & (OVGRID_TEXT | OVGRID_IMAGE)) return value;
    if (!IsNumeric(style)) return wxString();
    wxString out;
    return FormatNumber(style, precision, value, &out) ? out : wxString();
}

wxString OVGridFormatTyped(long style, int precision, const wxString& typed) {
    if (!IsNumeric(style)) return typed;
    wxString out;
    if (FormatNumber(style, precision, typed, &out)) return out;
    // An integer column keeps a text that is not a number; decimal columns drop it.
    return (style & (OVGRID_DECIMAL | OVGRID_DECIMAL_TRIM)) ? wxString() : typed;
}

wxString OVGridColumn::NumberFormat() const { return wxString::Format("%%.%dlf", precision); }

OVGridData::OVGridData(const wxColour& textColour, const wxColour& windowColour)
    : m_text(OVGridPack(textColour)), m_window(OVGridPack(windowColour)) {}

OVGridData::~OVGridData() {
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
    if (style != 0) c->style = style;
    c->width = static_cast<short>(std::clamp(width, 12, 32767));
    c->color = m_text;
    OVGridCell blank;
    blank.color = c->color;
    blank.bgColor = m_window;
    blank.font = c->font;
    c->cells.assign(m_lines, blank);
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
    if (!IsLine(pos)) pos = m_lines;
    for (OVGridColumn* c : m_columns) {
        OVGridCell cell;
        cell.color = c->color;
        cell.bgColor = m_window;
        cell.font = c->font;
        c->cells.insert(c->cells.begin() + pos, std::move(cell));
    }
    m_params.insert(m_params.begin() + pos, 0);
    m_extras.insert(m_extras.begin() + pos, 0);
    ++m_lines;
    return pos;
}

bool OVGridData::DeleteLine(int line) {
    if (m_columns.empty() || !IsLine(line)) return false;
    for (OVGridColumn* c : m_columns) c->cells.erase(c->cells.begin() + line);
    m_params.erase(m_params.begin() + line);
    m_extras.erase(m_extras.begin() + line);
    --m_lines;
    return true;
}

void OVGridData::ClearLines() {
    // The room of the lines stays: a list is cleared to be filled again.
    for (OVGridColumn* c : m_columns) c->cells.clear();
    m_params.clear();
    m_extras.clear();
    m_lines = 0;
}

int OVGridData::AppendLines(std::vector<OVGridLine> lines, bool preformatted) {
    if (m_columns.empty()) return -1;
    const int first = m_lines;
    const size_t total = static_cast<size_t>(m_lines) + lines.size();
    for (size_t col = 0; col < m_columns.size(); ++col) {
        OVGridColumn* c = m_columns[col];
        OVGridCell blank;
        blank.color = c->color;
        blank.bgColor = m_window;
        blank.font = c->font;
        c->cells.reserve(total);
        for (OVGridLine& line : lines) {
            c->cells.push_back(blank);
            if (col >= line.texts.size()) continue;
            wxString& text = line.texts[col];
            // Handed over by swapping: the string type has no move of its own.
            if (preformatted)
                c->cells.back().text.swap(text);
            else if (!text.empty())
                c->cells.back().text = OVGridFormatValue(c->style, c->precision, text);
        }
    }
    m_params.reserve(total);
    m_extras.reserve(total);
    for (const OVGridLine& line : lines) {
        m_params.push_back(line.param);
        m_extras.push_back(line.extra);
    }
    m_lines = static_cast<int>(total);
    return first;
}

bool OVGridData::ClearLine(int line) {
    if (m_columns.empty() || !IsLine(line)) return false;
    for (OVGridColumn* c : m_columns) {
        OVGridCell& cell = c->cells[line];
        cell.text.clear();
        cell.font = c->font;
        cell.color = c->color;
        cell.bgColor = m_window;
    }
    m_params[line] = 0;
    m_extras[line] = 0;
    return true;
}

bool OVGridData::IsLineEmpty(int line) const {
    if (!IsLine(line)) return false;
    for (const OVGridColumn* c : m_columns)
        if (!c->cells[line].text.empty()) return false;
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
    c->cells[line].text = OVGridFormatValue(c->style, c->precision, value);
    return true;
}

bool OVGridData::SetRawValue(int col, int line, const wxString& value) {
    if (!IsColumn(col) || !IsLine(line)) return false;
    m_columns[col]->cells[line].text = value;
    return true;
}

wxString OVGridData::GetValue(int col, int line) const {
    if (!IsColumn(col) || !IsLine(line)) return wxString();
    return m_columns[col]->cells[line].text;
}

int OVGridData::FindValue(int col, int from, const wxString& value) const {
    if (!IsColumn(col) || !IsLine(from)) return -1;
    const auto& cells = m_columns[col]->cells;
    for (int i = from; i < m_lines; ++i)
        if (cells[i].text == value) return i;
    return -1;
}

int OVGridData::GetPosOrder(int col, const wxString& value, int line) const {
    if (!IsColumn(col) || !IsLine(line)) return -1;
    const auto& cells = m_columns[col]->cells;
    for (int i = 0; i < m_lines; ++i)
        if (cells[i].text.CmpNoCase(value) > 0) return i;
    return m_lines;
}

bool OVGridData::SetColor(int col, int line, const wxColour& colour) {
    if (!IsColumn(col) || !IsLine(line)) return false;
    m_columns[col]->cells[line].color = OVGridPack(colour);
    return true;
}

bool OVGridData::SetBgColor(int col, int line, const wxColour& colour) {
    if (!IsColumn(col) || !IsLine(line)) return false;
    m_columns[col]->cells[line].bgColor = OVGridPack(colour);
    return true;
}

bool OVGridData::SetColorColumn(int col, const wxColour& colour) {
    if (!IsColumn(col)) return false;
    OVGridColumn* c = m_columns[col];
    c->color = OVGridPack(colour);
    for (OVGridCell& cell : c->cells) cell.color = c->color;
    return true;
}

bool OVGridData::SetColorLine(int line, const wxColour& colour) {
    if (m_columns.empty() || !IsLine(line)) return false;
    OVGridRGBA rgba = OVGridPack(colour);
    for (OVGridColumn* c : m_columns) c->cells[line].color = rgba;
    return true;
}

bool OVGridData::SetBgColorLine(int line, const wxColour& colour) {
    if (m_columns.empty() || !IsLine(line)) return false;
    OVGridRGBA rgba = OVGridPack(colour);
    for (OVGridColumn* c : m_columns) c->cells[line].bgColor = rgba;
    return true;
}

bool OVGridData::SetFontStyle(int col, int line, char style) {
    if (!IsColumn(col) || !IsLine(line)) return false;
    m_columns[col]->cells[line].font = style;
    return true;
}

char OVGridData::GetFontStyle(int col, int line) const {
    if (!IsColumn(col) || !IsLine(line)) return -1;
    return m_columns[col]->cells[line].font;
}

wxColour OVGridData::GetColor(int col, int line) const {
    if (!IsColumn(col) || !IsLine(line)) return wxColour();
    return OVGridUnpack(m_columns[col]->cells[line].color);
}

wxColour OVGridData::GetBgColor(int col, int line) const {
    if (!IsColumn(col) || !IsLine(line)) return wxColour();
    return OVGridUnpack(m_columns[col]->cells[line].bgColor);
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
    for (const OVGridColumn* c : m_columns) total += c->width;
    return total;
}
