// COvQr: a QR Code symbol encoded by libqrencode, read module by module.
//
// The text is encoded as bytes (byte mode, binary-safe); version, mask and segmentation are the
// encoder's. An object holds the last successful encoding; a failed one (empty text, a text too
// long for any version, no memory) leaves no symbol: GetSize() is 0 and every module is light.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace ovqr_detail {
// libqrencode's QRcode is an unnamed struct that cannot be declared here: the symbol is held
// under this opaque name and freed by QRcode_free.
struct Code;
struct CodeDeleter {
    void operator()(Code* code) const noexcept;
};
using CodePtr = std::unique_ptr<Code, CodeDeleter>;
}  // namespace ovqr_detail

class COvQr {
public:
    // Error-correction level; the values are those of the encoder (M is 1).
    enum Ecc { EccL = 0, EccM = 1, EccQ = 2, EccH = 3 };

    COvQr() = default;
    COvQr(const COvQr&) = delete;
    COvQr& operator=(const COvQr&) = delete;
    COvQr(COvQr&&) noexcept = default;
    COvQr& operator=(COvQr&&) noexcept = default;
    ~COvQr() = default;

    // Encodes the zero-terminated text (its bytes, normally UTF-8). True when a symbol was made;
    // false for a null or empty text, an unknown level, or a text no symbol can hold.
    bool EncodeText(const char* text, Ecc level);
    // The same for a byte string, which may hold any byte (also NUL).
    bool EncodeText(const std::string& bytes, Ecc level);

    // Modules on each side of the symbol; 0 when there is none.
    int GetSize() const;
    // The symbol's version (1 to 40); 0 when there is none.
    int GetVersion() const;
    // True when the module in column x (0 = left) and row y (0 = top) is dark; false outside the
    // symbol or when there is none.
    bool GetModule(int x, int y) const;

private:
    ovqr_detail::CodePtr m_code;
};
