#include "app/CLumettoView.h"

#include "app/CMainFrame.h"
#include "app/CMyEdit.h"
#include "document/CLumettoDoc.h"
#include "elements/BackgroundElements.h"
#include "elements/CElement.h"
#include "elements/CQdImage.h"
#include "elements/FillStyle.h"
#include "output/PageRenderer.h"
#include "platform/ParallelWork.h"
#include "platform/Settings.h"
#include "resources/CommandIds.h"

#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>
#include <cmath>


namespace {
const QString kOptions = QStringLiteral("Options");

// Arial's character cell is 2355 / 2048 of its em: a font height given as
// a cell height becomes a pixel size this way.
constexpr double kCellToEm = 2048.0 / 2355.0;

// The names of the publication categories, as the caption shows them.
QString CategoryName(int category)
{
    switch (category) {
    case 0: return QStringLiteral("Flyers");
    case 1: return QStringLiteral("Signs-Placards");
    case 2: return QStringLiteral("Letterheads");
    case 3: return QStringLiteral("Address Labels");
    case 4: return QStringLiteral("Brochures: Tri-Fold");
    case 5: return QStringLiteral("Catalogs/Booklets");
    case 6: return QStringLiteral("Envelopes");
    case 7: return QStringLiteral("Postcards");
    case 8: return QStringLiteral("Invitation Cards");
    case 9: return QStringLiteral("Newsletters");
    case 10: return QStringLiteral("Advertisements");
    case 11: return QStringLiteral("Menus");
    case 12: return QStringLiteral("Name Badges");
    case 13: return QStringLiteral("CD/DVD Labels");
    case 41: return QStringLiteral("Brochures: Center-Fold");
    case 42: return QStringLiteral("Brochures: Quad-Fold");
    case 99: return QStringLiteral("General Publication");
    default: return QString();
    }
}

QPen DottedPen(QRgb colour)
{
    // Every other pixel, as an alternate-dot pen draws.
    QPen pen(QColor::fromRgb(colour), 0, Qt::CustomDashLine);
    pen.setDashPattern({1.0, 1.0});
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPen SolidPen(QRgb colour)
{
    QPen pen(QColor::fromRgb(colour), 0, Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}
}

CLumettoView::CLumettoView(CLumettoDoc* doc, QWidget* parent)
    : QAbstractScrollArea(parent), m_pDocument(doc)
{
    setObjectName(QStringLiteral("CLumettoView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The page covers every pixel: nothing is erased before a paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    // Mouse moves without a button set the cursor over the selection.
    viewport()->setMouseTracking(true);

    LoadGridSettings();
    RegisterCommands();
    RegisterEditCommands();
    RegisterPrintCommands();
    RegisterDataSourceCommands();
    RegisterExportCommands();

    if (doc) {
        doc->AddView(this);
        // A change of the publication shows on the page at once (an update
        // of the scroll area itself would leave the page as it was), and a
        // new page size (Change Publication Size, a file read) gives new
        // scroll ranges.
        connect(doc, &Document::viewsNeedUpdate, this, [this]() {
            UpdateScrollBars();
            viewport()->update();
            SyncPropertiesPane();
        });
        // Whatever changed the publication (a nudge, a drag, a command, Undo
        // or Redo, the pane itself), the pane shows the values it left, and
        // the commands (Undo first) are enabled by the publication as it is
        // now, also when the change came from the pane.
        connect(doc, &Document::edited, this, [this]() {
            SyncPropertiesPane();
            RequestCommandUpdate();
        });
    }
    UpdateScrollBars();
}

CLumettoView::~CLumettoView()
{
    // An edit still open goes without touching the document.
    if (m_pEditor) {
        m_pEditor->disconnect(this);
        m_pEditor->Abandon();
        delete m_pEditor.data();
    }
    m_pEditElement = nullptr;
    delete m_pNewElement;
    m_pNewElement = nullptr;
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CLumettoView::RegisterCommands()
{
    using namespace Cmd;
    OnCommand(ID_VIEW_ZOOM_25, this, &CLumettoView::OnViewZoom25);
    OnCommand(ID_VIEW_ZOOM_50, this, &CLumettoView::OnViewZoom50);
    OnCommand(ID_VIEW_ZOOM_75, this, &CLumettoView::OnViewZoom75);
    OnCommand(ID_VIEW_ZOOM_100, this, &CLumettoView::OnViewZoom100);
    OnCommand(ID_VIEW_ZOOM_150, this, &CLumettoView::OnViewZoom150);
    OnCommand(ID_VIEW_ZOOM_200, this, &CLumettoView::OnViewZoom200);
    OnCommand(ID_VIEW_ZOOM_300, this, &CLumettoView::OnViewZoom300);
    OnCommand(ID_VIEW_ZOOM_IN, this, &CLumettoView::OnViewZoomIn);
    OnCommand(ID_VIEW_ZOOM_OUT, this, &CLumettoView::OnViewZoomOut);
    OnUpdateCommand(ID_VIEW_ZOOM_IN, this, &CLumettoView::OnUpdateViewZoomIn);
    OnUpdateCommand(ID_VIEW_ZOOM_OUT, this, &CLumettoView::OnUpdateViewZoomOut);
    OnCommand(ID_VIEW_GRID, this, &CLumettoView::OnViewGrid);
    OnUpdateCommand(ID_VIEW_GRID, this, &CLumettoView::OnUpdateViewGrid);
}

CLumettoDoc* CLumettoView::GetDocument() const
{
    return m_pDocument.data();
}

CMainFrame* CLumettoView::GetMainFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CMainFrame*>(w))
            return frame;
    return nullptr;
}

// --- mapping and zoom ---------------------------------------------------------

void CLumettoView::SetZoom(float zoom)
{
    if (!std::isfinite(zoom))
        zoom = 1.0f;
    m_fZoom = std::clamp(zoom, PageMapping::kMinZoom, PageMapping::kMaxZoom);
    emit zoomChanged(m_fZoom);
    // Scroll ranges that do not fit the zoom would leave part of the page
    // out of reach.
    UpdateScrollBars();
    viewport()->update();
}

PageMapping CLumettoView::GetMapping() const
{
    const CLumettoDoc* doc = GetDocument();
    return PageMapping(doc ? doc->m_nWidth : 850, doc ? doc->m_nHeight : 1100, m_fZoom, GetScrollOrigin());
}

QPoint CLumettoView::GetScrollOrigin() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint CLumettoView::ClientDPtoLP(QPoint pt) const
{
    return GetMapping().DPtoLP(pt);
}

QRect CLumettoView::ClientDPtoLPRect(const QRect& rect) const
{
    return GetMapping().DPtoLP(rect);
}

QPoint CLumettoView::ClientLPtoDP(QPoint pt) const
{
    return GetMapping().LPtoDP(pt);
}

QRect CLumettoView::ClientLPtoDPRect(const QRect& rect) const
{
    return GetMapping().LPtoDP(rect);
}

void CLumettoView::InvalidateElementArea(const CElement* pElement)
{
    if (!pElement)
        return;
    // Everything the element paints (turned outline, shadow, line width and
    // what reaches beyond its rectangle), and around the rectangle its
    // handles.
    const ElementRect painted = pElement->GetPaintBounds();
    const ElementRect r = pElement->GetRect();
    QRect handles = ClientLPtoDPRect(QRect(r.left, r.top, r.Width(), r.Height()).normalized());
    handles.adjust(-11, -12, 12, 11);
    QRect device = ClientLPtoDPRect(QRect(painted.left, painted.top, painted.Width(), painted.Height()));
    device.adjust(-2, -2, 2, 2);
    viewport()->update(device.united(handles));
}

float CLumettoView::ZoomInStep(float zoom)
{
    float result = zoom;
    switch (static_cast<int>(zoom * 100.0f)) {
    case 25: result = 0.5f; break;
    case 50: result = 0.75f; break;
    case 75: result = 1.0f; break;
    case 100: result = 1.5f; break;
    case 150: result = 2.0f; break;
    case 200: result = 3.0f; break;
    case 300: result = 3.0f; break;
    default: break;
    }
    return std::min(result, PageMapping::kMaxZoom);
}

float CLumettoView::ZoomOutStep(float zoom)
{
    float result = zoom;
    switch (static_cast<int>(zoom * 100.0f)) {
    case 25: result = 0.25f; break;
    case 50: result = 0.25f; break;
    case 75: result = 0.5f; break;
    case 100: result = 0.75f; break;
    case 150: result = 1.0f; break;
    case 200: result = 1.5f; break;
    case 300: result = 2.0f; break;
    default: break;
    }
    return std::max(result, PageMapping::kMinZoom);
}

void CLumettoView::ApplyZoom(float zoom)
{
    setFocus();
    SetZoom(zoom);
    UpdateStatusZoomAndSize(m_fZoom);
    UpdateScrollSizes();
    if (CMainFrame* frame = GetMainFrame())
        frame->Commands()->RequestUpdate();
}

void CLumettoView::OnViewZoom25() { ApplyZoom(0.25f); }
void CLumettoView::OnViewZoom50() { ApplyZoom(0.5f); }
void CLumettoView::OnViewZoom75() { ApplyZoom(0.75f); }
void CLumettoView::OnViewZoom100() { ApplyZoom(1.0f); }
void CLumettoView::OnViewZoom150() { ApplyZoom(1.5f); }
void CLumettoView::OnViewZoom200() { ApplyZoom(2.0f); }
void CLumettoView::OnViewZoom300() { ApplyZoom(3.0f); }

void CLumettoView::OnViewZoomIn()
{
    ApplyZoom(ZoomInStep(m_fZoom));
}

void CLumettoView::OnViewZoomOut()
{
    ApplyZoom(ZoomOutStep(m_fZoom));
}

void CLumettoView::OnUpdateViewZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_fZoom < PageMapping::kMaxZoom);
}

void CLumettoView::OnUpdateViewZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_fZoom > PageMapping::kMinZoom);
}

