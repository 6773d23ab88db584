#pragma once
// Small Excel 2007 workbooks shaped to cost a reader far more than they
// hold, and ordinary ones with the repetitive parts real workbooks have.
// Parts are written as they are made (a head, a unit repeated, a tail), so
// a part that inflates to hundreds of megabytes never sits in memory here.
// Shared by the data-source tests and the hostile-workbook benchmark.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace HostileWorkbooks {

struct Part {
    QString name;
    QByteArray head;
    QByteArray unit;
    qint64 repeat = 0;
    QByteArray tail;
    // When set, the repeated content is made anew each time: make(i) for i
    // from 0 to repeat, in place of the unit.
    std::function<QByteArray(qint64)> make = {};
};
using Parts = QList<Part>;

inline bool Write(const QString& path, const Parts& parts)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Part& part : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.name)) || file.write(part.head) != part.head.size())
            return false;
        for (qint64 i = 0; part.make && i < part.repeat;) {
            QByteArray block;
            for (; i < part.repeat && block.size() < (1 << 20); ++i)
                block += part.make(i);
            if (file.write(block) != block.size())
                return false;
        }
        // The unit in blocks of about a megabyte.
        const qint64 perBlock = part.unit.isEmpty() ? 0 : std::max<qint64>(1, (qint64(1) << 20) / part.unit.size());
        const QByteArray block = part.unit.repeated(std::min(perBlock, part.repeat));
        qint64 left = part.make ? 0 : part.repeat;
        while (left > 0) {
            const qint64 units = std::min(perBlock, left);
            const QByteArray bytes = units == perBlock ? block : part.unit.repeated(units);
            if (file.write(bytes) != bytes.size())
                return false;
            left -= units;
        }
        if (file.write(part.tail) != part.tail.size())
            return false;
        file.close();
        if (file.getZipError() != 0)
            return false;
    }
    zip.close();
    return zip.getZipError() == 0;
}

inline const QByteArray& MainNs()
{
    static const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    return ns;
}

inline QByteArray Relationship(const QByteArray& id, const QByteArray& type, const QByteArray& target)
{
    return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           + type + "\" Target=\"" + target + "\"/>";
}

inline const QByteArray& RelationshipsHead()
{
    static const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    return head;
}

// A workbook with one sheet, "Data": a name and a number column, two
// records, the names shared strings.
inline Parts Ordinary()
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    return {
        {QStringLiteral("_rels/.rels"), RelationshipsHead() + Relationship("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>", {}, 0, {}},
        {QStringLiteral("xl/workbook.xml"),
         xml + "<workbook " + MainNs()
             + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr/><sheets>"
               "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
         {}, 0, {}},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         RelationshipsHead() + Relationship("rId1", "worksheet", "worksheets/sheet1.xml")
             + Relationship("rId2", "sharedStrings", "sharedStrings.xml") + Relationship("rId3", "styles", "styles.xml")
             + "</Relationships>",
         {}, 0, {}},
        {QStringLiteral("xl/sharedStrings.xml"),
         xml + "<sst " + MainNs() + "><si><t>Name</t></si><si><t>Ann</t></si><si><t>Bo</t></si>", {}, 0, "</sst>"},
        {QStringLiteral("xl/styles.xml"),
         xml + "<styleSheet " + MainNs() + "><cellXfs count=\"1\"><xf numFmtId=\"0\"/>", {}, 0, "</cellXfs></styleSheet>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         xml + "<worksheet " + MainNs() + "><sheetData>"
             + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>Age</t></is></c></row>"
               "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"><v>34</v></c></row>"
               "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"B3\"><v>29</v></c></row>",
         {}, 0, "</sheetData></worksheet>"},
    };
}

// The ordinary workbook with one part made anew.
inline Parts With(Parts parts, const Part& replacement)
{
    for (Part& part : parts) {
        if (part.name == replacement.name)
            part = replacement;
    }
    return parts;
}

