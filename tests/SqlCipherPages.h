#pragma once
// Every page of an exam file decrypted without SQLCipher, so a test can look
// at all the bytes the file holds, its free pages and the free space inside
// its pages included, as anyone with the key could.
//
// The file is SQLCipher 3 with its defaults: pages of 1024 bytes, the first
// 16 bytes of the file the salt, the key PBKDF2-HMAC-SHA1 of the passphrase
// (64000 rounds, 32 bytes), or a raw key's own 32 bytes; each page ends in 48 reserved bytes, a 16-byte
// IV first, and the bytes before them (from byte 16 on the first page) are
// AES-256-CBC without padding.

#include <QByteArray>

#include <algorithm>
#include <memory>
#include <openssl/evp.h>

namespace sqlcipherfile {

constexpr int kPageSize = 1024;
constexpr int kReserve = 48;
constexpr int kSaltSize = 16;

// The plain pages one after the other, each at its offset in the file (the
// salt replaced by the SQLite file header's first 16 bytes, the reserved
// bytes by zeros); empty when the file is not a whole number of pages or
// a page does not decrypt.
inline QByteArray plainPages(const QByteArray& file, const QByteArray& passphrase)
{
    if (file.isEmpty() || file.size() % kPageSize != 0)
        return {};
    unsigned char key[32];
    if (passphrase.startsWith("x'")) {
        // A raw key: its first 64 hex digits are the key.
        const QByteArray raw = QByteArray::fromHex(passphrase.mid(2, 64));
        if (raw.size() != int(sizeof key))
            return {};
        std::copy(raw.begin(), raw.end(), key);
    } else if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), int(passphrase.size()),
                   reinterpret_cast<const unsigned char*>(file.constData()), kSaltSize, 64000, int(sizeof key), key)
        != 1) {
        return {};
    }
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        return {};
    QByteArray plain;
    plain.reserve(file.size());
    for (qsizetype at = 0; at < file.size(); at += kPageSize) {
        const auto* page = reinterpret_cast<const unsigned char*>(file.constData() + at);
        const int from = at == 0 ? kSaltSize : 0;
        const int length = kPageSize - kReserve - from;
        QByteArray out(length, '\0');
        auto* to = reinterpret_cast<unsigned char*>(out.data());
        int written = 0;
        int last = 0;
        if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, page + kPageSize - kReserve) != 1
            || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
            || EVP_DecryptUpdate(ctx.get(), to, &written, page + from, length) != 1
            || EVP_DecryptFinal_ex(ctx.get(), to + written, &last) != 1 || written + last != length)
            return {};
        if (at == 0)
            plain += QByteArray("SQLite format 3", 16);
        plain += out;
        plain += QByteArray(kReserve, '\0');
    }
    return plain;
}

// The decrypted first page is an SQLite header with the cipher's layout:
// the page size, the reserved bytes and the fixed payload fractions, which
// a wrong key or a wrong layout would turn to noise.
inline bool headerSound(const QByteArray& plain)
{
    return plain.size() >= 100 && quint8(plain[16]) == kPageSize >> 8 && quint8(plain[17]) == (kPageSize & 0xff)
        && quint8(plain[20]) == kReserve && quint8(plain[21]) == 64 && quint8(plain[22]) == 32
        && quint8(plain[23]) == 32;
}

} // namespace sqlcipherfile
