/*
 * Turns the bytes of a delimited text file into a mail-merge table. LoadDelimitedFile reads the
 * file, DecodeText makes text of it, and ReadText walks that text twice with one RecordCursor:
 * first to find the line that fixes the column count, then from the top to cut the lines into
 * rows. Both walks and the parser must work with the same CsvOptions, or lines and fields would be
 * cut by different rules. The rows are gathered in a local table that replaces the caller's at the
 * very end. ReadText reports failure as a ReadResult, which LoadDelimitedFile turns into a message
 * box.
 */
#include "output/DelimitedReader.h"

#include "platform/CodePage.h"
#include "platform/InputFile.h"
#include "platform/MessageBox.h"

#include <QStringDecoder>

#include <exception>
#include <utility>

namespace DelimitedReader {

const QString kUnexpectedErrorMessage =
    QStringLiteral("Unexpected Error occurred... \nPlease close and re-open the application and try again!");

QString CannotOpenMessage(const QString& path)
{
    return QStringLiteral("The linked data source file: \n'") + path
        + QStringLiteral("' \ncould not be opened. \nIf it is opened by another application, please close it.");
}

QString NoDataMessage(const QString& path)
{
    return QStringLiteral("No data found in file: ") + path;
}

QString TooLargeMessage(const QString& path)
{
    return QStringLiteral("The data source file: \n'") + path
        + QStringLiteral("' \nis too large to be used as a data source.");
}

namespace {

// Decodes bytes with one of Qt's decoders; error tells whether any byte
// sequence was invalid.
QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes, bool* error = nullptr)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // The decoder returns a lazy object and does its work when that becomes a QString. Declaring
    // text as auto would leave hasError() below with nothing to report yet.
    QString text = decoder.decode(bytes);
    if (error)
        *error = decoder.hasError();
    return text;
}

// One record after the other; a final line break adds no record.
class RecordCursor {
public:
    RecordCursor(QStringView text, const CsvOptions& options)
        : m_text(text)
        , m_options(options)
        , m_lastQuote(options.chQuote ? text.lastIndexOf(QChar(options.chQuote)) : -1)
    {
    }

    // Hands out a view into the text, without its line break, and moves past the break. "a\n"
    // gives one record, while "a\n\n" gives "a" and an empty one.
    bool Next(QStringView& record)
    {
        if (m_pos >= m_text.size())
            return false;
        const QStringView rest = m_text.mid(m_pos);
        // The last quote's place is passed relative to rest, so it turns negative once that quote
        // lies behind: in "a",b followed by a line c, the quote at 2 becomes 2 - 6 = -4 for the
        // second record.
        const qsizetype length = CCSVParser::MeasureRecord(rest, m_lastQuote - m_pos, m_options);
        record = rest.left(length);
        m_pos += length;
        if (m_pos < m_text.size()) {
            const char16_t ch = m_text.at(m_pos).unicode();
            if (ch == u'\r') {
                ++m_pos;
                // CR LF is one break; stopping after the CR would add an empty record between
                // lines.
                if (m_pos < m_text.size() && m_text.at(m_pos) == u'\n')
                    ++m_pos;
            } else if (ch == u'\n') {
                ++m_pos;
            } else {
                // A NUL ends the text.
                m_pos = m_text.size();
            }
        }
        return true;
    }

    void Restart() { m_pos = 0; }

private:
    // The cursor holds a view, so the caller's text must outlive it and the records it gave out.
    QStringView m_text;
    CsvOptions m_options;
    // Found once for the whole text, so it stays right after Restart; -1 when there is no quote or
    // quoting is off.
    qsizetype m_lastQuote;
    qsizetype m_pos = 0;
};

inline bool IsBlank(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\v' || ch == u'\f' || ch == u'\r';
}

// The line without the white space at its ends; a separator that is white
// space (tab) is kept, so leading and trailing empty fields survive.
QStringView Trimmed(QStringView line, char16_t separator)
{
    // With a tab as separator, blank-blank-tab-x-tab-blank becomes tab-x-tab, still three fields.
    // A line of separators alone is then not empty and can set the column count.
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && IsBlank(line.at(begin).unicode()) && line.at(begin).unicode() != separator)
        ++begin;
    while (end > begin && IsBlank(line.at(end - 1).unicode()) && line.at(end - 1).unicode() != separator)
        --end;
    return line.mid(begin, end - begin);
}

// A value cut to the length kept, never between the two halves of a
// surrogate pair.
QString Value(QStringView field)
{
    if (field.size() <= kMaxValueLength)
        return field.toString();
    qsizetype length = kMaxValueLength;
    // If the 255th unit is the first half of a pair, the value is cut to 254 units.
    if (field.at(length - 1).isHighSurrogate())
        --length;
    return field.left(length).toString();
}

} // namespace

QString DecodeText(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    QString text;
    // UTF-16 must be recognised before the search for a zero byte, because plain Latin letters
    // hold one in UTF-16 and the text would end at its first letter.
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
        const bool littleEndian = view.startsWith("\xFF\xFE");
        text = Decode(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, view.sliced(2));
        const qsizetype nul = text.indexOf(QChar(u'\0'));
        if (nul >= 0)
            text.truncate(nul);
        return text;
    }

    // Cutting before decoding keeps bytes behind the NUL from making the text count as invalid
    // UTF-8.
    const qsizetype nul = view.indexOf('\0');
    if (nul >= 0)
        view = view.first(nul);
    if (view.startsWith("\xEF\xBB\xBF"))
        return Decode(QStringConverter::Utf8, view.sliced(3));
    bool invalid = false;
    text = Decode(QStringConverter::Utf8, view, &invalid);
    // One bad sequence sends the whole text through the code page, not just the bad bytes: an E9
    // byte followed by a comma is enough.
    if (invalid)
        text = CodePage::ToUnicode(view.toByteArray());
    return text;
}

