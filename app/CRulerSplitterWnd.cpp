/*
 * Arranges child panes in a fixed grid and paints the border and the gaps that they leave
 * uncovered. CreateStatic has to come first: until it sets the counts, every cell, column and row
 * index is out of range and ignored. SetPane and a resize lay the panes out at once, while
 * SetColumnInfo and SetRowInfo only store sizes, which take effect at the next RecalcLayout.
 */
#include "app/CRulerSplitterWnd.h"

#include <QPainter>

CRulerSplitterWnd::CRulerSplitterWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CRulerSplitterWnd"));
}

CRulerSplitterWnd::~CRulerSplitterWnd() = default;

bool CRulerSplitterWnd::CreateStatic(int rows, int columns)
{
    if (rows < 1 || columns < 1)
        return false;
    m_nRows = rows;
    m_nColumns = columns;
    m_panes.fill(nullptr, rows * columns);
    m_columnIdeal.fill(0, columns);
    m_columnMin.fill(0, columns);
    m_rowIdeal.fill(0, rows);
    m_rowMin.fill(0, rows);
    return true;
}

void CRulerSplitterWnd::SetPane(int row, int column, QWidget* pane)
{
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nColumns)
        return;
    // Cells are stored row by row: with three columns, row 1, column 2 is entry 5.
    m_panes[row * m_nColumns + column] = pane;
    if (pane) {
        // Changing the parent hides a widget, so the pane has to be shown again.
        pane->setParent(this);
        pane->show();
    }
    RecalcLayout();
}

QWidget* CRulerSplitterWnd::GetPane(int row, int column) const
{
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nColumns)
        return nullptr;
    return m_panes[row * m_nColumns + column];
}

void CRulerSplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column < 0 || column >= m_nColumns)
        return;
    m_columnIdeal[column] = qMax(0, ideal);
    m_columnMin[column] = qMax(0, minimum);
}

void CRulerSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= m_nRows)
        return;
    m_rowIdeal[row] = qMax(0, ideal);
    m_rowMin[row] = qMax(0, minimum);
}

// Measured on the pane in row 0 as last laid out, not taken from the stored size; 0 when that cell
// is empty.
int CRulerSplitterWnd::GetColumnWidth(int column) const
{
    const QWidget* pane = GetPane(0, column);
    return pane ? pane->width() : 0;
}

int CRulerSplitterWnd::GetRowHeight(int row) const
{
    const QWidget* pane = GetPane(row, 0);
    return pane ? pane->height() : 0;
}

void CRulerSplitterWnd::RecalcLayout()
{
    if (m_nRows == 0 || m_nColumns == 0)
        return;
    // Column edges: the border, then each column with a gap after it; the
    // last one ends at the border on the far side.
    auto edges = [](const QVector<int>& ideal, int count, int border, int gap, int total) {
        QVector<int> start(count), size(count);
        int pos = border;
        for (int i = 0; i < count; ++i) {
            start[i] = pos;
            const int rest = qMax(0, total - border - pos);
            // For a total of 400, border and gap 1 and sizes 70 and 20, three columns start at 1,
            // 72 and 93, and the last gets 306. When space runs out, the columns at the far end
            // shrink to zero first.
            size[i] = i + 1 < count ? qMin(ideal[i], rest) : rest;
            pos += size[i] + gap;
        }
        return std::make_pair(start, size);
    };
    const auto [colStart, colSize] = edges(m_columnIdeal, m_nColumns, m_cxBorder, m_cxSplitterGap, width());
    const auto [rowStart, rowSize] = edges(m_rowIdeal, m_nRows, m_cyBorder, m_cySplitterGap, height());
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nColumns; ++c)
            if (QWidget* pane = GetPane(r, c))
                pane->setGeometry(colStart[c], rowStart[r], colSize[c], rowSize[r]);
}

int CRulerSplitterWnd::HitTest(QPoint) const
{
    return 0;
}

void CRulerSplitterWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The bars between the panes in the face colour, the outer border as a
    // sunken 3D frame.
    p.fillRect(rect(), palette().button());
    // right() and bottom() are the last pixels inside the widget, so the frame stays within the
    // border that the panes leave free. The light lines come second and take the two corners
    // shared with the dark ones.
    const QRect r = rect();
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

void CRulerSplitterWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sizes are worked out afresh from the stored ones, so columns squeezed by a small window
    // regain their width when it grows.
    RecalcLayout();
}
