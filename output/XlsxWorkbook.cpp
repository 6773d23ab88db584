// Excel 2007 workbooks: a zip of XML parts, read through QuaZip and
// QXmlStreamReader.

#include "output/ExcelWorkbook.h"

#include "output/MailMergeTable.h"
#include "platform/InputFile.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QTime>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include <cmath>

namespace {

// The largest workbook file opened, and the most one part of it may inflate
// to. Parts are parsed as they inflate, never held whole.
constexpr qint64 kMaxWorkbookFileSize = qint64(1) << 30;
constexpr qint64 kMaxPartSize = qint64(256) * 1024 * 1024;
// Cell formats (Excel allows 64,000), sheets and relationships a workbook
// may hold.
constexpr qsizetype kMaxStyles = 65536;
constexpr qsizetype kMaxSheets = 65536;
// The sheet's bounds in Excel 2007 and later.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxXmlDepth = ExcelWorkbook::kMaxXmlDepth;

enum class DateKind { None, Date, Time, DateTime };

// What a number format shows: a date, a time, both, or a plain number.
DateKind DateKindOfFormat(int id, const QString& code)
{
    if (id >= 14 && id <= 17)
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    if (id < 164 || code.isEmpty())
        return DateKind::None;
    bool date = false, time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == QLatin1Char('"')) {           // quoted text
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;                               // the next character is shown as it is
        } else if (c == QLatin1Char('[')) {    // colour, condition, or elapsed time
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (inner.startsWith(QLatin1Char('h')) || inner.startsWith(QLatin1Char('m'))
                || inner.startsWith(QLatin1Char('s')))
                time = true;
            i = end;
        } else if (c == QLatin1Char(';')) {
            break;                             // the first section decides
        } else if (c == QLatin1Char('d') || c == QLatin1Char('y')) {
            date = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            time = true;
        } else if (c == QLatin1Char('m')) {
            // Months or minutes; alone it is a month.
            if (!time)
                date = true;
        }
    }
    if (date && time)
        return DateKind::DateTime;
    if (date)
        return DateKind::Date;
    if (time)
        return DateKind::Time;
    return DateKind::None;
}

// A serial day number as text, in the forms the .xls reader gives.
QString FormatSerialDate(double serial, DateKind kind, bool b1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0)
        return FormatSpreadsheetNumber(serial);
    qint64 days = static_cast<qint64>(std::floor(serial));
    qint64 seconds = std::llround((serial - std::floor(serial)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    if (b1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else
        // Day 60 is the 29th of February 1900, which never was.
        date = QDate(1899, 12, 31).addDays(days == 60 ? 59 : days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    switch (kind) {
    case DateKind::Date: return date.toString(QStringLiteral("yyyy-MM-dd"));
    case DateKind::Time: return time.toString(QStringLiteral("HH:mm:ss"));
    default: return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
}

// "AB12": column 27, row 11 (from 0). False for anything else or out of
// the sheet's bounds.
bool ParseCellReference(QStringView ref, int& row, int& column)
{
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit() || ref[i].unicode() >= 128)
            return false;
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > kMaxRows)
            return false;
    }
    if (r < 1)
        return false;
    row = int(r - 1);
    column = int(c - 1);
    return true;
}

// Joins a relationship's target to the folder of the part that names it.
QString ResolveTarget(const QString& partFolder, const QString& target)
{
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : partFolder + target;
    path = QDir::cleanPath(path);
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

QString FolderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// The XML of one part, read token by token with the depth of its elements
// counted: an element nested deeper than kMaxXmlDepth stops the reading
// with an error (TooDeep() says so), so a small part that only opens
// elements costs neither memory, stack nor time. The parsers read through
// Next() alone: the base reader's own loops go deeper unseen (its element
// text calls itself once per level, to the stack's end), so they are
// closed to them.
class PartXmlReader : public QXmlStreamReader {
public:
    explicit PartXmlReader(QIODevice* device)
        : QXmlStreamReader(device)
    {
    }

    TokenType Next()
    {
        const TokenType token = QXmlStreamReader::readNext();
        if (token == StartElement) {
            if (++m_nDepth > kMaxXmlDepth) {
                m_bTooDeep = true;
                raiseError(QStringLiteral("The elements nest too deeply."));
                return Invalid;
            }
        } else if (token == EndElement) {
            --m_nDepth;
        }
        return token;
    }
    bool TooDeep() const { return m_bTooDeep; }

    // The text of the element the reader stands on, its children's text
    // included; the reader ends on the element's end.
    QString ElementText()
    {
        QString text;
        int depth = 1;
        while (depth > 0 && !atEnd()) {
            switch (Next()) {
            case Characters:
            case EntityReference: text += this->text(); break;
            case StartElement: ++depth; break;
            case EndElement: --depth; break;
            default: break;
            }
        }
        return text;
    }

    TokenType readNext() = delete;
    QString readElementText(ReadElementTextBehaviour = ErrorOnUnexpectedElement) = delete;
    bool readNextStartElement() = delete;
    void skipCurrentElement() = delete;

private:
    int m_nDepth = 0;
    bool m_bTooDeep = false;
};

// The text of a rich-text element (<si> or <is>): its <t> runs, without the
// phonetic runs. The reader stands on the element's start and ends on its
// end.
QString ReadRichText(PartXmlReader& xml)
{
    QString text;
    int depth = 1, phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.Next();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t")) {
                const QString run = xml.ElementText();
                --depth;
                if (!phonetic)
                    text += run;
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
        }
    }
    return text;
}

