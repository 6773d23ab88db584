/*
 * Fills in the stored font description and turns it into a QFont, to which only the face, height,
 * weight and three style flags contribute.
 */
#include "platform/LogFont.h"

#include <QStringList>

void LogFont::SetFaceName(const QString& name)
{
    lfFaceName = name.left(kMaxFaceNameLength);
}

LogFont LogFont::DefaultTextFont()
{
    LogFont lf;
    lf.lfHeight = 12;
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = 0;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = FF_SWISS;
    lf.SetFaceName(QStringLiteral("Arial Narrow"));
    return lf;
}

QFont LogFont::ToQFont() const
{
    QFont font;
    // The second family is the fallback when the named face is not installed; an empty face leaves
    // QFont's default family.
    if (!lfFaceName.isEmpty())
        font.setFamilies(QStringList{lfFaceName, QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    // QFont accepts only sizes above zero, so other heights keep its default.
    if (lfHeight > 0)
        font.setPointSizeF(lfHeight);
    font.setWeight(lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(lfItalic == 1);
    font.setUnderline(lfUnderline == 1);
    font.setStrikeOut(lfStrikeOut == 1);
    return font;
}
