// Slip layouts stored, changed and deleted against the real server.
#include "cedstore.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dbconfig.h"
#include "schemaprompt.h"
#include "testdb.h"

using kobtest::Exec;
using kobtest::Scalar;

namespace {

class CedStore : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StrictPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(kobtest::Db().Handle(), prompt));
    }
    void SetUp() override { Exec(H(), "delete from Cedole"); }
    void* H() { return kobtest::Db().Handle(); }
};

const std::vector<long CedPanelData::*> kLongs = {
    &CedPanelData::IMP_R_V,  &CedPanelData::IMP_R_O,  &CedPanelData::IMP_G_O,
    &CedPanelData::IMP_G_V,  &CedPanelData::DIST_NUM, &CedPanelData::DIST_DEC,
    &CedPanelData::VER_PR_O, &CedPanelData::VER_PG_O, &CedPanelData::VER_PR_V,
    &CedPanelData::VER_PG_V, &CedPanelData::VER_P_L,  &CedPanelData::VER_DG_O,
    &CedPanelData::VER_DG_V, &CedPanelData::VER_DR_O, &CedPanelData::VER_DR_V,
    &CedPanelData::VER_D_L,  &CedPanelData::MOT_O,    &CedPanelData::MOT_V,
    &CedPanelData::CC_R_O,   &CedPanelData::CC_R_V,   &CedPanelData::CC_G_O,
    &CedPanelData::CC_G_V,   &CedPanelData::PVR_O,    &CedPanelData::PVR_V,
    &CedPanelData::PVR_RO,   &CedPanelData::PVR_RV,   &CedPanelData::IST_R_O,
    &CedPanelData::IST_R_V,  &CedPanelData::IST_G_O,  &CedPanelData::IST_G_V,
    &CedPanelData::IST_D_L,  &CedPanelData::QR_L_O,   &CedPanelData::QR_L_V,
};
const std::vector<bool CedPanelData::*> kBools = {
    &CedPanelData::IMP,     &CedPanelData::VER_P,   &CedPanelData::VER_D,   &CedPanelData::MOT,
    &CedPanelData::CC,      &CedPanelData::PVR_P,   &CedPanelData::INF_TES, &CedPanelData::INF_NUM,
    &CedPanelData::INF_PVR, &CedPanelData::INF_IMP, &CedPanelData::INF_DAT, &CedPanelData::INF_TPG,
    &CedPanelData::INF_TXT, &CedPanelData::IST,
};
const std::vector<wxString CedPanelData::*> kFonts = {
    &CedPanelData::FT_TT, &CedPanelData::FT_RE, &CedPanelData::FT_RC,
    &CedPanelData::FT_GE, &CedPanelData::FT_GC, &CedPanelData::FT_PV,
};

// A layout with a distinct value in every field; seed shifts the values, so that two of them
// differ everywhere. Flags alternate by index and by seed.
CedPanelData Distinct(int seed) {
    CedPanelData l;
    for (size_t i = 0; i < kLongs.size(); ++i) l.*kLongs[i] = 100 * seed + 7 * long(i) + 1;
    for (size_t i = 0; i < kBools.size(); ++i) l.*kBools[i] = (i + seed) % 2 == 0;
    for (size_t i = 0; i < kFonts.size(); ++i)
        l.*kFonts[i] = wxString::Format("Sans %d, %d'\\", int(i), seed);
    l.FORMATO = seed % 2;
    l.TIPO = (seed + 1) % 2;
    l.MOT_PRN = seed % 3;
    return l;
}

void ExpectSameLayout(const CedPanelData& a, const CedPanelData& b) {
    for (size_t i = 0; i < kLongs.size(); ++i) EXPECT_EQ(a.*kLongs[i], b.*kLongs[i]) << i;
    for (size_t i = 0; i < kBools.size(); ++i) EXPECT_EQ(a.*kBools[i], b.*kBools[i]) << i;
    for (size_t i = 0; i < kFonts.size(); ++i) EXPECT_EQ(a.*kFonts[i], b.*kFonts[i]) << i;
    EXPECT_EQ(a.FORMATO, b.FORMATO);
    EXPECT_EQ(a.TIPO, b.TIPO);
    EXPECT_EQ(a.MOT_PRN, b.MOT_PRN);
}

}  // namespace

TEST_F(CedStore, LayoutIsInsertedUpdatedWithEveryFieldAndDeleted) {
    const CedPanelData first = Distinct(1);
    const wxString name = wxString::FromUTF8("Cedola d'\xc3\xa0 \\ prova");
    const long rif = InsertCedola(H(), name, first);
    ASSERT_GT(rif, 0);

    wxString readName;
    CedPanelData read;
    ASSERT_EQ(ReadCedola(H(), rif, &readName, &read), DbRead::Found);
    EXPECT_EQ(readName, name);
    EXPECT_EQ(read.RIF, rif);
    ExpectSameLayout(read, first);

    const CedPanelData second = Distinct(2);
    ASSERT_EQ(UpdateCedola(H(), rif, name, first, L"Nuovo nome", second, nullptr), DbWrite::Done);
    ASSERT_EQ(ReadCedola(H(), rif, &readName, &read), DbRead::Found);
    EXPECT_EQ(readName, L"Nuovo nome");
    ExpectSameLayout(read, second);

    ASSERT_EQ(DeleteCedola(H(), rif), DbWrite::Done);
    EXPECT_EQ(ReadCedola(H(), rif, &readName, &read), DbRead::NotFound);
    EXPECT_EQ(readName, L"Nuovo nome");  // left as it was
}