// One part of the package, inflated as the XML parser asks for it. It gives
// no more than kMaxPartSize bytes: past that it fails and says so.
class PartDevice : public QIODevice {
public:
    explicit PartDevice(QuaZip* zip)
        : m_file(zip)
    {
    }
    ~PartDevice() override
    {
        if (m_file.isOpen())
            m_file.close();
    }

    bool Open()
    {
        return m_file.open(QIODevice::ReadOnly) && QIODevice::open(QIODevice::ReadOnly);
    }
    bool TooLarge() const { return m_bTooLarge; }
    // Closes the part; false when it was damaged (its checksum is checked
    // here, once it has been read to its end).
    bool Finish()
    {
        m_file.close();
        return m_file.getZipError() == UNZ_OK;
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_bTooLarge)
            return -1;
        // One byte past the limit tells a part that is too large.
        const qint64 n = m_file.read(data, std::min(maxSize, kMaxPartSize + 1 - m_nTotal));
        if (n > 0)
            m_nTotal += n;
        if (m_nTotal > kMaxPartSize) {
            m_bTooLarge = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QuaZipFile m_file;
    qint64 m_nTotal = 0;
    bool m_bTooLarge = false;
};

class XlsxWorkbook : public ExcelWorkbook {
public:
    XlsxWorkbook(const QString& path, Limits limits)
        : m_limits(limits)
    {
        m_strPath = path;
    }

    bool Open(QString& error)
    {
        switch (m_file.Open(m_strPath, kMaxWorkbookFileSize)) {
        case InputFile::Ok:
            break;
        case InputFile::TooLarge:
            error = TooLargeText();
            return false;
        default:
            error = QStringLiteral("The file '%1' could not be opened.\n%2").arg(m_strPath, m_file.ErrorString());
            return false;
        }
        m_zip.setIoDevice(&m_file.Device());
        if (!m_zip.open(QuaZip::mdUnzip)) {
            error = QStringLiteral("The file '%1' is not an Excel workbook that can be read, or it is damaged.")
                        .arg(m_strPath);
            return false;
        }
        // The workbook part, as the package's relationships name it.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        QHash<QString, Relationship> packageRels;
        if (ParsePart(QStringLiteral("_rels/.rels"), error,
                      [&](PartXmlReader& xml) { return ParseRelationships(xml, QString(), packageRels); })) {
            for (const Relationship& rel : std::as_const(packageRels)) {
                if (rel.type.endsWith(QLatin1String("/officeDocument"))) {
                    workbookPart = rel.target;
                    break;
                }
            }
        } else if (m_bTooLarge) {
            return false;
        }
        QList<QString> sheetRelIds;
        bool workbookDamaged = false;
        const bool workbookRead = ParsePart(workbookPart, error, [&](PartXmlReader& xml) {
            while (!xml.atEnd()) {
                xml.Next();
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("workbookPr")) {
                    const QString v = xml.attributes().value(QLatin1String("date1904")).toString();
                    m_b1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                } else if (xml.name() == QLatin1String("sheet")) {
                    QString relId;
                    for (const QXmlStreamAttribute& a : xml.attributes()) {
                        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                            relId = a.value().toString();
                    }
                    if (m_sheetNames.size() >= kMaxSheets) {
                        error = TooLargeText();
                        workbookDamaged = true;
                        return false;
                    }
                    m_sheetNames.append(xml.attributes().value(QLatin1String("name")).toString());
                    sheetRelIds.append(relId);
                }
            }
            if (xml.hasError()) {
                error = QStringLiteral("The workbook '%1' is damaged: %2").arg(m_strPath, xml.errorString());
                workbookDamaged = true;
                return false;
            }
            return true;
        });
        if (!workbookRead) {
            if (!m_bTooLarge && !workbookDamaged)
                error = QStringLiteral("The file '%1' is not an Excel workbook that can be read, or it is damaged.")
                            .arg(m_strPath);
            return false;
        }

