/*
 * Writes a PDF straight to the file, noting where each object starts so that the cross-reference
 * table can be written at the end. The order of calls is Open, then AddPage or AddCompressedPage
 * for each page, then Finish. Object numbers come from NewObject and double as positions in
 * m_offsets, the first three being reserved for objects that Finish writes once the pages are
 * known. A failed write sets m_bFailed, and WriteRaw refuses everything after it.
 */
#include "output/PdfWriter.h"

#include <zlib.h>
#include <algorithm>

namespace {

// Tied to the list that Open fills: object n is entry n - 1, so another reserved object needs
// another -1 there.
constexpr int kCatalog = 1;
constexpr int kPages = 2;
constexpr int kInfo = 3;

QByteArray Num(double v)
{
    // Fixed notation, because PDF numbers have no exponent form.
    return QByteArray::number(v, 'f', 3);
}

// A PDF text string: literal for plain ASCII, else UTF-16 with its mark.
QByteArray TextString(const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            ascii = false;
    if (ascii) {
        QByteArray s = text.toLatin1();
        // The backslash goes first; replaced later, it would double the ones just put before the
        // parentheses.
        s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
        return "(" + s + ")";
    }
    QByteArray hex = "<FEFF";
    // Each QChar is one UTF-16 unit, so surrogate pairs need no special care. A single U+00E9
    // gives <FEFF00E9>.
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + ">";
}

// The deflate level of the page pictures, chosen by measurement on a
// rendered Letter page at 300 dots per inch (bench_pdf_export,
// BM_DeflatePage): levels 1 to 3 take the same time, about 0.4 of the
// default level 6, and level 3 packs best of them, its pictures about 12 %
// larger than level 6's (3.7 % of the raw pixels against 3.3 %). Levels
// above 6 cost up to three times more for 2 % less. Compression was most
// of an export's time, so the size given up buys a much faster export.
constexpr int kDeflateLevel = 3;

// The picture's RGB rows, deflated.
bool Deflate(const QImage& rgb, QByteArray* out)
{
    z_stream z{};
    if (deflateInit(&z, kDeflateLevel) != Z_OK)
        return false;
    // Rows go in one by one because QImage pads scan lines to four bytes: a row 5 pixels wide has
    // 15 bytes of picture and 1 of padding, which must stay out of the stream.
    const int rowBytes = rgb.width() * 3;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    bool ok = true;
    for (int y = 0; ok && y < rgb.height(); ++y) {
        z.next_in = const_cast<Bytef*>(rgb.constScanLine(y));
        z.avail_in = uInt(rowBytes);
        const int flush = y + 1 == rgb.height() ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        // Space left in the chunk means deflate has taken the whole row, so next_in may move on.
        // On the last row the loop runs until Z_STREAM_END, as the tail can fill several chunks.
        do {
            z.next_out = reinterpret_cast<Bytef*>(chunk.data());
            z.avail_out = uInt(chunk.size());
            rc = deflate(&z, flush);
            // Z_BUF_ERROR is not a failure here: it comes when the call before filled the chunk
            // exactly and nothing was left to do.
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            out->append(chunk.constData(), chunk.size() - int(z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    deflateEnd(&z);
    return ok;
}

} // namespace

PdfWriter::PdfWriter(const QString& path, int widthTenthsMm, int heightTenthsMm, const QString& producer)
    : m_file(path)
    , m_nWidth(std::max(widthTenthsMm, 1))
    , m_nHeight(std::max(heightTenthsMm, 1))
    , m_strProducer(producer)
{
}

PdfWriter::~PdfWriter()
{
    m_file.Cancel();
}

double PdfWriter::TenthsMmToPoints(int tenths)
{
    // 2159 tenths, the width of a Letter page, is 8.5 inches and gives 612 points.
    return tenths / 254.0 * 72.0;
}

bool PdfWriter::WriteRaw(const QByteArray& bytes)
{
    if (m_bFailed)
        return false;
    // A short write counts as a failure too, since the object would be incomplete.
    if (m_file.write(bytes) != bytes.size()) {
        m_bFailed = true;
        m_strError = m_file.ErrorText();
        return false;
    }
    return true;
}

int PdfWriter::NewObject()
{
    // -1 stands until BeginObject puts in the offset. The new size is the object's number: after
    // the three reserved entries the first page gets 4, its content 5 and its image 6.
    m_offsets.append(-1);
    return int(m_offsets.size());
}

bool PdfWriter::BeginObject(int n)
{
    // Taken before the object's first line is written, as the table must point at the object
    // number itself.
    m_offsets[n - 1] = m_file.pos();
    return WriteRaw(QByteArray::number(n) + " 0 obj\n");
}

bool PdfWriter::Open()
{
    if (!m_file.Open()) {
        m_bFailed = true;
        m_strError = m_file.ErrorText();
        return false;
    }
    m_offsets = {-1, -1, -1};   // catalog, page tree and information come last
    return WriteRaw("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

bool PdfWriter::CompressPage(const QImage& picture, PdfPagePicture* out)
{
    if (picture.isNull() || !out)
        return false;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    out->width = rgb.width();
    out->height = rgb.height();
    // Deflate appends, so a structure used again would otherwise keep the earlier page's bytes in
    // front.
    out->data.clear();
    return !rgb.isNull() && Deflate(rgb, &out->data);
}

bool PdfWriter::AddPage(const QImage& picture)
{
    // A null picture is turned down without setting m_bFailed, so further pages can still be
    // added; a failed compression ends the export.
    if (m_bFailed || !m_file.isOpen() || picture.isNull())
        return false;
    PdfPagePicture page;
    if (!CompressPage(picture, &page)) {
        m_bFailed = true;
        m_strError = QStringLiteral("compression failed");
        return false;
    }
    return AddCompressedPage(page);
}

bool PdfWriter::AddCompressedPage(const PdfPagePicture& picture)
{
    if (m_bFailed || !m_file.isOpen() || picture.width <= 0 || picture.height <= 0)
        return false;
    const QByteArray& data = picture.data;
    m_nPeakBuffered = std::max<qint64>(m_nPeakBuffered, data.size());

    const double w = TenthsMmToPoints(m_nWidth);
    const double h = TenthsMmToPoints(m_nHeight);
    // All three numbers are needed before anything is written, because the page object names the
    // two that follow it.
    const int page = NewObject();
    const int content = NewObject();
    const int image = NewObject();
    // PDF draws an image into a unit square, so the matrix stretches it to the page size in
    // points, whatever its pixel size.
    const QByteArray draw = "q " + Num(w) + " 0 0 " + Num(h) + " 0 0 cm /Im0 Do Q\n";
    bool ok = BeginObject(page)
        && WriteRaw("<< /Type /Page /Parent " + QByteArray::number(kPages) + " 0 R /MediaBox [0 0 " + Num(w) + " "
                    + Num(h) + "] /Resources << /XObject << /Im0 " + QByteArray::number(image)
                    + " 0 R >> >> /Contents " + QByteArray::number(content) + " 0 R >>\nendobj\n")
        && BeginObject(content)
        && WriteRaw("<< /Length " + QByteArray::number(draw.size()) + " >>\nstream\n" + draw + "endstream\nendobj\n")
        && BeginObject(image)
        && WriteRaw("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(picture.width) + " /Height "
                    + QByteArray::number(picture.height)
                    + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length "
                    + QByteArray::number(data.size()) + " >>\nstream\n")
        && WriteRaw(data) && WriteRaw("\nendstream\nendobj\n");
    // Listed only when all three objects are complete, so that the page tree does not name a
    // partial page.
    if (ok)
        m_pageObjects.append(page);
    return ok;
}

bool PdfWriter::Finish()
{
    if (m_bFailed || !m_file.isOpen())
        return false;
    if (m_pageObjects.isEmpty()) {
        m_strError = QStringLiteral("no pages");
        m_file.Cancel();
        return false;
    }
    // Two pages give "4 0 R 7 0 R", as each page takes three numbers.
    QByteArray kids;
    for (int n : m_pageObjects)
        kids += QByteArray::number(n) + " 0 R ";
    bool ok = BeginObject(kCatalog)
        && WriteRaw("<< /Type /Catalog /Pages " + QByteArray::number(kPages) + " 0 R >>\nendobj\n")
        && BeginObject(kPages)
        && WriteRaw("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count "
                    + QByteArray::number(m_pageObjects.size()) + " >>\nendobj\n")
        && BeginObject(kInfo)
        && WriteRaw("<< /Producer " + TextString(m_strProducer) + " >>\nendobj\n");
    if (!ok)
        return false;
    // Read before the table is written, since startxref must give the table's own position.
    const qint64 xref = m_file.pos();
    // The size is one more than the object count because entry 0 heads the free list. Every entry
    // must be exactly 20 bytes, so the space before each line break counts.
    QByteArray table = "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 offset : m_offsets)
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root "
        + QByteArray::number(kCatalog) + " 0 R /Info " + QByteArray::number(kInfo) + " 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    if (!WriteRaw(table))
        return false;
    if (!m_file.Commit()) {
        m_bFailed = true;
        m_strError = m_file.ErrorText();
        return false;
    }
    return true;
}
