#include "app/CRulerView.h"

#include "app/CLumettoView.h"
#include "app/PaneFont.h"
#include "document/PageMapping.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

namespace {
// Ticks every 20 hundredths of an inch; numbers every 100, or every 200 or
// 500 when they would stand closer than this many pixels.
constexpr int kTickStep = 20;
constexpr int kMinLabelSpacing = 28;
// The ruler's thickness that the ticks run across.
constexpr int kThickness = 20;
const QColor kMarkerColor(255, 110, 255);
}

CRulerView::CRulerView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CRulerView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CRulerView::~CRulerView() = default;

void CRulerView::SetDesignView(CLumettoView* view)
{
    m_pView = view;
    update();
}

void CRulerView::SetRulerType(int type, float zoom)
{
    m_nType = type;
    m_fZoom = zoom;
    // The whole ruler is drawn again: markers left behind go.
    m_leftMarkers.clear();
    update();
}

void CRulerView::ShowMarker(QPoint point, int type, bool forget)
{
    m_nType = type;
    // The old marker goes (the new one replaces it), the new one is drawn.
    m_nMarkX = point.x();
    m_nMarkY = point.y();
    if (forget) {
        m_leftMarkers << (m_nType == kHorizontal ? m_nMarkX : m_nMarkY);
        m_nMarkX = -1;
    }
    update();
}

QVector<int> CRulerView::MarkerPositions() const
{
    QVector<int> positions;
    const int offset = ViewOffset();
    for (int m : m_leftMarkers)
        positions << m + offset;
    if (m_nMarkX != -1)
        positions << (m_nType == kHorizontal ? m_nMarkX : m_nMarkY) + offset;
    return positions;
}

int CRulerView::Length() const
{
    return m_nType == kHorizontal ? width() : height();
}

int CRulerView::ViewOffset() const
{
    // The page's pixels start at the design view's client area, which may
    // lie a frame's width inside the view.
    if (!m_pView || !parentWidget() || m_pView->parentWidget() != parentWidget())
        return 0;
    const QPoint client = m_pView->viewport()->mapTo(parentWidget(), QPoint(0, 0));
    return m_nType == kHorizontal ? client.x() - x() : client.y() - y();
}

void CRulerView::ReadViewOrigin()
{
    if (!m_pView)
        return;
    m_fZoom = m_pView->GetZoom();
    m_ptOrigin = m_pView->GetMapping().DPtoLP(QPoint(0, 0));
}

double CRulerView::Scale() const
{
    if (m_pView) {
        const PageMapping mapping = m_pView->GetMapping();
        return m_nType == kHorizontal ? mapping.ScaleX() : mapping.ScaleY();
    }
    // The page's scale: the window extent is 1.15 times the page.
    return m_fZoom / PageMapping::kWindowFactor;
}

double CRulerView::ToPixel(double logical) const
{
    if (m_pView) {
        const QPointF pt = m_pView->GetMapping().LPtoDPF(QPointF(logical, logical));
        return (m_nType == kHorizontal ? pt.x() : pt.y()) + ViewOffset();
    }
    const int origin = m_nType == kHorizontal ? m_ptOrigin.x() : m_ptOrigin.y();
    return (logical - origin) * Scale();
}

QVector<CRulerView::Tick> CRulerView::Ticks() const
{
    QVector<Tick> ticks;
    const double scale = Scale();
    const int length = Length();
    if (scale <= 0 || length <= 0)
        return ticks;
    int labelStep = 100;
    while (labelStep * scale < kMinLabelSpacing && labelStep < 100000)
        labelStep = labelStep == 100 ? 200 : labelStep == 200 ? 500 : labelStep * 10;
    // The logical coordinates at both ends of the ruler.
    const double first = ToPixel(0);
    const double lo = -first / scale;
    const double hi = lo + length / scale;
    const long long start = static_cast<long long>(std::floor(lo / kTickStep)) * kTickStep;
    for (long long v = start; v <= hi + kTickStep; v += kTickStep) {
        const int p = static_cast<int>(std::lround(first + v * scale));
        if (p < 0 || p >= length)
            continue;
        const bool major = v % labelStep == 0;
        ticks.push_back({p, major, major ? QString::number(v) : QString()});
    }
    return ticks;
}

void CRulerView::paintEvent(QPaintEvent*)
{
    ReadViewOrigin();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const bool horizontal = m_nType == kHorizontal;
    p.setFont(PaneFont(QStringLiteral("Arial"), horizontal ? 12 : 10));
    const QFontMetrics fm(p.font());
    const QVector<Tick> ticks = Ticks();
    // Room for a number: up to the next number.
    int labelRoom = 25;
    for (int i = 0, previous = -1; i < ticks.size(); ++i) {
        if (!ticks[i].major)
            continue;
        if (previous >= 0)
            labelRoom = qMax(labelRoom, ticks[i].pos - previous - 5);
        previous = ticks[i].pos;
    }
    p.setPen(Qt::black);
    const int shortStart = int(kThickness / 1.5);
    for (const Tick& t : ticks) {
        if (horizontal) {
            if (t.major) {
                p.drawText(QRect(t.pos + 5, 0, labelRoom, 15), Qt::AlignLeft | Qt::AlignTop,
                           fm.elidedText(t.label, Qt::ElideMiddle, labelRoom));
                p.drawLine(t.pos, 0, t.pos, kThickness - 1);
            } else {
                p.drawLine(t.pos, shortStart, t.pos, kThickness - 1);
            }
        } else {
            if (t.major) {
                // The number runs downward from the left-top corner at x 15,
                // its glyphs to the left of that line.
                p.save();
                p.translate(15, t.pos + 5);
                p.rotate(90);
                p.drawText(QRect(0, 0, labelRoom, 15), Qt::AlignLeft | Qt::AlignTop,
                           fm.elidedText(t.label, Qt::ElideMiddle, labelRoom));
                p.restore();
                p.drawLine(0, t.pos, kThickness - 1, t.pos);
            } else {
                p.drawLine(shortStart, t.pos, kThickness - 1, t.pos);
            }
        }
    }
    // Markers are inverted onto the ruler, so they show on ticks and paper.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (int m : MarkerPositions()) {
        const QRect r = horizontal ? QRect(m - 1, 2, 2, 16) : QRect(2, m - 1, 16, 2);
        p.fillRect(r, kMarkerColor);
    }
}

void CRulerView::resizeEvent(QResizeEvent* event)
{
    // A full repaint drops the markers left behind.
    m_leftMarkers.clear();
    QWidget::resizeEvent(event);
}
