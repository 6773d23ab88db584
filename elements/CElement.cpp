/*
 * Supplies what all elements share: a common record in an archive, plain defaults for drawing and
 * moving, and the geometry used to find and repaint them. Serialize writes and reads the fields in
 * one fixed order, and the comparison methods reuse it by writing both elements to memory and
 * comparing the bytes. Clone goes through CopyElementBase, which has a field list of its own.
 * Rectangles are worked out in doubles or 64-bit integers and brought back to int at the end.
 */
#include "elements/CElement.h"

#include "elements/ShapePipeline.h"

#include <QBuffer>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

int g_bAntialias = 1;

PM_IMPLEMENT_SERIAL(CElement, 0)

namespace {

// Reading any element may meet any element class: whoever links the base
// class links the list of all of them, so every class is registered by name.
[[gnu::used]] const auto s_elementClassList = &ElementClasses;

// Degrees to radians, the factor every element drawing uses (3.141592654 / 180).
constexpr double kDegreeFactor = 0.017453292522222223;

// Cuts toward zero, kept within the range of int (NaN gives 0).
int TruncToInt(double v)
{
    // NaN has to be caught first, as it fails both comparisons below. Converting NaN or a value
    // outside int's range is undefined in C++, hence the two limits before the cast.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int ClampToInt(qint64 v)
{
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

qint32 ReadInt(CArchive& ar)
{
    qint32 v = 0;
    ar >> v;
    return v;
}

quint8 ReadByte(CArchive& ar)
{
    quint8 v = 0;
    ar >> v;
    return v;
}

void WriteInt(CArchive& ar, qint32 v)
{
    // The parameter type, not the member passed in, picks the archive's operator, so a field keeps
    // its size in the record even if the member's type changes.
    ar << v;
}

void WriteByte(CArchive& ar, quint8 v)
{
    ar << v;
}

void WriteColor(CArchive& ar, QRgb argb)
{
    // Only red, green and blue are written. ReadColor always returns an opaque colour, so a
    // translucent one does not survive a save and load.
    ar << ArgbToColorRef(argb);
}

QRgb ReadColor(CArchive& ar)
{
    quint32 v = 0;
    ar >> v;
    return ColorRefToArgb(v);
}

} // namespace

// --- ElementRect -----------------------------------------------------------

ElementRect ElementRect::FromPoints(QPoint a, QPoint b)
{
    // The two points may be any opposite corners: (10,40) and (30,5) give left 10, top 5, right
    // 30, bottom 40.
    ElementRect r(a.x(), a.y(), b.x(), b.y());
    r.NormalizeRect();
    return r;
}

void ElementRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

bool ElementRect::PtInRect(QPoint pt) const
{
    // The right and bottom edges are outside: a rectangle from 0 to 10 holds 0 and 9 but not 10,
    // and one of zero width holds no point.
    return pt.x() >= left && pt.x() < right && pt.y() >= top && pt.y() < bottom;
}

quint32 ArgbToColorRef(QRgb argb)
{
    // Red ends up in the lowest byte and alpha is dropped: 0xFFFF8000 becomes 0x000080FF, which
    // ColorRefToArgb turns back into 0xFFFF8000.
    return quint32(qRed(argb)) | (quint32(qGreen(argb)) << 8) | (quint32(qBlue(argb)) << 16);
}

QRgb ColorRefToArgb(quint32 colorRef)
{
    const int r = colorRef & 0xFF;
    const int g = (colorRef >> 8) & 0xFF;
    const int b = (colorRef >> 16) & 0xFF;
    return qRgba(r, g, b, 255);
}

// --- CElement --------------------------------------------------------------

CElement::CElement() = default;

CElement::~CElement() = default;

bool CElement::HasTextBlock() const
{
    // Compares the exact runtime class name, so a class with any other name has no text block in
    // its record, even if it derives from one of these two. Writing and reading both ask this
    // method and so agree on the layout.
    const char* name = GetRuntimeClass()->m_lpszClassName;
    return std::strcmp(name, "CText") == 0 || std::strcmp(name, "CDbText") == 0;
}

void CElement::Serialize(CArchive& ar)
{
    // The record is written in one layout, the one that the reading half takes for version 200 or
    // later with flag 2. A change in the order or width of a field here needs the same change
    // below, or each later field is read from the wrong place.
    if (ar.IsStoring()) {
        if (HasTextBlock()) {
            // An element without a font writes the default LogFont, so the block has the same
            // fields in every case.
            const LogFont lf = GetLogFont();
            WriteInt(ar, m_nHAlign);
            WriteInt(ar, m_nVAlign);
            ar.WriteString(m_strText);
            WriteInt(ar, m_bVertical);
            ar.WriteString(m_strDbField);
            WriteColor(ar, m_clrText);
            WriteByte(ar, lf.lfCharSet);
            WriteByte(ar, lf.lfClipPrecision);
            WriteInt(ar, lf.lfEscapement);
            ar.WriteString(lf.lfFaceName);
            WriteInt(ar, lf.lfHeight);
            WriteByte(ar, lf.lfItalic);
            WriteInt(ar, lf.lfOrientation);
            WriteByte(ar, lf.lfOutPrecision);
            WriteByte(ar, lf.lfPitchAndFamily);
            WriteByte(ar, lf.lfQuality);
            WriteByte(ar, lf.lfStrikeOut);
            WriteByte(ar, lf.lfUnderline);
            WriteInt(ar, lf.lfWeight);
            WriteInt(ar, lf.lfWidth);
        }
        WriteColor(ar, m_clrLine);
        WriteColor(ar, m_clrFill);
        WriteColor(ar, m_clrFill2);
        WriteInt(ar, m_nDashStyle);
        WriteInt(ar, m_rect.left);
        WriteInt(ar, m_rect.top);
        WriteInt(ar, m_rect.right);
        WriteInt(ar, m_rect.bottom);
        WriteInt(ar, m_nReserved);
        WriteInt(ar, m_nLineWidth);
        WriteInt(ar, m_nAngle);
        WriteInt(ar, m_nFillPattern);
        WriteInt(ar, m_bNoFill);
        WriteByte(ar, m_nOpacity);
        WriteInt(ar, m_bShadow);
        // Written as the raw 32-bit value, without the conversion WriteColor makes, and read back
        // the same way.
        ar << quint32(m_clrShadow);
        WriteInt(ar, m_nShadowAlpha);
        WriteInt(ar, m_nShadowDX);
        WriteInt(ar, m_nShadowDY);
        WriteInt(ar, m_nPage);
        return;
    }

    // The layout of the records comes with the stream being read.
    const int version = ar.m_nFileVersion;
    const int flag = ar.m_nElementStreamFlag;

    if (HasTextBlock()) {
        m_nHAlign = ReadInt(ar);
        m_nVAlign = ReadInt(ar);
        m_strText = ar.ReadString();
        m_bVertical = ReadInt(ar);
        // In other layouts the field is not in the stream, and m_strDbField keeps what the object
        // already held.
        if (version > 199 && flag == 2)
            m_strDbField = ar.ReadString();
        m_clrText = ReadColor(ar);
        LogFont lf;
        lf.lfCharSet = ReadByte(ar);
        lf.lfClipPrecision = ReadByte(ar);
        lf.lfEscapement = ReadInt(ar);
        lf.SetFaceName(ar.ReadString());
        lf.lfHeight = ReadInt(ar);
        lf.lfItalic = ReadByte(ar);
        lf.lfOrientation = ReadInt(ar);
        lf.lfOutPrecision = ReadByte(ar);
        lf.lfPitchAndFamily = ReadByte(ar);
        lf.lfQuality = ReadByte(ar);
        lf.lfStrikeOut = ReadByte(ar);
        lf.lfUnderline = ReadByte(ar);
        lf.lfWeight = ReadInt(ar);
        lf.lfWidth = ReadInt(ar);
        SetFont(lf);
    }

    m_clrLine = ReadColor(ar);
    m_clrFill = ReadColor(ar);
    m_clrFill2 = ReadColor(ar);
    m_nDashStyle = ReadInt(ar);
    ElementRect r;
    r.left = ReadInt(ar);
    r.top = ReadInt(ar);
    r.right = ReadInt(ar);
    r.bottom = ReadInt(ar);
    m_rect = r;
    m_nReserved = ReadInt(ar);
    m_nLineWidth = ReadInt(ar);
    m_nAngle = ReadInt(ar);
    m_nFillPattern = ReadInt(ar);
    m_bNoFill = ReadInt(ar);
    // Streams before version 200 have no opacity or shadow fields, so those members keep their
    // present values. One unused integer stands there instead; with flag 1 a newer stream has one
    // after the shadow fields. It must be read and dropped, or m_nPage would receive it.
    if (version >= 200) {
        m_nOpacity = ReadByte(ar);
        m_bShadow = ReadInt(ar);
        quint32 shadow = 0;
        ar >> shadow;
        m_clrShadow = shadow;
        m_nShadowAlpha = ReadInt(ar);
        m_nShadowDX = ReadInt(ar);
        m_nShadowDY = ReadInt(ar);
        if (flag == 1)
            (void)ReadInt(ar);
    } else {
        (void)ReadInt(ar);
    }
    m_nPage = ReadInt(ar);
}

namespace {

// The bytes of an element's record: the whole record, or only the common
// part that every class writes first.
QByteArray RecordBytes(const CElement& element, bool bCommonOnly)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer);
    // Writing a record reads the element; Serialize is not const as it also
    // reads records.
    auto& writer = const_cast<CElement&>(element);
    if (bCommonOnly)
        writer.CElement::Serialize(ar);
    else
        writer.Serialize(ar);
    // The archive has to pass on what it still holds before the bytes are returned, as it is
    // destroyed only after that.
    ar.Flush();
    return bytes;
}

} // namespace

