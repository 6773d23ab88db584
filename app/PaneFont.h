#pragma once
// Fonts of the child frame's panes, given as the window system gave them: a
// face and a character-cell height in pixels (the em is a little smaller).

#include <QFont>
#include <QString>
#include <QtMath>

inline QFont PaneFont(const QString& face, int cellHeight)
{
    QFont font(face);
    // Arial and its metric twins have a cell of 1.117 em.
    font.setPixelSize(qMax(1, qRound(cellHeight / 1.117)));
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