void CLumettoView::OnViewGrid()
{
    m_bDisplayGrid = !m_bDisplayGrid;
    viewport()->update();
}

void CLumettoView::OnUpdateViewGrid(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bDisplayGrid ? 1 : 0);
}

// --- scrolling -----------------------------------------------------------------

void CLumettoView::UpdateScrollBars()
{
    const QSize total = GetMapping().ScrollExtent();
    const QSize client = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, total.width() - client.width()));
    v->setRange(0, std::max(0, total.height() - client.height()));
    h->setPageStep(std::max(1, client.width()));
    v->setPageStep(std::max(1, client.height()));
    h->setSingleStep(std::max(1, total.width() / 100));
    v->setSingleStep(std::max(1, total.height() / 100));
}

void CLumettoView::UpdateScrollSizes()
{
    UpdateScrollBars();
    viewport()->update();
}

void CLumettoView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CLumettoView::scrollContentsBy(int dx, int dy)
{
    // The whole client area is drawn again: the page frame's caption and the
    // rulers move with it.
    m_ptScrollOrigin = GetMapping().DPtoLP(QPoint(0, 0));
    if (dx != 0 || dy != 0)
        emit scrolled(m_ptScrollOrigin);
    viewport()->update();
}

// --- drawing -------------------------------------------------------------------

