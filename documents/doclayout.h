// The four line layouts of documents (FORMATO 0..3: T1 "Generale", T2 "Edilizia",
// T3 "Compatto", T4 "Esteso"): the columns of the editor's line grid, hence the number of cells
// per line in the document body, and which columns hold quantity, unit price, line discount and
// amount. The editor, the totals, the printouts and the body readers all take them from here.
#pragma once

// Column styles of the line grid (the grid's style bits).
enum : long {
    kDocColQuantity = 0x804,      // right-aligned number without trailing zeros
    kDocColText = 0x21,           // left-aligned text
    kDocColCentredText = 0x22,    // centred text
    kDocColPrice = 0x414,         // right-aligned, two decimals, may be negative
    kDocColDiscount = 0x802,      // centred number without trailing zeros
    kDocColAmount = 0x14,         // right-aligned, two decimals, editable
    kDocColAmountComputed = 0x54  // the same, read-only: filled by the totals
};

struct DocLayoutColumn {
    const wchar_t* caption;  // grid header
    long style;              // as built; the amount column is adjusted by DocAmountStyle
    short width;             // default width in pixels
    short limit;             // editor text limit in characters; 0 = none
};

struct DocLayout {
    const wchar_t* key;  // configuration group of the column widths ("/KobPanelT1/")
    short columns;
    const DocLayoutColumn* column;
    short quantity;  // "Quantità" column
    short price;     // "Unità" (unit price)
    short discount;  // "Sconto" (line discount in percent); -1 when the layout has none
    short amount;    // "Importo", always the last column
    short unit;      // "u.m." (unit of measure); -1 when the layout has none
    bool postage;    // the postage field is shown with this layout
};

// The layout of FORMATO, or null when it is not 0..3 (no layout: the grid has no columns).
const DocLayout* GetDocLayout(long formato);

// The number of columns (cells per body line) of FORMATO; 0 when it has no layout.
short DocLayoutColumns(long formato);

// The style of the amount column: read-only when the document computes its amounts.
inline long DocAmountStyle(bool calcola) { return calcola ? kDocColAmountComputed : kDocColAmount; }
