#pragma once
// Two small panes of the publication window: the blank corner where the
// rulers meet, and the caption "Page N" above the page tabs.

#include <QWidget>

// The corner between the two rulers.
class CParentView : public QWidget {
    Q_OBJECT
public:
    explicit CParentView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The caption naming the page shown.
class CParentView00 : public QWidget {
    Q_OBJECT
public:
    explicit CParentView00(QWidget* parent = nullptr);

    void SetPage(int page);
    int GetPage() const { return m_nPage; }
    // "Page " and the page number.
    QString CaptionText() const;

    int m_nPage = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
};