void CLumettoView::paintEvent(QPaintEvent* event)
{
    const QRect clip = event->rect().intersected(viewport()->rect());
    if (clip.isEmpty())
        return;
    try {
        // The off-screen bitmap covers the whole client area, whatever part
        // is repainted: every pixel is then worked out in the same place,
        // so a part drawn again matches the whole page drawn at once
        // (hatches keep their grid, blends their steps).
        const qreal ratio = viewport()->devicePixelRatioF();
        const QSize pixels = (QSizeF(viewport()->size()) * ratio).toSize();
        if (m_buffer.size() != pixels || m_buffer.devicePixelRatio() != ratio) {
            m_buffer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_buffer.setDevicePixelRatio(ratio);
        }
        if (m_buffer.isNull()) {
            // No off-screen bitmap: draw straight to the window.
            QPainter direct(viewport());
            OnDraw(direct, clip);
            return;
        }
        DrawOffscreen(clip);
        QPainter window(viewport());
        // The bitmap is opaque: it is copied, not blended.
        window.setCompositionMode(QPainter::CompositionMode_Source);
        window.drawImage(QRectF(clip), m_buffer,
                         QRectF(QPointF(clip.topLeft()) * ratio, QSizeF(clip.size()) * ratio));
    } catch (...) {
        // The next paint tries again.
    }
}

bool CLumettoView::PaintInRows() const
{
    // Unsmoothed thin outlines are traced pixel by pixel, and a clip of
    // any kind makes their translucent colours blend a step apart from the
    // same outlines drawn without one: an unsmoothed page is drawn in one
    // piece, unclipped.
    return g_bAntialias == 1 && m_buffer.devicePixelRatio() == 1.0;
}

int CLumettoView::PaintBandCount(const QRect& clip) const
{
    if (!PaintInRows())
        return 1;
    // Bands of fewer rows cost more than they save: an element that
    // crosses a band's edge is partly drawn twice.
    constexpr int kMinBandRows = 48;
    return BandCount(clip.height() / kHatchTile, kMinBandRows / kHatchTile);
}

