#include "output/DataEntryExport.h"

#include "platform/CheckedSaveFile.h"

#include <QFileInfo>

namespace DataEntryExport {

const QString kExportFilter = QStringLiteral(
    "Data Files(*.dat)|*.dat |Comma separated files(*.csv)|*.csv |Text files(*.txt)|*.txt |All files(*.*)|*.*|");
const QString kCannotOpenMessage =
    QStringLiteral("File could not be opened. \nIf it is opened by another application, please close it.");

namespace {

const QChar kQuote = QLatin1Char('"');

bool IsBlank(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\v' || ch == u'\f' || ch == u'\r';
}

QString Quoted(const QString& value)
{
    QString out = value;
    out.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + out + kQuote;
}

} // namespace

QString FilterExtension(int filterIndex)
{
    switch (filterIndex) {
    case 1: return QStringLiteral(".dat");
    case 2: return QStringLiteral(".csv");
    case 3: return QStringLiteral(".txt");
    default: return QString();
    }
}

QString ExportFileName(const QString& chosen, int filterIndex)
{
    const QString extension = FilterExtension(filterIndex);
    if (extension.isEmpty())
        return chosen;
    // A name typed with any of the offered extensions is the file the user
    // means to find again, whichever filter was left chosen.
    for (int offered = 1; !FilterExtension(offered).isEmpty(); ++offered) {
        if (chosen.endsWith(FilterExtension(offered), Qt::CaseInsensitive))
            return chosen;
    }
    return chosen + extension;
}

QChar ExportDelimiter(const QString& boxText, const QString& fileName)
{
    if (QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return QLatin1Char(',');
    const QString text = boxText.trimmed();
    if (text.isEmpty())
        return QLatin1Char('|');
    if (text == QLatin1String("t"))
        return QLatin1Char('\t');
    return text.at(0);
}

QString FormatField(const QString& value, QChar delimiter, bool bColumnName)
{
    // With the quote as delimiter the reader knows no quoting: the value
    // goes as it stands.
    if (delimiter == kQuote)
        return value;
    bool quote = value.contains(delimiter) || value.contains(kQuote) || value.contains(QLatin1Char('\r'))
        || value.contains(QLatin1Char('\n'));
    // The space delimiter takes runs of spaces as one: an empty field
    // needs its quotes to count.
    if (value.isEmpty() && delimiter == u' ')
        quote = true;
    // The reader trims the line of the column names.
    if (bColumnName && !value.isEmpty() && (IsBlank(value.front()) || IsBlank(value.back())))
        quote = true;
    return quote ? Quoted(value) : value;
}

QByteArray ExportBytes(const MailMergeTable& table, QChar delimiter)
{
    QString text;
    const int nRows = qMin(qMax(table.m_nRecordCount, 0), int(table.m_ppRecords.size()));
    for (int row = 0; row < nRows; ++row) {
        if (row > 0)
            text += QStringLiteral("\r\n");
        const QStringList& cells = table.m_ppRecords.at(row);
        QString line;
        for (int column = 0; column < table.m_nFieldCount; ++column) {
            if (column > 0)
                line += delimiter;
            line += FormatField(column < cells.size() ? cells.at(column) : QString(), delimiter, row == 0);
        }
        // An empty line would be skipped (names) or dropped (last record).
        if (line.isEmpty() && table.m_nFieldCount > 0 && delimiter != kQuote)
            line = QStringLiteral("\"\"");
        text += line;
    }
    return text.toUtf8();
}

bool WriteExportFile(const QString& path, const QByteArray& bytes, QString* writeError)
{
    if (writeError)
        writeError->clear();
    CheckedSaveFile file(path);
    if (!file.Open())
        return false;
    if (file.write(bytes) == bytes.size() && file.Commit())
        return true;
    file.Cancel();
    if (writeError)
        *writeError = file.ErrorText();
    return false;
}

QString WriteFailedMessage(const QString& path, const QString& reason)
{
    const QString kept = QFileInfo(path).isFile() ? QStringLiteral("\nThe file on disk was left as it was.") : QString();
    return QStringLiteral("The data could not be saved as \"%1\".\n%2%3").arg(path, reason, kept);
}

} // namespace DataEntryExport
