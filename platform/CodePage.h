#pragma once
// Text in the ANSI code page (Windows-1252) that every stored string uses.

#include <QByteArray>
#include <QString>

namespace CodePage {
// Converts to Windows-1252; a character the code page cannot hold becomes "?".
QByteArray FromUnicode(const QString& text);
// True when every character of the text has a Windows-1252 byte.
bool CanEncode(const QString& text);
// Converts Windows-1252 bytes to text. Every byte maps (0x81, 0x8D, 0x8F,
// 0x90 and 0x9D to the control characters of the same number).
QString ToUnicode(const QByteArray& ansi);
// One byte (0..255) to its character.
QChar ByteToChar(quint8 byte);
}