bool CElement::SameContent(const CElement& other) const
{
    // The cheap tests run first and spare writing two records when they fail. The kind is tested
    // on its own because the common record does not contain it. As the line and fill colours are
    // written without alpha, elements that differ only there count as equal.
    return GetRuntimeClass() == other.GetRuntimeClass() && m_nKind == other.m_nKind
        && RecordBytes(*this, false) == RecordBytes(other, false);
}

bool CElement::SameCommonRecord(const CElement& other) const
{
    // Differences in fields that a derived class writes after the common part are not noticed
    // here.
    return GetRuntimeClass() == other.GetRuntimeClass() && m_nKind == other.m_nKind
        && RecordBytes(*this, true) == RecordBytes(other, true);
}

CElement* CElement::Clone() const
{
    // The result is a plain CElement even for an object of a derived class, and the caller owns
    // it.
    auto* pElement = new CElement;
    CopyElementBase(pElement, this);
    return pElement;
}

void CElement::Draw(QPainter&)
{
}

void CElement::DrawAt(QPainter&, int, int, float, float, float, float, int, int)
{
}

void CElement::DrawAtDevice(QPainter& g, int nCol, int nRow, float fLeft, float fTop,
                            float fRowGap, float fColGap, int nCellW, int nCellH)
{
    // By default a device is drawn to just as DrawAt would do it, with all arguments passed on
    // unchanged.
    DrawAt(g, nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH);
}

