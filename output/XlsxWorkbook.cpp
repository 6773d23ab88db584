// Excel 2007 workbooks: a zip of XML parts, read through QuaZip and our own
// reader of the parts' XML (WorkbookXmlReader).

#include "output/ExcelWorkbook.h"

#include "output/MailMergeTable.h"
#include "output/SpreadsheetNumberFormat.h"
#include "output/WorkbookXmlReader.h"
#include "platform/InputFile.h"

#include <QDir>
#include <QHash>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

// The largest workbook file opened, and the most one part of it may inflate
// to. Parts are parsed as they inflate, never held whole.
constexpr qint64 kMaxWorkbookFileSize = qint64(1) << 30;
constexpr qint64 kMaxPartSize = qint64(256) * 1024 * 1024;
// What one reading of the workbook (opening it, or reading one sheet) may
// inflate in all its parts together: the file's size this many times, and
// never less than the grace, which covers the most repetitive parts real
// workbooks have (styles copied over and over, sheets of empty formatted
// cells) whatever their size.
constexpr qint64 kMaxInflateRatio = 100;
constexpr qint64 kInflateGrace = qint64(32) * 1024 * 1024;
// So what a reading costs is bounded by the bytes it inflates, which are
// read once, and by what the data source takes from them (cells with
// values, their characters): elements without a value, such as the empty
// formatted cells of a bordered area, count for their bytes only.
// Cell formats (Excel allows 64,000), sheets and relationships a workbook
// may hold.
constexpr qsizetype kMaxStyles = 65536;
constexpr qsizetype kMaxSheets = 65536;
// The sheet's bounds in Excel 2007 and later.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// True when text is a number written the way a General cell shows it: an
// optional minus, a whole part without leading zeros, a fraction without
// trailing zeros, at most 15 digits that count, and not so small that it
// shows in scientific form. Such a text is its own display, so most number
// cells need no trip to a double and back.
bool IsNumberAsShown(QByteArrayView text)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 20)
        return false;
    const auto isDigit = [&](qsizetype i) { return text[i] >= '0' && text[i] <= '9'; };
    const bool negative = text[0] == '-';
    qsizetype i = negative ? 1 : 0;
    const qsizetype wholeBegin = i;
    while (i < n && isDigit(i))
        ++i;
    const qsizetype wholeDigits = i - wholeBegin;
    if (wholeDigits == 0 || (wholeDigits > 1 && text[wholeBegin] == '0'))
        return false;
    const bool wholeZero = text[wholeBegin] == '0';
    if (i == n)
        return wholeDigits <= 15 && !(negative && wholeZero);   // "-0" shows as "0"
    if (text[i] != '.')
        return false;
    const qsizetype fractionBegin = ++i;
    while (i < n && isDigit(i))
        ++i;
    if (i != n || i == fractionBegin || text[n - 1] == '0')
        return false;
    if (!wholeZero)
        return wholeDigits + (n - fractionBegin) <= 15;
    // 0.000ddd: past three zeros after the point it shows as 1E-05 and so on.
    qsizetype zeros = 0;
    while (text[fractionBegin + zeros] == '0')
        ++zeros;
    return zeros <= 3 && n - fractionBegin - zeros <= 15;
}

// A whole number written in an attribute or a value, blanks around it
// allowed; false for anything else.
bool ToInt(QByteArrayView text, int& value)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    qsizetype i = 0, n = text.size();
    while (i < n && blank(text[i]))
        ++i;
    while (n > i && blank(text[n - 1]))
        --n;
    const bool negative = i < n && text[i] == '-';
    if (i < n && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i == n)
        return false;
    qint64 number = 0;
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + (text[i] - '0');
        if (number > qint64(INT_MAX) + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (number > INT_MAX)
        return false;
    value = int(number);
    return true;
}

