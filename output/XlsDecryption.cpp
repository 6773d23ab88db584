#include "output/XlsDecryption.h"

#include <QtEndian>

#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <array>

namespace {

// Record types that stay in the clear whole.
constexpr quint16 kBof = 0x0809;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kInterfaceHeader = 0x00E1;
constexpr quint16 kUserExclusive = 0x0194;
constexpr quint16 kFileLock = 0x0195;
constexpr quint16 kRevisionInfo = 0x0196;
constexpr quint16 kRevisionHeader = 0x0138;
// A sheet list entry keeps its first four bytes (the sheet's stream
// offset) in the clear.
constexpr quint16 kBoundSheet = 0x0085;

// The password the format gives a workbook that is encrypted with no
// password of its own.
constexpr char kDefaultPassword[] = "VelvetSweatshop";
constexpr std::size_t kDefaultPasswordLength = sizeof kDefaultPassword - 1;

QByteArray DefaultPasswordUtf16()
{
    QByteArray bytes;
    for (std::size_t i = 0; i < kDefaultPasswordLength; ++i)
        bytes += QByteArray(1, kDefaultPassword[i]) + '\0';
    return bytes;
}

// Reads the FILEPASS record's fields; every read checks what is left.
class FieldReader {
public:
    explicit FieldReader(const QByteArray& data) : m_data(data) {}