inline Part& Find(Parts& parts, const QString& name)
{
    for (Part& part : parts) {
        if (part.name == name)
            return part;
    }
    return parts.first();
}

// The ordinary workbook with something put into one part: at the end of
// its head (where its repeated content starts), or before it.
inline Parts Inserted(const QString& name, const QByteArray& before, const QByteArray& unit, qint64 repeat,
                      const QByteArray& after)
{
    Parts parts = Ordinary();
    Part& part = Find(parts, name);
    part.tail = after + part.tail;
    part.head += before;
    part.unit = unit;
    part.repeat = repeat;
    return parts;
}

// "A", "B", ... "Z", "AA", ... for the column of that number (from 0).
inline QByteArray ColumnName(int column)
{
    QByteArray name;
    for (++column; column > 0; column = (column - 1) / 26)
        name.prepend(char('A' + (column - 1) % 26));
    return name;
}

inline QByteArray Numbered(const QByteArray& pattern, int from, int count)
{
    QByteArray out;
    for (int i = from; i < from + count; ++i)
        out += QByteArray(pattern).replace("#", QByteArray::number(i));
    return out;
}

struct Shape {
    const char* what;
    Parts parts;
};

// The shapes that cost minutes or gigabytes before parts were bounded.
inline QList<Shape> Hostile()
{
    const qint64 mb255 = qint64(255) << 20;
    const QByteArray entity = "<!DOCTYPE x [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
    const QString strings = QStringLiteral("xl/sharedStrings.xml");
    const QString styles = QStringLiteral("xl/styles.xml");
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString workbook = QStringLiteral("xl/workbook.xml");
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");

    QList<Shape> shapes;
    {
        Parts parts = Ordinary();
        Part& part = Find(parts, strings);
        part = {strings, "<?xml version=\"1.0\"?>" + entity + "<sst " + MainNs() + "><si><t>", "&e;", 200000, "</t></si></sst>"};
        shapes.append({"a 4,000-character entity used 200,000 times in the shared strings", parts});
    }
    {
        Parts parts = Ordinary();
        Find(parts, styles) = {styles,
                               "<?xml version=\"1.0\"?>" + entity + "<styleSheet " + MainNs()
                                   + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"",
                               "&e;", 60000,
                               "\"/></numFmts><cellXfs count=\"1\"><xf numFmtId=\"164\"/></cellXfs></styleSheet>"};
        shapes.append({"the same entity used 60,000 times in an attribute of the styles", parts});
    }
    {
        Parts parts = Ordinary();
        Find(parts, sheet) = {sheet,
                              "<?xml version=\"1.0\"?><worksheet " + MainNs()
                                  + Numbered(" xmlns:p#=\"urn:p#\"", 0, 100000) + "><sheetData>",
                              "<p0:x/>", 2000000, "</sheetData></worksheet>"};
        shapes.append({"100,000 namespace declarations on a sheet's element, then 2 million uses of the first", parts});
    }
    shapes.append({"a sheet's element with 100,000 attributes",
                   Inserted(sheet, "<row r=\"4\"" + Numbered(" a#=\"\"", 0, 100000) + "/>", {}, 0, {})});
    {
        Parts parts = Ordinary();
        Part& part = Find(parts, workbook);
        part.head.replace("<workbookPr/>", "<workbookPr" + Numbered(" a#=\"\"", 0, 100000) + "/>");
        shapes.append({"the workbook's element with 100,000 attributes", parts});
    }
    {
        Parts parts = Ordinary();
        Part& part = Find(parts, rels);
        part.head.replace("</Relationships>", "");
        part.head += "<Relationship Id=\"rId9\" Type=\"http://x/y\" Target=\"";
        part.unit = "a";
        part.repeat = mb255;
        part.tail = "\"/></Relationships>";
        shapes.append({"one 255 MB attribute value (a relationship's target)", parts});
    }
    {
        // The sheet's name is shown in the data-source dialog's list.
        Parts parts = Ordinary();
        Part& part = Find(parts, workbook);
        const qsizetype name = part.head.indexOf("name=\"Data\"") + 6;
        part.tail = part.head.mid(name + 4) + part.tail;
        part.head.truncate(name);
        part.unit = "a";
        part.repeat = qint64(30) << 20;
        shapes.append({"a sheet named with 30 million characters", parts});
    }
    shapes.append({"one 255 MB cell value",
                   Inserted(sheet, "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>", "a", mb255, "</t></is></c></row>")});
    shapes.append({"one 255 MB shared string", Inserted(strings, "<si><t>", "a", mb255, "</t></si>")});
    {
        Parts parts = Ordinary();
        for (const QString& name : {workbook, strings, styles}) {
            Part& part = Find(parts, name);
            // In the workbook before its sheets; elsewhere at the end.
            const qsizetype cut = name == workbook ? part.head.indexOf("<sheets>") : part.head.size();
            part.tail = part.head.mid(cut) + part.tail;
            part.head.truncate(cut);
            part.unit = "<a/>";
            part.repeat = mb255 / 4;
        }
        shapes.append({"three parts that each inflate to 255 MB of empty sibling elements", parts});
        // Each within what the reading may inflate: the number of elements
        // refuses them.
        for (const QString& name : {workbook, strings, styles})
            Find(parts, name).repeat = (qint64(30) << 20) / 4;
        shapes.append({"three parts that each inflate to 30 MB of empty sibling elements", parts});
    }
    return shapes;
}

