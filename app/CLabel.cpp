/*
 * Implements a label whose setters return the label itself, so calls can be chained. The font and
 * palette setters change one attribute in a copy of the current value, so earlier settings
 * survive. The stored link flags and target take effect on a left-button release.
 */
#include "app/CLabel.h"

#include "platform/MessageBox.h"

#include <QMouseEvent>

CLabel::CLabel(QWidget* parent) : QLabel(parent) {}

CLabel::CLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

CLabel& CLabel::SetTextColor(QRgb rgb)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(rgb));
    setPalette(pal);
    return *this;
}

CLabel& CLabel::SetFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    return *this;
}

CLabel& CLabel::SetFontSize(int points)
{
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    return *this;
}

CLabel& CLabel::SetFontUnderline(bool underline)
{
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
    return *this;
}

CLabel& CLabel::SetLink(bool link, bool notifyParent)
{
    m_bLink = link;
    m_bNotifyParent = notifyParent;
    setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    return *this;
}

CLabel& CLabel::SetLinkUrl(const QString& target)
{
    m_strLink = target;
    return *this;
}

void CLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (!m_bLink || event->button() != Qt::LeftButton)
        return;
    // Without a target the label's own text is opened, so a label that shows an address needs no
    // SetLinkUrl() call.
    if (m_bNotifyParent)
        emit clicked();
    else
        ShellOpen(m_strLink.isEmpty() ? text() : m_strLink);
}
