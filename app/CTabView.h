#pragma once
// The page-tab strip left of the design view: one tab per page (a second
// column past 20 pages), the current page's tab outlined, and the Resize and
// Insert Page buttons below the tabs.

#include <QRect>
#include <QWidget>

class CChildFrame;

class CTabView : public QWidget {
    Q_OBJECT
public:
    explicit CTabView(CChildFrame* frame, QWidget* parent = nullptr);
    ~CTabView() override;

    // Rectangles are given by their edges (left, top, right, bottom).
    static QRect MakeRect(int left, int top, int right, int bottom)
    {
        return QRect(left, top, right - left, bottom - top);
    }

    // The tab of a page as it is drawn for a publication of count pages.
    QRect TabRect(int page, int count) const;
    // The label of a page's tab: its number, and "*" on the current page
    // while the new-page mark is on.
    QString TabLabel(int page) const;
    // The tab template for count pages, and the buttons moved below the
    // tabs (they never move back up).
    void LayoutForPageCount(int count);
    // Draws the tabs of count pages.
    virtual void DrawPageTabs(QPainter& painter, int count);

    // The page count of the publication shown (1 without one).
    int PageCount() const;

    QRect m_rcTab = MakeRect(20, 20, 50, 35);
    QRect m_rcResize = MakeRect(2, 300, 65, 320);
    QRect m_rcInsertPage = MakeRect(2, 330, 65, 350);
    int m_nCurrentPage = 1;
    bool m_bNewPageMark = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CChildFrame* m_pFrame;
};
