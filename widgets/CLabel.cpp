/*
 * Paints a text label by hand from state that the chained setters fill in. m_lf is the master
 * description of the font: font setters change its fields, and RebuildFont turns it into m_font
 * and the widget's own font. Setters that affect the look store their value and ask for a repaint,
 * and OnPaint then lays down background, frame and text in that order. A timer flips m_bFlashOn
 * for flashing text. Left clicks are taken only in link mode, where they are either reported
 * through notifyParent or opened with ShellOpen.
 */
#include "widgets/CLabel.h"

#include "platform/MessageBox.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

QRgb Opaque(QRgb rgb)
{
    return rgb | 0xFF000000u;
}

// The description of a widget font, as the label keeps it: size in points,
// Qt's weight (which uses the same 100..900 scale), the style bytes and the
// face name.
LogFont LogFontFromQFont(const QFont& font)
{
    LogFont lf;
    if (font.pointSizeF() > 0)
        lf.lfHeight = qRound(font.pointSizeF());
    else if (font.pixelSize() > 0)
        lf.lfHeight = qRound(font.pixelSize() * 72.0 / 96.0);
    // A font sized in pixels has no point size, so the branch above converts it at 96 dots per
    // inch: 16 pixels become 12 points.
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = LogFont::ANSI_CHARSET;
    lf.SetFaceName(font.family());
    return lf;
}

// Text as the painter lays it out: a CR LF pair is one line break.
QString DrawableText(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

} // namespace

CLabel::CLabel(QWidget* parent) : CLabel(QString(), parent) {}

CLabel::CLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // A static control's defaults: top-left, lines broken at word ends.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    // Tells Qt not to clear the area before painting, which holds because OnPaint fills the whole
    // rectangle. SetTransparentBk turns it off again, as nothing is filled then.
    setAttribute(Qt::WA_OpaquePaintEvent, true);

    m_crText = Opaque(palette().color(QPalette::WindowText).rgb());
    m_hDefaultBrush = QBrush(palette().color(QPalette::Window));
    m_timer.setInterval(kFlashInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(kFlashTimerId); });

    // Fills m_lf from the widget's font, so that a later setter which changes one field keeps the
    // face, size and style already in use.
    PreSubclassWindow();
}

CLabel::~CLabel() = default;

void CLabel::PreSubclassWindow()
{
    m_lf = LogFontFromQFont(font());
    m_font = font();
}

// Every font setter goes through here after changing m_lf. setFont raises a FontChange event
// before it returns, and changeEvent would then read m_lf back from the QFont, losing what that
// conversion does not carry, such as the angle in lfEscapement. m_bSettingFont holds it off.
void CLabel::RebuildFont()
{
    m_font = m_lf.ToQFont();
    m_bSettingFont = true;
    setFont(m_font);
    m_bSettingFont = false;
}

void CLabel::RedrawLabel()
{
    // The parent's part under a transparent label is repainted with it.
    update();
}

int CLabel::GetDlgCtrlID() const
{
    // An id of 0 counts as not set. The object name "1034" then gives 1034, and "title" gives 0.
    if (m_nCtrlId != 0)
        return m_nCtrlId;
    bool ok = false;
    const int id = objectName().toInt(&ok);
    return ok ? id : 0;
}

// --- setters -------------------------------------------------------------------

