// Tools > Check Spelling: every word of every plain text element, on all
// pages, is checked against the spelling dictionary; doubtful words are
// shown in the "Spell Checker" dialog, where the user picks a replacement.

#include "document/CLumettoDoc.h"

#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "properties/CSpellCheckDlg.h"
#include "properties/SpellCheck.h"
#include "resources/CommandIds.h"

#include <QGuiApplication>
#include <QTextBoundaryFinder>

namespace {

const QString kCanceledMessage = QStringLiteral("Spelling check is canceled.");
const QString kCompletedMessage = QStringLiteral("Spelling check is completed.");
const QString kDictionaryErrorTail =
    QStringLiteral("\n\nUnexpected Dictionary Error: You may close the program and try again.");

// The code point at i, and where the next one starts: a surrogate pair is
// one character, a lone surrogate stands for itself.
char32_t CodePointAt(const QString& text, qsizetype i, qsizetype* next)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *next = i + 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    *next = i + 1;
    return c.unicode();
}

// The code point that ends before position end.
char32_t CodePointBefore(const QString& text, qsizetype end)
{
    const QChar c = text.at(end - 1);
    if (c.isLowSurrogate() && end >= 2 && text.at(end - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(end - 2), c);
    return c.unicode();
}

// Letters in any script and digits count as word characters.
bool IsWordChar(char32_t c)
{
    return QChar::isLetterOrNumber(c);
}

// Combining marks (accents, vowel signs) belong to the character before
// them.
bool IsMark(char32_t c)
{
    return QChar::isMark(c);
}

// True when the word goes on across this character: a letter, a digit or
// a mark that belongs to one.
bool JoinsWord(char32_t c)
{
    return IsWordChar(c) || IsMark(c);
}

// Occurrences of the word standing as whole words are replaced: neither a
// word character nor a mark may touch either end, so "cafe" is not found in
// "cafés", nor in "café" written with a combining accent.
QString ReplaceWholeWord(const QString& text, const QString& word, const QString& replacement)
{
    if (word.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(word, from);
        if (at < 0)
            break;
        const qsizetype end = at + word.size();
        qsizetype ignored = 0;
        const bool startOk = at == 0 || !JoinsWord(CodePointBefore(text, at));
        const bool endOk = end >= text.size() || !JoinsWord(CodePointAt(text, end, &ignored));
        result += QStringView(text).mid(from, at - from);
        result += (startOk && endOk) ? replacement : word;
        from = end;
    }
    result += QStringView(text).mid(from);
    return result;
}

// The longest word checked, in letters (a letter with its marks counts
// once).
constexpr qsizetype kLongestWord = 250;

// The characters of a text as the reader sees them: a letter with its
// combining marks, or a pair of surrogates, is one.
qsizetype CharacterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

bool EndsWithOnce(const QString& word, const QString& ending)
{
    const qsizetype at = word.indexOf(ending);
    return at >= 0 && at == word.size() - ending.size();
}

bool HasAddressEnding(const QString& word)
{
    static const char* const kEndings[] = {".com", ".net", ".org", ".gov", ".edu", ".biz", ".info", ".ca", ".us"};
    for (const char* ending : kEndings)
        if (EndsWithOnce(word, QString::fromLatin1(ending)))
            return true;
    // ".co." followed by two more characters (".co.uk").
    if (word.size() >= 6) {
        const qsizetype at = word.indexOf(QLatin1String(".co."));
        if (at >= 0 && at == word.size() - 6)
            return true;
    }
    return false;
}

}   // namespace

void SplitToArray(const QString& text, const QString& separator, QStringList& array)
{
    if (separator.isEmpty()) {
        if (!text.isEmpty())
            array.append(text);
        return;
    }
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, from);
        const QString piece = text.mid(from, at < 0 ? -1 : at - from);
        if (!piece.isEmpty())
            array.append(piece);
        if (at < 0)
            break;
        from = at + separator.size();
    }
}

void CLumettoDoc::RegisterSpellingCommands()
{
    OnCommand(Cmd::ID_TOOLS_CHECK_SPELLING, this, &CLumettoDoc::OnToolsCheckSpelling);
}

