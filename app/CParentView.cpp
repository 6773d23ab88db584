#include "app/CParentView.h"

#include <QPainter>

CParentView::CParentView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CParentView"));
}

void CParentView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Four nested squares, as a small target where the rulers meet.
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.setBrush(Qt::white);
    for (int inset : {2, 5, 7, 8}) {
        const QRect r = rect().adjusted(inset, inset, -inset, -inset);
        // Edges as the window system draws a rectangle: the far edges are
        // one pixel inside.
        if (r.width() > 1 && r.height() > 1)
            p.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
    }
}

CParentView00::CParentView00(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CParentView00"));
}

void CParentView00::SetPage(int page)
{
    m_nPage = page;
    update();
}

QString CParentView00::CaptionText() const
{
    return QStringLiteral("Page ") + QString::number(m_nPage);
}

void CParentView00::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, CaptionText());
}
