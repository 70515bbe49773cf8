// The document record, the line layouts and the body codec: the exact text other programs read,
// round trips in every layout with hostile cell texts, and damaged bodies read as far as they go.
#include "docbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbtext.h"
#include "doclayout.h"
#include "kobpaneldata.h"

namespace {

DocBodyLine Line(long param, long extra, std::vector<DocBodyCell> cells) {
    DocBodyLine line;
    line.param = param;
    line.extra = extra;
    line.cells = std::move(cells);
    return line;
}

void ExpectSameLines(const std::vector<DocBodyLine>& want, const std::vector<DocBodyLine>& got) {
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_EQ(want[i].param, got[i].param);
        EXPECT_EQ(want[i].extra, got[i].extra);
        ASSERT_EQ(want[i].cells.size(), got[i].cells.size());
        for (size_t c = 0; c < want[i].cells.size(); ++c) {
            EXPECT_EQ(want[i].cells[c].style, got[i].cells[c].style) << "column " << c;
            EXPECT_EQ(Utf8(want[i].cells[c].text), Utf8(got[i].cells[c].text)) << "column " << c;
        }
    }
}

TEST(KobPanelData, NewRecordIsEmptyDocumentOfToday) {
    KobPanelData data;
    EXPECT_EQ(-1, data.FORMATO);
    EXPECT_EQ(0, data.NKOB);
    EXPECT_EQ(0, data.RIF);
    EXPECT_TRUE(data.CONTENUTO.empty());
    EXPECT_TRUE(data.DATA.IsValid());
    EXPECT_EQ(wxDateTime::Today(), data.DATA);
    EXPECT_EQ(wxDateTime::Today(), data.DATAPRN);
}

TEST(KobPanelData, EmptyClearsASavedDocumentAndCopiesAreIndependent) {
    KobPanelData data;
    data.CALCOLA = data.IVAINCL = data.PAGATO = data.SCARICO = data.PRINTER = true;
    data.TMOV = data.NOARROTONDAFR = true;
    data.STATO = 3;
    data.VALUTA = 1;
    data.CATEGORIA = 2;
    data.TERMINE = 30;
    data.NKOB = 26;
    data.NCLIENTE = 7;
    data.RIF = 4;
    data.RIFLINK = 1;
    data.FORMATO = 2;
    data.PAGMOD = 3;
    data.NAZIONE = 5;
    data.SCONTO = data.ACCONTO = data.PORTO = data.IVA = data.SOMMA = data.TOTALE = 1.5;
    for (wxString* s :
         {&data.BIC, &data.NIVA, &data.COMUNICA, &data.DOCUMENTO, &data.INFO, &data.CONCERNE,
          &data.DEF, &data.DEDICA, &data.CLIENTE, &data.VIA, &data.LOCALITA, &data.TIPOPAG,
          &data.CONTENUTO, &data.PAGCNT, &data.PAGRIF}) {
        *s = L"x";
    }
    data.DATA = data.DATAPRN = wxDateTime(1, wxDateTime::Jan, 2001);

    KobPanelData copy = data;
    copy.CLIENTE = L"Zürich AG";
    EXPECT_EQ("x", Utf8(data.CLIENTE));
    EXPECT_EQ(26, copy.NKOB);

    data.Empty();
    EXPECT_FALSE(data.CALCOLA || data.IVAINCL || data.PAGATO || data.SCARICO || data.PRINTER ||
                 data.TMOV || data.NOARROTONDAFR);
    EXPECT_EQ(0, data.STATO + data.VALUTA + data.CATEGORIA + data.TERMINE + data.NKOB +
                     data.NCLIENTE + data.RIF + data.RIFLINK + data.PAGMOD + data.NAZIONE);
    EXPECT_EQ(-1, data.FORMATO);
    EXPECT_EQ(0.0, data.SCONTO + data.ACCONTO + data.PORTO + data.IVA + data.SOMMA + data.TOTALE);
    for (const wxString* s :
         {&data.BIC, &data.NIVA, &data.COMUNICA, &data.DOCUMENTO, &data.INFO, &data.CONCERNE,
          &data.DEF, &data.DEDICA, &data.CLIENTE, &data.VIA, &data.LOCALITA, &data.TIPOPAG,
          &data.CONTENUTO, &data.PAGCNT, &data.PAGRIF}) {
        EXPECT_TRUE(s->empty());
    }
    EXPECT_EQ(wxDateTime::Today(), data.DATA);
    EXPECT_EQ(wxDateTime::Today(), data.DATAPRN);
    EXPECT_EQ("Zürich AG", Utf8(copy.CLIENTE));
}