QString CLumettoDoc::CleanWord(const QString& word)
{
    qsizetype first = -1;
    qsizetype end = -1;   // just past the last letter or digit and its marks
    bool hasLatinLetter = false;
    for (qsizetype i = 0, next = 0; i < word.size(); i = next) {
        const char32_t c = CodePointAt(word, i, &next);
        if (QChar::isLetter(c) && QChar::script(c) == QChar::Script_Latin)
            hasLatinLetter = true;
        if (IsWordChar(c)) {
            if (first < 0)
                first = i;
            end = next;
        } else if (IsMark(c) && end == i) {
            // A mark right after the word's last character is part of it.
            end = next;
        }
    }
    // The dictionary is an English one: a word in another script is not
    // asked about.
    if (!hasLatinLetter)
        return QStringLiteral(" ");
    QString part = word.mid(first, end - first);
    const QString tail = part.right(2).toLower();
    if (tail == QLatin1String("'s") || tail == QString(QChar(0x2019)) + QLatin1Char('s'))
        part.chop(2);
    return part;
}

QString CLumettoDoc::FilterSpellWord(const QString& word)
{
    const QString lower = word.toLower();
    const QString tail = lower.right(2);
    if (tail == QLatin1String("st") || tail == QLatin1String("nd") || tail == QLatin1String("rd")
        || tail == QLatin1String("th")) {
        QString rest = lower;
        rest.remove(tail);
        QString stripped;
        for (QChar c : rest)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                stripped += c;
        if (stripped.trimmed().isEmpty())
            return QStringLiteral(" ");
    }
    if (lower.size() > 6) {
        const qsizetype at = lower.indexOf(QLatin1Char('@'));
        const qsizetype dot = lower.indexOf(QLatin1Char('.'));
        if (at > 0 && dot > 1 && HasAddressEnding(lower))
            return QStringLiteral(" ");
    }
    static const char* const kSchemes[] = {"www.", "ftp://", "http://", "https://"};
    for (const char* scheme : kSchemes)
        if (lower.startsWith(QLatin1String(scheme)) && HasAddressEnding(lower))
            return QStringLiteral(" ");
    return word;
}

QString CLumettoDoc::CheckWord(const QString& text, const QString& word, CSpellChecker& dictionary)
{
    // Words longer than 250 letters are passed over.
    // A word of no more UTF-16 units than that has no more letters: only
    // a longer one is counted.
    if (word.trimmed().isEmpty() || (word.size() > kLongestWord && CharacterCount(word) > kLongestWord))
        return QString();
    const QString lower = word.toLower();
    const QString capitalised = lower.left(1).toUpper() + lower.mid(1);
    if (dictionary.Check(lower) || dictionary.Check(capitalised) || dictionary.Check(word))
        return QString();

    CSpellCheckDlg dlg;
    dlg.SetText(text, word);
    for (const QString& suggestion : dictionary.Suggest(word))
        dlg.AddSuggestion(suggestion);
    RunModalDialog(dlg);
    if (dlg.m_bAddedToDictionary)
        dictionary.AddWord(word);
    return dlg.m_strResult;
}

void CLumettoDoc::OnToolsCheckSpelling()
{
    CSpellChecker dictionary;
    if (!dictionary.Load()) {
        AfxMessageBox(dictionary.ErrorText() + kDictionaryErrorTail, MB_OK);
        return;
    }

    bool bSnapshotTaken = false;
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        CElement* pElement = m_elements.at(i);
        if (pElement->m_nKind != kindText)
            continue;
        QString text = pElement->m_strText;
        QString spaced = text;
        spaced.replace(QLatin1String("\r\n"), QLatin1String(" "));
        spaced.replace(QLatin1Char('\t'), QLatin1Char(' '));
        spaced.replace(QLatin1Char('\r'), QLatin1Char(' '));
        spaced.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QStringList words;
        SplitToArray(spaced, QStringLiteral(" "), words);

        WaitCursor wait;
        for (const QString& piece : words) {
            const QString word = FilterSpellWord(CleanWord(piece.trimmed()));
            const QString answer = CheckWord(text, word, dictionary);
            if (answer == CSpellCheckDlg::kCancelResult) {
                wait.Release();
                AfxMessageBox(kCanceledMessage, MB_ICONWARNING);
                return;
            }
            if (!answer.isEmpty()) {
                const QString changed = ReplaceWholeWord(text, word, answer);
                if (changed == text)
                    continue;
                if (!bSnapshotTaken) {
                    SaveUndoState(false);
                    bSnapshotTaken = true;
                    // The snapshot holds copies; the list keeps its elements.
                    pElement = m_elements.at(i);
                }
                text = changed;
                pElement->m_strText = text;
                SetModifiedFlag(true);
                UpdateAllViews();
            }
        }
    }
    AfxMessageBox(kCompletedMessage, MB_ICONINFORMATION);
}
