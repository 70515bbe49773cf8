// The size a picture claims, read from its file's header before it is decoded: decoding takes
// width x height x 4 bytes whatever the file's size (a PNG of a few KB can claim 20000 x 20000
// pixels, 1.6 GB once decoded), so a picture is decoded only when its header shows a known
// format within the limits below.
//
// Plain logic: no window headers.
#pragma once

#include <wx/string.h>

#include <string>

// The most pixels a picture may have to be decoded (a page A3 scanned at 600 dpi has 70 million).
constexpr long long PICTURE_MAX_PIXELS = 100000000LL;
// The longest side a picture may have to be decoded.
constexpr long long PICTURE_MAX_SIDE = 30000;

enum class PictureSize {
    Fits,      // a known format within the limits
    TooLarge,  // more pixels than PICTURE_MAX_PIXELS, or a side over PICTURE_MAX_SIDE
    Unknown,   // not PNG, JPEG, GIF, BMP, TIFF, PNM or PCX, or a header that cannot be read
};

// Judges the picture in bytes by its header, without decoding it. *width and *height, when
// given, get the size read (for a GIF the largest frame; every frame counts towards the pixels).
// Reads only headers: time linear in the size, no allocation beyond a few bytes.
PictureSize CheckPictureSize(const std::string& bytes, long long* width = nullptr,
                             long long* height = nullptr);

// The message for a picture refused for its size: its name and width x height.
wxString PictureTooLargeText(const wxString& path, long long width, long long height);