    qsizetype Remaining() const { return m_data.size() - m_nPos; }
    bool U16(quint16& value) { return Read(value); }
    bool U32(quint32& value) { return Read(value); }
    bool Bytes(qsizetype count, QByteArray& bytes)
    {
        if (count < 0 || count > Remaining())
            return false;
        bytes = m_data.mid(m_nPos, count);
        m_nPos += count;
        return true;
    }

private:
    template <typename T>
    bool Read(T& value)
    {
        if (Remaining() < qsizetype(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(m_data.constData() + m_nPos);
        m_nPos += sizeof(T);
        return true;
    }

    const QByteArray& m_data;
    qsizetype m_nPos = 0;
};

QByteArray Md5(const QByteArray& bytes)
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, size_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    QByteArray digest(MD5_DIGEST_SIZE, '\0');
    md5_digest(&context, MD5_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    return digest;
}

QByteArray Sha1(const QByteArray& bytes)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, size_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    QByteArray digest(SHA1_DIGEST_SIZE, '\0');
    sha1_digest(&context, SHA1_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    return digest;
}

QByteArray LittleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The RC4 forms: a key of each block of 1,024 bytes, counted from the
// stream's start; within a block, the key stream runs on over the bytes
// that stay in the clear.
class Rc4Decryption : public XlsDecryption {
public:
    static constexpr qint64 kBlockSize = 1024;

    // The verifier, decrypted with the first block's key, and its hash
    // (MD5 or SHA-1, as the form says) must match.
    bool Verifies(const QByteArray& encryptedVerifier, const QByteArray& encryptedHash)
    {
        StartBlock(0);
        QByteArray verifier = encryptedVerifier, hash = encryptedHash;
        Crypt(verifier.data(), verifier.size());
        Crypt(hash.data(), hash.size());
        return VerifierHash(verifier) == hash;
    }

protected:
    virtual QByteArray BlockKey(quint32 block) const = 0;
    virtual QByteArray VerifierHash(const QByteArray& verifier) const = 0;

    void Decrypt(qint64 position, qsizetype, char* data, qsizetype size) override
    {
        while (size > 0) {
            const qint64 block = position / kBlockSize, offset = position % kBlockSize;
            if (!m_bStarted || block != m_nBlock || offset < m_nOffset)
                StartBlock(block);
            Skip(offset - m_nOffset);
            const qsizetype count = qsizetype(std::min<qint64>(size, kBlockSize - offset));
            Crypt(data, count);
            position += count;
            data += count;
            size -= count;
        }
    }

private:
    void StartBlock(qint64 block)
    {
        const QByteArray key = BlockKey(quint32(block));
        arcfour_set_key(&m_context, size_t(key.size()), reinterpret_cast<const uint8_t*>(key.constData()));
        m_bStarted = true;
        m_nBlock = block;
        m_nOffset = 0;
    }
    void Crypt(char* data, qsizetype count)
    {
        auto* bytes = reinterpret_cast<uint8_t*>(data);
        arcfour_crypt(&m_context, size_t(count), bytes, bytes);
        m_nOffset += count;
    }
    // Runs the key stream on over count bytes (less than a block) that
    // stay in the clear: mostly the four bytes of a record's header.
    void Skip(qint64 count)
    {
        static constexpr std::array<uint8_t, kBlockSize> kZeros{};
        std::array<uint8_t, kBlockSize> unused;
        arcfour_crypt(&m_context, size_t(count), unused.data(), kZeros.data());
        m_nOffset += count;
    }

    arcfour_ctx m_context{};
    bool m_bStarted = false;
    qint64 m_nBlock = 0;
    qint64 m_nOffset = 0;
};

// RC4 with MD5 (version 1.1): a 40-bit hash of the password and the salt,
// and each block's 128-bit key the MD5 of it and the block's number.
class Rc4Md5Decryption : public Rc4Decryption {
public:
    explicit Rc4Md5Decryption(const QByteArray& salt)
    {
        const QByteArray passwordHash = Md5(DefaultPasswordUtf16()).left(5);
        m_hash = Md5((passwordHash + salt).repeated(16)).left(5);
    }

protected:
    QByteArray BlockKey(quint32 block) const override { return Md5(m_hash + LittleEndian32(block)); }
    QByteArray VerifierHash(const QByteArray& verifier) const override { return Md5(verifier); }

private:
    QByteArray m_hash;
};

// RC4 through CryptoAPI: each block's key the first bits of the SHA-1 of
// the salted password's hash and the block's number; a 40-bit key is
// padded with zeros to 128 bits.
class Rc4CryptoApiDecryption : public Rc4Decryption {
public:
    Rc4CryptoApiDecryption(const QByteArray& salt, int keyBits)
        : m_hash(Sha1(salt + DefaultPasswordUtf16())), m_nKeyBytes(keyBits / 8)
    {
    }

protected:
    QByteArray BlockKey(quint32 block) const override
    {
        QByteArray key = Sha1(m_hash + LittleEndian32(block)).left(m_nKeyBytes);
        if (m_nKeyBytes == 5)
            key.append(11, '\0');
        return key;
    }
    QByteArray VerifierHash(const QByteArray& verifier) const override { return Sha1(verifier); }

private:
    QByteArray m_hash;
    int m_nKeyBytes;
};

// XOR obfuscation (method 1): a 16-byte array made from the password, each
// byte XORed with the array's byte at (its stream offset + its record's
// length) modulo 16, then rotated right by five bits.
class XorDecryption : public XlsDecryption {
public:
    // The password's 16-bit verifier.
    static quint16 Verifier()
    {
        quint16 verifier = 0;
        const auto step = [&](quint8 byte) {
            verifier = quint16((verifier & 0x4000 ? 1 : 0) | ((verifier << 1) & 0x7FFF)) ^ byte;
        };
        for (std::size_t i = kDefaultPasswordLength; i > 0; --i)
            step(quint8(kDefaultPassword[i - 1]));
        step(quint8(kDefaultPasswordLength));
        return verifier ^ 0xCE4B;
    }

    XorDecryption()
    {
        static constexpr quint16 kInitialCode[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                                                     0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};
        static constexpr quint16 kMatrix[15 * 7] = {
            0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF,
            0x2BBF, 0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750,
            0x6EA0, 0xDD40, 0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45, 0xDE8A, 0xAD35, 0x4A4B,
            0x9496, 0x390D, 0x721A, 0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9, 0x47D3, 0x8FA6, 0x0F6D,
            0x1EDA, 0x3DB4, 0x7B68, 0xF6D0, 0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40,
            0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10, 0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4,
            0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C, 0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD,
            0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC, 0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462,
            0x48C4};
        static constexpr quint8 kPad[15] = {0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80,
                                            0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00};
        const int length = int(kDefaultPasswordLength);
        // The key: the matrix's words for the password's set bits, its last
        // character taking the matrix's last row.
        quint16 key = kInitialCode[length - 1];
        int element = 15 * 7 - 1;
        for (int i = length - 1; i >= 0; --i) {
            quint8 ch = quint8(kDefaultPassword[i]);
            for (int bit = 0; bit < 7; ++bit, --element, ch = quint8(ch << 1)) {
                if (ch & 0x40)
                    key ^= kMatrix[element];
            }
        }
        const quint8 high = quint8(key >> 8), low = quint8(key);
        const auto xorRor = [](quint8 a, quint8 b) {
            const quint8 value = a ^ b;
            return quint8((value >> 1) | (value << 7));
        };
        // The password's characters, then the pad's, each XORed with the
        // key's low byte at even places and its high byte at odd ones.
        m_array.fill(0);
        int index = length;
        if (index % 2 == 1) {
            m_array[index] = xorRor(kPad[0], high);
            --index;
            m_array[index] = xorRor(quint8(kDefaultPassword[length - 1]), low);
        }
        while (index > 0) {
            --index;
            m_array[index] = xorRor(quint8(kDefaultPassword[index]), high);
            --index;
            m_array[index] = xorRor(quint8(kDefaultPassword[index]), low);
        }
        index = 15;
        for (int pad = 15 - length; pad > 0; pad -= 2, index -= 2) {
            m_array[index] = xorRor(kPad[pad], high);
            m_array[index - 1] = xorRor(kPad[pad - 1], low);
        }
    }

protected:
    void Decrypt(qint64 position, qsizetype recordSize, char* data, qsizetype size) override
    {
        for (qsizetype i = 0; i < size; ++i) {
            const quint8 value = quint8(data[i]) ^ m_array[std::size_t((position + i + recordSize) % 16)];
            data[i] = char(quint8((value >> 5) | (value << 3)));
        }
    }

private:
    std::array<quint8, 16> m_array{};
};

XlsDecryption::Verdict Verify(bool verifies, std::unique_ptr<XlsDecryption> candidate,
                              std::unique_ptr<XlsDecryption>& decryption)
{
    if (!verifies)
        return XlsDecryption::Verdict::OtherPassword;
    decryption = std::move(candidate);
    return XlsDecryption::Verdict::Decrypts;
}

// The XOR form: the key and the password's verifier; the verifier decides.
XlsDecryption::Verdict FromXor(FieldReader& fields, std::unique_ptr<XlsDecryption>& decryption)
{
    quint16 key = 0, verifier = 0;
    if (!fields.U16(key) || !fields.U16(verifier))
        return XlsDecryption::Verdict::Damaged;
    return Verify(verifier == XorDecryption::Verifier(), std::make_unique<XorDecryption>(), decryption);
}

// RC4 with MD5: the salt, the encrypted verifier and its encrypted hash,
// 16 bytes each.
XlsDecryption::Verdict FromRc4(FieldReader& fields, std::unique_ptr<XlsDecryption>& decryption)
{
    QByteArray salt, verifier, hash;
    if (!fields.Bytes(16, salt) || !fields.Bytes(16, verifier) || !fields.Bytes(16, hash))
        return XlsDecryption::Verdict::Damaged;
    auto candidate = std::make_unique<Rc4Md5Decryption>(salt);
    const bool verifies = candidate->Verifies(verifier, hash);
    return Verify(verifies, std::move(candidate), decryption);
}

// RC4 through CryptoAPI: flags, the header's size, the header (flags, extra
// size, cipher, hash, key size, provider type, two reserved words, the
// provider's name in UTF-16), then the verifier: the salt's size and the
// salt, the encrypted verifier, the hash's size and the encrypted hash.
XlsDecryption::Verdict FromCryptoApi(FieldReader& fields, std::unique_ptr<XlsDecryption>& decryption)
{
    constexpr quint32 kFixedHeaderSize = 8 * 4;
    constexpr quint32 kAes = 0x20;
    constexpr quint32 kRc4 = 0x6801;
    constexpr quint32 kSha1 = 0x8004;
    const auto damaged = XlsDecryption::Verdict::Damaged;
    quint32 flags = 0, headerSize = 0;
    if (!fields.U32(flags) || !fields.U32(headerSize) || headerSize < kFixedHeaderSize
        || headerSize > quint32(fields.Remaining()) || (headerSize - kFixedHeaderSize) % 2 != 0)
        return damaged;
    quint32 headerFlags = 0, extraSize = 0, cipher = 0, hash = 0, keyBits = 0, provider = 0, reserved1 = 0, reserved2 = 0;
    QByteArray providerName;
    if (!fields.U32(headerFlags) || !fields.U32(extraSize) || !fields.U32(cipher) || !fields.U32(hash)
        || !fields.U32(keyBits) || !fields.U32(provider) || !fields.U32(reserved1) || !fields.U32(reserved2)
        || !fields.Bytes(qsizetype(headerSize - kFixedHeaderSize), providerName))
        return damaged;
    // RC4 and SHA-1 (zero names them too); a key size of zero is 40 bits.
    if ((headerFlags & kAes) || (cipher != 0 && cipher != kRc4) || (hash != 0 && hash != kSha1))
        return damaged;
    if (keyBits == 0)
        keyBits = 40;
    if (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0)
        return damaged;
    quint32 saltSize = 0, hashSize = 0;
    QByteArray salt, verifier, encryptedHash;
    if (!fields.U32(saltSize) || saltSize != 16 || !fields.Bytes(16, salt) || !fields.Bytes(16, verifier)
        || !fields.U32(hashSize) || hashSize != SHA1_DIGEST_SIZE || !fields.Bytes(SHA1_DIGEST_SIZE, encryptedHash))
        return damaged;
    auto candidate = std::make_unique<Rc4CryptoApiDecryption>(salt, int(keyBits));
    const bool verifies = candidate->Verifies(verifier, encryptedHash);
    return Verify(verifies, std::move(candidate), decryption);
}

} // namespace

XlsDecryption::Verdict XlsDecryption::FromFilePass(const QByteArray& data, bool biff8,
                                                   std::unique_ptr<XlsDecryption>& decryption)
{
    FieldReader fields(data);
    // Excel 95 knows XOR obfuscation alone, and says nothing of the form.
    if (!biff8)
        return FromXor(fields, decryption);
    quint16 form = 0, major = 0, minor = 0;
    if (!fields.U16(form))
        return Verdict::Damaged;
    if (form == 0)
        return FromXor(fields, decryption);
    if (form != 1 || !fields.U16(major) || !fields.U16(minor))
        return Verdict::Damaged;
    if (major == 1 && minor == 1)
        return FromRc4(fields, decryption);
    if (major >= 2 && major <= 4 && minor == 2)
        return FromCryptoApi(fields, decryption);
    return Verdict::Damaged;
}

void XlsDecryption::DecryptRecord(quint16 type, qint64 position, char* data, qsizetype size)
{
    switch (type) {
    case kBof:
    case kFilePass:
    case kInterfaceHeader:
    case kUserExclusive:
    case kFileLock:
    case kRevisionInfo:
    case kRevisionHeader:
        return;
    case kBoundSheet: {
        const qsizetype clear = std::min<qsizetype>(size, 4);
        Decrypt(position + clear, size, data + clear, size - clear);
        return;
    }
    default:
        Decrypt(position, size, data, size);
        return;
    }
}
