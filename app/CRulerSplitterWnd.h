#pragma once
// The fixed splitter of a publication window: two rows and three columns of
// panes, the first column 70 pixels wide, the second column and the first
// row 20 pixels; the last column and row take the rest. Its bars cannot be
// dragged.

#include <QVector>
#include <QWidget>

class CRulerSplitterWnd : public QWidget {
    Q_OBJECT
public:
    explicit CRulerSplitterWnd(QWidget* parent = nullptr);
    ~CRulerSplitterWnd() override;

    // Sets the grid of panes (all empty).
    bool CreateStatic(int rows, int columns);
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nColumns; }

    // The pane of a cell; the splitter takes ownership.
    void SetPane(int row, int column, QWidget* pane);
    QWidget* GetPane(int row, int column) const;

    // Size of a column or row in pixels (every one but the last); the last
    // takes the rest.
    void SetColumnInfo(int column, int ideal, int minimum);
    void SetRowInfo(int row, int ideal, int minimum);
    int GetColumnWidth(int column) const;
    int GetRowHeight(int row) const;
    void RecalcLayout();

    // The bars are never hit: they cannot be dragged and change no cursor.
    int HitTest(QPoint point) const;

    // Widths of the bars, the gaps between panes and the border.
    int m_cxSplitter = 1;
    int m_cySplitter = 1;
    int m_cxSplitterGap = 1;
    int m_cySplitterGap = 1;
    int m_cxBorder = 1;
    int m_cyBorder = 1;
    int m_cxBorderShare = 0;
    int m_cyBorderShare = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_nRows = 0;
    int m_nColumns = 0;
    QVector<QWidget*> m_panes;
    QVector<int> m_columnIdeal, m_columnMin, m_rowIdeal, m_rowMin;
};