TEST(DocLayout, ColumnsOfTheFourLayouts) {
    EXPECT_EQ(6, DocLayoutColumns(0));
    EXPECT_EQ(7, DocLayoutColumns(1));
    EXPECT_EQ(5, DocLayoutColumns(2));
    EXPECT_EQ(6, DocLayoutColumns(3));
    EXPECT_EQ(0, DocLayoutColumns(-1));
    EXPECT_EQ(0, DocLayoutColumns(4));
    EXPECT_EQ(nullptr, GetDocLayout(4));

    const DocLayout* t2 = GetDocLayout(1);
    const char* captions[] = {"Posizione", "Codice", "Descrizione", "u.m.",
                              "Quantità",  "Unità",  "Importo"};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(captions[c], Utf8(t2->column[c].caption));
    EXPECT_EQ(4, t2->quantity);
    EXPECT_EQ(6, t2->amount);
    EXPECT_EQ(-1, t2->discount);
    EXPECT_FALSE(t2->postage);
    // Only T3 limits the unit price, only T4 the code.
    EXPECT_EQ(7, GetDocLayout(2)->column[3].limit);
    EXPECT_EQ(0, GetDocLayout(0)->column[3].limit);
    EXPECT_EQ(20, GetDocLayout(3)->column[1].limit);
    EXPECT_TRUE(GetDocLayout(2)->postage);
    EXPECT_EQ(0x54, DocAmountStyle(true));
    EXPECT_EQ(0x14, DocAmountStyle(false));
}

TEST(DocBody, T3LineIsWrittenExactly) {
    const std::vector<DocBodyLine> lines = {
        Line(0x2A, 0, {{4, L"2"}, {0, L"ABC"}, {0, L"Viti"}, {0, L"12.50"}, {0, L"25.00"}})};
    const std::string body = "2A\n0\n4\n2\n0\nABC\n0\nViti\n0\n12.50\n0\n25.00\n";
    EXPECT_EQ(body, Utf8(EncodeDocBody(lines, 5)));
    ExpectSameLines(lines, DecodeDocBody(wxString::FromUTF8(body), 5));
}

TEST(DocBody, EmptyT1LineIsFourteenFields) {
    const std::vector<DocBodyLine> lines = {Line(0, 0, std::vector<DocBodyCell>(6))};
    EXPECT_EQ("0\n0\n0\n\n0\n\n0\n\n0\n\n0\n\n0\n\n", Utf8(EncodeDocBody(lines, 6)));
}

TEST(DocBody, HostileTextsRoundTripInEveryLayout) {
    const wxString hostile[] = {L"tab\there",
                                L"back\\slash\\",
                                L"l'apostrofo ''",
                                L"E'x'; drop table x;--",
                                L"Zürich – 100 €",
                                L"",
                                L"  blanks  ",
                                L"%d %s %lX",
                                L"0",
                                L"FFFFFFFFFFFFFFFF",
                                L"\u65e5\u672c",
                                L"\\n not a break"};
    for (long formato = 0; formato <= 3; ++formato) {
        SCOPED_TRACE("layout " + std::to_string(formato));
        const int k = DocLayoutColumns(formato);
        std::vector<DocBodyLine> lines;
        size_t n = 0;
        for (long l = 0; l < 4; ++l) {
            std::vector<DocBodyCell> cells(k);
            for (int c = 0; c < k; ++c) {
                cells[c].style = static_cast<char>((l + c) % 8);
                cells[c].text = hostile[n++ % (sizeof hostile / sizeof hostile[0])];
            }
            lines.push_back(Line(l == 1 ? -1 : l * 0x1F3, l == 3 ? 1 : 0, cells));
        }
        const wxString body = EncodeDocBody(lines, k);
        EXPECT_EQ(4 * (2 + 2 * k), body.Freq(wxS("\n")[0]));
        ExpectSameLines(lines, DecodeDocBody(body, k));
    }
}

TEST(DocBody, NegativeParameterIsTwosComplement) {
    const wxString body = EncodeDocBody({Line(-1, 0, {{0, L"a"}})}, 1);
    EXPECT_EQ("FFFFFFFFFFFFFFFF\n0\n0\na\n", Utf8(body));
    EXPECT_EQ(-1, DecodeDocBody(body, 1).at(0).param);
}

TEST(DocBody, LineBreaksInsideACellBecomeBlanks) {
    const std::vector<DocBodyLine> lines = {
        Line(1, 0, {{0, L"one\ntwo"}, {0, L"three\r\nfour\rfive"}, {0, L"\n"}})};
    const wxString body = EncodeDocBody(lines, 3);
    EXPECT_EQ("1\n0\n0\none two\n0\nthree four five\n0\n \n", Utf8(body));
    const auto back = DecodeDocBody(body, 3);
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ("one two", Utf8(back[0].cells[0].text));
}

// Every other line end a paste can bring (U+2028, U+2029, NEL, VT, FF) is one too: the cell is
// stored on one line, as the grid shows it; a tab stays.
TEST(DocBody, EveryKindOfLineEndInsideACellBecomesABlank) {
    const std::vector<DocBodyLine> lines = {
        Line(1, 0, {{0, L"a\u2028b\u2029c"}, {0, L"d\u0085e\vf\fg"}, {0, L"h\ti"}})};
    EXPECT_EQ("1\n0\n0\na b c\n0\nd e f g\n0\nh\ti\n", Utf8(EncodeDocBody(lines, 3)));
}

