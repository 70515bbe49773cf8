// Path lookup in parsed XML: bank notification samples from outside and small fixtures.
#include "xmlpath.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>

#include "testdb.h"

namespace {

// A parsed document; Start() is the first child of its root element.
class Doc {
public:
    static std::unique_ptr<Doc> FromText(const std::string& xml) {
        auto d = std::make_unique<Doc>();
        wxMemoryInputStream in(xml.data(), xml.size());
        if (!d->m_doc.Load(in)) ADD_FAILURE() << "cannot parse fixture";
        return d;
    }
    static std::unique_ptr<Doc> FromCamt(const std::string& name) {
        auto d = std::make_unique<Doc>();
        const std::string path = kobtest::TestDataDir() + "/camt054/" + name;
        if (!d->m_doc.Load(wxString::FromUTF8(path))) ADD_FAILURE() << "cannot load " << path;
        return d;
    }
    void* Start() const {
        return m_doc.GetRoot() ? static_cast<void*>(m_doc.GetRoot()->GetChildren()) : nullptr;
    }

private:
    wxXmlDocument m_doc;
};

std::string Text(void* start, const wxString& path, int* length) {
    wxString out = "stale";
    *length = GetNodeString(start, &out, path);
    return out.utf8_string();
}

std::string Attr(void* start, const wxString& attr, const wxString& path, int* length) {
    wxString out = "stale";
    *length = GetNodeAttribute(start, &out, attr, path);
    return out.utf8_string();
}

const wxString kEntry = "BkToCstmrDbtCdtNtfctn\n1\nNtfctn\n1\nNtry\n1\n";

TEST(XmlPath, ReadsValuesOfABankNotification) {
    auto doc = Doc::FromCamt("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml");
    void* start = doc->Start();
    ASSERT_NE(start, nullptr);
    int n = 0;
    EXPECT_EQ(Text(start, kEntry + "Amt\n1", &n), "3949.75");
    EXPECT_EQ(n, 7);
    EXPECT_EQ(
        Text(start, kEntry + "NtryDtls\n1\nTxDtls\n1\nRmtInf\n1\nStrd\n1\nCdtrRefInf\n1\nRef\n1\n",
             &n),
        "210000000003139471430009017");
    EXPECT_EQ(n, 27);
    EXPECT_EQ(Text(start, kEntry + "BookgDt\n1\nDt\n1", &n), "2015-01-07");
    EXPECT_EQ(Attr(start, "Ccy", kEntry + "Amt\n1", &n), "CHF");
    EXPECT_EQ(n, 3);
    // An attribute the element lacks is an empty value, not a missing element.
    EXPECT_EQ(Attr(start, "Foo", kEntry + "Amt\n1", &n), "");
    EXPECT_EQ(n, 0);
    // An element holding elements gives an empty value.
    EXPECT_EQ(Text(start, kEntry + "BookgDt\n1", &n), "");
    EXPECT_EQ(n, 0);
    // A second notification and a second entry do not exist.
    EXPECT_EQ(Text(start, "BkToCstmrDbtCdtNtfctn\n1\nNtfctn\n2\nNtry\n1\nAmt\n1", &n), "");
    EXPECT_EQ(n, -1);
    EXPECT_EQ(Text(start, "BkToCstmrDbtCdtNtfctn\n1\nNtfctn\n1\nNtry\n2\nAmt\n1", &n), "");
    EXPECT_EQ(n, -1);
}

TEST(XmlPath, CountsTransactionsUntilMinusOne) {
    auto doc = Doc::FromCamt("dvbern_v00104_camt_054_Beispiel_SammelbuchungEs.xml");
    void* start = doc->Start();
    const char* amounts[] = {"111.00", "2.00"};
    int tx = 1;
    for (;; ++tx) {
        int n = 0;
        const wxString path = kEntry + wxString::Format("NtryDtls\n1\nTxDtls\n%d\nAmt\n1", tx);
        const std::string amount = Text(start, path, &n);
        if (n == -1) break;
        ASSERT_LE(tx, 2);
        EXPECT_EQ(amount, amounts[tx - 1]);
        EXPECT_EQ(Attr(start, "Ccy", path, &n), "CHF");
    }
    EXPECT_EQ(tx, 3);
}

const char* kFixture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Root>"
    "<A k=\"first\">uno</A>"
    "<B>x</B><!-- a comment --><C><D>dentro</D></C>"
    "<a k=\"second\">due</a>"
    "<E/>"
    "<F>Zürich</F>"
    "</Root>";

TEST(XmlPath, CountsNamesAndCase) {
    auto doc = Doc::FromText(kFixture);
    void* start = doc->Start();
    int n = 0;
    // The second element of a name, with others between; names match in any case.
    EXPECT_EQ(Text(start, "A\n2\n", &n), "due");
    EXPECT_EQ(Text(start, "a\n1", &n), "uno");
    EXPECT_EQ(Attr(start, "k", "A\n2", &n), "second");
    EXPECT_EQ(Text(start, "A\n3", &n), "");
    EXPECT_EQ(n, -1);
    EXPECT_EQ(Text(start, "c\n1\nd\n1", &n), "dentro");
    EXPECT_EQ(Text(start, "F\n1", &n), "Zürich");
    EXPECT_EQ(n, 6);
    // An empty element has no child to read.
    EXPECT_EQ(Text(start, "E\n1", &n), "");
    EXPECT_EQ(n, -1);
    // The comment between the siblings is kept by the parser but is not an element.
    int comments = 0;
    for (auto* c = static_cast<wxXmlNode*>(start); c; c = c->GetNext()) {
        if (c->GetType() == wxXML_COMMENT_NODE) ++comments;
    }
    EXPECT_EQ(comments, 1);
    EXPECT_EQ(GetXmlNodeName(start, "comment"), nullptr);
    EXPECT_EQ(GetXmlNodeName(static_cast<wxXmlNode*>(start)->GetChildren(), "text"), nullptr);
    EXPECT_EQ(GetXmlNodeName(nullptr, "A"), nullptr);
    EXPECT_EQ(GetXmlNodeName(start, "A"), start);
}

TEST(XmlPath, CountOfZeroGoesStraightDown) {
    auto doc = Doc::FromText(kFixture);
    void* start = doc->Start();
    int n = 0;
    // Down from the starting node <A> to its text.
    EXPECT_EQ(Text(start, "ignored\n0", &n), "uno");
    EXPECT_EQ(Text(start, "ignored\n-3", &n), "uno");
    // An attribute walk that stays on the starting node is refused.
    EXPECT_EQ(Attr(start, "k", "A\n0", &n), "");
    EXPECT_EQ(n, -1);
    EXPECT_EQ(Attr(start, "k", "A\n1", &n), "");
    EXPECT_EQ(n, -1);
}

TEST(XmlPath, MalformedPathsAndArgumentsGiveMinusOne) {
    auto doc = Doc::FromText(kFixture);
    void* start = doc->Start();
    int n = 0;
    const char* paths[] = {"", "A", "A\n", "A\nuno", "\n\n", "A\n1\nZ\n1", "A\n2147483648"};
    for (const char* p : paths) {
        EXPECT_EQ(Text(start, p, &n), "") << p;
        EXPECT_EQ(n, -1) << p;
        EXPECT_EQ(Attr(start, "k", p, &n), "") << p;
        EXPECT_EQ(n, -1) << p;
    }
    EXPECT_EQ(Text(nullptr, "A\n1", &n), "");
    EXPECT_EQ(n, -1);
    EXPECT_EQ(GetNodeString(start, nullptr, "A\n1"), -1);
    EXPECT_EQ(GetNodeAttribute(start, nullptr, "k", "A\n2"), -1);
    // A count line read like "%d": blanks before and text after the number are ignored.
    EXPECT_EQ(Text(start, "A\n 2x", &n), "due");
}

}  // namespace
