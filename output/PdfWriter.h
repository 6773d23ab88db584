#pragma once
// A small PDF writer for the PDF export: one full-page picture per page,
// Flate-compressed, written to the file as soon as it is added, so memory
// stays at about one page whatever the page count. The file goes through
// CheckedSaveFile: until Finish succeeds, an earlier file of that name is
// left as it was.

#include "platform/CheckedSaveFile.h"

#include <QImage>
#include <QList>
#include <QString>

// A page's picture as the file holds it: its pixel size and its RGB rows
// deflated. Made by PdfWriter::CompressPage on any thread.
struct PdfPagePicture {
    int width = 0;
    int height = 0;
    QByteArray data;
};

class PdfWriter {
public:
    // Page size in tenths of a millimetre; producer goes into the document
    // information.
    PdfWriter(const QString& path, int widthTenthsMm, int heightTenthsMm, const QString& producer);
    ~PdfWriter();

    // Opens the file and writes the header. False when it cannot be made.
    bool Open();
    // Adds a page showing the picture stretched over the whole page.
    bool AddPage(const QImage& picture);
    // The same for a picture compressed beforehand.
    bool AddCompressedPage(const PdfPagePicture& page);

    // Compresses a page's picture for AddCompressedPage. Needs no writer, so
    // pages can be compressed on several threads at once. False when the
    // picture is null or compression failed.
    static bool CompressPage(const QImage& picture, PdfPagePicture* out);
    // Writes the page tree, the cross-reference table and the trailer, then
    // replaces the file. False when anything failed or no page was added.
    bool Finish();

    int PageCount() const { return int(m_pageObjects.size()); }
    // The largest amount of compressed picture data held at one time.
    qint64 PeakBufferedBytes() const { return m_nPeakBuffered; }
    // The bytes in the file so far (written straight through, unbuffered).
    qint64 BytesInFile() const { return m_file.isOpen() ? m_file.size() : 0; }
    QString ErrorString() const { return m_strError; }

    // Page size in points for tenths of a millimetre.
    static double TenthsMmToPoints(int tenths);

private:
    bool WriteRaw(const QByteArray& bytes);
    // Starts object n at the current offset.
    bool BeginObject(int n);
    int NewObject();

    CheckedSaveFile m_file;
    int m_nWidth;
    int m_nHeight;
    QString m_strProducer;
    QList<qint64> m_offsets;       // by object number - 1
    QList<int> m_pageObjects;
    qint64 m_nPeakBuffered = 0;
    QString m_strError;
    bool m_bFailed = false;
};