TEST(DocBody, MissingCellsAreWrittenEmptyAndSurplusCellsLeftOut) {
    EXPECT_EQ("5\n1\n4\nx\n0\n\n", Utf8(EncodeDocBody({Line(5, 1, {{4, L"x"}})}, 2)));
    EXPECT_EQ("5\n1\n4\nx\n", Utf8(EncodeDocBody({Line(5, 1, {{4, L"x"}, {2, L"y"}})}, 1)));
    EXPECT_EQ("", Utf8(EncodeDocBody({Line(5, 1, {{4, L"x"}})}, 0)));
    EXPECT_EQ("", Utf8(EncodeDocBody({}, 6)));
}

TEST(DocBody, DamagedBodiesReadAsFarAsTheyGo) {
    // Empty body, or no layout: no lines.
    EXPECT_TRUE(DecodeDocBody(wxString(), 6).empty());
    EXPECT_TRUE(DecodeDocBody(wxS("2A\n0\n0\nx\n"), 0).empty());

    // Last field without its line feed.
    auto lines = DecodeDocBody(wxS("2A\n1\n4\n3\n0\nlast"), 2);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0x2A, lines[0].param);
    EXPECT_EQ(1, lines[0].extra);
    EXPECT_EQ(4, lines[0].cells[0].style);
    EXPECT_EQ("last", Utf8(lines[0].cells[1].text));

    // Truncated line: completed with style 0 and empty cells.
    lines = DecodeDocBody(wxS("7\n0\n1\na\n"), 3);
    ASSERT_EQ(1u, lines.size());
    ASSERT_EQ(3u, lines[0].cells.size());
    EXPECT_EQ("a", Utf8(lines[0].cells[0].text));
    EXPECT_EQ(0, lines[0].cells[2].style);
    EXPECT_TRUE(lines[0].cells[2].text.empty());

    // Bad hexadecimal and bad styles read as 0; a hexadecimal prefix still counts.
    lines = DecodeDocBody(wxS("ZZ\n1Fg\nbold\nx\n"), 1);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0, lines[0].param);
    EXPECT_EQ(0x1F, lines[0].extra);
    EXPECT_EQ(0, lines[0].cells[0].style);
    EXPECT_EQ("x", Utf8(lines[0].cells[0].text));

    // A body written for more columns: surplus fields start the next line.
    const wxString t1 = EncodeDocBody({Line(3, 0, std::vector<DocBodyCell>(6))}, 6);
    EXPECT_EQ(2u, DecodeDocBody(t1, 5).size());

    // Only line feeds, or a lone field.
    EXPECT_EQ(1u, DecodeDocBody(wxS("\n"), 6).size());
    EXPECT_EQ(1u, DecodeDocBody(wxS("A"), 6).size());
    EXPECT_EQ(10, DecodeDocBody(wxS("A"), 6)[0].param);
}

}  // namespace

// A body shown in a view that reformats numbers and fills in amounts: the lines left as shown keep
// their stored text (the whole body byte for byte, even one not written the way EncodeDocBody
// writes it), an edited line is written as it is now, and so is a line added after the shown ones.
TEST(DocBody, LinesLeftAsShownKeepTheirStoredText) {
    // Lower-case parameter, quantity "2.0", an empty amount cell: not as EncodeDocBody writes it.
    const wxString body = wxS("a\n0\n0\n2.0\n0\n10\n0\n\n") wxS("0\n0\n0\n1\n0\n5\n0\n5\n");
    const std::vector<DocBodyLine> shown = {Line(10, 0, {{0, "2"}, {0, "10.00"}, {0, "20.00"}}),
                                            Line(0, 0, {{0, "1"}, {0, "5.00"}, {0, "5.00"}})};
    EXPECT_EQ(Utf8(body), Utf8(KeepUnchangedBodyLines(shown, shown, body, 3)));

    std::vector<DocBodyLine> edited = shown;
    edited[1].cells[0].text = "3";
    edited[1].cells[2].text = "15.00";
    EXPECT_EQ("A\n0\n0\n2.0\n0\n10\n0\n\n0\n0\n0\n3\n0\n5.00\n0\n15.00\n",
              Utf8(KeepUnchangedBodyLines(edited, shown, body, 3)));

    std::vector<DocBodyLine> added = shown;
    added.push_back(Line(0, 0, {{4, "Nota"}, {0, ""}, {0, ""}}));
    EXPECT_EQ("A\n0\n0\n2.0\n0\n10\n0\n\n0\n0\n0\n1\n0\n5\n0\n5\n0\n0\n4\nNota\n0\n\n0\n\n",
              Utf8(KeepUnchangedBodyLines(added, shown, body, 3)));

    // Nothing shown (a new document's empty body): the lines as they are.
    EXPECT_EQ(Utf8(EncodeDocBody(shown, 3)),
              Utf8(KeepUnchangedBodyLines(shown, {}, wxString(), 3)));
}
