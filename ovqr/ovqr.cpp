/*
 * Wraps libqrencode: EncodeText first drops any held symbol, encodes the bytes and keeps the
 * QRcode only when it has modules; the getters read its width, version and module bits, or give 0
 * or false when none is held.
 */
#include "ovqr.h"

#include <qrencode.h>

#include <climits>

namespace ovqr_detail {
void CodeDeleter::operator()(Code* code) const noexcept {
    // Casts the opaque Code back to the QRcode the encoder allocated.
    QRcode_free(reinterpret_cast<QRcode*>(code));
}
}  // namespace ovqr_detail

namespace {
const QRcode* Native(const ovqr_detail::CodePtr& code) {
    return reinterpret_cast<const QRcode*>(code.get());
}
}  // namespace

bool COvQr::EncodeText(const char* text, Ecc level) {
    if (text == nullptr) {
        m_code.reset();
        return false;
    }
    // Bytes up to the first NUL go through the byte-string overload.
    return EncodeText(std::string(text), level);
}

bool COvQr::EncodeText(const std::string& bytes, Ecc level) {
    m_code.reset();
    // The INT_MAX bound keeps the cast to int from overflowing.
    if (bytes.empty() || bytes.size() > INT_MAX || level < EccL || level > EccH) return false;
    QRcode* code = QRcode_encodeData(static_cast<int>(bytes.size()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()), 0,
                                     static_cast<QRecLevel>(level));
    // Owned at once, so a rejected result is freed on return.
    ovqr_detail::CodePtr owned(reinterpret_cast<ovqr_detail::Code*>(code));
    // A result without modules is no symbol: keep none, so that GetSize() stays 0.
    if (!code || code->width <= 0 || code->data == nullptr) return false;
    m_code = std::move(owned);
    return true;
}

int COvQr::GetSize() const { return m_code ? Native(m_code)->width : 0; }

int COvQr::GetVersion() const { return m_code ? Native(m_code)->version : 0; }

bool COvQr::GetModule(int x, int y) const {
    if (!m_code) return false;
    const QRcode* code = Native(m_code);
    const int n = code->width;
    if (x < 0 || y < 0 || x >= n || y >= n) return false;
    // Bit 0 of each byte is the module's colour; the other bits describe its role.
    return (code->data[static_cast<size_t>(y) * n + x] & 1) != 0;
}
