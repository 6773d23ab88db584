#pragma once
// The stored description of a text element's font: the fourteen members a
// publication keeps for it, in the meaning they have always had. Drawing
// makes a QFont from it each time.

#include <QFont>
#include <QString>
#include <QtGlobal>

struct LogFont {
    // The face name holds at most this many characters.
    static constexpr int kMaxFaceNameLength = 31;

    // Character sets, precisions, quality and pitch-and-family values that
    // the program uses.
    static constexpr quint8 ANSI_CHARSET = 0;
    static constexpr quint8 OUT_DEFAULT_PRECIS = 0;
    static constexpr quint8 CLIP_DEFAULT_PRECIS = 0;
    static constexpr quint8 DEFAULT_QUALITY = 0;
    static constexpr quint8 FF_SWISS = 0x20;
    static constexpr qint32 FW_NORMAL = 400;
    static constexpr qint32 FW_BOLD = 700;

    qint32 lfHeight = 0;
    qint32 lfWidth = 0;
    qint32 lfEscapement = 0;
    qint32 lfOrientation = 0;
    qint32 lfWeight = 0;
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 0;
    quint8 lfOutPrecision = 0;
    quint8 lfClipPrecision = 0;
    quint8 lfQuality = 0;
    quint8 lfPitchAndFamily = 0;
    QString lfFaceName;

    bool operator==(const LogFont&) const = default;

    // Sets the face name, cut to its first 31 characters.
    void SetFaceName(const QString& name);

    // The font a new text element starts with: 12 points, regular,
    // "Arial Narrow".
    static LogFont DefaultTextFont();

    // A QFont for drawing: the face as family, lfHeight as the size in
    // points, italic, underline and strike-out when the flag is 1, bold from
    // a weight of 600.
    QFont ToQFont() const;
};