        // Sheets, shared strings and styles, as the workbook's
        // relationships name them.
        const QString folder = FolderOf(workbookPart);
        QHash<QString, Relationship> rels;
        const QString relsPart = folder + QStringLiteral("_rels/") + workbookPart.mid(folder.size())
                                 + QStringLiteral(".rels");
        if (!ParsePart(relsPart, error, [&](PartXmlReader& xml) { return ParseRelationships(xml, folder, rels); })
            && m_bTooLarge)
            return false;
        for (const QString& id : sheetRelIds)
            m_sheetParts.append(rels.value(id).target);
        QString stringsPart = folder + QStringLiteral("sharedStrings.xml");
        QString stylesPart = folder + QStringLiteral("styles.xml");
        for (const Relationship& rel : std::as_const(rels)) {
            if (rel.type.endsWith(QLatin1String("/sharedStrings")))
                stringsPart = rel.target;
            else if (rel.type.endsWith(QLatin1String("/styles")))
                stylesPart = rel.target;
        }
        if (HasPart(stringsPart)) {
            if (!ParsePart(stringsPart, error, [&](PartXmlReader& xml) { return ParseSharedStrings(xml, error); }))
                return false;
        }
        if (HasPart(stylesPart)) {
            if (!ParsePart(stylesPart, error, [&](PartXmlReader& xml) { return ParseStyles(xml, error); }))
                return false;
        }
        return true;
    }

protected:
    bool ReadCells(int index, QList<Cell>& cells, QString& error) override
    {
        const QString part = m_sheetParts.value(index);
        bool cellsRefused = false;
        const bool read = !part.isEmpty() && ParsePart(part, error, [&](PartXmlReader& xml) {
            cellsRefused = !ParseCells(xml, index, cells, error);
            return !cellsRefused;
        });
        if (!read) {
            cells.clear();
            // A part too large, or damaged or too many cells, says so; a
            // part missing or unreadable is a sheet that cannot be read.
            if (!m_bTooLarge && !cellsRefused)
                error = QStringLiteral("The sheet '%1' could not be read.").arg(m_sheetNames.value(index));
            return false;
        }
        return true;
    }

private:
    struct Relationship {
        QString target;
        QString type;
    };

    QString TooLargeText() const
    {
        return QStringLiteral("The workbook '%1' is too large to be used as a data source.").arg(m_strPath);
    }