CLabel& CLabel::SetBkColor(QRgb crBkgnd, QRgb crGradientEnd, bool bGradient)
{
    m_crBk = Opaque(crBkgnd);
    m_crGradientEnd = Opaque(crGradientEnd);
    m_bGradient = bGradient;
    // A gradient leaves the brush empty, so HasBkBrush is false even though a background was
    // chosen.
    m_hBkBrush = bGradient ? QBrush() : QBrush(QColor::fromRgb(m_crBk));
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetTextColor(QRgb crText)
{
    m_crText = Opaque(crText);
    // The palette says the same, for styles and accessibility.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgb(m_crText));
    // This raises a PaletteChange event, so OnSysColorChange runs and reloads the default brush;
    // m_crText is not touched by it.
    setPalette(pal);
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetText(const QString& strText)
{
    setText(strText);
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetFontBold(bool bBold)
{
    m_lf.lfWeight = bBold ? LogFont::FW_BOLD : LogFont::FW_NORMAL;
    RebuildFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetFontName(const QString& strFont, quint8 byCharSet)
{
    m_lf.lfCharSet = byCharSet;
    m_lf.SetFaceName(strFont);
    RebuildFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetUnderline(bool bSet)
{
    m_lf.lfUnderline = bSet ? 1 : 0;
    RebuildFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetItalic(bool bSet)
{
    m_lf.lfItalic = bSet ? 1 : 0;
    RebuildFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetFontSize(int nSize)
{
    m_lf.lfHeight = nSize;
    m_lf.lfWidth = 0;
    RebuildFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetStaticEdge(bool bSet)
{
    m_bStaticEdge = bSet;
    UpdateFrame();
    return *this;
}

CLabel& CLabel::SetBorderLine(bool bSet)
{
    m_bBorderLine = bSet;
    UpdateFrame();
    return *this;
}

// Both flags are looked at together because a QFrame has a single style: the two edges combine
// into one WinPanel, which Qt draws two pixels wide whatever the line width.
void CLabel::UpdateFrame()
{
    if (m_bStaticEdge && m_bBorderLine) {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    } else if (m_bStaticEdge) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    } else if (m_bBorderLine) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    update();
}

CLabel& CLabel::SetTransparentBk(bool bSet)
{
    m_bTransparent = bSet;
    setAttribute(Qt::WA_OpaquePaintEvent, !bSet);
    RedrawLabel();
    return *this;
}

CLabel& CLabel::FlashText(bool bActivate)
{
    // When stopping, the mode must go back to 0, or OnPaint would keep using the hidden colour if
    // the timer stopped with m_bFlashOn false.
    if (!StartFlash(bActivate, 1))
        m_nFlashMode = 0;
    // Text stopped in its hidden phase shows again.
    update();
    return *this;
}

CLabel& CLabel::FlashBkColor(bool bActivate)
{
    StartFlash(bActivate, 2);
    return *this;
}

// Both kinds of flashing share one timer, so starting one replaces the other. The phase starts as
// off: flashing text is hidden for the first 500 ms, then shown for the next.
bool CLabel::StartFlash(bool bActivate, int nMode)
{
    if (m_bTimer)
        m_timer.stop();
    if (!bActivate)
        return false;
    m_bFlashOn = false;
    m_bTimer = true;
    m_timer.start(kFlashInterval);
    m_nFlashMode = nMode;
    return true;
}

void CLabel::SetNotifyStyle(bool bSet)
{
    m_bNotifyStyle = bSet;
}

// Shares m_nLinkMode with SetMailLink, so the last call wins and switching either off ends both
// kinds of link. The notify style follows, as mousePressEvent ignores clicks without it.
CLabel& CLabel::SetLink(bool bLink, bool bNotifyParent)
{
    m_nLinkMode = bLink ? 1 : 0;
    m_bNotifyParent = bNotifyParent;
    SetNotifyStyle(bLink);
    return *this;
}

CLabel& CLabel::SetLinkCursor(const QCursor& cursor)
{
    m_hLinkCursor = cursor;
    setCursor(cursor);
    return *this;
}

CLabel& CLabel::SetRaisedText(bool bRaised, int nDirection)
{
    m_bRaised = bRaised;
    m_nRaisedDir = nDirection;
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetAngle(int nAngle, bool bRotated)
{
    // Kept in tenths of a degree: 90 degrees is stored as 900, and OnPaint divides by 10 again.
    m_lf.lfEscapement = m_lf.lfOrientation = nAngle * 10;
    m_bRotated = bRotated;
    RebuildFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetRaisedTextColor(QRgb crRaised)
{
    m_crRaised = Opaque(crRaised);
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetFontSpec(const LogFont& lf)
{
    m_lf = lf;
    m_lf.SetFaceName(lf.lfFaceName);
    RebuildFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetMailLink(bool bEnable, bool bNotifyParent)
{
    m_nLinkMode = bEnable ? 2 : 0;
    m_bNotifyParent = bNotifyParent;
    SetNotifyStyle(bEnable);
    return *this;
}

CLabel& CLabel::SetHyperLink(const QString& strLink)
{
    m_strLink = strLink;
    return *this;
}

// --- handlers ------------------------------------------------------------------

void CLabel::OnTimer(int nIDEvent)
{
    if (nIDEvent != kFlashTimerId)
        return;
    m_bFlashOn = !m_bFlashOn;
    RedrawLabel();
}

void CLabel::OnLButtonDown()
{
    // Reporting comes before opening: with m_bNotifyParent set, the link is left for the receiver
    // to handle.
    if (m_bNotifyParent) {
        emit notifyParent(this, GetDlgCtrlID(), kNotifyClick);
        return;
    }
    if (m_nLinkMode == 1)
        ShellOpen(m_strLink.isEmpty() ? text() : m_strLink);
    else if (m_nLinkMode == 2)
        ShellOpen(QStringLiteral("mailto:") + text());
}

void CLabel::OnSysColorChange()
{
    m_hDefaultBrush = QBrush(palette().color(QPalette::Window));
    RedrawLabel();
}

void CLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_bNotifyStyle) {
        event->accept();
        OnLButtonDown();
        return;
    }
    // Without the link style the click belongs to the parent.
    QLabel::mousePressEvent(event);
    // An ignored mouse event is passed on by Qt to the parent widget. Buttons other than the left
    // one end up here in link mode too.
    event->ignore();
}

void CLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        // A font given to the widget from outside becomes the label font.
        if (!m_bSettingFont)
            PreSubclassWindow();
        break;
    case QEvent::PaletteChange:
        OnSysColorChange();
        break;
    default:
        break;
    }
}

// --- painting ------------------------------------------------------------------

int CLabel::TextFormat(Qt::Alignment alignment, bool bWordWrap, const QString& text)
{
    int format = 0;
    bool wrap = true;
    if (alignment & Qt::AlignHCenter) {
        format = Qt::AlignHCenter;
    } else if (alignment & Qt::AlignRight) {
        format = Qt::AlignRight;
    } else {
        format = Qt::AlignLeft;
        wrap = bWordWrap;
    }
    if (text.contains(QLatin1Char('\t')))
        format |= Qt::TextExpandTabs;
    const bool multiLine = text.contains(QLatin1Char('\n'));
    if ((alignment & Qt::AlignVCenter) && !multiLine)
        return format | Qt::AlignVCenter | Qt::TextSingleLine;
    return format | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
}

void CLabel::FillGradient(QPainter& dc, const QRect& rect, QRgb crFrom, QRgb crTo, int count)
{
    const int width = rect.width();
    // A strip needs at least one pixel, so a label 40 pixels wide gets 40 strips instead of 100.
    count = std::min(count, width);
    if (count <= 0 || rect.height() <= 0)
        return;
    const int divisor = count > 1 ? count : 1;
    // Channels in 1/256 steps.
    int r = qRed(crFrom) * 256, g = qGreen(crFrom) * 256, b = qBlue(crFrom) * 256;
    // Scaling by 256 keeps the fraction of a small step. From 0 to 255 in 100 strips the step is
    // 65280 / 100 = 652, about 2.5 levels; the first strip has crFrom itself and the last reaches
    // 99 * 652 / 256 = 252.
    const int dr = (qRed(crTo) - qRed(crFrom)) * 256 / divisor;
    const int dg = (qGreen(crTo) - qGreen(crFrom)) * 256 / divisor;
    const int db = (qBlue(crTo) - qBlue(crFrom)) * 256 / divisor;
    for (int i = 0; i < count; ++i) {
        // Edges are worked out from the strip number, so rounding does not add up and neighbours
        // meet without gaps. With 250 pixels and 100 strips, the first covers 0 to 1 and the
        // second 2 to 4.
        const int left = rect.left() + int(qint64(i) * width / count);
        const int right = i + 1 == count ? rect.left() + width : rect.left() + int(qint64(i + 1) * width / count);
        const QColor colour(std::clamp(r / 256, 0, 255), std::clamp(g / 256, 0, 255), std::clamp(b / 256, 0, 255));
        dc.fillRect(QRect(left, rect.top(), right - left, rect.height()), colour);
        r += dr;
        g += dg;
        b += db;
    }
}

void CLabel::paintEvent(QPaintEvent*)
{
    // Widgets are painted off-screen by Qt, so there is no flicker to avoid
    // with a bitmap of our own.
    QPainter dc(this);
    OnPaint(dc);
}

void CLabel::OnPaint(QPainter& dc)
{
    const QRect client = rect();
    const QString text = DrawableText(this->text());

    if (!m_bTransparent) {
        if (m_bGradient)
            FillGradient(dc, client, m_crBk, m_crGradientEnd, kGradientStrips);
        else
            dc.fillRect(client, HasBkBrush() ? m_hBkBrush : m_hDefaultBrush);
    }
    // Drawn after the background, which covers the whole widget and would paint over the frame.
    drawFrame(&dc);

    QRgb crText = m_crText;
    // The hidden phase of flashing text: the text takes the background
    // brush's colour, black when there is none.
    if (m_nFlashMode == 1 && !m_bFlashOn)
        crText = HasBkBrush() ? m_hBkBrush.color().rgb() : qRgb(0, 0, 0);

    // The font, pen and rotation set below are undone by the restore at the end, so the caller's
    // painter comes back unchanged.
    dc.save();
    dc.setFont(m_font);
    dc.setPen(QColor::fromRgb(crText));
    const int inset = margin();
    // contentsRect already leaves out the frame; the label's margin is taken off as well.
    const QRect area = contentsRect().adjusted(inset, inset, -inset, -inset);
    if (m_bRotated) {
        // Written on its base line from the centre, turned anticlockwise.
        dc.translate(QRectF(area).center());
        // QPainter turns clockwise for positive angles, hence the minus sign. This branch uses
        // neither alignment nor word wrap, and draws no raised copy.
        dc.rotate(-m_lf.lfEscapement / 10.0);
        dc.drawText(QPointF(0, 0), text);
    } else {
        const int format = TextFormat(alignment(), wordWrap(), this->text());
        dc.drawText(area, format, text);
        if (m_bRaised) {
            dc.setPen(QColor::fromRgb(m_crRaised));
            const int d = m_nRaisedDir != 0 ? 1 : -1;
            // The copy uses the same format and an area of the same size, so its lines break at
            // the same places as those of the text below it.
            dc.drawText(area.translated(d, d), format, text);
        }
    }
    dc.restore();
}
