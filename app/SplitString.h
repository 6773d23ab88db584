#pragma once
// Cutting a text into pieces at a separator, with a limit on the pieces.

#include <QString>
#include <QStringList>

// The pieces of text between the separators, empty ones included: n
// separators give n + 1 pieces, an empty text gives one empty piece, and an
// empty separator gives the whole text as one piece. With a limit other than
// -1, the list ends as soon as that many pieces have been cut off before a
// separator; the rest of the text is dropped. A limit the text does not reach
// changes nothing.
QStringList SplitString(const QString& text, const QString& separator, int limit = -1);