void CLumettoView::DrawOffscreen(const QRect& clip)
{
    const PageMapping mapping = GetMapping();
    m_ptScrollOrigin = mapping.DPtoLP(QPoint(0, 0));
    uchar* const bits = m_buffer.bits();
    const QSize size = m_buffer.size();
    const qsizetype stride = m_buffer.bytesPerLine();
    const QImage::Format format = m_buffer.format();

    if (!PaintInRows()) {
        // In one piece on the whole client area's pixels, unclipped.
        QPainter painter(&m_buffer);
        DrawScene(painter, painter, clip, mapping, ElementPaintAreas(mapping));
        painter.end();
        UpdateStatusZoomAndSize(m_fZoom);
        return;
    }

    // The clip's rows are cut into bands that start on the hatch grid,
    // drawn at once on the pool threads (only there: see
    // ForEachBandOnPool), each with painters of its own on the same
    // pixels. Only the clip's pixels are drawn for sure and shown: the rest
    // of each band's rows may hold anything.
    const std::vector<QRect> areas = ElementPaintAreas(mapping);
    const int width = size.width();
    const int first = clip.y() - clip.y() % kHatchTile;
    const int end = clip.y() + clip.height();
    const int tiles = (end - first + kHatchTile - 1) / kHatchTile;
    const std::vector<int> cuts = BandCuts(clip, first, tiles, areas);
    const int nBands = int(cuts.size()) - 1;
    const auto drawBand = [&](int band, int) {
        const int tileBegin = cuts[size_t(band)];
        const int tileEnd = cuts[size_t(band) + 1];
        const int top = first + tileBegin * kHatchTile;
        const int bottom = std::min(end, first + tileEnd * kHatchTile);
        const QRect part = clip.intersected(QRect(0, top, width, bottom - top));
        if (part.isEmpty())
            return;
        // Outlines and fills that come out the same wherever the device
        // starts are drawn on a bitmap of the band's part alone: the cost
        // of a shape then follows the rows it covers in the band. Its
        // corner lies on the hatch grid.
        const int left = part.x() - part.x() % kHatchTile;
        QImage partPixels(bits + qsizetype(top) * stride + qsizetype(left) * qsizetype(sizeof(QRgb)),
                          part.x() + part.width() - left, bottom - top, stride, format);
        QPainter shifted(&partPixels);
        shifted.setTransform(QTransform::fromTranslate(-left, -top));
        // The rest is drawn on the whole client area's pixels (a bitmap cut
        // short would cut lines short, and a dashed line cut short at its
        // far end may dash from there), clipped to the part's whole rows.
        // Whole rows: a blend is worked out along each row from the shape's
        // own edge, and one cut short at a clip's side would start there and
        // come out a step apart. A clip of one rectangle would also cut thin
        // lines before they are traced, and a line traced from where it was
        // cut takes other pixels than the line traced whole; a clip of two
        // rectangles is applied to the traced pixels only. The second is a
        // pixel beside the bitmap, where nothing is drawn.
        QImage clientPixels(bits, width, size.height(), stride, format);
        QPainter anchored(&clientPixels);
        anchored.setClipRegion(QRegion(0, part.y(), width, part.height())
                               + QRegion(width + 1, part.y(), 1, 1));
        DrawScene(anchored, shifted, part, mapping, areas);
    };
    // One band of plain colours alone is drawn here: a fill of plain
    // colour comes out the same however Qt cuts it.
    if (nBands == 1 && PlainColoursOnly(clip, areas)) {
        drawBand(0, 1);
    } else {
        // What drawing settles in an element (its colours' opacity, a
        // curve's bounds) is settled here first, so the bands only read the
        // elements they share.
        if (const CLumettoDoc* doc = GetDocument()) {
            SettlePagesForDrawing(doc->m_elements, doc->m_nCurrentPage, doc->m_nCurrentPage);
            PreparePictures(clip, areas);
        }
        ForEachBandOnPool(nBands, nBands, drawBand);
    }
    UpdateStatusZoomAndSize(m_fZoom);
}

void CLumettoView::PreparePictures(const QRect& clip, const std::vector<QRect>& areas) const
{
    // Pictures in the clip have what their drawing needs made here, on every
    // core, rather than by the first band to reach them while the others
    // wait for it.
    const CLumettoDoc* doc = GetDocument();
    if (!doc)
        return;
    const qsizetype count = std::min(doc->m_elements.size(), qsizetype(areas.size()));
    for (qsizetype i = 0; i < count; ++i) {
        const CElement* pElement = doc->m_elements.at(i);
        if (pElement->m_nPage != doc->m_nCurrentPage || !areas[size_t(i)].intersects(clip))
            continue;
        if (const auto* pPicture = dynamic_cast<const CQdImage*>(pElement))
            PreparePicturePixels(pPicture->m_pImage);
        else if (const auto* pBackground = dynamic_cast<const CBkgImage*>(pElement))
            PreparePicturePixels(pBackground->m_pImage);
    }
}