// Another workstation changes a layout while its dialog is open here: what this user did not
// change keeps the other's value; the same value changed on both sides to different values is
// not written over (Clashed, naming the section of the layout, nothing of this user's written).
TEST_F(CedStore, AnUpdateWritesOnlyWhatTheUserChanged) {
    const CedPanelData first = Distinct(1);
    const long rif = InsertCedola(H(), L"Posta", first);
    ASSERT_GT(rif, 0);
    wxString name;
    CedPanelData read;
    ASSERT_EQ(ReadCedola(H(), rif, &name, &read), DbRead::Found);
    auto column = [&](const char* c) {
        return Scalar(H(),
                      std::string("select ") + c + " from Cedole where RIF=" + std::to_string(rif));
    };
    void* other = kobtest::Db().Connect();
    Exec(other, "update Cedole set PVR_O=1234 where RIF=" + std::to_string(rif));
    std::vector<std::string> clashes;
    EXPECT_EQ(UpdateCedola(H(), rif, name, read, L"Posta nuova", read, &clashes), DbWrite::Done);
    EXPECT_EQ(column("PVR_O"), "1234");
    EXPECT_EQ(column("CEDOLA"), "Posta nuova");

    CedPanelData mine = read;
    mine.PVR_O = 999;
    mine.MOT_O = 4321;
    EXPECT_EQ(UpdateCedola(H(), rif, name, read, name, mine, &clashes), DbWrite::Clashed);
    EXPECT_EQ(clashes, std::vector<std::string>{"Linea di codifica PVR, PVR+ o codice QR"});
    EXPECT_EQ(column("PVR_O"), "1234");
    EXPECT_EQ(column("MOT_O"), std::to_string(first.MOT_O));
    CSqlVox::Close(other);
}

TEST_F(CedStore, ListIsOrderedByNameAndRefusedStoresReportFailure) {
    const CedPanelData l;
    const long gamma = InsertCedola(H(), L"Gamma", l);
    const long alfa = InsertCedola(H(), L"Alfa", l);
    const long beta = InsertCedola(H(), L"Beta", l);
    std::vector<CedolaItem> rows;
    ASSERT_TRUE(ListCedole(H(), &rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].rif, alfa);
    EXPECT_EQ(rows[1].rif, beta);
    EXPECT_EQ(rows[2].rif, gamma);
    EXPECT_EQ(rows[2].name, L"Gamma");

    // A name over 50 characters and a position beyond a smallint do not fit.
    EXPECT_EQ(InsertCedola(H(), wxString('x', 51), l), 0);
    CedPanelData big;
    big.PVR_O = 40000;
    EXPECT_EQ(UpdateCedola(H(), alfa, L"Alfa", l, L"Alfa", big, nullptr), DbWrite::Failed);
    EXPECT_EQ(Scalar(H(), "select PVR_O from Cedole where RIF=" + std::to_string(alfa)), "0");
    // An update or delete of a key that does not exist (any more) is not a success.
    EXPECT_EQ(UpdateCedola(H(), alfa + beta + gamma, L"Alfa", l, L"Nessuno", l, nullptr),
              DbWrite::Gone);
    EXPECT_EQ(DeleteCedola(H(), alfa + beta + gamma), DbWrite::Gone);
    EXPECT_EQ(Scalar(H(), "select count(*) from Cedole"), "3");
}

// The standard QR layout fits the table's columns and reads back whole; a layout is blank only
// while it places nothing, whatever its flags and fonts.
TEST_F(CedStore, StandardQrLayoutIsStoredAndBlankMeansNoPosition) {
    CedPanelData blank;
    EXPECT_TRUE(CedLayoutIsBlank(blank));
    blank.IMP = blank.VER_P = true;
    blank.FT_TT = "Sans 10";
    blank.TIPO = CED_KIND_QR;
    EXPECT_TRUE(CedLayoutIsBlank(blank));
    for (long CedPanelData::*field :
         {&CedPanelData::QR_L_O, &CedPanelData::QR_L_V, &CedPanelData::IST_D_L,
          &CedPanelData::DIST_NUM, &CedPanelData::CC_R_V, &CedPanelData::VER_DG_O}) {
        CedPanelData one;
        one.*field = 1;
        EXPECT_FALSE(CedLayoutIsBlank(one));
    }

    CedPanelData standard;
    standard.FT_PV = "Sans 12";
    SetStandardQrLayout(&standard);
    EXPECT_FALSE(CedLayoutIsBlank(standard));
    EXPECT_EQ(standard.FT_PV, "Sans 12");
    // The bill fills the foot of the A4 page: 105 mm high, receipt 62 mm, code 46 mm at 67 mm.
    EXPECT_EQ(standard.QR_L_O, 2970 - 1050);
    EXPECT_EQ(standard.QR_L_V, 620);
    EXPECT_EQ(standard.PVR_O, 670);
    EXPECT_EQ(standard.PVR_V + standard.DIST_DEC - standard.QR_L_O, 170);
    EXPECT_EQ(standard.DIST_NUM, 460);
    const long rif = InsertCedola(H(), L"QR standard", standard);
    ASSERT_GT(rif, 0);
    wxString name;
    CedPanelData back;
    ASSERT_EQ(ReadCedola(H(), rif, &name, &back), DbRead::Found);
    CedPanelData expected = standard;
    expected.RIF = rif;
    EXPECT_EQ(back.TIPO, CED_KIND_QR);
    EXPECT_EQ(back.FORMATO, CED_FORMAT_A4);
    EXPECT_EQ(back.VER_DG_V, expected.VER_DG_V);
    EXPECT_EQ(back.IMP_R_V, expected.IMP_R_V);
    EXPECT_EQ(back.FT_GC, expected.FT_GC);
    EXPECT_EQ(back.MOT_PRN, CED_MOT_REFERENCE);
}