CsvOptions OptionsForDelimiter(const QString& delimiter)
{
    CsvOptions options = kDefaultCsvOptions;
    // With "||" as delimiter the text is cut at each "|", so a||b gives a, an empty field and b.
    options.chSeparator = delimiter.isEmpty() ? char16_t(0) : delimiter.at(0).unicode();
    const bool space = options.chSeparator == u' ';
    options.bCollapse = space ? 1 : 0;
    options.bNoTrailingEmpty = space ? 1 : 0;
    // One character cannot both separate and group, so the separator wins and quoting is switched
    // off.
    if (options.chSeparator != 0 && options.chSeparator == options.chQuote)
        options.chQuote = 0;
    return options;
}

ReadResult ReadText(QStringView text, const QString& delimiter, bool bHasColumnNames, MailMergeTable& table,
                    qsizetype maxCellCount, qsizetype maxTextLength)
{
    const CsvOptions options = OptionsForDelimiter(delimiter);
    RecordCursor cursor(text, options);

    // The first line with content gives the column count.
    QStringView record;
    // Counts the blank lines above the first line with content, which makes it that line's index
    // too.
    qsizetype nFirst = 0;
    QStringView first;
    bool found = false;
    while (cursor.Next(record)) {
        first = Trimmed(record, options.chSeparator);
        if (!first.isEmpty()) {
            found = true;
            break;
        }
        ++nFirst;
    }
    if (!found)
        return ReadResult::NoData;

    CCSVParser parser;
    const int nFieldCount = parser.Parse(first, options);
    if (parser.OutOfMemory())
        return ReadResult::OutOfMemory;
    if (nFieldCount > kMaxFieldCount)
        return ReadResult::TooLarge;

    MailMergeTable result;
    result.m_nFieldCount = nFieldCount;
    // Asks whether one more row fits, before it is built. With 10 columns and a limit of 100
    // cells, ten rows fit and the eleventh (110) is refused.
    auto roomForRow = [&]() { return (result.m_ppRecords.size() + 1) * nFieldCount <= maxCellCount; };
    qsizetype textLength = 0;

    // When the file has names on its first line, nothing is added here and the loop below stores
    // that line as row 0. With names expected, two empty lines, then a,b and 1,2 give four rows:
    // FIELD0 and FIELD1, an empty row, a b, 1 2.
    if (!bHasColumnNames || nFirst > 0) {
        // Names of our own: "Column 1".. without names in the file, FIELD0..
        // when the file's first line is empty.
        QStringList names;
        names.reserve(nFieldCount);
        for (int k = 0; k < nFieldCount; ++k) {
            names.append(bHasColumnNames ? QStringLiteral("FIELD%1").arg(k)
                                         : QStringLiteral("Column %1").arg(k + 1));
        }
        result.m_ppRecords.append(std::move(names));
    }

    cursor.Restart();
    qsizetype nLine = 0;
    for (; cursor.Next(record); ++nLine) {
        if (bHasColumnNames && nLine == 0 && nFirst > 0)
            continue;  // the empty first line gave way to FIELD0..
        if (!roomForRow())
            return ReadResult::TooLarge;
        // The first line with content must be trimmed as it was when its fields were counted, or
        // its own row could differ from nFieldCount.
        const QStringView line = nLine <= nFirst ? Trimmed(record, options.chSeparator) : record;
        const int nFields = parser.Parse(line, options);
        if (parser.OutOfMemory())
            return ReadResult::OutOfMemory;
        QStringList row;
        row.reserve(nFieldCount);
        for (int k = 0; k < nFieldCount; ++k) {
            // Value makes a copy, so the row does not depend on the parser, which is reused for
            // the next line.
            row.append(k < nFields ? Value(parser.GetFieldView(k)) : QString());
            // Counts the characters after the cut to kMaxValueLength; generated names are not
            // counted.
            textLength += row.constLast().size();
        }
        if (textLength > maxTextLength)
            return ReadResult::TooLarge;
        result.m_ppRecords.append(std::move(row));
    }

    // The count includes row 0, the column names.
    result.m_nRecordCount = int(result.m_ppRecords.size());
    table = std::move(result);
    return ReadResult::Ok;
}

bool LoadDelimitedFile(const QString& path, const QString& delimiter, bool bHasColumnNames,
                       MailMergeTable& table)
{
    try {
        // Only a regular file is read (a pipe or a device is never waited
        // on), and one larger than the limit is refused from its size.
        QByteArray bytes;
        switch (ReadWholeFile(path, kMaxFileSize, bytes)) {
        case InputFile::Ok:
            break;
        case InputFile::TooLarge:
            AfxMessageBox(TooLargeMessage(path), MB_OK);
            return false;
        default:
            AfxMessageBox(CannotOpenMessage(path), MB_OK);
            return false;
        }
        const QString text = DecodeText(bytes);
        // Frees the raw bytes before the table is built, so that a large file is not held in
        // memory as bytes, text and table at once.
        bytes = QByteArray();

        switch (ReadText(text, delimiter, bHasColumnNames, table)) {
        case ReadResult::Ok:
            return true;
        case ReadResult::NoData:
            AfxMessageBox(NoDataMessage(path), MB_OK);
            return false;
        case ReadResult::TooLarge:
            AfxMessageBox(TooLargeMessage(path), MB_OK);
            return false;
        // Leaves the switch and reaches the general message at the end, as an exception does.
        case ReadResult::OutOfMemory:
            break;
        }
    } catch (const std::exception&) {
        // Falls through to the message below.
    }
    AfxMessageBox(kUnexpectedErrorMessage, MB_ICONERROR);
    return false;
}

} // namespace DelimitedReader