std::vector<int> CLumettoView::BandCuts(const QRect& clip, int first, int tiles,
                                        const std::vector<QRect>& areas) const
{
    // What a row of hatch tiles costs to draw, roughly: the pixels the
    // elements crossing it cover there, and the clip's own width for the
    // page and the desk. Bands of near-equal cost end together.
    std::vector<double> cost(size_t(tiles), double(clip.width()) * kHatchTile / 8);
    if (GetDocument())
        for (const QRect& area : areas) {
            const QRect r = area.intersected(clip);
            if (r.isEmpty())
                continue;
            const int from = (r.y() - first) / kHatchTile;
            const int to = (r.y() + r.height() - 1 - first) / kHatchTile;
            for (int t = from; t <= to; ++t)
                cost[size_t(t)] += double(r.width()) * kHatchTile + 400.0;
        }
    double total = 0;
    for (double c : cost)
        total += c;
    // A band of less work than a few milliseconds' drawing costs more in
    // handing it over and in elements drawn twice than it saves. (A page
    // of 1,000 shapes at 100 % costs about 25 million.)
    constexpr double kMinBandCost = 1500000;
    const int nBands = std::min({PaintBandCount(clip), tiles,
                                 ParallelWorkersForced() ? tiles : std::max(1, int(total / kMinBandCost))});
    std::vector<int> cuts{0};
    double sum = 0;
    for (int t = 0; t < tiles; ++t) {
        sum += cost[size_t(t)];
        const int band = int(cuts.size());
        // The cut comes after the tile row that reaches the band's share,
        // leaving a row at least for each band still to come.
        if (band < nBands && sum >= total * band / nBands && tiles - (t + 1) >= nBands - band)
            cuts.push_back(t + 1);
    }
    cuts.push_back(tiles);
    return cuts;
}

bool CLumettoView::PlainColoursOnly(const QRect& clip, const std::vector<QRect>& areas) const
{
    const CLumettoDoc* doc = GetDocument();
    if (!doc)
        return true;
    const auto plain = [](const CElement* pElement) {
        if (!IsShapeKind(pElement->m_nKind))
            return false;
        const bool filled = pElement->m_nFillPattern != kFillStyleNone && pElement->m_bNoFill == 0;
        return !filled || pElement->m_nFillPattern == kFillStyleSolid;
    };
    const qsizetype count = std::min(doc->m_elements.size(), qsizetype(areas.size()));
    for (qsizetype i = 0; i < count; ++i)
        if (areas[size_t(i)].intersects(clip) && !plain(doc->m_elements.at(i)))
            return false;
    return !m_pNewElement || plain(m_pNewElement);
}

bool CLumettoView::IsShapeKind(int kind)
{
    switch (kind) {
    case kindLine:
    case kindFreehandLine:
    case kindRectangle:
    case kindCircle:
    case kindRhombus:
    case kindRectRound:
    case kindTriangle:
    case kindClosedCurve:
    case kindCalloutBL:
    case kindCalloutBR:
    case kindShapeParallelo:
    case kindShapeArrowL:
    case kindShapeStar:
    case kindShapeExplosion:
    case kindShapeMoon:
    case kindShapeArrowR:
    case kindShapeSun:
        return true;
    default:
        return false;
    }
}

bool CLumettoView::DrawsAlikeAnywhere(const CElement* pElement)
{
    // Smoothed shapes with plain or hatched fills and solid outlines: their
    // edges fall on the same pixels wherever the bitmap starts. Blends and
    // pictures are sampled from where the bitmap starts, dashes and
    // hairlines are cut where it starts, and text is left where it is.
    if (!IsShapeKind(pElement->m_nKind))
        return false;
    const bool outlineAtAnyWidth = pElement->m_nKind == kindLine || pElement->m_nKind == kindFreehandLine;
    const bool filled = pElement->m_nFillPattern != kFillStyleNone && pElement->m_bNoFill == 0;
    if (filled && pElement->m_nFillPattern > kFillStyleLastHatch)
        return false;
    if (pElement->m_nLineWidth <= 0)
        return !outlineAtAnyWidth;
    return pElement->m_nDashStyle == 0;
}

