/*
 * Keeps the four line layouts as constant tables and hands them out by FORMATO. Callers get a
 * pointer into static storage, or null for an unknown FORMATO. Each layout's column indices point
 * into its own column table.
 */
#include "doclayout.h"

namespace {

const DocLayoutColumn kT1[] = {
    {L"Quantità", kDocColQuantity, 60, 6},   {L"Codice", kDocColCentredText, 120, 0},
    {L"Descrizione", kDocColText, 300, 250}, {L"Unità", kDocColPrice, 80, 0},
    {L"Sconto", kDocColDiscount, 60, 5},     {L"Importo", kDocColAmount, 80, 0},
};
const DocLayoutColumn kT2[] = {
    {L"Posizione", kDocColQuantity, 60, 6},  {L"Codice", kDocColCentredText, 120, 0},
    {L"Descrizione", kDocColText, 300, 250}, {L"u.m.", kDocColCentredText, 60, 7},
    {L"Quantità", kDocColQuantity, 60, 6},   {L"Unità", kDocColPrice, 80, 0},
    {L"Importo", kDocColAmount, 80, 0},
};
const DocLayoutColumn kT3[] = {
    {L"Quantità", kDocColQuantity, 60, 6},   {L"Codice", kDocColCentredText, 120, 0},
    {L"Descrizione", kDocColText, 300, 250}, {L"Unità", kDocColPrice, 80, 7},
    {L"Importo", kDocColAmount, 80, 0},
};
const DocLayoutColumn kT4[] = {
    {L"Quantità", kDocColQuantity, 60, 6},   {L"Codice", kDocColCentredText, 120, 20},
    {L"Descrizione", kDocColText, 300, 250}, {L"Unità", kDocColPrice, 80, 0},
    {L"Sconto", kDocColDiscount, 60, 5},     {L"Importo", kDocColAmount, 80, 0},
};

// Ordered by FORMATO, since GetDocLayout indexes this array directly. The indices count from 0 in
// the layout's column table: in T2, quantity 4 is "Quantità", price 5 "Unità", amount 6 "Importo"
// and unit 3 "u.m.".
const DocLayout kLayouts[] = {
    {L"/KobPanelT1/", 6, kT1, 0, 3, 4, 5, -1, true},
    {L"/KobPanelT2/", 7, kT2, 4, 5, -1, 6, 3, false},
    {L"/KobPanelT3/", 5, kT3, 0, 3, -1, 4, -1, true},
    {L"/KobPanelT4/", 6, kT4, 0, 3, 4, 5, -1, false},
};

}  // namespace

const DocLayout* GetDocLayout(long formato) {
    if (formato < 0 || formato > 3) return nullptr;
    return &kLayouts[formato];
}

short DocLayoutColumns(long formato) {
    const DocLayout* layout = GetDocLayout(formato);
    return layout ? layout->columns : 0;
}