// "AB12": column 27, row 11 (from 0). False for anything else or out of
// the sheet's bounds.
bool ParseCellReference(QByteArrayView ref, int& row, int& column)
{
    qsizetype i = 0;
    qint64 c = 0;
    const auto isLetter = [&](qsizetype k) { return (ref[k] >= 'A' && ref[k] <= 'Z') || (ref[k] >= 'a' && ref[k] <= 'z'); };
    while (i < ref.size() && isLetter(i)) {
        c = c * 26 + ((ref[i] & ~0x20) - 'A' + 1);
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9')
            return false;
        r = r * 10 + (ref[i] - '0');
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

using PartXmlReader = WorkbookXmlReader;

// The namespaces of the parts' elements and attributes, in the transitional
// and the strict form of the format. Elements of any other namespace (an
// extension's) are passed over with their content.
enum : int { kMainNamespace = 1, kRelationshipsNamespace = 2, kPackageRelationshipsNamespace = 3 };

const std::vector<WorkbookXmlReader::Namespace>& KnownNamespaces()
{
    static const std::vector<WorkbookXmlReader::Namespace> known = {
        {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", kMainNamespace},
        {"http://purl.oclc.org/ooxml/spreadsheetml/main", kMainNamespace},
        {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", kRelationshipsNamespace},
        {"http://purl.oclc.org/ooxml/officeDocument/relationships", kRelationshipsNamespace},
        {"http://schemas.openxmlformats.org/package/2006/relationships", kPackageRelationshipsNamespace},
    };
    return known;
}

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
                    text += DecodeEscapedString(run);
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
// no more than kMaxPartSize bytes, nor more than the reading's budget has
// left: past that it fails and says so.
class PartDevice : public QIODevice {
public:
    PartDevice(QuaZip* zip, qint64& budget)
        : m_file(zip)
        , m_budget(budget)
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
        const qint64 allowed = std::min(kMaxPartSize - m_nTotal, m_budget) + 1;
        const qint64 n = m_file.read(data, std::min(maxSize, allowed));
        if (n > 0) {
            m_nTotal += n;
            m_budget -= n;
        }
        if (m_nTotal > kMaxPartSize || m_budget < 0) {
            m_bTooLarge = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QuaZipFile m_file;
    qint64& m_budget;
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
        m_budget = NewBudget();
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
                      [&](PartXmlReader& xml) { return ParseRelationships(xml, QString(), packageRels); },
                      kPackageRelationshipsNamespace)) {
            for (const Relationship& rel : std::as_const(packageRels)) {
                if (rel.type.endsWith(QLatin1String("/officeDocument"))) {
                    workbookPart = rel.target;
                    break;
                }
            }
        } else if (m_bRefused) {
            return false;
        }
        // Sheets, shared strings and styles, as the workbook's
        // relationships name them.
        const QString folder = FolderOf(workbookPart);
        QHash<QString, Relationship> rels;
        const QString relsPart = folder + QStringLiteral("_rels/") + workbookPart.mid(folder.size())
                                 + QStringLiteral(".rels");
        if (!ParsePart(relsPart, error, [&](PartXmlReader& xml) { return ParseRelationships(xml, folder, rels); },
                       kPackageRelationshipsNamespace)
            && m_bRefused)
            return false;
        QString stringsPart = folder + QStringLiteral("sharedStrings.xml");
        QString stylesPart = folder + QStringLiteral("styles.xml");
        for (const Relationship& rel : std::as_const(rels)) {
            if (rel.type.endsWith(QLatin1String("/sharedStrings")))
                stringsPart = rel.target;
            else if (rel.type.endsWith(QLatin1String("/styles")))
                stylesPart = rel.target;
        }
        // The parts opening reads, by the sizes they state: together past
        // what the reading may inflate, they are refused before any is read.
        if (StatedSize(workbookPart) + StatedSize(stringsPart) + StatedSize(stylesPart) > m_budget) {
            m_bRefused = true;
            error = TooLargeText();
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
                    const QString v = xml.Attribute(QLatin1String("date1904"));
                    m_b1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                } else if (xml.name() == QLatin1String("sheet")) {
                    const QString relId = xml.Attribute(kRelationshipsNamespace, QLatin1String("id"));
                    if (m_sheetNames.size() >= kMaxSheets) {
                        error = TooLargeText();
                        workbookDamaged = true;
                        return false;
                    }
                    // A character takes three bytes at the most: a name's
                    // bytes tell one far too long before it is decoded.
                    const QByteArrayView bytes = xml.AttributeBytes(QLatin1String("name"));
                    const bool farTooLong = bytes.size() > 3 * kMaxTableNameLength;
                    const QString name = farTooLong ? QString() : WorkbookXmlReader::ToString(bytes);
                    m_nSheetNamesLength += name.size();
                    if (farTooLong || name.size() > kMaxTableNameLength || m_nSheetNamesLength > kMaxTableListLength) {
                        error = TooLargeText();
                        workbookDamaged = true;
                        return false;
                    }
                    ListSheet(name);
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
            if (!m_bRefused && !workbookDamaged)
                error = QStringLiteral("The file '%1' is not an Excel workbook that can be read, or it is damaged.")
                            .arg(m_strPath);
            return false;
        }
        // Two sheets of one name are each listed under a name of their own.
        NameSheets();

        for (const QString& id : sheetRelIds)
            m_sheetParts.append(rels.value(id).target);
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
        // A sheet refused before says nothing about this one.
        m_bRefused = false;
        m_budget = NewBudget();
        bool cellsRefused = false;
        const bool read = !part.isEmpty() && ParsePart(part, error, [&](PartXmlReader& xml) {
            cellsRefused = !ParseCells(xml, index, cells, error);
            return !cellsRefused;
        });
        if (!read) {
            cells.clear();
            // A part too large, or damaged or too many cells, says so; a
            // part missing or unreadable is a sheet that cannot be read.
            if (!m_bRefused && !cellsRefused)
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
        // A cell's type and value as read, their room kept from cell to cell.
        std::string type, value;
        while (!xml.atEnd()) {
            xml.Next();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("row")) {
                const QByteArrayView r = xml.AttributeBytes(QLatin1String("r"));
                int number = 0;
                if (!r.isEmpty() && (!ToInt(r, number) || number < 1 || number > kMaxRows))
                    return Damaged(index, error);
                row = r.isEmpty() ? row + 1 : number - 1;
                column = -1;
            } else if (xml.name() == QLatin1String("c")) {
                const QByteArrayView ref = xml.AttributeBytes(QLatin1String("r"));
                if (ref.isEmpty()) {
                    row = std::max(row, 0);
                    ++column;
                } else if (!ParseCellReference(ref, row, column)) {
                    return Damaged(index, error);
                }
                if (row >= kMaxRows || column >= kMaxColumns)
                    return Damaged(index, error);
                const QByteArrayView typeBytes = xml.AttributeBytes(QLatin1String("t"));
                type.assign(typeBytes.data(), size_t(typeBytes.size()));
                int style = 0;
                ToInt(xml.AttributeBytes(QLatin1String("s")), style);
                value.clear();
                QString inlineText;
                bool hasInline = false;
                while (!xml.atEnd()) {
                    xml.Next();
                    if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                        break;
                    if (!xml.isStartElement())
                        continue;
                    if (xml.name() == QLatin1String("v")) {
                        const QByteArrayView bytes = xml.ElementBytes();
                        value.assign(bytes.data(), size_t(bytes.size()));
                    } else if (xml.name() == QLatin1String("is")) {
                        inlineText = ReadRichText(xml);
                        hasInline = true;
                    }
                }
                const QString text = CellText(QByteArrayView(type.data(), qsizetype(type.size())), style, QByteArrayView(value.data(), qsizetype(value.size())), hasInline ? inlineText : QString());
                if (!text.isEmpty()) {
                    textLength += text.size();
                    if (++count > m_limits.cells || textLength > m_limits.text) {
                        error = TooManyValuesMessage(m_sheetNames.value(index), count, m_limits);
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

    QString CellText(QByteArrayView type, int style, QByteArrayView value, const QString& inlineText) const
    {
        if (type == "s") {
            int i = 0;
            return ToInt(value, i) ? m_sharedStrings.value(i) : QString();
        }
        if (type == "inlineStr")
            return inlineText;
        if (type == "b")
            return QByteArray::fromRawData(value.data(), value.size()).trimmed() == "1" ? QStringLiteral("TRUE")
                                                                                          : QStringLiteral("FALSE");
        if (type == "str")
            return DecodeEscapedString(WorkbookXmlReader::ToString(value));
        if (type == "e")
            return WorkbookXmlReader::ToString(value);
        static const NumberFormat general;
        const NumberFormat& format = style >= 0 && style < m_styleKinds.size() ? m_styleKinds.at(style) : general;
        if (type == "d")
            return FormatIsoDateCell(WorkbookXmlReader::ToString(value), format, m_b1904);
        // A number.
        if (value.isEmpty())
            return QString();
        if (format.ShowsOnlyNumbers() && IsNumberAsShown(value))
            return QString::fromLatin1(value);
        const QString text = WorkbookXmlReader::ToString(value);
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (!ok)
            return text;
        return FormatCellNumber(number, format, m_b1904);
    }

    bool HasPart(const QString& name)
    {
        return !name.isEmpty() && m_zip.setCurrentFile(name, QuaZip::csInsensitive);
    }

    // The size a part states it inflates to; 0 for a part that is missing.
    qint64 StatedSize(const QString& name)
    {
        QuaZipFileInfo64 info;
        return HasPart(name) && m_zip.getCurrentFileInfo(&info) ? qint64(std::min<quint64>(info.uncompressedSize, quint64(kMaxPartSize) + 1))
                                                               : 0;
    }

    // A fresh budget for one reading of the workbook, after the file's size.
    qint64 NewBudget()
    {
        const qint64 fileSize = std::max<qint64>(m_file.Device().size(), 0);
        return std::max(kInflateGrace, std::min(fileSize, kMaxWorkbookFileSize) * kMaxInflateRatio);
    }

    // Runs parse over the part as it inflates, within m_budget, reading the
    // elements of the namespace own. False with the reason in error when the
    // part is missing, damaged, too large or passes the budget, or when
    // parse says so. A part too large for the budget or the reader's bounds,
    // or that is damaged where parse did not say so (a document type
    // declared, relationships not well-formed), refuses the whole workbook
    // (m_bRefused is then set).
    template <class Parse>
    bool ParsePart(const QString& name, QString& error, Parse parse, int own = kMainNamespace)
    {
        m_bRefused = false;
        if (!HasPart(name)) {
            error = QStringLiteral("The workbook '%1' has no part '%2'.").arg(m_strPath, name);
            return false;
        }
        QuaZipFileInfo64 info;
        if (m_zip.getCurrentFileInfo(&info)
            && (info.uncompressedSize > quint64(kMaxPartSize) || info.uncompressedSize > quint64(m_budget))) {
            m_bRefused = true;
            error = TooLargeText();
            return false;
        }
        PartDevice device(&m_zip, m_budget);
        if (!device.Open()) {
            error = QStringLiteral("The workbook '%1' is damaged.").arg(m_strPath);
            return false;
        }
        WorkbookXmlReader::Limits limits;
        limits.depth = kMaxXmlDepth;
        PartXmlReader xml(&device, limits);
        xml.SetNamespaces(KnownNamespaces(), own);
        const bool parsed = parse(xml);
        // The stated size may lie: the device stops at the limit.
        if (device.TooLarge() || xml.TooLarge()) {
            m_bRefused = true;
            error = TooLargeText();
            return false;
        }
        if (xml.DeclaresDocumentType()) {
            m_bRefused = true;
            error = QStringLiteral("The workbook '%1' is damaged: %2").arg(m_strPath, xml.errorString());
            return false;
        }
        if (!parsed)
            return false;
        if (xml.hasError()) {
            m_bRefused = true;
            error = QStringLiteral("The workbook '%1' is damaged: %2").arg(m_strPath, xml.errorString());
            return false;
        }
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
            if (xml.Attribute(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            rels.insert(xml.Attribute(QLatin1String("Id")),
                        {ResolveTarget(folder, xml.Attribute(QLatin1String("Target"))),
                         xml.Attribute(QLatin1String("Type"))});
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
        // What each number format shows, worked out once for each format
        // however many cell formats use it.
        QHash<int, NumberFormat> kinds;
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.Next();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("numFmt")) {
                    const int id = xml.Attribute(QLatin1String("numFmtId")).toInt();
                    // As many formats as cell formats, at the most.
                    if (kinds.size() >= kMaxStyles && !kinds.contains(id)) {
                        error = TooLargeText();
                        return false;
                    }
                    kinds.insert(id, NumberFormatOf(id, xml.Attribute(QLatin1String("formatCode"))));
                } else if (xml.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                    if (m_styleKinds.size() >= kMaxStyles) {
                        error = TooLargeText();
                        return false;
                    }
                    const int id = xml.Attribute(QLatin1String("numFmtId")).toInt();
                    const auto kind = kinds.constFind(id);
                    m_styleKinds.append(kind != kinds.constEnd() ? *kind : NumberFormatOf(id, QStringView()));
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
    // What the reading under way may still inflate.
    qint64 m_budget = 0;
    // The file outlives the package read from it.
    InputFile m_file;
    QuaZip m_zip;
    bool m_bRefused = false;
    QStringList m_sheetParts;
    // The characters of the sheets' names together.
    qsizetype m_nSheetNamesLength = 0;
    QStringList m_sharedStrings;
    QList<NumberFormat> m_styleKinds;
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