QRect CLumettoView::ElementPaintArea(const PageMapping& mapping, const CElement* pElement) const
{
    const ElementRect r = pElement->GetPaintBounds();
    const QRectF logical(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
    // Smoothed edges, round joins and pixel snapping reach a little beyond.
    return mapping.Transform().mapRect(logical.normalized()).toAlignedRect().adjusted(-3, -3, 3, 3);
}

void CLumettoView::DrawElement(QPainter& painter, const QTransform& logical, CElement* pElement)
{
    painter.save();
    painter.setTransform(logical);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
    pElement->Draw(painter);
    painter.restore();
}

void CLumettoView::OnDraw(QPainter& painter, const QRect& clip)
{
    const PageMapping mapping = GetMapping();
    m_ptScrollOrigin = mapping.DPtoLP(QPoint(0, 0));
    DrawScene(painter, painter, clip, mapping, ElementPaintAreas(mapping));
    UpdateStatusZoomAndSize(m_fZoom);
}

std::vector<QRect> CLumettoView::ElementPaintAreas(const PageMapping& mapping) const
{
    std::vector<QRect> areas;
    const CLumettoDoc* doc = GetDocument();
    if (!doc)
        return areas;
    areas.reserve(size_t(doc->m_elements.size()));
    for (const CElement* pElement : std::as_const(doc->m_elements))
        areas.push_back(pElement->m_nPage == doc->m_nCurrentPage ? ElementPaintArea(mapping, pElement) : QRect());
    return areas;
}

void CLumettoView::DrawScene(QPainter& painter, QPainter& shifted, const QRect& clip,
                             const PageMapping& mapping, const std::vector<QRect>& areas)
{
    const QTransform device = painter.transform();
    const QTransform shiftedDevice = shifted.transform();
    try {
        const int w = mapping.PageWidth();
        const int h = mapping.PageHeight();
        const int c = PageMapping::kPageCorner;

        shifted.setRenderHint(QPainter::Antialiasing, false);
        shifted.fillRect(clip, QColor::fromRgb(kDeskColor));
        const int o = mapping.ShadowOffset();
        shifted.fillRect(mapping.LPtoDP(QRect(o, o, w, h)), QColor::fromRgb(kShadowColor));
        shifted.fillRect(mapping.LPtoDP(QRect(c, c, w, h)), QColor::fromRgb(kPageColor));
        painter.setRenderHint(QPainter::Antialiasing, false);
        DrawPageFrame(painter, mapping, clip);

        CLumettoDoc* doc = GetDocument();
        const QTransform logical = mapping.Transform() * device;
        const QTransform shiftedLogical = mapping.Transform() * shiftedDevice;
        const auto draw = [&](CElement* pElement) {
            if (&shifted != &painter && DrawsAlikeAnywhere(pElement))
                DrawElement(shifted, shiftedLogical, pElement);
            else
                DrawElement(painter, logical, pElement);
        };
        if (doc) {
            const qsizetype count = std::min(doc->m_elements.size(), qsizetype(areas.size()));
            for (qsizetype i = 0; i < count; ++i) {
                CElement* pElement = doc->m_elements.at(i);
                if (pElement->m_nPage != doc->m_nCurrentPage)
                    continue;
                // An element that paints nowhere in the clip is skipped.
                if (!m_bSkipElementsOutside || areas[size_t(i)].intersects(clip))
                    draw(pElement);
                // The frame lies above the page's background. (Printed
                // sheets are drawn by the print code, without a frame.)
                if (pElement->m_nKind == kindBkgImage || pElement->m_nKind == kindBkColor)
                    DrawPageFrame(painter, mapping, clip);
            }
            // The selection's handles and the outlines of a drag, in
            // pixels of the client area.
            painter.save();
            painter.setTransform(device);
            doc->m_tracker.Draw(painter, mapping);
            if (m_gesture == Gesture::RubberBand && m_ptBandEnd != m_ptBandStart)
                doc->m_tracker.DrawTrackerRect(painter, QRect(m_ptBandStart, m_ptBandEnd).normalized());
            painter.restore();
        }
        if (m_pNewElement)
            draw(m_pNewElement);
    } catch (...) {
        // The next paint tries again.
    }
    painter.setTransform(device);
    shifted.setTransform(shiftedDevice);
}

void CLumettoView::DrawPageFrame(QPainter& painter, const PageMapping& mapping, const QRect& clip)
{
    const QTransform device = painter.transform();
    painter.save();
    try {
        const CLumettoDoc* doc = GetDocument();
        const int category = doc ? doc->m_nCategory : 0;
        const QRect frame = mapping.FrameRect();
        const int left = frame.x();
        const int top = frame.y();
        const int right = frame.x() + frame.width();
        const int bottom = frame.y() + frame.height();
        const int margin = static_cast<int>(
            PageMapping::PageMargin(mapping.PageWidth(), mapping.PageHeight()) * mapping.Zoom());
        painter.setRenderHint(QPainter::Antialiasing, false);

        if (category == 13)
            DrawCdOutline(painter, mapping, frame);
        if (m_bDisplayGrid)
            DrawGrid(painter, mapping, frame, clip);

        // Lines are drawn in device pixels, between mapped end points.
        painter.setTransform(device);
        const auto line = [&](int x1, int y1, int x2, int y2) {
            const QPoint a = mapping.FrameToDP(QPoint(x1, y1));
            const QPoint b = mapping.FrameToDP(QPoint(x2, y2));
            if (!LineMisses(clip, a, b))
                painter.drawLine(a, b);
        };

        if (m_bInnerBorder) {
            painter.setPen(DottedPen(kMarginGuideColor));
            line(left, top + margin, right, top + margin);
            line(left, bottom - margin, right, bottom - margin);
            line(left + margin, top, left + margin, bottom);
            line(right - margin, top, right - margin, bottom);

            const int width = right - left;
            QList<int> folds;
            if (category == 4)
                folds = {left + width / 3, left + 2 * width / 3};
            else if (category == 41)
                folds = {left + width / 2};
            else if (category == 42)
                folds = {left + width / 4, left + width / 2, left + 3 * width / 4};
            painter.setPen(DottedPen(kFoldLineColor));
            for (int x : folds) {
                line(x - 2, top, x - 2, bottom);
                line(x + 2, top, x + 2, bottom);
            }
        }

        // The caption lies above the page and keeps its size at every zoom.
        QFont font(QStringLiteral("Arial"));
        font.setStyleHint(QFont::SansSerif);
        font.setWeight(QFont::Normal);
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(16 * mapping.FrameScaleY() * kCellToEm))));
        const QPoint captionTopLeft = mapping.FrameToDP(QPoint(50, -2));
        const QPoint captionBottomRight = mapping.FrameToDP(QPoint(800, 30));
        const QRect caption(captionTopLeft, captionBottomRight - QPoint(1, 1));
        // A band of the client area that the caption's rows miss (with a
        // line's height to spare) is not laid out for.
        const int spare = font.pixelSize() + 2;
        if (clip.isNull() || (clip.y() <= caption.bottom() + spare && clip.bottom() >= caption.top() - spare)) {
            painter.setFont(font);
            painter.setPen(QColor(Qt::black));
            painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, CaptionText(category));
        }

        // The border, one pixel inside the far edges as the page's fill.
        painter.setPen(SolidPen(kBorderColor));
        painter.setBrush(Qt::NoBrush);
        const QPoint a = mapping.FrameToDP(QPoint(left, top));
        const QPoint b = mapping.FrameToDP(QPoint(right, bottom));
        const QRect border(a, b - QPoint(1, 1));
        // Passed over when the clip lies wholly inside it, clear of its
        // edges, or wholly outside.
        const QRect inside = border.normalized().adjusted(2, 2, -2, -2);
        const bool clear = !clip.isNull()
            && (inside.contains(clip) || !border.normalized().adjusted(-2, -2, 2, 2).intersects(clip));
        if (!clear)
            painter.drawRect(border);
    } catch (...) {
    }
    painter.restore();
}

