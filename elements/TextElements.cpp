#include "elements/TextElements.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Hundredths of an inch per point: a text of n points is n / 72 inch high
// on every device.
constexpr double kPageUnitsPerPoint = 100.0 / 72.0;

// Texts are laid out with the font at this pixel size and drawn scaled to
// their size on the page, so that line breaks do not depend on the device
// or the zoom.
constexpr int kLayoutPixelSize = 256;

// Each line keeps a sixth of the em size free at both of its ends.
constexpr double kLineEndPadding = 1.0 / 6.0;

// A text is never drawn larger than this (a damaged record may hold any
// size); it is far taller than any page.
constexpr double kMaxPointSize = 16384.0;

// Bounds that keep the layout's fixed-point positions in range whatever a
// damaged record holds: the length of a line in layout units, the lines
// laid out in one box, and the characters kept at each end of a text that
// is trimmed (far more than any line shows).
constexpr double kMaxLineWidth = 1.0e7;
constexpr size_t kMaxLines = 10000;
constexpr qsizetype kMaxTrimmedEnd = 4096;

const QChar kEllipsis(0x2026);

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The text with its line breaks (CR LF, CR or LF) turned into single blanks,
// without trailing white space.
QString OnOneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue;
        line.append(IsLineBreak(c) ? QLatin1Char(' ') : c);
    }
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    if (line.size() > 2 * kMaxTrimmedEnd)
        line = line.left(kMaxTrimmedEnd) + line.right(kMaxTrimmedEnd);
    return line;
}

// Ellipsis-path trimming of one line: the middle of the line gives way to an
// ellipsis, keeping as much as possible of the part after the last path
// separator; a line without separators loses its middle.
QString TrimByEllipsisPath(const QString& line, const QFontMetricsF& fm, double width)
{
    if (fm.horizontalAdvance(line) <= width)
        return line;
    const qsizetype separator =
        std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/')));
    if (separator < 0)
        return fm.elidedText(line, Qt::ElideMiddle, width);
    const QString tail = line.mid(separator);
    if (fm.horizontalAdvance(kEllipsis + tail) > width)
        return fm.elidedText(tail, Qt::ElideLeft, width);
    // The longest head that still fits before the ellipsis and the tail.
    qsizetype lo = 0;
    qsizetype hi = separator;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(line.left(mid) + kEllipsis + tail) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return line.left(lo) + kEllipsis + tail;
}

// A text laid out in its box: lines wrapped at word boundaries (or inside a
// word longer than a line) and at line breaks, as many as fit wholly in the
// box (at least one), the last of them trimmed when the text goes on, each
// line aligned near, centre or far along the box, the block of lines near,
// centre or far across it. Positions are in layout units; Draw scales them
// to the page.
class TextBoxLayout {
public:
    // The box in hundredths of an inch: its extent along the lines and
    // across them. Alignment values other than 0, 1 and 2 align near.
    TextBoxLayout(const QString& text, const QFont& font, double alongLines, double acrossLines,
                  int nAlign, int nLineAlign);

    bool IsEmpty() const { return m_lines.empty(); }
    QStringList Lines() const;
    // Draws the lines in the box whose top-left corner is the painter's
    // origin (in the direction of the lines), in the colour.
    void Draw(QPainter& g, QRgb colour) const;

private:
    struct ShownLine {
        QTextLayout* layout = nullptr;
        int index = 0;
        qsizetype start = 0;   // where the line starts in the whole text
    };

    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    std::vector<ShownLine> m_lines;
    double m_scale = 0.0;      // page units per layout unit
    double m_blockTop = 0.0;   // where the block of lines starts across the box
};

