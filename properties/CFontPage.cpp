#include "properties/CFontPage.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

int ScreenLogPixelsY()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const int dpi = qRound(screen->logicalDotsPerInchY());
        if (dpi > 0)
            return dpi;
    }
    return 96;
}

// a x b / c rounded half away from zero; 0 when c is 0.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const double value = std::round(double(a) * double(b) / double(c));
    return int(std::clamp(value, -2147483647.0, 2147483647.0));
}

} // namespace

CFontPage::CFontPage(const std::optional<LogFont>& lf, QRgb clrText, QWidget* parent)
    : CPropertyPage(IDD, QStringLiteral("Font"), parent)
{
    SetLogFont(lf);
    m_clrTextColor = clrText;
}

CFontPage::~CFontPage() = default;

bool CFontPage::NotifyView(quintptr wParam)
{
    return SendApplyProperties(wParam);
}

LogFont CFontPage::ScreenDefaultFont(int nLogPixelsY)
{
    const QFont font = QGuiApplication::font();
    LogFont lf;
    lf.SetFaceName(font.family());
    const QFontInfo info(font);
    lf.lfHeight = info.pixelSize() > 0 ? info.pixelSize() : MulDiv(qRound(font.pointSizeF()), nLogPixelsY, 72);
    lf.lfWeight = font.weight() >= QFont::Bold ? LogFont::FW_BOLD : LogFont::FW_NORMAL;
    lf.lfItalic = font.italic() ? 1 : 0;
    return lf;
}

void CFontPage::SetLogFont(const std::optional<LogFont>& lf)
{
    m_nLogPixelsY = ScreenLogPixelsY();
    m_font = lf ? *lf : ScreenDefaultFont(m_nLogPixelsY);
    m_bStrikeOut = m_font.lfStrikeOut ? 1 : 0;
    m_bUnderline = m_font.lfUnderline ? 1 : 0;
    m_strFace = m_font.lfFaceName;
    m_strSize = QString::number(MulDiv(m_font.lfHeight, 72, m_nLogPixelsY));
    const bool bold = m_font.lfWeight >= LogFont::FW_BOLD;
    if (bold)
        m_strStyle = m_font.lfItalic ? m_strBoldItalic : m_strBold;
    else
        m_strStyle = m_font.lfItalic ? m_strItalic : m_strRegular;
}
