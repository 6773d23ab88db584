#pragma once

// Excel 97 workbooks saved with encryption, decrypted with the password the
// format sets for a workbook that has no password to open it
// ("VelvetSweatshop": Excel and LibreOffice save a workbook whose structure
// is protected that way, and open it again without asking).
//
// The FILEPASS record names one of three forms: XOR obfuscation (Excel 95
// workbooks, and Excel 97 ones as older Excel saves them), RC4 (header
// version 1.1) and RC4 through CryptoAPI (versions 2.2, 3.2 and 4.2, keys of
// 40 to 128 bits). Record headers stay in the clear, and so do a few records
// whole and the stream offset of a sheet list entry; everything else is
// decrypted by its position in the workbook stream, as it is read.

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class XlsDecryption {
public:
    enum class Verdict {
        Decrypts,       // the default password opens it
        OtherPassword,  // another password protects it
        Damaged,        // the FILEPASS record cannot be read
    };

    // The decryption the FILEPASS record's data describes (Excel 97, or
    // Excel 95 when biff8 is false), when the default password opens it.
    static Verdict FromFilePass(const QByteArray& data, bool biff8, std::unique_ptr<XlsDecryption>& decryption);

    virtual ~XlsDecryption() = default;

    // Decrypts in place a record's data (a CONTINUE record's data on its
    // own, with that type), of which position is the stream offset.
    void DecryptRecord(quint16 type, qint64 position, char* data, qsizetype size);

protected:
    XlsDecryption() = default;

    // Decrypts size bytes from position on, of a record with recordSize
    // bytes of data.
    virtual void Decrypt(qint64 position, qsizetype recordSize, char* data, qsizetype size) = 0;
};