bool CElement::HitTest(QPoint pt) const
{
    // Tests the upright box around the turned element, widened by 3 on each side, so a thin
    // element can still be hit: with left and right both 10, x from 7 to 12 counts. The sums are
    // made in 64 bits so that the margin cannot overflow near the limits of int.
    const ElementRect r = GetRotatedBoundingRect(GetRect(), m_nAngle);
    const qint64 x = pt.x();
    const qint64 y = pt.y();
    return x >= qint64(r.left) - 3 && x < qint64(r.right) + 3
        && y >= qint64(r.top) - 3 && y < qint64(r.bottom) + 3;
}

ElementRect CElement::GetPaintBounds() const
{
    return TurnedPaintBounds(*this, m_rect.ToRectF(), m_nAngle, m_bShadow != 0);
}

ElementRect CElement::GetRect() const
{
    return m_rect;
}

void CElement::MoveTo(const ElementRect& rect)
{
    // In the base class moving and resizing are the same: the new rectangle replaces the old one
    // whole.
    SetRect(rect);
}

void CElement::ResizeTo(const ElementRect& rect)
{
    SetRect(rect);
}

void CElement::AddPoint(QPoint)
{
}

void CElement::DrawText(QPainter&, int, int, float, float, float, float, int, int, bool)
{
}

void CElement::SetRect(const ElementRect& rect)
{
    m_rect = rect;
}

LogFont CElement::GetLogFont() const
{
    return m_font ? *m_font : LogFont();
}

void CElement::SetFont(const LogFont& lf)
{
    LogFont font = lf;
    font.SetFaceName(lf.lfFaceName);
    m_font = font;
}

QPoint CElement::CellOffset(int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                            float fColGap, int nCellW, int nCellH)
{
    // Columns and rows count from 1, and margins and gaps are scaled by 100 to the unit of the
    // cell size. A cell 300 wide with a gap of 0.5 and a left margin of 0.25 puts column 3 at (300
    // + 50) * 2 + 25 = 725, and column 1 at 25.
    const qint64 colStep = qint64(nCellW) + TruncToInt(100.0f * fColGap);
    const qint64 rowStep = qint64(nCellH) + TruncToInt(100.0f * fRowGap);
    const qint64 dx = colStep * (qint64(nCol) - 1) + TruncToInt(100.0f * fLeft);
    const qint64 dy = rowStep * (qint64(nRow) - 1) + TruncToInt(100.0f * fTop);
    return QPoint(ClampToInt(dx), ClampToInt(dy));
}

// --- shared helpers ----------------------------------------------------------

