/*
 * Shows the pages of a publication as a strip of clickable tabs with two command buttons below
 * them. Painting and clicking both take the count from PageCount, run LayoutForPageCount and ask
 * TabRect for each tab, so what is drawn and what reacts to a click agree. The selected page lives
 * in m_nCurrentPage: a left click passes it to the frame with ShowPage, while the arrow keys
 * change it here alone.
 */
#include "app/CTabView.h"

#include "app/CChildFrame.h"
#include "app/PaneFont.h"
#include "document/CLumettoDoc.h"
#include "resources/CommandIds.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTabsPerColumn = 20;
constexpr int kTabPitch = 20;
constexpr int kTabHeight = 15;
}

CTabView::CTabView(CChildFrame* frame, QWidget* parent) : QWidget(parent), m_pFrame(frame)
{
    setObjectName(QStringLiteral("CTabView"));
    // Without tracking, move events come only while a button is held, and the pointing hand would
    // not appear on plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTabView::~CTabView() = default;

int CTabView::PageCount() const
{
    const CLumettoDoc* doc = m_pFrame ? m_pFrame->GetDocument() : nullptr;
    return doc ? qMax(1, doc->m_nPageCount) : 1;
}

// The count picks the column layout, the page its place in it. With 25 pages, page 3 spans (5, 44)
// to (25, 59), and page 22 goes to the right column at top 20 * (22 - 20 - 1) + 4 = 24.
QRect CTabView::TabRect(int page, int count) const
{
    const QRect column = count <= kTabsPerColumn ? MakeRect(20, 20, 50, 35) : MakeRect(5, 20, 25, 35);
    if (page <= kTabsPerColumn) {
        const int top = kTabPitch * (page - 1) + 4;
        // x() + width() gives back the right edge handed to MakeRect; QRect::right() would be one
        // less.
        return MakeRect(column.left(), top, column.x() + column.width(), top + kTabHeight);
    }
    const int top = kTabPitch * (page - kTabsPerColumn - 1) + 4;
    return MakeRect(30, top, 50, top + kTabHeight);
}

QString CTabView::TabLabel(int page) const
{
    QString label = QString::number(page);
    if (page == m_nCurrentPage && m_bNewPageMark)
        label += QLatin1Char('*');
    return label;
}

void CTabView::LayoutForPageCount(int count)
{
    m_rcTab = count <= kTabsPerColumn ? MakeRect(20, 20, 50, 35) : MakeRect(5, 20, 25, 35);
    const int n = qMin(count, kTabsPerColumn);
    // With 15 pages the initial top of 300 is less than 315, so Resize moves to 320..340 and
    // Insert Page to 350..370; with 14 the limit is 295 and nothing moves. The new top, 20n + 20,
    // no longer meets the condition, so repeating the call for the same count changes nothing.
    if (m_rcResize.top() < kTabPitch * n + 15) {
        const int height = m_rcResize.height();
        m_rcResize = MakeRect(m_rcResize.left(), kTabPitch * n + 20, m_rcResize.x() + m_rcResize.width(),
                              kTabPitch * n + 20 + height);
        const int bottom = m_rcResize.y() + m_rcResize.height();
        m_rcInsertPage = MakeRect(2, bottom + 10, 65, bottom + 30);
    }
}

void CTabView::DrawPageTabs(QPainter& painter, int count)
{
    const QPen ordinary(QColor(192, 192, 192), 1);
    const QPen current(QColor(255, 128, 0), 2);
    const QBrush fill(QColor(220, 220, 220));
    LayoutForPageCount(count);
    for (int i = 1; i <= count; ++i) {
        const QRect r = TabRect(i, count);
        painter.fillRect(r, fill);
        painter.setPen(i == m_nCurrentPage ? current : ordinary);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines just outside the given rectangle, hence
        // the shrinking by one.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop, TabLabel(i));
    }
}

void CTabView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With WA_OpaquePaintEvent set, Qt does not clear the background, so the whole widget has to
    // be filled here.
    p.fillRect(rect(), QColor(192, 250, 250));
    p.setFont(PaneFont(QStringLiteral("Arial"), 14));
    // Has to come before the array below, which copies the button rectangles that this call may
    // move.
    DrawPageTabs(p, PageCount());
    const struct {
        QRect rect;
        const char* label;
    } buttons[] = {{m_rcResize, "Resize"}, {m_rcInsertPage, "Insert Page"}};
    for (const auto& b : buttons) {
        p.fillRect(b.rect, QColor(220, 220, 220));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(b.rect.adjusted(0, 0, -1, -1));
        // A label wider than its button takes a smaller size of the font.
        const QString label = QString::fromLatin1(b.label);
        QFont font = PaneFont(QStringLiteral("Arial"), 14);
        while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(label) > b.rect.width() - 4)
            font.setPixelSize(font.pixelSize() - 1);
        p.setFont(font);
        p.drawText(b.rect, Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

void CTabView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pt = event->position().toPoint();
    const int count = PageCount();
    // The count may have grown since the last paint, so the buttons are placed again before the
    // hit tests.
    LayoutForPageCount(count);
    m_bNewPageMark = false;
    for (int i = 1; i <= count; ++i)
        if (TabRect(i, count).contains(pt))
            m_nCurrentPage = i;
    if (m_pFrame) {
        if (m_rcResize.contains(pt))
            m_pFrame->RouteCommand(Cmd::ID_EDIT_CHANGE_PUBLICATION_SIZE);
        if (m_rcInsertPage.contains(pt))
            m_pFrame->RouteCommand(Cmd::ID_EDIT_INSERT_PAGE);
        // Every click shows the strip's page in the view and the caption.
        m_pFrame->ShowPage(m_nCurrentPage);
    }
    update();
    QWidget::mousePressEvent(event);
}

void CTabView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pt = event->position().toPoint();
    if (m_rcResize.contains(pt) || m_rcInsertPage.contains(pt))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void CTabView::keyPressEvent(QKeyEvent* event)
{
    // The arrows move only the outlined tab; a click shows its page.
    if (event->key() == Qt::Key_Up)
        m_nCurrentPage = qMax(1, m_nCurrentPage - 1);
    else if (event->key() == Qt::Key_Down)
        m_nCurrentPage = qMin(PageCount(), m_nCurrentPage + 1);
    update();
    QWidget::keyPressEvent(event);
}