// Small workbooks that hold as much as a data source can take: they are
// read, and cost what that content costs, never more.
// Styles whose one custom number format is length characters long, used by
// every cell format a workbook may have.
inline Parts LongFormatForEveryCellFormat(qint64 length)
{
    const QString styles = QStringLiteral("xl/styles.xml");
    Parts parts = Ordinary();
    Find(parts, styles) = {styles,
                           "<?xml version=\"1.0\"?><styleSheet " + MainNs()
                               + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"",
                           "0", length,
                           "\"/></numFmts><cellXfs count=\"65535\"><xf numFmtId=\"0\"/>"
                               + QByteArray("<xf numFmtId=\"164\"/>").repeated(65534) + "</cellXfs></styleSheet>"};
    return parts;
}

inline QList<Shape> Full()
{
    const QString strings = QStringLiteral("xl/sharedStrings.xml");
    // A sheet of a thousand rows of a thousand cells, all alike.
    const auto thousandRowsOf = [](const QByteArray& cell) {
        Parts parts = Ordinary();
        Part& part = Find(parts, QStringLiteral("xl/worksheets/sheet1.xml"));
        part.head.truncate(part.head.indexOf("<row"));
        part.unit = "<row>" + cell.repeated(1000) + "</row>";
        part.repeat = 1000;
        return parts;
    };
    return {
        {"a million cells of one number", thousandRowsOf("<c><v>12.5</v></c>")},
        {"a million cells of one shared string", thousandRowsOf("<c t=\"s\"><v>1</v></c>")},
        {"two million shared strings", Inserted(strings, {}, "<si><t>a</t></si>", 2 * (1 << 20) - 4, {})},
        {"a 30 MB number format used by 65,535 cell formats", LongFormatForEveryCellFormat(30 << 20)},
        // About as many namespaces as a part may have in force, and
        // elements of the first declared of them.
        {"250 namespace declarations on a sheet's elements, then 2 million elements of the first", [] {
             Parts parts = Ordinary();
             Part& part = Find(parts, QStringLiteral("xl/worksheets/sheet1.xml"));
             part.head.replace("<worksheet ", "<worksheet" + Numbered(" xmlns:p#=\"urn:p#\"", 0, 125) + " ");
             part.head.replace("<sheetData>", "<sheetData" + Numbered(" xmlns:q#=\"urn:q#\"", 0, 125) + ">");
             part.unit = "<p0:x/>";
             part.repeat = 2000000;
             return parts;
         }()},
        // Nothing a data source takes, only bytes: what one reading of a
        // small file may inflate, all of it read.
        {"a sheet of 31 MB of empty formatted cells (within what one reading may inflate)",
         Inserted(QStringLiteral("xl/worksheets/sheet1.xml"), {}, "<row>" + QByteArray("<c s=\"1\"/>").repeated(100) + "</row>",
                  (qint64(31) << 20) / 1011, {})},
        {"1.8 million shared strings and a million cells that use them", [&] {
             Parts parts = thousandRowsOf("<c t=\"s\"><v>1799999</v></c>");
             Part& part = Find(parts, strings);
             part.unit = "<si><t>a</t></si>";
             part.repeat = 1800000 - 3;
             return parts;
         }()},
    };
}