void CLumettoView::DrawCdOutline(QPainter& painter, const PageMapping& mapping, const QRect& frame)
{
    const QTransform device = painter.transform();
    painter.save();
    try {
        const int left = frame.x();
        const int top = frame.y();
        const int right = frame.x() + frame.width();
        const int bottom = frame.y() + frame.height();
        // The centre hole is 1.6 inches across on the page, so it scales
        // with the zoom like the disc around it.
        const int hole = mapping.ToFrame(160);
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        const int middle = (left + right) / 2;
        path.moveTo(middle, top);
        path.lineTo(right, top);
        path.lineTo(right, bottom);
        path.lineTo(left, bottom);
        path.lineTo(left, top);
        path.closeSubpath();
        path.addEllipse(QRectF(left, top, right - left, bottom - top));
        path.addEllipse(QRectF((left + right) / 2 - hole / 2, (top + bottom) / 2 - hole / 2, hole, hole));
        painter.setTransform(mapping.FrameTransform() * device);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(path, QColor::fromRgb(kCdOutlineColor));
    } catch (...) {
    }
    painter.restore();
}

void CLumettoView::DrawGrid(QPainter& painter, const PageMapping& mapping, const QRect& frame,
                            const QRect& clip)
{
    const QTransform device = painter.transform();
    painter.save();
    try {
        const QRgb colour = qRgb(qRed(m_clrGrid), qGreen(m_clrGrid), qBlue(m_clrGrid));
        painter.setTransform(device);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(m_nGridType == 1 ? SolidPen(colour) : DottedPen(colour));
        const int step = std::max(1, static_cast<int>(static_cast<float>(m_nGridSize) * mapping.Zoom()));
        const int left = frame.x();
        const int top = frame.y();
        const int right = frame.x() + frame.width();
        const int bottom = frame.y() + frame.height();
        const int yTop = mapping.FrameToDP(QPoint(left, top)).y();
        const int yBottom = mapping.FrameToDP(QPoint(left, bottom)).y();
        for (qint64 x = left; x < right; x += step) {
            const int dx = mapping.FrameToDP(QPoint(int(x), top)).x();
            if (!LineMisses(clip, QPoint(dx, yTop), QPoint(dx, yBottom)))
                painter.drawLine(dx, yTop, dx, yBottom);
        }
        const int xLeft = mapping.FrameToDP(QPoint(left, top)).x();
        const int xRight = mapping.FrameToDP(QPoint(right, top)).x();
        for (qint64 y = top; y < bottom; y += step) {
            const int dy = mapping.FrameToDP(QPoint(left, int(y))).y();
            if (!LineMisses(clip, QPoint(xLeft, dy), QPoint(xRight, dy)))
                painter.drawLine(xLeft, dy, xRight, dy);
        }
    } catch (...) {
    }
    painter.restore();
}