TextBoxLayout::TextBoxLayout(const QString& text, const QFont& font, double alongLines,
                             double acrossLines, int nAlign, int nLineAlign)
{
    const double em = font.pointSizeF() * kPageUnitsPerPoint;
    if (text.isEmpty() || !(em > 0.0) || !std::isfinite(em) || !(alongLines > 0.0)
        || !(acrossLines > 0.0))
        return;
    m_scale = em / kLayoutPixelSize;

    QFont layoutFont = font;
    layoutFont.setPixelSize(kLayoutPixelSize);
    layoutFont.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF fm(layoutFont);
    const double spacing = fm.lineSpacing() > 0.0 ? fm.lineSpacing() : double(kLayoutPixelSize);
    const double ascent = fm.ascent();

    const double boxAlong = alongLines / m_scale;
    const double boxAcross = acrossLines / m_scale;
    const double padding = kLayoutPixelSize * kLineEndPadding;
    const double lineWidth = std::clamp(boxAlong - 2.0 * padding, 0.0, kMaxLineWidth);
    // Lines that lie wholly inside the box; the first is shown anyway.
    const double fitting = std::floor(boxAcross / spacing);
    const size_t maxLines = fitting >= double(kMaxLines) ? kMaxLines
                            : fitting >= 1.0             ? size_t(fitting)
                                                         : size_t(1);

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    option.setTextDirection(Qt::LeftToRight);

    // One layout per paragraph, until the box is full.
    bool goesOn = false;
    qsizetype start = 0;
    while (start <= text.size() && !goesOn) {
        qsizetype end = start;
        while (end < text.size() && !IsLineBreak(text.at(end)))
            ++end;
        auto layout = std::make_unique<QTextLayout>(text.mid(start, end - start), layoutFont);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidth);
            if (m_lines.size() == maxLines) {
                goesOn = true;
                break;
            }
            m_lines.push_back({layout.get(), line.lineNumber(), start + line.textStart()});
        }
        layout->endLayout();
        m_layouts.push_back(std::move(layout));

        if (end >= text.size())
            break;
        // Past the line break: CR LF counts as one.
        start = end + ((text.at(end) == QLatin1Char('\r') && end + 1 < text.size()
                        && text.at(end + 1) == QLatin1Char('\n'))
                           ? 2
                           : 1);
        if (m_lines.size() == maxLines)
            goesOn = true;
    }

    // The last line shown takes the rest of the text, trimmed to fit.
    if (goesOn && !m_lines.empty()) {
        ShownLine& last = m_lines.back();
        const QString trimmed = TrimByEllipsisPath(OnOneLine(text.mid(last.start)), fm, lineWidth);
        QTextOption oneLine = option;
        oneLine.setWrapMode(QTextOption::NoWrap);
        auto layout = std::make_unique<QTextLayout>(trimmed, layoutFont);
        layout->setTextOption(oneLine);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        if (line.isValid())
            line.setLineWidth(lineWidth);
        layout->endLayout();
        last.layout = layout.get();
        last.index = 0;
        m_layouts.push_back(std::move(layout));
    }

    // Positions: the block of lines across the box, each line along it
    // within the block.
    const double block = spacing * double(m_lines.size());
    m_blockTop = nLineAlign == 1 ? (boxAcross - block) / 2.0
                 : nLineAlign == 2 ? boxAcross - block
                                   : 0.0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        QTextLine line = m_lines[i].layout->lineAt(m_lines[i].index);
        if (!line.isValid())
            continue;
        const double free = lineWidth - line.naturalTextWidth();
        const double x = padding + (nAlign == 1 ? free / 2.0 : nAlign == 2 ? free : 0.0);
        const double baseline = spacing * double(i) + ascent;
        line.setPosition(QPointF(x, baseline - line.ascent()));
    }
}

QStringList TextBoxLayout::Lines() const
{
    QStringList lines;
    for (const ShownLine& shown : m_lines) {
        const QTextLine line = shown.layout->lineAt(shown.index);
        QString s = line.isValid() ? shown.layout->text().mid(line.textStart(), line.textLength())
                                   : QString();
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        lines.append(s);
    }
    return lines;
}

void TextBoxLayout::Draw(QPainter& g, QRgb colour) const
{
    g.scale(m_scale, m_scale);
    g.translate(0.0, m_blockTop);
    g.setPen(QColor::fromRgba(colour));
    g.setBrush(Qt::NoBrush);
    for (const ShownLine& shown : m_lines) {
        const QTextLine line = shown.layout->lineAt(shown.index);
        if (line.isValid())
            line.draw(&g, QPointF(0.0, 0.0));
    }
}

// Draws the laid-out text in the placed rectangle, clipped to it; a
// vertical text runs down the rectangle, its lines following one another
// from right to left.
void DrawTextInBox(QPainter& g, const TextBoxLayout& layout, const PlacedRect& r, bool bVertical,
                   QRgb colour)
{
    g.save();
    QSizeF box(r.W, r.H);
    if (bVertical) {
        g.translate(r.R(), r.Y);
        g.rotate(90.0);
        box.transpose();
    } else {
        g.translate(r.X, r.Y);
    }
    g.setClipRect(QRectF(QPointF(0.0, 0.0), box), Qt::IntersectClip);
    layout.Draw(g, colour);
    g.restore();
}

CellPlacement Cell(int nCol, int nRow, float fLeft, float fTop, float fRowGap, float fColGap,
                   int nCellW, int nCellH)
{
    return CellPlacement{nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH};
}

bool IsPrinter(const QPainter& g)
{
    return g.device() && g.device()->devType() == QInternal::Printer;
}

// What a new text element of either class starts with.
void InitNewText(CElement* pElement, QPoint p1, QPoint p2)
{
    pElement->m_rect = ElementRect::FromPoints(p1, p2);
    pElement->m_strText.clear();
    pElement->SetFont(LogFont::DefaultTextFont());
    pElement->m_nHAlign = 0;
    pElement->m_nVAlign = 0;
    pElement->m_bVertical = 0;
    pElement->m_clrText = 0xFF000000;
    pElement->m_nAngle = 0;
    pElement->m_nOpacity = 255;
    pElement->m_nLineWidth = 0;
    pElement->m_nDashStyle = 0;
}

