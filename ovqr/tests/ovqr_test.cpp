#include "ovqr.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "testrun.h"

namespace {

// The error-correction level written into the symbol's format information (L 1, M 0, Q 3, H 2
// as the symbol stores them), read from the copy beside the top-left finder pattern.
int StoredLevelBits(const COvQr& qr) {
    int bits = 0;
    auto put = [&](int bit, int x, int y) {
        if (qr.GetModule(x, y)) bits |= 1 << bit;
    };
    for (int i = 0; i <= 5; ++i) put(i, 8, i);
    put(6, 8, 7);
    put(7, 8, 8);
    put(8, 7, 8);
    for (int i = 9; i < 15; ++i) put(i, 14 - i, 8);
    bits ^= 0x5412;
    return bits >> 13;
}

// Writes the symbol as a binary greyscale image, 8 pixels per module, with a quiet zone.
std::string WritePgm(const COvQr& qr, const std::string& path) {
    const int n = qr.GetSize(), px = 8, quiet = 4, side = (n + 2 * quiet) * px;
    std::string data = "P5\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            data += qr.GetModule(x / px - quiet, y / px - quiet) ? '\0' : '\xff';
    std::ofstream(path, std::ios::binary) << data;
    return path;
}

std::string Decode(const std::vector<std::string>& args) {
    kobtest::RunResult r = kobtest::RunProgram(args);
    EXPECT_TRUE(r.started) << args[0] << " is not installed";
    return r.out;
}

TEST(COvQr, EncodesBytesThatRealDecodersReadBack) {
    // UTF-8 with CR LF separators, as a payment slip carries it.
    const std::string text =
        "SPC\r\n0200\r\n1\r\nM\xc3\xbcnchen \xe2\x82\xac \xc5\x82\xc4\x85\r\n"
        "Z\xc3\xbcrich 8000\r\nEPD";
    COvQr qr;
    ASSERT_TRUE(qr.EncodeText(text.c_str(), COvQr::EccM));
    ASSERT_GT(qr.GetVersion(), 0);
    EXPECT_EQ(qr.GetSize(), 17 + 4 * qr.GetVersion());
    EXPECT_EQ(StoredLevelBits(qr), 0);  // M

    char dir[] = "/tmp/ovqrtestXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string pgm = WritePgm(qr, std::string(dir) + "/code.pgm");
    EXPECT_EQ(Decode({"zbarimg", "--nodbus", "--raw", "-q", "-Sbinary", pgm}), text);
    EXPECT_EQ(Decode({"ZXingReader", "-bytes", "-format", "QRCode", pgm}), text);
    std::remove(pgm.c_str());
    rmdir(dir);
}

TEST(COvQr, LevelIsTheOneAsked) {
    COvQr qr;
    const struct {
        COvQr::Ecc level;
        int stored;
    } cases[] = {{COvQr::EccL, 1}, {COvQr::EccM, 0}, {COvQr::EccQ, 3}, {COvQr::EccH, 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(qr.EncodeText("level", c.level));
        EXPECT_EQ(StoredLevelBits(qr), c.stored) << c.level;
    }
}

TEST(COvQr, BytesMayHoldNul) {
    COvQr withNul, cut;
    ASSERT_TRUE(withNul.EncodeText(std::string("a\0b", 3), COvQr::EccM));
    ASSERT_TRUE(cut.EncodeText("a", COvQr::EccM));
    bool differs = false;
    for (int y = 0; y < cut.GetSize(); ++y)
        for (int x = 0; x < cut.GetSize(); ++x)
            differs |= withNul.GetModule(x, y) != cut.GetModule(x, y);
    EXPECT_TRUE(differs);
}

TEST(COvQr, FailedEncodingLeavesNoSymbol) {
    COvQr qr;
    EXPECT_EQ(qr.GetSize(), 0);
    EXPECT_FALSE(qr.GetModule(0, 0));

    ASSERT_TRUE(qr.EncodeText("first", COvQr::EccM));
    ASSERT_GT(qr.GetSize(), 0);
    // A failure drops the previous symbol rather than leaving a stale one.
    EXPECT_FALSE(qr.EncodeText("", COvQr::EccM));
    EXPECT_EQ(qr.GetSize(), 0);
    EXPECT_EQ(qr.GetVersion(), 0);
    EXPECT_FALSE(qr.GetModule(0, 0));

    EXPECT_FALSE(qr.EncodeText(static_cast<const char*>(nullptr), COvQr::EccM));
    EXPECT_FALSE(qr.EncodeText("x", static_cast<COvQr::Ecc>(7)));
    EXPECT_EQ(qr.GetSize(), 0);
    // Version 40 at level M holds 2331 bytes.
    EXPECT_FALSE(qr.EncodeText(std::string(2332, 'x'), COvQr::EccM));
    EXPECT_EQ(qr.GetSize(), 0);
    EXPECT_TRUE(qr.EncodeText(std::string(2331, 'x'), COvQr::EccM));
    EXPECT_EQ(qr.GetVersion(), 40);
}

TEST(COvQr, ModulesOutsideTheSymbolAreLight) {
    COvQr qr;
    ASSERT_TRUE(qr.EncodeText("edge", COvQr::EccM));
    const int n = qr.GetSize();
    EXPECT_TRUE(qr.GetModule(0, 0));  // corner of a finder pattern
    EXPECT_TRUE(qr.GetModule(n - 1, 0));
    EXPECT_TRUE(qr.GetModule(0, n - 1));
    EXPECT_FALSE(qr.GetModule(-1, 0));
    EXPECT_FALSE(qr.GetModule(0, -1));
    EXPECT_FALSE(qr.GetModule(n, 0));
    EXPECT_FALSE(qr.GetModule(0, n));
}

}  // namespace