    // The cells of a sheet that hold values, within the limits of a table.
    bool ParseCells(PartXmlReader& xml, int index, QList<Cell>& cells, QString& error)
    {
        int row = -1, column = -1;
        qsizetype count = 0;
        qsizetype textLength = 0;
        while (!xml.atEnd()) {
            xml.Next();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("row")) {
                const QStringView r = xml.attributes().value(QLatin1String("r"));
                bool ok = false;
                const int number = r.toInt(&ok);
                if (!r.isEmpty() && (!ok || number < 1 || number > kMaxRows))
                    return Damaged(index, error);
                row = r.isEmpty() ? row + 1 : number - 1;
                column = -1;
            } else if (xml.name() == QLatin1String("c")) {
                const QXmlStreamAttributes attributes = xml.attributes();
                const QStringView ref = attributes.value(QLatin1String("r"));
                if (ref.isEmpty()) {
                    row = std::max(row, 0);
                    ++column;
                } else if (!ParseCellReference(ref, row, column)) {
                    return Damaged(index, error);
                }
                if (row >= kMaxRows || column >= kMaxColumns)
                    return Damaged(index, error);
                const QString type = attributes.value(QLatin1String("t")).toString();
                const int style = attributes.value(QLatin1String("s")).toInt();
                QString value, inlineText;
                bool hasInline = false;
                while (!xml.atEnd()) {
                    xml.Next();
                    if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                        break;
                    if (!xml.isStartElement())
                        continue;
                    if (xml.name() == QLatin1String("v"))
                        value = xml.ElementText();
                    else if (xml.name() == QLatin1String("is")) {
                        inlineText = ReadRichText(xml);
                        hasInline = true;
                    }
                }
                const QString text = CellText(type, style, value, hasInline ? inlineText : QString());
                if (!text.isEmpty()) {
                    textLength += text.size();
                    if (++count > m_limits.cells || textLength > m_limits.text) {
                        error = QStringLiteral("The sheet is too large to be used as a data source.");
                        return false;
                    }
                    cells.append({row, column, text});
                }
            }
        }
        if (xml.hasError())
            return Damaged(index, error);
        return true;
    }

    bool Damaged(int index, QString& error) const
    {
        error = QStringLiteral("The sheet '%1' of the workbook '%2' is damaged.")
                    .arg(m_sheetNames.value(index), m_strPath);
        return false;
    }

    QString CellText(const QString& type, int style, const QString& value, const QString& inlineText) const
    {
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            return ok ? m_sharedStrings.value(i) : QString();
        }
        if (type == QLatin1String("inlineStr"))
            return inlineText;
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d"))
            return value;
        // A number.
        if (value.isEmpty())
            return QString();
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok)
            return value;
        const DateKind kind = style >= 0 && style < m_styleDateKinds.size() ? m_styleDateKinds[style] : DateKind::None;
        if (kind != DateKind::None)
            return FormatSerialDate(number, kind, m_b1904);
        return FormatSpreadsheetNumber(number);
    }

    bool HasPart(const QString& name)
    {
        return !name.isEmpty() && m_zip.setCurrentFile(name, QuaZip::csInsensitive);
    }

    // Runs parse over the part as it inflates. False with the reason in
    // error when the part is missing, damaged, too large or nested too
    // deeply (m_bTooLarge is then set), or when parse says so.
    template <class Parse>
    bool ParsePart(const QString& name, QString& error, Parse parse)
    {
        m_bTooLarge = false;
        if (!HasPart(name)) {
            error = QStringLiteral("The workbook '%1' has no part '%2'.").arg(m_strPath, name);
            return false;
        }
        QuaZipFileInfo64 info;
        if (m_zip.getCurrentFileInfo(&info) && info.uncompressedSize > quint64(kMaxPartSize)) {
            m_bTooLarge = true;
            error = TooLargeText();
            return false;
        }
        PartDevice device(&m_zip);
        if (!device.Open()) {
            error = QStringLiteral("The workbook '%1' is damaged.").arg(m_strPath);
            return false;
        }
        PartXmlReader xml(&device);
        const bool parsed = parse(xml);
        // The stated size may lie: the device stops at the limit. Elements
        // nested past the limit are refused the same way.
        if (device.TooLarge() || xml.TooDeep()) {
            m_bTooLarge = true;
            error = TooLargeText();
            return false;
        }
        if (!parsed)
            return false;
        if (!device.Finish()) {
            error = QStringLiteral("The workbook '%1' is damaged.").arg(m_strPath);
            return false;
        }
        return true;
    }

    static bool ParseRelationships(PartXmlReader& xml, const QString& folder, QHash<QString, Relationship>& rels)
    {
        while (!xml.atEnd()) {
            xml.Next();
            if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {ResolveTarget(folder, a.value(QLatin1String("Target")).toString()),
                         a.value(QLatin1String("Type")).toString()});
            if (rels.size() > kMaxSheets + 16)
                return false;
        }
        return true;
    }

    // The shared strings of all sheets together, no more than twice what a
    // table may hold: a small part that repeats an empty string millions of
    // times is refused before the list grows.
    bool ParseSharedStrings(PartXmlReader& xml, QString& error)
    {
        qsizetype textLength = 0;
        while (!xml.atEnd()) {
            xml.Next();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                QString text = ReadRichText(xml);
                textLength += text.size();
                if (m_sharedStrings.size() >= 2 * m_limits.cells || textLength > 2 * m_limits.text) {
                    m_sharedStrings.clear();
                    error = TooLargeText();
                    return false;
                }
                m_sharedStrings.append(std::move(text));
            }
        }
        if (xml.hasError()) {
            error = QStringLiteral("The shared strings of the workbook '%1' are damaged.").arg(m_strPath);
            return false;
        }
        return true;
    }

    bool ParseStyles(PartXmlReader& xml, QString& error)
    {
        QHash<int, QString> formats;
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.Next();
            if (xml.isStartElement()) {
                const QXmlStreamAttributes a = xml.attributes();
                if (xml.name() == QLatin1String("numFmt"))
                    formats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                   a.value(QLatin1String("formatCode")).toString());
                else if (xml.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                    if (m_styleDateKinds.size() >= kMaxStyles) {
                        error = TooLargeText();
                        return false;
                    }
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    m_styleDateKinds.append(DateKindOfFormat(id, formats.value(id)));
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        if (xml.hasError()) {
            error = QStringLiteral("The styles of the workbook '%1' are damaged.").arg(m_strPath);
            return false;
        }
        return true;
    }

    Limits m_limits;
    // The file outlives the package read from it.
    InputFile m_file;
    QuaZip m_zip;
    bool m_bTooLarge = false;
    QStringList m_sheetParts;
    QStringList m_sharedStrings;
    QList<DateKind> m_styleDateKinds;
    bool m_b1904 = false;
};

} // namespace

std::unique_ptr<ExcelWorkbook> ExcelWorkbook::OpenXlsx(const QString& path, QString& error, Limits limits)
{
    auto workbook = std::make_unique<XlsxWorkbook>(path, limits);
    if (!workbook->Open(error))
        return nullptr;
    return workbook;
}