// Ordinary workbooks with the repetitive or large parts real ones have.
inline QList<Shape> Repetitive()
{
    const QString styles = QStringLiteral("xl/styles.xml");
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    QList<Shape> shapes;
    shapes.append({"styles copied over 60,000 times",
                   Inserted(styles, {},
                            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" "
                            "applyAlignment=\"1\"><alignment horizontal=\"left\" vertical=\"top\" wrapText=\"1\"/></xf>",
                            60000, {})});
    {
        // Rows of empty formatted cells below the records, as a sheet
        // formatted down to its last row keeps them.
        Parts parts = Ordinary();
        Part& part = Find(parts, sheet);
        QByteArray rows;
        for (int r = 4; r < 4 + 20000; ++r) {
            rows += "<row r=\"" + QByteArray::number(r) + "\" spans=\"1:2\" s=\"1\" customFormat=\"1\">";
            rows += "<c r=\"A" + QByteArray::number(r) + "\" s=\"1\"/><c r=\"B" + QByteArray::number(r) + "\" s=\"1\"/></row>";
        }
        part.head += rows;
        shapes.append({"20,000 rows of empty formatted cells", parts});
    }
    {
        // 200,000 records of five columns: the cell limit, whole.
        Parts parts = Ordinary();
        Part& part = Find(parts, sheet);
        part.head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + MainNs() + "><sheetData>";
        QByteArray rows;
        rows.reserve(64 << 20);
        for (int r = 1; r <= 200000; ++r) {
            const QByteArray n = QByteArray::number(r);
            rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(r % 3) + "</v></c><c r=\"B" + n
                    + "\"><v>" + QByteArray::number(r * 7 % 1000) + "</v></c><c r=\"C" + n + "\" s=\"0\"><v>"
                    + QByteArray::number(r * 0.25) + "</v></c><c r=\"D" + n + "\" t=\"inlineStr\"><is><t>item " + n
                    + "</t></is></c><c r=\"E" + n + "\" t=\"b\"><v>" + QByteArray::number(r % 2) + "</v></c></row>";
        }
        part.head += rows;
        shapes.append({"200,000 records of five columns", parts});
    }
    return shapes;
}