// The copy of a text element: the common fields, then its own font and
// its database binding.
void CopyText(CElement* pClone, const CElement* pSource)
{
    CopyElementBase(pClone, pSource);
    pClone->DeleteFont();
    pClone->SetFont(pSource->GetLogFont());
    pClone->m_strDbField = pSource->m_strDbField;
}

} // namespace

// --- drawing -------------------------------------------------------------------

std::optional<QFont> TextElementFont(const LogFont& lf)
{
    if (lf.lfHeight <= 0)
        return std::nullopt;
    QFont font = lf.ToQFont();
    QStringList families;
    if (!lf.lfFaceName.isEmpty())
        families.append(lf.lfFaceName);
    families.append(QStringLiteral("sans-serif"));
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(std::min(double(lf.lfHeight), kMaxPointSize));
    return font;
}

QStringList TextElementLines(const QString& strText, const LogFont& lf, double width,
                             double height)
{
    const std::optional<QFont> font = TextElementFont(lf);
    if (!font)
        return {};
    return TextBoxLayout(strText, *font, width, height, 0, 0).Lines();
}

void DrawElementText(QPainter& g, CElement& e, const QString& strText, const CellPlacement& cell)
{
    // 1. The opacity into the four colours, kept by the element.
    ApplyOpacity(e);
    const QRgb text = qRgba(qRed(e.m_clrText), qGreen(e.m_clrText), qBlue(e.m_clrText), e.m_nOpacity);
    if (e.m_clrText != text)
        e.m_clrText = text;
    if (!g.isActive())
        return;

    // 2. The layout rectangle; 4, 5. the font and the layout of the lines.
    const PlacedRect r = PlaceInCell(e, cell);
    const std::optional<QFont> font = TextElementFont(e.GetLogFont());
    if (!font)
        return;
    const bool bVertical = e.m_bVertical != 0;
    const TextBoxLayout layout(strText, *font, bVertical ? r.H : r.W, bVertical ? r.W : r.H,
                               e.m_nHAlign, e.m_nVAlign);
    if (layout.IsEmpty())
        return;

    g.save();
    // 6. The turn about the centre of the layout rectangle.
    TurnAboutCentre(g, r, double(e.m_nAngle));
    // 8. The shadow, moved in the turned frame so that it turns with the text.
    if (e.m_bShadow == 1) {
        PlacedRect moved = r;
        moved.X += float(e.m_nShadowDX);
        moved.Y += float(e.m_nShadowDY);
        DrawTextInBox(g, layout, moved, bVertical, ShadowArgb(e));
    }
    // 9, 10. Smoothing, then the text over the shadow.
    ApplySmoothing(g);
    DrawTextInBox(g, layout, r, bVertical, e.m_clrText);
    // 11. The caller's painter back, with the smoothing left as set.
    g.restore();
    ApplySmoothing(g);
}

// --- CText ---

PM_IMPLEMENT_SERIAL(CText, 0)

CText::CText()
{
    SetFont(LogFont::DefaultTextFont());
    m_rect = ElementRect();
}

CText::CText(QPoint p1, QPoint p2)
{
    m_nKind = kindText;
    InitNewText(this, p1, p2);
    m_nShadowDX = 3;
    m_nShadowDY = 3;
}

CText::~CText() = default;

CElement* CText::Clone() const
{
    auto* pElement = new CText(m_rect.TopLeft(), m_rect.BottomRight());
    CopyText(pElement, this);
    return pElement;
}

void CText::Draw(QPainter& g)
{
    DrawText(g, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, false);
}

void CText::DrawAtDevice(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                         float fColGap, int nCellW, int nCellH)
{
    DrawText(g, nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH, IsPrinter(g));
}

void CText::DrawText(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                     float fColGap, int nCellW, int nCellH, bool)
{
    DrawElementText(g, *this, m_strText,
                    Cell(nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH));
}

// --- CDbText ---

PM_IMPLEMENT_SERIAL(CDbText, 0)

CDbText::CDbText()
{
    SetFont(LogFont::DefaultTextFont());
    m_rect = ElementRect();
}

CDbText::CDbText(QPoint p1, QPoint p2)
{
    m_nKind = kindDbText;
    InitNewText(this, p1, p2);
}

CDbText::~CDbText() = default;

CElement* CDbText::Clone() const
{
    auto* pElement = new CDbText(m_rect.TopLeft(), m_rect.BottomRight());
    CopyText(pElement, this);
    return pElement;
}

void CDbText::Draw(QPainter& g)
{
    DrawText(g, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, false);
}

void CDbText::DrawAtDevice(QPainter& g, int nCol, int nRow, float fLeft, float fTop,
                           float fRowGap, float fColGap, int nCellW, int nCellH)
{
    DrawText(g, nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH, IsPrinter(g));
}

void CDbText::DrawText(QPainter& g, int nCol, int nRow, float fLeft, float fTop, float fRowGap,
                       float fColGap, int nCellW, int nCellH, bool)
{
    DrawElementText(g, *this, m_strText,
                    Cell(nCol, nRow, fLeft, fTop, fRowGap, fColGap, nCellW, nCellH));
}
