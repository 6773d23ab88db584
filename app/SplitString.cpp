/*
 * Cuts a text at a separator in one pass from left to right. The search resumes after each match,
 * so matches never overlap: ":::" cut at "::" gives "" and ":".
 */
#include "app/SplitString.h"

QStringList SplitString(const QString& text, const QString& separator, int limit)
{
    QStringList pieces;
    if (separator.isEmpty()) {
        pieces.append(text);
        return pieces;
    }
    qsizetype start = 0;
    for (;;) {
        const qsizetype found = text.indexOf(separator, start);
        if (found < 0) {
            pieces.append(text.mid(start));
            return pieces;
        }
        pieces.append(text.mid(start, found - start));
        start = found + separator.size();
        // Tested after an append, so a limit of 0 is never met.
        if (limit != -1 && pieces.size() == limit)
            return pieces;
    }
}