// Lists on a sheet formatted as a prepared template formats it: every cell
// of a bordered area written, the empty ones as formatted cells without a
// value (<c r="F2" s="1"/>), as spreadsheet programs save them. Records of
// five columns, in an area of that many columns; the rows are made as the
// part is written, each its own, so the file is as large as a real one.
inline QList<Shape> Bordered()
{
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    const auto bordered = [&](qint64 records, int columns) {
        Parts parts = Ordinary();
        Part& part = Find(parts, sheet);
        const QByteArray spans = "\" spans=\"1:" + QByteArray::number(columns) + "\">";
        QList<QByteArray> refs;
        for (int c = 0; c < columns; ++c)
            refs.append("<c r=\"" + ColumnName(c));
        const auto row = [=](qint64 index) {
            const QByteArray r = QByteArray::number(index + 1);
            QByteArray out;
            out.reserve(64 + columns * 48);
            out += "<row r=\"";
            out += r;
            out += spans;
            for (int c = 0; c < columns; ++c) {
                out += refs[c];
                out += r;
                out += "\" s=\"1\"";
                if (c >= 5) {
                    out += "/>";
                } else if (index == 0) {
                    out += " t=\"inlineStr\"><is><t>Column ";
                    out += char('1' + c);
                    out += "</t></is></c>";
                } else if (c == 0) {
                    out += " t=\"inlineStr\"><is><t>Name ";
                    out += r;
                    out += "</t></is></c>";
                } else if (c == 1) {
                    out += " t=\"s\"><v>";
                    out += char('0' + index % 3);
                    out += "</v></c>";
                } else {
                    out += "><v>";
                    out += QByteArray::number(index * (c + 3) % 10007 * 0.25);
                    out += "</v></c>";
                }
            }
            out += "</row>";
            return out;
        };
        part = {sheet, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + MainNs() + "><sheetData>", {}, records + 1,
                "</sheetData></worksheet>", row};
        Find(parts, QStringLiteral("xl/styles.xml")).head += "<xf numFmtId=\"0\" borderId=\"1\" applyBorder=\"1\"/>";
        return parts;
    };
    return {
        {"100,000 records of five columns on a sheet bordered over A:AN (ordinary)", bordered(100000, 40)},
        {"200,000 records of five columns in a bordered area of 20 columns (ordinary, the cell limit)", bordered(200000, 20)},
    };

}

// A 15-letter name in the letter case the bits of variant give: bit i
// makes letter i a capital ("sheetnamedalike" for variant 0).
inline QByteArray LetterCaseVariant(int variant)
{
    QByteArray name = "sheetnamedalike";
    for (int i = 0; i < name.size(); ++i) {
        if (variant & (1 << i))
            name[i] = char(name[i] - 'a' + 'A');
    }
    return name;
}

// A 15-letter name of its own for each number: the number's digits in base
// 26, as lowercase letters.
inline QByteArray DistinctName(int number)
{
    QByteArray name(15, 'a');
    for (int i = 14; i >= 0 && number > 0; --i, number /= 26)
        name[i] = char('a' + number % 26);
    return name;
}

// The ordinary workbook with more sheets after "Data", named name(i) for i
// from 0 to count; each shows the sheet "Data" shows.
inline Parts WithSheetsNamed(qint64 count, const std::function<QByteArray(qint64)>& name)
{
    const QString workbook = QStringLiteral("xl/workbook.xml");
    Parts parts = Ordinary();
    Part& part = Find(parts, workbook);
    const qsizetype cut = part.head.indexOf("</sheets>");
    part.tail = part.head.mid(cut) + part.tail;
    part.head.truncate(cut);
    part.repeat = count;
    part.make = [name](qint64 i) {
        return "<sheet name=\"" + name(i) + "\" sheetId=\"" + QByteArray::number(i + 2) + "\" r:id=\"rId1\"/>";
    };
    return parts;
}

// Sheets whose names collide only in letter case, each written twice, and
// as many sheets of names of their own: numbering the first costs what
// listing the second costs.
inline constexpr int kLetterCaseVariants = 16000;
inline QList<Shape> NamedAlike()
{
    return {
        {"32,000 sheets: 16,000 letter-case variants of a 15-letter name, each twice",
         WithSheetsNamed(2 * kLetterCaseVariants, [](qint64 i) { return LetterCaseVariant(int(i % kLetterCaseVariants)); })},
        {"32,000 sheets of 15-letter names of their own",
         WithSheetsNamed(2 * kLetterCaseVariants, [](qint64 i) { return DistinctName(int(i)); })},
    };
}

} // namespace HostileWorkbooks
