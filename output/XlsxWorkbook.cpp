// Excel 2007 workbooks: a zip of XML parts, read through QuaZip and
// QXmlStreamReader.

#include "output/ExcelWorkbook.h"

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

// The largest part that is inflated into memory.
constexpr qint64 kMaxPartSize = qint64(256) * 1024 * 1024;
// The sheet's bounds in Excel 2007 and later.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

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

// The text of a rich-text element (<si> or <is>): its <t> runs, without the
// phonetic runs. The reader stands on the element's start and ends on its
// end.
QString ReadRichText(QXmlStreamReader& xml)
{
    QString text;
    int depth = 1, phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t")) {
                const QString run = xml.readElementText(QXmlStreamReader::IncludeChildElements);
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

class XlsxWorkbook : public ExcelWorkbook {
public:
    explicit XlsxWorkbook(const QString& path)
        : m_zip(path)
    {
        m_strPath = path;
    }

    bool Open(QString& error)
    {
        if (!m_zip.open(QuaZip::mdUnzip)) {
            error = QStringLiteral("The file '%1' is not an Excel workbook that can be read, or it is damaged.")
                        .arg(m_strPath);
            return false;
        }
        // The workbook part, as the package's relationships name it.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        QByteArray bytes;
        if (ReadPart(QStringLiteral("_rels/.rels"), bytes, error)) {
            const QHash<QString, Relationship> rels = ParseRelationships(bytes, QString());
            for (const Relationship& rel : rels) {
                if (rel.type.endsWith(QLatin1String("/officeDocument"))) {
                    workbookPart = rel.target;
                    break;
                }
            }
        }
        if (!ReadPart(workbookPart, bytes, error)) {
            error = QStringLiteral("The file '%1' is not an Excel workbook that can be read, or it is damaged.")
                        .arg(m_strPath);
            return false;
        }
        QList<QString> sheetRelIds;
        {
            QXmlStreamReader xml(bytes);
            while (!xml.atEnd()) {
                xml.readNext();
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
                    m_sheetNames.append(xml.attributes().value(QLatin1String("name")).toString());
                    sheetRelIds.append(relId);
                }
            }
            if (xml.hasError()) {
                error = QStringLiteral("The workbook '%1' is damaged: %2").arg(m_strPath, xml.errorString());
                return false;
            }
        }

        // Sheets, shared strings and styles, as the workbook's
        // relationships name them.
        const QString folder = FolderOf(workbookPart);
        QHash<QString, Relationship> rels;
        const QString relsPart = folder + QStringLiteral("_rels/") + workbookPart.mid(folder.size())
                                 + QStringLiteral(".rels");
        if (ReadPart(relsPart, bytes, error))
            rels = ParseRelationships(bytes, folder);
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
            if (!ReadPart(stringsPart, bytes, error) || !ParseSharedStrings(bytes, error))
                return false;
        }
        if (HasPart(stylesPart)) {
            if (!ReadPart(stylesPart, bytes, error) || !ParseStyles(bytes, error))
                return false;
        }
        return true;
    }

protected:
    bool ReadCells(int index, QList<Cell>& cells, QString& error) override
    {
        const QString part = m_sheetParts.value(index);
        QByteArray bytes;
        if (part.isEmpty() || !ReadPart(part, bytes, error)) {
            error = QStringLiteral("The sheet '%1' could not be read.").arg(m_sheetNames.value(index));
            return false;
        }
        QXmlStreamReader xml(bytes);
        int row = -1, column = -1;
        qsizetype count = 0;
        while (!xml.atEnd()) {
            xml.readNext();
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
                    xml.readNext();
                    if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                        break;
                    if (!xml.isStartElement())
                        continue;
                    if (xml.name() == QLatin1String("v"))
                        value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    else if (xml.name() == QLatin1String("is")) {
                        inlineText = ReadRichText(xml);
                        hasInline = true;
                    }
                }
                const QString text = CellText(type, style, value, hasInline ? inlineText : QString());
                if (!text.isEmpty()) {
                    if (++count > kMaxCellCount) {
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

private:
    struct Relationship {
        QString target;
        QString type;
    };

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

    bool ReadPart(const QString& name, QByteArray& bytes, QString& error)
    {
        bytes.clear();
        if (!HasPart(name)) {
            error = QStringLiteral("The workbook '%1' has no part '%2'.").arg(m_strPath, name);
            return false;
        }
        QuaZipFileInfo64 info;
        if (m_zip.getCurrentFileInfo(&info) && info.uncompressedSize > quint64(kMaxPartSize)) {
            error = QStringLiteral("The workbook '%1' is too large to be used as a data source.").arg(m_strPath);
            return false;
        }
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("The workbook '%1' is damaged.").arg(m_strPath);
            return false;
        }
        // The stated size may lie: read no more than the limit.
        bytes = file.read(kMaxPartSize + 1);
        const bool tooLarge = bytes.size() > kMaxPartSize;
        const bool failed = file.getZipError() != UNZ_OK;
        file.close();
        if (tooLarge) {
            bytes.clear();
            error = QStringLiteral("The workbook '%1' is too large to be used as a data source.").arg(m_strPath);
            return false;
        }
        if (failed || file.getZipError() != UNZ_OK) {
            bytes.clear();
            error = QStringLiteral("The workbook '%1' is damaged.").arg(m_strPath);
            return false;
        }
        return true;
    }

    static QHash<QString, Relationship> ParseRelationships(const QByteArray& bytes, const QString& folder)
    {
        QHash<QString, Relationship> rels;
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {ResolveTarget(folder, a.value(QLatin1String("Target")).toString()),
                         a.value(QLatin1String("Type")).toString()});
        }
        return rels;
    }

    bool ParseSharedStrings(const QByteArray& bytes, QString& error)
    {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                m_sharedStrings.append(ReadRichText(xml));
        }
        if (xml.hasError()) {
            error = QStringLiteral("The shared strings of the workbook '%1' are damaged.").arg(m_strPath);
            return false;
        }
        return true;
    }

    bool ParseStyles(const QByteArray& bytes, QString& error)
    {
        QHash<int, QString> formats;
        QXmlStreamReader xml(bytes);
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const QXmlStreamAttributes a = xml.attributes();
                if (xml.name() == QLatin1String("numFmt"))
                    formats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                   a.value(QLatin1String("formatCode")).toString());
                else if (xml.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && xml.name() == QLatin1String("xf")) {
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

    QuaZip m_zip;
    QStringList m_sheetParts;
    QStringList m_sharedStrings;
    QList<DateKind> m_styleDateKinds;
    bool m_b1904 = false;
};

} // namespace

std::unique_ptr<ExcelWorkbook> ExcelWorkbook::OpenXlsx(const QString& path, QString& error)
{
    auto workbook = std::make_unique<XlsxWorkbook>(path);
    if (!workbook->Open(error))
        return nullptr;
    return workbook;
}
