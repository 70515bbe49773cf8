/*
 * Reads the sides of a picture from the header bytes of its file without decoding it. The formats
 * are tried in the order PNG, JPEG, GIF, BMP, TIFF, PNM, PCX, and the first reader that recognises
 * its signature decides. CheckPictureSize then compares the sides and the pixel count with
 * PICTURE_MAX_SIDE and PICTURE_MAX_PIXELS. Only the GIF reader gives its own pixel count, summed
 * over its frames; for every other format it is width times height.
 */
#include "picturesize.h"

#include <algorithm>
#include <cstdint>

namespace {

// Unsigned big- and little-endian readers of two bytes at b[i]. The casts to unsigned char keep
// bytes above 0x7F from being sign-extended.
unsigned Be16(const std::string& b, size_t i) {
    return (static_cast<unsigned char>(b[i]) << 8) | static_cast<unsigned char>(b[i + 1]);
}
unsigned Le16(const std::string& b, size_t i) {
    return (static_cast<unsigned char>(b[i + 1]) << 8) | static_cast<unsigned char>(b[i]);
}
unsigned long Be32(const std::string& b, size_t i) {
    return (static_cast<unsigned long>(Be16(b, i)) << 16) | Be16(b, i + 2);
}
unsigned long Le32(const std::string& b, size_t i) {
    return (static_cast<unsigned long>(Le16(b, i + 2)) << 16) | Le16(b, i);
}

// The 8-byte signature is followed by the first chunk's length and type. In IHDR, the width and
// height are big-endian 32-bit values at offsets 16 and 20.
bool PngSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR"))
        return false;
    *w = static_cast<long long>(Be32(b, 16));
    *h = static_cast<long long>(Be32(b, 20));
    return true;
}

// Walks the marker segments after the start-of-image marker up to the first start-of-frame marker.
// Its header holds the height at +5 and the width at +7, as big-endian 16-bit values.
bool JpegSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF ||
        static_cast<unsigned char>(b[1]) != 0xD8)
        return false;
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xFF) return false;
        const unsigned marker = static_cast<unsigned char>(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers carry no length field, so each one takes two bytes.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const unsigned length = Be16(b, i + 2);
        // C0 to CF are start-of-frame markers except C4, C8 and CC, which carry no frame header.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > b.size()) return false;
            *h = Be16(b, i + 5);
            *w = Be16(b, i + 7);
            return true;
        }
        if (marker == 0xDA || marker == 0xD9 || length < 2) return false;  // no frame before data
        // The segment length counts its own two bytes but not the marker's two, hence 2 + length.
        // A length of 16 at i = 2 moves i to 20.
        i += 2 + length;
    }
    return false;
}

// Every frame of a GIF is decoded: the pixels of all of them count.
bool GifSize(const std::string& b, long long* w, long long* h, long long* pixels) {
    // The logical screen size is at bytes 6 and 8, little-endian. If bit 0x80 of byte 10 is set, a
    // global color table of 3 * 2^(n+1) bytes follows, with n = flags & 7: n = 7 gives 768 bytes.
    if (b.size() < 13 || (b.compare(0, 6, "GIF87a") != 0 && b.compare(0, 6, "GIF89a") != 0))
        return false;
    *w = Le16(b, 6);
    *h = Le16(b, 8);
    *pixels = 0;
    size_t i = 13;
    const unsigned flags = static_cast<unsigned char>(b[10]);
    if (flags & 0x80) i += 3u * (1u << ((flags & 7) + 1));
    // Skips a chain of sub-blocks, each a size byte and that many bytes. It returns the offset
    // after the zero-size terminator, or the end of the data when the chain runs past it.
    auto skipBlocks = [&](size_t at) {
        while (at < b.size()) {
            const size_t n = static_cast<unsigned char>(b[at]);
            if (n == 0) return at + 1;
            at += n + 1;
        }
        return b.size();
    };
    bool frame = false;
    while (i < b.size()) {
        const unsigned kind = static_cast<unsigned char>(b[i]);
        if (kind == 0x3B) break;  // trailer
        if (kind == 0x21) {       // extension: label, then data blocks
            // b[i+1] is the extension label, so the first sub-block size is at i+2.
            i = skipBlocks(i + 2);
        } else if (kind == 0x2C) {  // image descriptor
            if (i + 10 > b.size()) break;
            const long long fw = Le16(b, i + 5), fh = Le16(b, i + 7);
            *w = std::max(*w, fw);
            *h = std::max(*h, fh);
            *pixels += std::max(fw * fh, *w * *h);
            frame = true;
            const unsigned f = static_cast<unsigned char>(b[i + 9]);
            i += 10;
            if (f & 0x80) i += 3u * (1u << ((f & 7) + 1));
            i = skipBlocks(i + 1);  // after the LZW code size
        } else {
            break;
        }
    }
    // A GIF without an image descriptor counts its screen once.
    if (!frame) *pixels = *w * *h;
    return true;
}