bool CLumettoView::LineMisses(const QRect& clip, QPoint a, QPoint b)
{
    // A pixel's room around the ends for the pen.
    return !clip.isNull() && !QRect(a, b).normalized().adjusted(-2, -2, 2, 2).intersects(clip);
}

QString CLumettoView::CaptionText(int category)
{
    return QStringLiteral("You are designing: ") + CategoryName(category);
}

// --- status bar ----------------------------------------------------------------

QString CLumettoView::ZoomPaneText(float zoom)
{
    return QStringLiteral("Zoom: ") + QString::number(static_cast<int>(zoom * 100.0f)) + QStringLiteral("%");
}

QString CLumettoView::PrintSizePaneText(int width, int height, bool metric)
{
    const double d = metric ? 39.37008 : 100.0;
    return QStringLiteral("Print size: ") + QString::asprintf("%2.2f", width / d) + QStringLiteral(" x ")
        + QString::asprintf("%2.2f", height / d) + (metric ? QStringLiteral(" cm") : QStringLiteral(" inch"));
}

void CLumettoView::SetStatusPaneText(int paneId, const QString& text)
{
    CMainFrame* frame = GetMainFrame();
    // Only the active publication speaks in the status bar.
    if (frame && frame->GetActiveView() == this)
        frame->SetPaneText(paneId, text);
}

void CLumettoView::UpdateStatusZoomAndSize(float zoom)
{
    SetStatusPaneText(Cmd::ID_INDICATOR_ZOOM, ZoomPaneText(zoom));
    const CLumettoDoc* doc = GetDocument();
    if (doc)
        SetStatusPaneText(Cmd::ID_INDICATOR_DESIGN_AREA,
                          PrintSizePaneText(doc->m_nWidth, doc->m_nHeight, g_bMetricUnits == 1));
    UpdateStatusSelectionSize();
}

// --- grid settings -------------------------------------------------------------

void CLumettoView::LoadGridSettings()
{
    if (!Settings::HasProfileSection(kOptions) || !Settings::HasProfileEntry(kOptions, QStringLiteral("DisplayGrid"))) {
        // A first start: the defaults are written.
        SaveGridSettings();
        return;
    }
    m_bDisplayGrid = Settings::GetProfileInt(kOptions, QStringLiteral("DisplayGrid"), 0) != 0;
    const int colorRef = Settings::GetProfileInt(kOptions, QStringLiteral("GridColor"),
                                                 static_cast<int>(ArgbToColorRef(m_clrGrid)));
    m_clrGrid = ColorRefToArgb(static_cast<quint32>(colorRef));
    m_nGridType = Settings::GetProfileInt(kOptions, QStringLiteral("GridType"), m_nGridType);
    m_nGridSize = Settings::GetProfileInt(kOptions, QStringLiteral("GridSize"), m_nGridSize);
}

void CLumettoView::SaveGridSettings()
{
    Settings::WriteProfileInt(kOptions, QStringLiteral("DisplayGrid"), m_bDisplayGrid ? 1 : 0);
    Settings::WriteProfileInt(kOptions, QStringLiteral("GridColor"), static_cast<int>(ArgbToColorRef(m_clrGrid)));
    Settings::WriteProfileInt(kOptions, QStringLiteral("GridType"), m_nGridType);
    Settings::WriteProfileInt(kOptions, QStringLiteral("GridSize"), m_nGridSize);
    Settings::WriteProfileInt(kOptions, QStringLiteral("ShowTip"), m_bShowTip);
}
