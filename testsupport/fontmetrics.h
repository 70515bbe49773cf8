// Test support: what a TrueType font file says of its glyphs, to measure printed text against.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace kobtest {

// Where Debian puts Liberation Sans (package fonts-liberation2).
inline const char* const kLiberationDir = "/usr/share/fonts/truetype/liberation2/";

// Cap height over em of a TrueType font, read from its OS/2 and head tables; 0 when the file
// cannot be read or does not say.
inline double CapHeightPerEm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&f](size_t at) { return (unsigned(uint8_t(f[at])) << 8) | uint8_t(f[at + 1]); };
    auto u32 = [&](size_t at) { return (u16(at) << 16) | u16(at + 2); };
    if (f.size() < 12) return 0;
    size_t head = 0, os2 = 0;
    for (unsigned i = 0, n = u16(4); i < n && 12 + 16 * (i + 1) <= f.size(); ++i) {
        const size_t rec = 12 + 16 * i;
        const std::string tag = f.substr(rec, 4);
        if (tag == "head") head = u32(rec + 8);
        if (tag == "OS/2") os2 = u32(rec + 8);
    }
    if (!head || !os2 || os2 + 90 > f.size() || head + 20 > f.size() || u16(os2) < 2) return 0;
    return double(int16_t(u16(os2 + 88))) / u16(head + 18);
}

// The cap height of Liberation Sans, regular or bold.
inline double LiberationCapPerEm(bool bold) {
    return CapHeightPerEm(std::string(kLiberationDir) +
                          (bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf"));
}

}  // namespace kobtest