// A 12-byte core header holds 16-bit sides. Larger headers hold signed 32-bit sides, and their
// magnitude is kept, since a top-down bitmap stores a negative height.
bool BmpSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 26 || b.compare(0, 2, "BM") != 0) return false;
    const unsigned long header = Le32(b, 14);
    if (header == 12) {
        *w = Le16(b, 18);
        *h = Le16(b, 20);
        return true;
    }
    const long long rawW = static_cast<int32_t>(Le32(b, 18));
    const long long rawH = static_cast<int32_t>(Le32(b, 22));
    *w = rawW < 0 ? -rawW : rawW;
    *h = rawH < 0 ? -rawH : rawH;
    return true;
}

bool TiffSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 8) return false;
    const bool le = b.compare(0, 4, "II*\0", 4) == 0;
    if (!le && b.compare(0, 4, "MM\0*", 4) != 0) return false;
    // The byte order is taken from the "II" or "MM" mark and applies to every later read.
    auto u16 = [&](size_t i) { return le ? Le16(b, i) : Be16(b, i); };
    auto u32 = [&](size_t i) { return le ? Le32(b, i) : Be32(b, i); };
    const unsigned long ifd = u32(4);
    if (ifd + 2 > b.size()) return false;
    const unsigned count = u16(ifd);
    long long width = -1, height = -1;
    for (unsigned k = 0; k < count; ++k) {
        const size_t e = ifd + 2 + 12u * k;
        if (e + 12 > b.size()) break;
        const unsigned tag = u16(e), type = u16(e + 2);
        // Tags 256 and 257 are accepted as SHORT (type 3) or LONG (type 4) values stored in the
        // entry itself at +8. Any other type gives -1, which is refused below.
        const long long value = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : -1;
        if (tag == 256) width = value;
        if (tag == 257) height = value;
    }
    if (width < 0 || height < 0) return false;
    *w = width;
    *h = height;
    return true;
}

// The P1 to P6 headers write the width and the height as ASCII decimals, after blanks and comments
// that run from # to the end of the line.
bool PnmSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 3 || b[0] != 'P' || b[1] < '1' || b[1] > '6') return false;
    size_t i = 2;
    long long values[2];
    for (long long& v : values) {
        for (;;) {  // blanks and comments
            if (i >= b.size()) return false;
            if (b[i] == '#') {
                while (i < b.size() && b[i] != '\n') ++i;
            } else if (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n') {
                ++i;
            } else {
                break;
            }
        }
        if (b[i] < '0' || b[i] > '9') return false;
        v = 0;
        // Digits are taken only while v is below 10^8, so v stays below 10^9 and cannot overflow.
        while (i < b.size() && b[i] >= '0' && b[i] <= '9' && v < 100000000LL)
            v = v * 10 + (b[i++] - '0');
    }
    *w = values[0];
    *h = values[1];
    return true;
}

bool PcxSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 128 || static_cast<unsigned char>(b[0]) != 0x0A || b[2] != 1) return false;
    // The window from xmin to xmax and ymin to ymax is inclusive, so 0..639 is 640 pixels wide.
    const long long xmin = Le16(b, 4), ymin = Le16(b, 6), xmax = Le16(b, 8), ymax = Le16(b, 10);
    if (xmax < xmin || ymax < ymin) return false;
    *w = xmax - xmin + 1;
    *h = ymax - ymin + 1;
    return true;
}

}  // namespace

PictureSize CheckPictureSize(const std::string& bytes, long long* width, long long* height) {
    long long w = 0, h = 0, pixels = -1;
    const bool known = PngSize(bytes, &w, &h) || JpegSize(bytes, &w, &h) ||
                       GifSize(bytes, &w, &h, &pixels) || BmpSize(bytes, &w, &h) ||
                       TiffSize(bytes, &w, &h) || PnmSize(bytes, &w, &h) || PcxSize(bytes, &w, &h);
    // The sides are handed out also for a picture refused as too large, so that the message can
    // show them.
    if (width) *width = w;
    if (height) *height = h;
    if (!known) return PictureSize::Unknown;
    // pixels stays -1 unless GifSize recognised the file, so every other format counts width times
    // height.
    if (pixels < 0) pixels = w * h;
    if (w > PICTURE_MAX_SIDE || h > PICTURE_MAX_SIDE || pixels > PICTURE_MAX_PIXELS)
        return PictureSize::TooLarge;
    return PictureSize::Fits;
}

// PICTURE_MAX_PIXELS / 1000000 shows the limit in whole millions, rounded down.
wxString PictureTooLargeText(const wxString& path, long long width, long long height) {
    return wxString::Format(
        L"L'immagine \"%s\" \u00e8 troppo grande (%lld \u00d7 %lld pixel, al massimo %lld "
        L"milioni di pixel).",
        path, width, height, PICTURE_MAX_PIXELS / 1000000);
}