void CopyElementBase(CElement* pDest, const CElement* pSrc)
{
    // A null pointer or a copy onto itself changes nothing. Only fields of the base class are
    // handled, so what a derived class adds must be copied by its own code.
    if (!pDest || !pSrc || pDest == pSrc)
        return;
    pDest->m_nKind = pSrc->m_nKind;
    pDest->m_nHAlign = pSrc->m_nHAlign;
    pDest->m_nVAlign = pSrc->m_nVAlign;
    pDest->m_strText = pSrc->m_strText;
    pDest->m_bVertical = pSrc->m_bVertical;
    pDest->m_clrText = pSrc->m_clrText;
    pDest->m_clrLine = pSrc->m_clrLine;
    pDest->m_clrFill = pSrc->m_clrFill;
    pDest->m_clrFill2 = pSrc->m_clrFill2;
    pDest->m_nOpacity = pSrc->m_nOpacity;
    pDest->m_rect = pSrc->m_rect;
    pDest->m_nReserved = pSrc->m_nReserved;
    pDest->m_nLineWidth = pSrc->m_nLineWidth;
    pDest->m_nDashStyle = pSrc->m_nDashStyle;
    pDest->m_nFillPattern = pSrc->m_nFillPattern;
    pDest->m_bNoFill = pSrc->m_bNoFill;
    pDest->m_nAngle = pSrc->m_nAngle;
    pDest->m_nPage = pSrc->m_nPage;
    pDest->m_bShadow = pSrc->m_bShadow;
    pDest->m_clrShadow = pSrc->m_clrShadow;
    pDest->m_nShadowAlpha = pSrc->m_nShadowAlpha;
    pDest->m_nShadowDX = pSrc->m_nShadowDX;
    pDest->m_nShadowDY = pSrc->m_nShadowDY;
}

ElementRect GetRotatedBoundingRect(int left, int top, int right, int bottom, int angle)
{
    // Whole turns return the edges just as given, without passing through the rounding below.
    if (angle % 360 == 0)
        return ElementRect(left, top, right, bottom);

    const double a = angle * kDegreeFactor;
    // The centre in integer division, cut toward zero.
    const double cx = double((qint64(left) + right) / 2);
    // The sum is made in 64 bits, since two large int edges could overflow before the division.
    const double cy = double((qint64(top) + bottom) / 2);
    const double c = std::cos(a);
    const double s = std::sin(a);

    const double xs[4] = {double(left), double(right), double(right), double(left)};
    const double ys[4] = {double(top), double(top), double(bottom), double(bottom)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const double dx = xs[i] - cx;
        const double dy = ys[i] - cy;
        const double x = cx + dx * c + dy * s;
        const double y = cy + dx * s + dy * c;
        // The first corner sets all four limits. Starting from the zeros above would draw the
        // origin into every box.
        if (i == 0) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return ElementRect(TruncToInt(minX), TruncToInt(minY), TruncToInt(maxX), TruncToInt(maxY));
}

ElementRect TurnedPaintBounds(const CElement& e, const QRectF& box, double angle, bool bShadow)
{
    // Normalised first, so a box dragged from right to left gives the same bounds.
    const QRectF outline = box.normalized();
    QTransform turn;
    // An infinite or NaN angle counts as no turn, and whole turns come down to 0, which leaves the
    // transform as identity.
    const double a = std::isfinite(angle) ? std::fmod(angle, 360.0) : 0.0;
    if (a != 0.0) {
        const QPointF centre = e.m_rect.ToRectF().center();
        // Turns about the centre of the element's own rectangle, even if box is a different one.
        // QTransform applies the last call first: a point is moved to the origin, turned, then
        // moved back. The minus sign makes a positive angle turn counterclockwise on a screen
        // whose y axis points down.
        turn.translate(centre.x(), centre.y());
        turn.rotate(-a);
        turn.translate(-centre.x(), -centre.y());
    }
    QRectF painted = turn.mapRect(outline);
    // The shadow is shifted before the turn, so its offset turns with the element: an offset of
    // (4,0) at 90 degrees ends up 4 units above.
    if (bShadow)
        painted |= turn.mapRect(outline.translated(double(e.m_nShadowDX), double(e.m_nShadowDY)));
    // A mitred join reaches at most the miter limit times the line width
    // beyond its corner; one unit more for smoothing and the thinnest line.
    const double reach = (e.m_nLineWidth > 0 ? kElementMiterLimit * e.m_nLineWidth : 0.0) + 1.0;
    painted.adjust(-reach, -reach, reach, reach);
    // Rounds outward, so that no partly covered pixel is cut off: with no line, turn or shadow, a
    // box from 10 to 20 grows by 1 to 9 and 21, and edges of 9.2 and 20.1 also give 9 and 21.
    return ElementRect(TruncToInt(std::floor(painted.left())), TruncToInt(std::floor(painted.top())),
                       TruncToInt(std::ceil(painted.right())), TruncToInt(std::ceil(painted.bottom())));
}
