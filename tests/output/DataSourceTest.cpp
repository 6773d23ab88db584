/*
 * Exercises the mail-merge data source from end to end: descriptors and connection strings, the
 * SELECT reader, Excel and Access files, the selection dialog and the commands that hand its table
 * to a document. The helpers build workbooks from XML text in a temporary folder, run queries
 * through the database interface and turn the result into text, so that a whole table is compared
 * at once. Dialog tests install a script and a file-dialog answer first and run the modal dialog
 * afterwards, because the script does its work from inside that run. Message boxes go to the
 * fixture's recorder, which tests clear between steps so that counts and texts belong to one step.
 * Several tests also save a document to bytes and read it back, since reading is what reconnects a
 * stored source.
 */
#include "TestSupport.h"

#include "document/CLumettoDoc.h"
#include "document/DataSourceDialogLink.h"
#include "document/DataSourceReconnect.h"
#include "elements/TextElements.h"
#include "output/CADODatabase.h"
#include "output/CBrowDataSource.h"
#include "output/DataSourceCommands.h"
#include "output/DataSourceBackend.h"
#include "output/DataSourceDescriptor.h"
#include "output/ExcelWorkbook.h"
#include "output/MailMergeTable.h"
#include "output/SelectQuery.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <functional>

namespace {

using Rows = QList<QStringList>;

// Puts brackets around the cells, so an empty cell or a blank at its edge shows up in a failure
// message: {"a", ""} becomes "[a] []". Rows are joined by line breaks, and a row with too few or
// too many cells therefore differs in text as well. Comparing two of these strings checks the
// number of rows, the number of cells and their content in one expectation.
QString Show(const Rows& rows)
{
    QStringList lines;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells.append(QLatin1Char('[') + cell + QLatin1Char(']'));
        lines.append(cells.join(QLatin1Char(' ')));
    }
    return lines.join(QLatin1Char('\n'));
}

// Replaces what the file held before, since opening with WriteOnly truncates; the loops that write
// shorter and shorter copies under one name rely on that. A short write counts as a failure
// through the size comparison, and the file is closed when the local object goes out of scope.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array both for a file that cannot be opened and for one that holds nothing. A
// test that loops over the bytes would then check nothing at all, so the .xls test asserts that
// the array is not empty before it starts cutting copies.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using ZipParts = QList<std::pair<QString, QByteArray>>;

// Writes the parts in list order as entries of a new archive and returns false at the first one
// that fails. A part is closed before the next is opened, because QuaZip has one current entry per
// archive at a time. The error code is read after the archive is closed, since closing is what
// writes the central directory, and a failure there would be lost if the code were read earlier.
bool WriteZip(const QString& path, const ZipParts& parts)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size())
            return false;
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

// --- a workbook written from XML text ------------------------------------------------

const QByteArray kMainNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// Wraps row elements in the smallest worksheet that the tests need: the XML declaration, the main
// namespace as default and one sheetData. The rows are inserted as they are, without escaping or
// checks, which is what lets the tests pass in unclosed elements, bad references or control
// characters.
QByteArray Sheet(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + kMainNs + "><sheetData>" + rows
           + "</sheetData></worksheet>";
}

// Sheet "People": shared strings, an inline string, a rich string with a
// phonetic run, numbers, dates in three formats, booleans. Sheet "Sparse
// Data" (its part named by an absolute target): starts at B3, its second
// column has no name, a record line is empty, one cell has no reference.
ZipParts WorkbookParts()
{
    // The package's entry point: it names xl/workbook.xml as the office document. NamedSheets
    // takes this part and the content types over unchanged, so the path written here has to match
    // the name under which both builders store their workbook part.
    const QByteArray rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    // The order of the sheet elements is the order in which the tests expect the tables to be
    // listed. The r:id values are looked up in the workbook's relationships; the sheetId numbers
    // differ from them in kind and happen to agree here. The empty workbookPr serves as an anchor
    // that other tests replace with nested or malformed elements.
    const QByteArray workbook =
        "<?xml version=\"1.0\"?><workbook " + kMainNs
        + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr/><sheets>"
          "<sheet name=\"People\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Sparse Data\" sheetId=\"2\" "
          "r:id=\"rId2\"/></sheets></workbook>";
    // One target is relative to the xl folder and the other starts with a slash and counts from
    // the package root. Both have to lead to parts stored under xl/worksheets, so a reader that
    // simply put "xl/" in front of a target would find sheet1 and lose sheet2.
    const QByteArray workbookRels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "styles\" Target=\"styles.xml\"/></Relationships>";
    // Cells refer to these strings by position, counted from 0: 0 to 4 are the column names of
    // People, 5 is Ann, 6 Boston, 7 Bo, 8 austin, 9 Cy, 10 the rich string, 11 Key and 12 Value.
    // Inserting one in the middle would shift the cells after it. A string appended at the end
    // becomes number 13, which the text-limit test uses. The two runs of number 10 join to "Zoë",
    // and its phonetic text must stay out.
    const QByteArray strings =
        "<?xml version=\"1.0\"?><sst " + kMainNs
        + "><si><t>Name</t></si><si><t>City</t></si><si><t>Age</t></si><si><t>Joined</t></si>"
          "<si><t>Member</t></si><si><t>Ann</t></si><si><t>Boston</t></si><si><t>Bo</t></si>"
          "<si><t>austin</t></si><si><t>Cy</t></si>"
          "<si><r><t>Zo</t></r><r><rPr><b/></rPr><t>\xC3\xAB</t></r><rPh sb=\"0\" eb=\"1\"><t>ignored</t></rPh></si>"
          "<si><t>Key</t></si><si><t>Value</t></si></sst>";
    // A cell's s attribute counts within cellXfs from 0: 0 is the General format, 1 and 3 are
    // built-in date formats and 2 is the custom dd/mm/yyyy declared above it. The xf in
    // cellStyleXfs must not be counted. If it were, the positions would move by one, s="1" would
    // land on the General format and Ann's date would show as 43845 instead of 2020-01-15.
    const QByteArray styles =
        "<?xml version=\"1.0\"?><styleSheet " + kMainNs
        + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts>"
          "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
          "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"22\"/>"
          "</cellXfs></styleSheet>";
    // Covers the cell types in one small table. The serial 43845 has to read as 2020-01-15,
    // 44197.5 as 2021-01-01 12:00:00 because half a day is noon, and 36526 as 2000-01-01 even
    // though its format writes the day first. Row 4 has no B4 and no D4, so the reader must place
    // C4 and E4 by their references and leave empty values between. Type b gives TRUE or FALSE,
    // and type str carries its text directly in v.
    const QByteArray people = Sheet(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
        "<c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>5</v></c><c r=\"B2\" t=\"s\"><v>6</v></c><c r=\"C2\"><v>34</v></c>"
        "<c r=\"D2\" s=\"1\"><v>43845</v></c><c r=\"E2\" t=\"b\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>7</v></c><c r=\"B3\" t=\"s\"><v>8</v></c><c r=\"C3\"><v>29.5</v></c>"
        "<c r=\"D3\" s=\"3\"><v>44197.5</v></c><c r=\"E3\" t=\"b\"><v>0</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>10</v></c><c r=\"C4\"><v>41</v></c>"
        "<c r=\"E4\" t=\"inlineStr\"><is><t>yes</t></is></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>9</v></c><c r=\"B5\" t=\"s\"><v>6</v></c><c r=\"C5\"><v>7</v></c>"
        "<c r=\"D5\" s=\"2\"><v>36526</v></c><c r=\"E5\" t=\"str\"><v>formula text</v></c></row>");
    // The table starts at B3, so its columns are B, C and D; C3 has no cell, and the column takes
    // the name F2 as the second of the table. Row 5 is absent from the XML and still has to appear
    // as an empty record between k1 and k3. The cell after B6 carries no reference and belongs in
    // the next column, C. The long decimal has to show as 0.3.
    const QByteArray sparse = Sheet(
        "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>11</v></c><c r=\"D3\" t=\"s\"><v>12</v></c></row>"
        "<row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>k1</t></is></c><c r=\"C4\" t=\"inlineStr\"><is><t>x</t></is></c>"
        "<c r=\"D4\"><v>0.30000000000000004</v></c></row>"
        "<row r=\"6\"><c r=\"B6\" t=\"inlineStr\"><is><t>k3</t></is></c><c t=\"inlineStr\"><is><t>next</t></is></c></row>");
    // The order matters to two callers: NamedSheets takes the first two entries by position, and
    // the nesting test takes the XML of People as entry 6. A part added before those would have to
    // be followed by a change there. The content types part declares nothing, which the reader
    // under test has to accept.
    return {{QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types/>"},
            {QStringLiteral("_rels/.rels"), rels},
            {QStringLiteral("xl/workbook.xml"), workbook},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
            {QStringLiteral("xl/sharedStrings.xml"), strings},
            {QStringLiteral("xl/styles.xml"), styles},
            {QStringLiteral("xl/worksheets/sheet1.xml"), people},
            {QStringLiteral("xl/worksheets/sheet2.xml"), sparse}};
}

// A workbook whose sheets have the names given, as its XML writes them;
// sheet i holds "Sheet" over i.
ZipParts NamedSheets(const QList<QByteArray>& names)
{
    // Keeps the content types and the package relationships and builds the rest anew. No shared
    // strings and no styles are added, so the sheets use inline strings and plain numbers.
    ZipParts parts = WorkbookParts().mid(0, 2);
    QByteArray sheets, rels;
    // Relationship ids, sheet ids and file names count from 1, while the value stored in A2 is the
    // index from 0. With three names, the last sheet is sheet3.xml under rId3 and holds 2. The
    // value is what proves later which sheet was really read, since the sheets are otherwise
    // identical.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        sheets += "<sheet name=\"" + names[i] + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                      Sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Sheet</t></is></c></row>"
                            "<row r=\"2\"><c r=\"A2\"><v>" + QByteArray::number(i) + "</v></c></row>")});
    }
    parts.append({QStringLiteral("xl/workbook.xml"),
                  "<?xml version=\"1.0\"?><workbook " + kMainNs
                      + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                      + sheets + "</sheets></workbook>"});
    parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"),
                  "<?xml version=\"1.0\"?><Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rels + "</Relationships>"});
    return parts;
}

// Takes the list by value and changes that copy, so the caller's parts stay as they were. A name
// that matches no part changes nothing and is not reported, so the name has to be spelled exactly
// as in WorkbookParts.
ZipParts Replaced(ZipParts parts, const QString& name, const QByteArray& bytes)
{
    for (auto& part : parts) {
        if (part.first == name)
            part.second = bytes;
    }
    return parts;
}

// The workbook with from replaced by to in one part (which holds it).
ZipParts InPart(const QString& name, const QByteArray& from, const QByteArray& to)
{
    // Starts from a fresh workbook, so one case cannot influence the next. The expectation that
    // the text to be replaced is present guards the cases themselves: if the XML above were
    // reworded, the replacement would quietly do nothing and a test for a damaged workbook would
    // be run on a sound one. The replacement covers each occurrence in the part, so the text
    // passed should be unique unless several changes are wanted.
    ZipParts parts = WorkbookParts();
    for (auto& part : parts) {
        if (part.first == name) {
            EXPECT_TRUE(part.second.contains(from)) << name.toStdString();
            part.second.replace(from, to);
        }
    }
    return parts;
}

// What the People sheet has to read as, names first. The values are text throughout: 29.5 keeps
// its decimals, a date without a time shows the day alone, and the cells that the XML leaves out
// are empty strings. Many tests compare with this table, so a change to the sheet's XML has to be
// repeated here.
const Rows kPeople = {
    {"Name", "City", "Age", "Joined", "Member"},
    {"Ann", "Boston", "34", "2020-01-15", "TRUE"},
    {"Bo", "austin", "29.5", "2021-01-01 12:00:00", "FALSE"},
    {"Zo\u00eb", "", "41", "", "yes"},
    {"Cy", "Boston", "7", "2000-01-01", "formula text"},
};

// Runs a query through the database interface; the column names first.
bool Query(const QString& connection, const QString& query, Rows& rows, QString* error = nullptr)
{
    // The result is emptied before anything can fail, so after a false return the caller does not
    // see rows of an earlier query. On failure the reason comes from the object that failed: the
    // database when the file does not open, the recordset when the query is refused.
    rows.clear();
    CADODatabase db;
    if (!db.Open(connection)) {
        if (error)
            *error = db.GetLastErrorString();
        return false;
    }
    CADORecordset rs(&db);
    if (!rs.Open(query, CADORecordset::openQuery)) {
        if (error)
            *error = rs.GetLastErrorString();
        return false;
    }
    QStringList names;
    for (int i = 0; i < rs.GetFieldCount(); ++i)
        names.append(rs.GetFieldName(i));
    rows.append(names);
    // Walks the records in order and fetches the fields by index. The checks inside are
    // expectations rather than assertions, because an assertion returns without a value and cannot
    // be used in a function that returns bool; a failed read is therefore recorded and the loop
    // goes on.
    for (; !rs.IsEof(); rs.MoveNext()) {
        QStringList row;
        for (int i = 0; i < rs.GetFieldCount(); ++i) {
            QString value;
            EXPECT_TRUE(rs.GetFieldValue(i, value));
            row.append(value);
        }
        rows.append(row);
    }
    // The names were put in as the first row, so the recordset's own count is one less than the
    // rows collected. For a query that matches nothing, there is one row here and the count has to
    // be 0.
    EXPECT_EQ(rows.size() - 1, rs.GetRecordCount());
    return true;
}

// The tables schema of a source: name and type.
Rows Tables(const QString& connection, QString* error = nullptr)
{
    // Returns an empty list when the source does not open, with the reason in error if the caller
    // asked for it. Here the fields are read by name rather than by index. The rows keep the order
    // of the schema, which the tests compare with the order of the sheets in the workbook.
    CADODatabase db;
    Rows rows;
    if (!db.Open(connection)) {
        if (error)
            *error = db.GetLastErrorString();
        return rows;
    }
    CADORecordset rs(&db);
    EXPECT_TRUE(rs.OpenSchema(CADORecordset::adSchemaTables));
    for (; !rs.IsEof(); rs.MoveNext()) {
        QString name, type;
        EXPECT_TRUE(rs.GetFieldValue(QStringLiteral("TABLE_NAME"), name));
        EXPECT_TRUE(rs.GetFieldValue(QStringLiteral("TABLE_TYPE"), type));
        rows.append({name, type});
    }
    return rows;
}

// The version text passed here makes no difference for a path ending in .xlsx as far as the
// connection strings tested below show: that form carries no DriverId. For a name in capitals the
// tests call ExcelConnectionString directly.
QString XlsxConnection(const QString& path)
{
    return ExcelConnectionString(path, QStringLiteral("Excel 2007"));
}

// Picks an item of a drop list as the user does, with the keyboard.
void Choose(QComboBox* combo, int item)
{
    // Home goes to the first item and Down moves one item at a time, so item 3 is reached through
    // 0, 1 and 2, and whatever the dialog does when the current item changes can run for the items
    // on the way too. Choosing the item that is already current at 0 changes nothing. The
    // assertion ends this function alone; the calling test goes on with the failure recorded.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < item; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), item);
}

// Clicks a check box on its box (a click past its text does nothing).
void Tick(QCheckBox* box)
{
    // The point lies 6 pixels from the left edge and halfway down, which is on the box itself. The
    // click toggles, so a test must know the state before it: column names are checked when the
    // dialog opens, and one call therefore unchecks them.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Works as a user would, by selecting, deleting and typing, so that handlers for edited text run
// as well, which setText would not all trigger. Blanks in the text are typed as they stand, which
// the tests on trimming use. The field has to be enabled before it is called.
void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The same for the query box, which stays disabled until the box for one's own statement is
// ticked; the tests therefore call Tick on that check box first. Typing goes key by key, so a line
// break is better sent as a separate Return, as the test with the no-break space does.
void TypeInto(QPlainTextEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Runs the data-source dialog with a script that works it; other dialogs
// are cancelled.
class DialogScript {
public:
    // Installs the script as the responder to modal dialogs and keeps the one that was there
    // before. The lambda holds this object's address, so the object has to stay where it is until
    // its destructor puts the old responder back. Two scripts in one scope work as a stack: the
    // later one answers, and since locals are destroyed in reverse order, each restores what it
    // found.
    explicit DialogScript(std::function<void(CBrowDataSource&)> script)
    {
        m_previous = SetDialogResponder([this, script](QDialog& dialog) {
            auto* browse = qobject_cast<CBrowDataSource*>(&dialog);
            if (!browse)
                return 2;
            ++runs;
            // The script has to end by clicking OK or Cancel, because the value returned is
            // whatever result the dialog holds by then. When OK is refused the dialog stays open,
            // so scripts that expect a refusal click Cancel afterwards. An assertion that fails
            // inside a script leaves the script alone, and the result then stays that of a dialog
            // not accepted.
            script(*browse);
            return dialog.result();
        });
    }
    ~DialogScript() { SetDialogResponder(std::move(m_previous)); }
    int runs = 0;

private:
    DialogResponder m_previous;
};

// Answers Browse with a path and records what was asked.
class BrowseAnswer {
public:
    // An empty path stands for a user who cancels the file dialog, because accepted is set from
    // it. The path is copied into the responder, so one object can answer several clicks on Browse
    // with the same file. The requests are kept in order for checks on the filter and flags. As
    // with the dialog script, the earlier responder comes back when the object is destroyed.
    explicit BrowseAnswer(const QString& path)
    {
        m_previous = SetFileDialogResponder([this, path](const FileDialogRequest& request) {
            requests.append(request);
            FileDialogResult result;
            result.accepted = !path.isEmpty();
            result.path = path;
            return result;
        });
    }
    ~BrowseAnswer() { SetFileDialogResponder(std::move(m_previous)); }
    QList<FileDialogRequest> requests;

private:
    FileDialogResponder m_previous;
};

// Returns the ids whose controls are not hidden, in the order of the list passed in, so the
// expected lists have to follow the order of kTypeControls. It asks isHidden and not isVisible:
// the first reports the control's own state, while the second would also be false when a parent is
// not on screen. A control that does not exist is reported as a failure and skipped.
QStringList ShownIds(const CBrowDataSource& dlg, const QList<int>& ids)
{
    QStringList shown;
    for (int id : ids) {
        QWidget* control = dlg.GetDlgItem(id);
        EXPECT_NE(control, nullptr) << id;
        if (control && !control->isHidden())
            shown.append(QString::number(id));
    }
    return shown;
}

// The controls that come and go with the source type. The expected lists in the dialog tests name
// the same ids in this order, so a reordering here would break them without any change in the
// dialog.
const QList<int> kTypeControls = {1146, 1148, 1159, 1160, 1161, 1123, 1121, 1147, 1140, 1144};

// Gives each test its own temporary folder, removed with its content when the test ends, and a
// recorder for message boxes. The test body uses both directly as members.
class DataSource : public ::testing::Test {
protected:
    // An expectation is used because a constructor cannot return the way a failed assertion would
    // need. Without a valid folder the paths below would lead nowhere useful, and this failure
    // shows the cause.
    DataSource() { EXPECT_TRUE(dir.isValid()); }
    // One test installs its own reconnect handler, which refers to a local variable. Putting the
    // program's links back here covers the case where an assertion ends that test before it does
    // so itself; otherwise the next document read in the same process would call a handler whose
    // variable is gone.
    ~DataSource() override { DataSourceCommands::InstallDataSourceLinks(); }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Writes bytes as they are, whatever the extension; the tests also use it for fake .mdb files,
    // for workbooks cut short and for text under a database's name. A name may hold a subfolder,
    // which has to exist already, since nothing here creates it.
    QString Csv(const QString& name, const QByteArray& bytes) const
    {
        const QString path = Path(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    // Without a second argument it stores the standard workbook. A name used twice is written
    // anew, so a loop may reuse one name when the earlier file is no longer needed. Like Csv, it
    // returns the full path even if writing failed, with the failure recorded.
    QString Xlsx(const QString& name, const ZipParts& parts = WorkbookParts()) const
    {
        const QString path = Path(name);
        EXPECT_TRUE(WriteZip(path, parts));
        return path;
    }

    QTemporaryDir dir;
    MessageBoxRecorder messages;
};

} // namespace

// --- the descriptor and the connection strings ---------------------------------------

TEST_F(DataSource, DescriptorsReadBackAsTheyWereWritten)
{
    using Type = DataSourceDescriptor::Type;
    // A case pairs a stored text with the fields it has to read back into. The fields that do not
    // belong to the type are expected to be empty: a query source has no path or delimiter, and a
    // delimited one no connection or query.
    struct Case {
        const char* what;
        QString text;
        Type type;
        QString connection, query, path, delimiter;
        bool names;
    };
    const QString conn = QStringLiteral("Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=/d/a.accdb");
    // The pieces are separated by "::", and the awkward cases hold that text or a part of it. For
    // the path "/d::x/l:" the stored text contains "l:::delimiter", and the path has to keep the
    // first of the three colons. With ":" as delimiter the text contains
    // "delimiter=:::hascolnames". A piece shorter than its key, such as "sql", gives an empty
    // query, and keys in capitals still read. An empty or unknown text parses successfully as type
    // Other.
    const Case cases[] = {
        {"access", DataSourceDescriptor::BuildAccess(conn, QStringLiteral("SELECT * FROM [T]")), Type::Access, conn,
         QStringLiteral("SELECT * FROM [T]"), {}, {}, false},
        {"excel, query holding ::", DataSourceDescriptor::BuildExcel(QStringLiteral("c"), QStringLiteral("SELECT * FROM [a::b]")),
         Type::Excel, QStringLiteral("c"), QStringLiteral("SELECT * FROM [a::b]"), {}, {}, false},
        {"comma", DataSourceDescriptor::BuildDelimited(QStringLiteral("/d/list.csv"), QStringLiteral(","), true),
         Type::Delimited, {}, {}, QStringLiteral("/d/list.csv"), QStringLiteral(","), true},
        {"colon", DataSourceDescriptor::BuildDelimited(QStringLiteral("/d/list.txt"), QStringLiteral(":"), true),
         Type::Delimited, {}, {}, QStringLiteral("/d/list.txt"), QStringLiteral(":"), true},
        {"no delimiter", DataSourceDescriptor::BuildDelimited(QStringLiteral("/d/l.txt"), QString(), false),
         Type::Delimited, {}, {}, QStringLiteral("/d/l.txt"), QString(), false},
        {"path holding :: and ending in :", DataSourceDescriptor::BuildDelimited(QStringLiteral("/d::x/l:"), QStringLiteral("\t"), false),
         Type::Delimited, {}, {}, QStringLiteral("/d::x/l:"), QStringLiteral("\t"), false},
        {"keys dropped by length", QStringLiteral("type=delimitedtext::FILE=/a.csv::DELIMITER=;::hascolnames=no"),
         Type::Delimited, {}, {}, QStringLiteral("/a.csv"), QStringLiteral(";"), false},
        {"short query piece", QStringLiteral("type=exceldb::conn=c::sql"), Type::Excel, QStringLiteral("c"), QString(), {}, {}, false},
        {"empty", QString(), Type::Other, {}, {}, {}, {}, false},
        {"unknown type", QStringLiteral("list.csv|,|1"), Type::Other, {}, {}, {}, {}, false},
    };
    // Pins the exact stored form. The loop below would still pass if the writer and the reader
    // were changed together, but publications already saved hold this text, so a change to it
    // would cut them off from their source.
    EXPECT_EQ(DataSourceDescriptor::BuildDelimited(QStringLiteral("/d/list.csv"), QStringLiteral(","), true),
              QStringLiteral("type=delimitedtext::file=/d/list.csv::delimiter=,::hascolnames=yes"));
    EXPECT_EQ(DataSourceDescriptor::BuildExcel(QStringLiteral("c"), QStringLiteral("q")),
              QStringLiteral("type=exceldb::conn=c::sqlstring={?q?}"));
    // Parse returning true is asserted first, since the fields mean nothing after a failure. Type
    // Other is a successful result too, so a caller that needs a source has to look at the type as
    // well as at the return value.
    for (const Case& c : cases) {
        DataSourceDescriptor d;
        ASSERT_TRUE(DataSourceDescriptor::Parse(c.text, d)) << c.what;
        EXPECT_EQ(d.type, c.type) << c.what;
        EXPECT_EQ(d.strConnection, c.connection) << c.what;
        EXPECT_EQ(d.strQuery, c.query) << c.what;
        EXPECT_EQ(d.strPath, c.path) << c.what;
        EXPECT_EQ(d.strDelimiter, c.delimiter) << c.what;
        EXPECT_EQ(d.bHasColumnNames, c.names) << c.what;
    }
    // Too few pieces for the type.
    for (const QString& text : {QStringLiteral("type=accessdb::conn=x"), QStringLiteral("type=exceldb"),
                                QStringLiteral("type=delimitedtext::file=/a.csv::delimiter=,"),
                                QStringLiteral("type=delimitedtext::file=/a.csv")}) {
        DataSourceDescriptor d;
        EXPECT_FALSE(DataSourceDescriptor::Parse(text, d)) << text.toStdString();
    }
}

TEST_F(DataSource, ConnectionStringsFollowTheFileAndNeverKeepThePassword)
{
    struct Case {
        QString built, expected;
    };
    // The extension decides the form. An .accdb path goes into the driver form, where the password
    // given does not appear, while .mdb uses the provider form with a password field. A workbook
    // ending in .xlsx gets the wider driver and no id, which leaves two semicolons in a row; one
    // in capitals falls into the .xls form with an id chosen by the version text. The folder is
    // what stands before the last slash or backslash, empty for "/c.xls" and for a bare name.
    const Case cases[] = {
        {AccessConnectionString(QStringLiteral("/data/shop.accdb"), QStringLiteral("pw")),
         QStringLiteral("Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=/data/shop.accdb")},
        {AccessConnectionString(QStringLiteral("/data/shop.mdb"), QStringLiteral("secret")),
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/shop.mdb;Jet OLEDB:Database Password=secret;")},
        {ExcelConnectionString(QStringLiteral("/data/book.xlsx"), QStringLiteral("Excel 97")),
         QStringLiteral("Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};READONLY=TRUE;;Dbq=/data/book.xlsx;"
                        "DefaultDir=/data;")},
        // The extension test minds letter case.
        {ExcelConnectionString(QStringLiteral("/data/book.XLSX"), QStringLiteral("Excel 2002/2003 ")),
         QStringLiteral("Driver={Microsoft Excel Driver (*.xls)};READONLY=TRUE;DriverId=790;Dbq=/data/book.XLSX;DefaultDir=/data;")},
        {ExcelConnectionString(QStringLiteral("/data/old.xls"), QStringLiteral("Excel 5.0/7.0")),
         QStringLiteral("Driver={Microsoft Excel Driver (*.xls)};READONLY=TRUE;DriverId=22;Dbq=/data/old.xls;DefaultDir=/data;")},
        {ExcelDriverId(QStringLiteral("Excel 3.0/4.0")), QStringLiteral("DriverId=278")},
        {ExcelDriverId(QStringLiteral("Excel 2007")), QStringLiteral("DriverId=790")},
        {GetDirectoryOfPath(QStringLiteral("/a/b/c.xls")), QStringLiteral("/a/b")},
        {GetDirectoryOfPath(QStringLiteral("C:\\data\\c.xls")), QStringLiteral("C:\\data")},
        {GetDirectoryOfPath(QStringLiteral("/c.xls")), QString()},
        {GetDirectoryOfPath(QStringLiteral("c.xls")), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected);

    // Each form names its file.
    for (const QString& path : {QStringLiteral("/data/shop.accdb"), QStringLiteral("/data/shop.mdb")})
        EXPECT_EQ(CADODatabase::FilePathOfConnection(AccessConnectionString(path, QStringLiteral("pw"))), path);
    // Covers the wide and the .xls driver form, whose path field is spelled "Dbq" here and "DBQ"
    // in the Access form; both spellings have to be found.
    for (const QString& path : {QStringLiteral("/data/b.xlsx"), QStringLiteral("/data/b.xls")})
        EXPECT_EQ(CADODatabase::FilePathOfConnection(ExcelConnectionString(path, QStringLiteral("Excel 97"))), path);

    // An Access descriptor keeps the password field, empty.
    const QString stored = DataSourceDescriptor::BuildAccess(
        AccessConnectionString(QStringLiteral("/data/shop.mdb"), QStringLiteral("secret")), QStringLiteral("SELECT * FROM [T]"));
    // The key stays with an empty value between "=" and ";", so the connection read back has the
    // same fields in the same order. Both the text built now and the one from an older file have
    // to end up identical.
    EXPECT_EQ(stored, QStringLiteral("type=accessdb::conn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/shop.mdb;"
                                     "Jet OLEDB:Database Password=;::sqlstring={?SELECT * FROM [T]?}"));
    // A descriptor read from an older file loses its password the same way.
    EXPECT_EQ(ConnectionWithoutPassword(QStringLiteral("type=accessdb::conn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/shop.mdb;"
                                                       "Jet OLEDB:Database Password=secret;::sqlstring={?SELECT * FROM [T]?}")),
              stored);
}

TEST_F(DataSource, EveryPasswordFieldIsDroppedWhateverItHolds)
{
    const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/shop.mdb;");
    const QString accdb = QStringLiteral("Driver={Microsoft Access Driver (*.mdb, *.accdb)};");
    // The secrets are fragments of the password chosen so that a cut made too early would show.
    // For "ab;cd;ef", a value ended at its first semicolon would leave "cd" and ";ef" behind, and
    // both are looked for.
    struct Case {
        const char* what;
        QString connection, expected;
        QStringList secrets;   // none of them may be stored
    };
    // The rule the cases establish is that from the first password key the rest of the connection
    // goes, and the key stays with "=;" after it. "PWD=...;Mode=Read;password=last;more" therefore
    // becomes "PWD=;" and the Mode field is lost with it, because the end of an older password
    // cannot be told from the fields behind it. A path that this program quoted itself is
    // recognised as one value and survives with a password key inside it. In a whole descriptor,
    // the query after the connection is kept.
    const Case cases[] = {
        {"semicolons in the password",
         AccessConnectionString(QStringLiteral("/data/shop.mdb"), QStringLiteral("ab;cd;ef")),
         jet + QStringLiteral("Jet OLEDB:Database Password=;"), {"ab;", "cd", ";ef"}},
        {"the key's own text in the password",
         AccessConnectionString(QStringLiteral("/data/shop.mdb"), QStringLiteral("x;Jet OLEDB:Database Password=y")),
         jet + QStringLiteral("Jet OLEDB:Database Password=;"), {"x;", "=y"}},
        {"the key's text in the path",
         AccessConnectionString(QStringLiteral("/data/a;Jet OLEDB:Database Password=b/shop.mdb"), QStringLiteral("secret")),
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/data/a;Jet OLEDB:Database Password=b/shop.mdb\";"
                        "Jet OLEDB:Database Password=;"),
         {"secret"}},
        // A quoted password may be one typed with quotes in an older file:
        // nothing after the key is kept.
        {"other password keys, any case, quoted or not",
         QStringLiteral("Driver={x;y};DBQ=/d.mdb;PWD=\"se;cret\";Mode=Read;password=last;more"),
         QStringLiteral("Driver={x;y};DBQ=/d.mdb;PWD=;"), {"se;cret", "last", "more"}},
        {"a connection without a password",
         ExcelConnectionString(QStringLiteral("/data/book.xlsx"), QStringLiteral("Excel 97")),
         ExcelConnectionString(QStringLiteral("/data/book.xlsx"), QStringLiteral("Excel 97")), {}},
        {"a whole descriptor",
         QStringLiteral("type=accessdb::conn=") + jet + QStringLiteral("Jet OLEDB:Database Password=a::b;c;")
             + QStringLiteral("::sqlstring={?SELECT * FROM [T]?}"),
         QStringLiteral("type=accessdb::conn=") + jet + QStringLiteral("Jet OLEDB:Database Password=;")
             + QStringLiteral("::sqlstring={?SELECT * FROM [T]?}"),
         {"a::b"}},
        // A table's name may hold the query's key and a password field.
        {"a query naming a table that holds the query's key",
         QStringLiteral("type=accessdb::conn=") + jet + QStringLiteral("::sqlstring={?SELECT * FROM [a;pwd=b::sqlstring={?c]?}"),
         QStringLiteral("type=accessdb::conn=") + jet + QStringLiteral("::sqlstring={?SELECT * FROM [a;pwd=b::sqlstring={?c]?}"),
         {}},
        {"a delimited descriptor is no connection",
         QStringLiteral("type=delimitedtext::file=/Password=x;y.csv::delimiter=,::hascolnames=yes"),
         QStringLiteral("type=delimitedtext::file=/Password=x;y.csv::delimiter=,::hascolnames=yes"), {}},
        // An older file wrote the path as it was typed: a path holding
        // ';k="' and a password ending in '"' read as one quoted value.
        {"a password field inside a value in double quotes",
         accdb + QStringLiteral("DBQ=/x/a;k=\"b.accdb;PWD=SECRET20\""),
         accdb + QStringLiteral("DBQ=/x/a;k=\"b.accdb;PWD=;"), {"SECRET20"}},
        {"in single quotes, blanks around the key",
         accdb + QStringLiteral("DBQ=/x/a;k='b.accdb; password =SECRET21';Mode=Read"),
         accdb + QStringLiteral("DBQ=/x/a;k='b.accdb; password =;"), {"SECRET21", "Mode"}},
        {"in braces, after a doubled brace", accdb + QStringLiteral("DBQ=/x/a;k={b}};User Password=SECRET22}"),
         accdb + QStringLiteral("DBQ=/x/a;k={b}};User Password=;"), {"SECRET22"}},
        {"a path in quotes this program does not write",
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source={/x/a;Jet OLEDB:Database Password=SECRET23};"),
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source={/x/a;Jet OLEDB:Database Password=;"), {"SECRET23"}},
        {"a second path field in quotes",
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/a;Data Source=\"b;Jet OLEDB:Database Password=SECRET24\";"),
         QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/a;Data Source=\"b;Jet OLEDB:Database Password=;"),
         {"SECRET24"}},
        {"a folder in braces after a path that is not",
         QStringLiteral("Driver={Microsoft Excel Driver (*.xls)};Dbq=/x/a.xls;DefaultDir={/x;Pwd=SECRET25};"),
         QStringLiteral("Driver={Microsoft Excel Driver (*.xls)};Dbq=/x/a.xls;DefaultDir={/x;Pwd=;"), {"SECRET25"}},
        // The paths this program writes quoted are kept whole.
        {"a database path holding a password field",
         AccessConnectionString(QStringLiteral("/d/a;PWD=b/shop.accdb"), QString()),
         accdb + QStringLiteral("DBQ={/d/a;PWD=b/shop.accdb}"), {}},
        {"a workbook path and folder holding password fields",
         ExcelConnectionString(QStringLiteral("/d/a;Password=b/book.xls"), QStringLiteral("Excel 97")),
         QStringLiteral("Driver={Microsoft Excel Driver (*.xls)};READONLY=TRUE;DriverId=790;Dbq={/d/a;Password=b/book.xls};"
                        "DefaultDir={/d/a;Password=b};"),
         {}},
    };
    // Two routes are checked for the same input: the function that strips a text directly,
    // compared in full, and the builder that writes a descriptor, searched for the fragments. The
    // builder is fed connections of other kinds as well, since what matters in that half is that
    // none of the fragments comes through.
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionWithoutPassword(c.connection), c.expected) << c.what;
        const QString stored = DataSourceDescriptor::BuildAccess(c.connection, QStringLiteral("SELECT * FROM [T]"));
        for (const QString& secret : c.secrets)
            EXPECT_FALSE(stored.contains(secret)) << c.what << ": " << secret.toStdString();
    }
}

// A path or password holding ";", quotes or braces is one quoted value of
// the connection: the file it names is the one chosen, also after save and
// reopen, and nothing typed as the password is stored, whatever it holds or
// begins with; nor when an older file holds path and password as they were
// typed.
TEST_F(DataSource, PathsAndPasswordsHoldingQuotesOrSemicolonsAreOneValue)
{
    struct Case {
        const char* what;
        QString path, password;
        QStringList secrets;   // none of them may be stored
    };
    const QString mdb = QStringLiteral("/data/shop.mdb");
    // The passwords start like quoted or braced values, so a reader that stopped at the apparent
    // end of the quote would leave the tail behind: for "\"a\";b=SECRET" that tail would be
    // "b=SECRET". The later paths open a quote that the password closes, which in an older,
    // unquoted connection makes path and password look like one value. The numbers in the secrets
    // tell the cases apart in a failure message.
    const Case cases[] = {
        {"a password opening with a quoted word", mdb, QStringLiteral("\"a\";b=SECRET"), {"SECRET", "b="}},
        {"one opening with braces", mdb, QStringLiteral("{x};SECRET2"), {"SECRET2", "{x}"}},
        {"one in single quotes, with a tail", mdb, QStringLiteral("'q'SECRET3;tail"), {"SECRET3", "tail", "'q'"}},
        {"quotes that look doubled", mdb, QStringLiteral("\"\"\";Mode=SECRET4\""), {"SECRET4", "Mode="}},
        {"a lone closing brace", mdb, QStringLiteral("}SECRET5{"), {"SECRET5"}},
        {"blanks around a quoted word", mdb, QStringLiteral(" \"x\" ;SECRET6"), {"SECRET6"}},
        {"a plain password", mdb, QStringLiteral("SECRET7"), {"SECRET7"}},
        {"quotes, braces and semicolons in the path", QStringLiteral("/data/a\";b'{c}}/shop.mdb"),
         QStringLiteral("pw;SECRET8"), {"SECRET8"}},
        {"the password key's text in the path", QStringLiteral("/data/a;Jet OLEDB:Database Password=b/shop.mdb"),
         QStringLiteral("SECRET9"), {"SECRET9"}},
        {"a path opening with a quote", QStringLiteral("\"q\";x.mdb"), QStringLiteral("SECRET10"), {"SECRET10"}},
        {"an .accdb path holding braces and a semicolon", QStringLiteral("/data/{x};y}/shop.accdb"), QString(), {}},
        // Older: the path's ';k="' opens a value that the password's '"'
        // closes.
        {"a path holding ;k=\" and a password ending in \"", QStringLiteral("/x/a;k=\"b/shop.mdb"),
         QStringLiteral("SECRET13\""), {"SECRET13"}},
        {"the same in single quotes", QStringLiteral("/x/a;k='b/shop.mdb"), QStringLiteral("SECRET14'"), {"SECRET14"}},
        {"the same in braces", QStringLiteral("/x/a;k={b/shop.mdb"), QStringLiteral("SECRET15}"), {"SECRET15"}},
        {"the same with a doubled quote", QStringLiteral("/x/a;k=\"b\"\"c/shop.mdb"), QStringLiteral("SECRET16\""),
         {"SECRET16"}},
        {"a folder named like a quoted password field", QStringLiteral("/data/k=\"x;PWD=y\"/shop.mdb"),
         QStringLiteral("SECRET17"), {"SECRET17"}},
    };
    const QString query = QStringLiteral("SELECT * FROM [T]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString built = AccessConnectionString(c.path, c.password);
        // The path has to come back exactly as it was passed in, quotes, braces and semicolons
        // included. This is what makes the quoting reversible: writing and reading a value must
        // undo each other.
        EXPECT_EQ(CADODatabase::FilePathOfConnection(built), c.path) << built.toStdString();
        // Stored, it names the same file, and the password field is empty.
        const QString stored = DataSourceDescriptor::BuildAccess(built, query);
        DataSourceDescriptor read;
        ASSERT_TRUE(DataSourceDescriptor::Parse(stored, read)) << stored.toStdString();
        EXPECT_EQ(CADODatabase::FilePathOfConnection(read.strConnection), c.path) << stored.toStdString();
        EXPECT_EQ(read.strQuery, query);
        // The driver form for .accdb has no password field, so its one case is left out of this
        // check. For the others the connection has to end with the empty field, which also proves
        // that no piece of the password follows it.
        if (!c.path.endsWith(QLatin1String(".accdb"))) {
            EXPECT_TRUE(read.strConnection.endsWith(QLatin1String(";Jet OLEDB:Database Password=;")))
                << stored.toStdString();
        }
        // A publication of an older version holds path and password as they
        // were typed; written again, it holds none of the password. Saved
        // and reopened, either names the file it named before.
        const QString older = QStringLiteral("type=accessdb::conn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + c.path
                              + QStringLiteral(";Jet OLEDB:Database Password=") + c.password
                              + QStringLiteral(";::sqlstring={?") + query + QStringLiteral("?}");
        // The same steps are run on the text built now and on the older one: write a document,
        // look for the secrets in its bytes, read it back and compare the file it names.
        for (const QString& descriptor : {stored, older}) {
            CLumettoDoc doc;
            doc.m_strDataSource = descriptor;
            QByteArray bytes;
            {
                // The buffer lives in a block of its own, so it is closed and gone before the
                // bytes are searched and read again. The same pattern returns wherever a test
                // saves a document.
                QBuffer buffer(&bytes);
                ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
                QString error;
                ASSERT_TRUE(doc.WriteToDevice(buffer, &error)) << error.toStdString();
            }
            // The whole saved file is searched, not just the data source, so a password kept
            // somewhere else in the document would be found as well. The secrets are plain ASCII,
            // which is why a Latin-1 search is enough.
            for (const QString& secret : c.secrets)
                EXPECT_FALSE(bytes.contains(secret.toLatin1())) << secret.toStdString() << " in " << bytes.toStdString();
            QString reconnected;
            // Takes the place of the real reconnect step and notes the descriptor that reading the
            // document hands over, so no database is needed at these invented paths. The handler
            // refers to a variable of this pass of the loop; the next pass installs its own, and
            // after the loop the program's links are put back before another document is read.
            DataSourceReconnect::Install([&reconnected](const QString& text, DataSourceRecords&) {
                reconnected = text;
                return true;
            });
            CLumettoDoc reopened;
            ASSERT_TRUE(reopened.ReadFromBytes(bytes, nullptr));
            DataSourceDescriptor before, after;
            ASSERT_TRUE(DataSourceDescriptor::Parse(descriptor, before));
            ASSERT_TRUE(DataSourceDescriptor::Parse(reconnected, after)) << reconnected.toStdString();
            // Compared with the path read from the descriptor as it stood before saving and not
            // with c.path. In the older text the path is not quoted, so a path with a semicolon in
            // it may already read as something shorter; the requirement is that saving does not
            // change which file is named.
            EXPECT_EQ(CADODatabase::FilePathOfConnection(after.strConnection),
                      CADODatabase::FilePathOfConnection(before.strConnection))
                << reconnected.toStdString();
            EXPECT_EQ(after.strQuery, query);
        }
    }
    DataSourceCommands::InstallDataSourceLinks();

    // A workbook in a folder named like password fields, with quotes and
    // braces, reads again after save and reopen.
    const QString folder = QStringLiteral("a;PWD=b;Password=\"c\"{d}'");
    // Creates the folder before the workbook is written into it. Its name contains the text of two
    // password fields, both kinds of quotes and braces, so stripping that looked for a key without
    // regard to quoting would damage the path.
    ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
    const QString book = Xlsx(folder + QStringLiteral("/book.xlsx"));
    {
        CLumettoDoc doc;
        doc.m_strDataSource = DataSourceDescriptor::BuildExcel(XlsxConnection(book), QStringLiteral("SELECT * FROM [People]"));
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            QString error;
            ASSERT_TRUE(doc.WriteToDevice(buffer, &error)) << error.toStdString();
        }
        messages.Clear();
        CLumettoDoc reopened;
        ASSERT_TRUE(reopened.ReadFromBytes(bytes, nullptr));
        // Equal descriptors show that nothing in the path was taken for a password, and the
        // records show that the path still opens the workbook. The real links are in place again
        // at this point, so reading the document loads the table.
        EXPECT_EQ(reopened.m_strDataSource, doc.m_strDataSource);
        EXPECT_EQ(Show(reopened.m_ppRecords), Show(kPeople));
        EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(QLatin1Char('|')).toStdString();
    }

    // Excel workbooks: the path and its folder are one value each.
    for (const QString& path : {QStringLiteral("/data/a;b/book.xlsx"), QStringLiteral("/data/{a}}\"'/book.xls"),
                                QStringLiteral("{book}.xlsx")}) {
        // Both values are derived from one path and quoted separately. For "{book}.xlsx" there is
        // no folder, so DefaultDir has to read back as empty, the same as GetDirectoryOfPath
        // gives.
        const QString built = ExcelConnectionString(path, QStringLiteral("Excel 97"));
        EXPECT_EQ(CADODatabase::FilePathOfConnection(built), path) << built.toStdString();
        EXPECT_EQ(ConnectionString::Value(built, QStringLiteral("DefaultDir")), GetDirectoryOfPath(path))
            << built.toStdString();
    }

    // Connections stored before read as they always did: a value that is
    // not quoted whole runs to the next ";".
    const struct {
        // Two of the texts look quoted and are not. In "\"/d/a\"b.mdb" the second quote is
        // followed by more text instead of a semicolon, and "{/d/a.mdb" is not closed before the
        // semicolon. In both, the opening character belongs to the path and the value ends at the
        // next ";".
        const char* connection;
        const char* path;
    } stored[] = {
        {"Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=/d/{x}.accdb", "/d/{x}.accdb"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/it's.mdb;Jet OLEDB:Database Password=;", "/d/it's.mdb"},
        {"Driver={Microsoft Excel Driver (*.xls)};READONLY=TRUE;DriverId=790;Dbq=/d/a b.xls;DefaultDir=/d;", "/d/a b.xls"},
        {"Data Source=\"/d/a\"b.mdb;x=1", "\"/d/a\"b.mdb"},
        {"Data Source={/d/a.mdb;x=1", "{/d/a.mdb"},
    };
    for (const auto& c : stored)
        EXPECT_EQ(CADODatabase::FilePathOfConnection(QString::fromUtf8(c.connection)), QString::fromUtf8(c.path))
            << c.connection;
}

// A stored data source is read up to its first "::": a database or
// workbook whose path holds one is refused when it is chosen, and the choice
// before stays. A delimited file's path may hold it: it reads back whole.
TEST_F(DataSource, ADatabasePathHoldingTheSeparatorIsRefusedWhenChosen)
{
    // The folder has to exist before the three files are written into it. The .mdb file holds
    // plain text, since the path is to be refused before its content matters.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a::b")));
    const QString book = Xlsx(QStringLiteral("book.xlsx"));
    const QString separated = Xlsx(QStringLiteral("a::b/book.xlsx"));
    const QString mdb = Csv(QStringLiteral("a::b/shop.mdb"), "not a database");
    const QString csv = Csv(QStringLiteral("a::b/list.csv"), "Name,City\r\nAnn,Boston\r\n");

    // Excel, after a workbook that can be stored: OK keeps that one.
    DialogScript script([&](CBrowDataSource& dlg) {
        {
            // The answer to Browse is put in place for one click at a time. The inner block ends
            // it, so the next click can be given another file.
            BrowseAnswer browse(book);
            QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
        }
        const QString connection = dlg.m_strConnection;
        messages.Clear();
        {
            BrowseAnswer browse(separated);
            QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
        }
        // Exactly one message is expected, and file name, connection and sheet list still belong
        // to the first workbook. A partial update would be worse than the refusal: OK would then
        // store a connection that does not fit the name shown.
        EXPECT_EQ(messages.Texts(), QStringList({CBrowDataSource::kSeparatorInPathMessage}));
        EXPECT_EQ(dlg.FileNameEdit()->text(), book);
        EXPECT_EQ(dlg.m_strConnection, connection);
        EXPECT_EQ(dlg.TableList()->count(), 2);

        // Access: nothing is chosen.
        Choose(dlg.SourceTypeList(), CBrowDataSource::typeAccess);
        messages.Clear();
        // The name is taken after the switch to Access, because changing the type may change what
        // the field shows. What matters is that Browse leaves it as it was at that moment.
        const QString before = dlg.FileNameEdit()->text();
        {
            BrowseAnswer browse(mdb);
            QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
        }
        EXPECT_EQ(messages.Texts(), QStringList({CBrowDataSource::kSeparatorInPathMessage}));
        EXPECT_EQ(dlg.FileNameEdit()->text(), before);
        EXPECT_EQ(dlg.m_strConnection, connection);

        // Going back to Excel and clicking OK has to accept the workbook chosen at first, although
        // two choices were refused in between. The checks after the dialog closes confirm it by
        // path and by rows.
        Choose(dlg.SourceTypeList(), CBrowDataSource::typeExcel);
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    });
    CBrowDataSource dialog;
    ASSERT_EQ(RunModalDialog(dialog), QDialog::Accepted) << messages.Texts().join(QLatin1Char('|')).toStdString();
    DataSourceDescriptor chosen;
    ASSERT_TRUE(DataSourceDescriptor::Parse(dialog.m_strDataSource, chosen));
    EXPECT_EQ(CADODatabase::FilePathOfConnection(chosen.strConnection), book);
    EXPECT_EQ(Show(dialog.m_ppRecords), Show(kPeople));

    // Delimited text in the same folder is taken, and reconnects after save
    // and reopen.
    messages.Clear();
    CLumettoDoc doc;
    {
        BrowseAnswer browse(csv);
        DialogScript text([&](CBrowDataSource& dlg) {
            Choose(dlg.SourceTypeList(), CBrowDataSource::typeText);
            QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        CBrowDataSource textDialog;
        ASSERT_EQ(RunModalDialog(textDialog), QDialog::Accepted) << messages.Texts().join(QLatin1Char('|')).toStdString();
        doc.m_strDataSource = textDialog.m_strDataSource;
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        QString error;
        ASSERT_TRUE(doc.WriteToDevice(buffer, &error)) << error.toStdString();
    }
    CLumettoDoc reopened;
    ASSERT_TRUE(reopened.ReadFromBytes(bytes, nullptr));
    // The document was given nothing but the descriptor, so the rows prove that reading the saved
    // bytes went back to the file. The empty message list shows that it did so without complaint.
    EXPECT_EQ(Show(reopened.m_ppRecords), Show({{"Name", "City"}, {"Ann", "Boston"}}));
    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(QLatin1Char('|')).toStdString();
}

// --- queries ---------------------------------------------------------------------------

TEST_F(DataSource, OnlyReadOnlySelectsOverOneTableAreTaken)
{
    // Together these cover the grammar: names bare, in brackets, in backquotes or in quotes within
    // brackets; aliases with and without AS; a table prefix; comparison, IS NULL, LIKE, IN and
    // BETWEEN with NOT; signs and exponents; a closing semicolon; and ordering by name or
    // position. Parsing needs no table, so whether a column exists is not decided here.
    const char* accepted[] = {
        "SELECT * FROM [People]",
        "select * from People;",
        "SELECT Name, [City] AS Town, People.Age FROM People WHERE Age >= 30 AND (City = 'Boston' OR City IS NULL) ORDER BY 2 DESC, Name",
        "SELECT * FROM `Sparse Data` WHERE Name LIKE 'A*' OR Name NOT IN ('x', \"y\") OR Age NOT BETWEEN -1 AND 2.5e1",
        "SELECT Name Alias FROM ['My Sheet$']",
    };
    for (const char* text : accepted) {
        SelectQuery q;
        QString error;
        EXPECT_TRUE(q.Parse(QString::fromUtf8(text), &error)) << text << ": " << error.toStdString();
    }
    // Refused are other statements, more than one table, joins, aggregates, DISTINCT, TOP, INTO,
    // UNION and GROUP BY, further text after the closing semicolon, comments and names or texts
    // left open. Positions in ORDER BY start at 1, so 0 is refused while parsing. A column prefix
    // has to be the table in FROM, which is why Others.Name fails.
    const char* refused[] = {
        "", "   ", "DELETE FROM People", "UPDATE People SET Age = 1", "DROP TABLE People",
        "SELECT * FROM People; DROP TABLE People", "SELECT * FROM People, Others",
        "SELECT * FROM People JOIN Others ON People.Id = Others.Id", "SELECT COUNT(*) FROM People",
        "SELECT DISTINCT Name FROM People", "SELECT TOP 5 * FROM People", "SELECT * INTO Copy FROM People",
        "SELECT * FROM People UNION SELECT * FROM Others", "SELECT * FROM People GROUP BY Name",
        "SELECT * FROM [People", "SELECT * FROM People WHERE Name = 'open", "SELECT * FROM People WHERE",
        "SELECT * FROM People WHERE Age", "SELECT Others.Name FROM People", "SELECT * FROM []",
        "SELECT * FROM People ORDER BY 0", "SELECT * FROM People -- comment",
    };
    for (const char* text : refused) {
        SelectQuery q;
        QString error;
        EXPECT_FALSE(q.Parse(QString::fromUtf8(text), &error)) << text;
        // The reason is checked as well as the refusal, because the dialog shows it to the user
        // after its own sentence.
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST_F(DataSource, QueriesAreBoundedInLengthAndNesting)
{
    const auto repeat = [](const char* piece, int times) { return QString::fromLatin1(piece).repeated(times); };
    const QString head = QStringLiteral("SELECT Name FROM t WHERE ");
    // The cases are built from the limit and not from a number, but they do depend on it being a
    // multiple of four. An even count of NOTs is needed for the second case to keep Ann and Cy,
    // and half the limit has to be even for the mixed one.
    const int deepest = SelectQuery::kMaxNestingDepth;
    struct Case {
        const char* what;
        QString query;
        QString refusal;   // empty: taken
        QStringList names; // the rows it keeps
    };
    // The three people have the ages 34, 9 and 100. An even number of NOTs leaves "Age > 30" as it
    // is and keeps Ann and Cy; one fewer turns it round and keeps bo. The 4,000 ANDs make a text
    // of about 48,000 characters that has to be accepted, so a chain of conditions counts as
    // length and not as depth. The 100,000 NOTs exceed both limits, and the message expected is
    // the one for length, so that check comes first.
    const Case cases[] = {
        {"parentheses at the limit", head + repeat("(", deepest) + "Age > 30" + repeat(")", deepest), {}, {"Ann", "Cy"}},
        {"NOTs at the limit", head + repeat("NOT ", deepest - 1) + "NOT Age > 30", {}, {"Ann", "Cy"}},
        {"an odd number of NOTs", head + repeat("NOT ", deepest - 1) + "Age > 30", {}, {"bo"}},
        {"both mixed at the limit", head + repeat("NOT (", deepest / 2) + "Age > 30" + repeat(")", deepest / 2), {}, {"Ann", "Cy"}},
        {"a long run of ANDs", head + repeat("Age > 1 AND ", 4000) + "Age < 50", {}, {"Ann", "bo"}},
        {"a long run of ORs", head + repeat("Age = 7 OR ", 4000) + "Name = 'Cy'", {}, {"Cy"}},
        {"parentheses past the limit", head + repeat("(", deepest + 1) + "Age > 30" + repeat(")", deepest + 1),
         SelectQuery::kTooDeepMessage, {}},
        {"NOTs past the limit", head + repeat("NOT ", deepest + 1) + "Age > 30", SelectQuery::kTooDeepMessage, {}},
        {"20,000 parentheses", head + repeat("(", 20000) + "Age > 30" + repeat(")", 20000), SelectQuery::kTooDeepMessage, {}},
        {"20,000 open parentheses", head + repeat("(", 20000), SelectQuery::kTooDeepMessage, {}},
        {"100,000 NOTs", head + repeat("NOT ", 100000) + "Age > 30", SelectQuery::kTooLongMessage, {}},
        {"just too long", head + "Name = '" + QString(SelectQuery::kMaxQueryLength, QLatin1Char('x')) + "'",
         SelectQuery::kTooLongMessage, {}},
    };
    // A table made in memory is enough, since SelectQuery runs on any DataTable. No file is
    // involved until the second half of the test.
    DataTable people;
    people.columns = {"Name", "Age"};
    people.rows = {{"Ann", "34"}, {"bo", "9"}, {"Cy", "100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectQuery q;
        QString error;
        const bool parsed = q.Parse(c.query, &error);
        // An empty refusal in the case means that the query has to be accepted. For a refused one
        // the exact message is compared and the case ends there, because there is nothing to run.
        EXPECT_EQ(parsed, c.refusal.isEmpty()) << error.toStdString();
        if (!parsed) {
            EXPECT_EQ(error, c.refusal);
            continue;
        }
        DataTable result;
        ASSERT_TRUE(q.Run(people, result, error)) << error.toStdString();
        QStringList names;
        for (const QStringList& row : result.rows)
            names.append(row.value(0));
        EXPECT_EQ(names, c.names);
    }

    // The database interface and the dialog tell the user why; so does a
    // publication that stores such a query when it is opened.
    const QString book = Xlsx(QStringLiteral("book.xlsx"));
    // Its 40,000 parentheses stay below the length limit, so the depth message is the one to
    // expect along each route.
    const QString deep = QStringLiteral("SELECT * FROM People WHERE ") + repeat("(", 20000) + "Age > 30" + repeat(")", 20000);
    Rows rows;
    QString error;
    EXPECT_FALSE(Query(XlsxConnection(book), deep, rows, &error));
    EXPECT_EQ(error, SelectQuery::kTooDeepMessage);
    CLumettoDoc doc;
    doc.m_strDataSource = DataSourceDescriptor::BuildExcel(XlsxConnection(book), deep);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(doc.WriteToDevice(buffer, &error)) << error.toStdString();
    }
    messages.Clear();
    CLumettoDoc read;
    // Reading succeeds even though the data source does not: a publication stays usable without
    // its table. The count of -1 stands for no source, as opposed to a table with no records.
    ASSERT_TRUE(read.ReadFromBytes(bytes, nullptr));
    EXPECT_EQ(read.m_nRecordCount, -1);
    // The order is part of the check. The reason comes first, from the step that loads the source,
    // and the document's own message follows.
    EXPECT_EQ(messages.Texts(), QStringList({SelectQuery::kTooDeepMessage, CLumettoDoc::kReconnectMessage}));
}

TEST_F(DataSource, QueriesFilterSortAndPickColumns)
{
    DataTable people;
    // Chosen so that comparing by text would give other answers: "100" sorts before "34" and "9"
    // as text, Cy has no city, Di's age is not a number, and the cities differ in letter case.
    people.columns = {"Name", "City", "Age"};
    people.rows = {{"Ann", "Boston", "34"}, {"bo", "austin", "9"}, {"Cy", "", "100"}, {"Al", "boston", "34"},
                   {"Di", "Austin", "abc"}};
    struct Case {
        const char* query;
        Rows expected;
    };
    // In "Age IN (9, 'abc')" bo matches as a number and Di as text. "City DESC, N" gives Al and
    // Ann for Boston, then bo and Di for Austin, then Cy with no city, because the empty value
    // that comes first in ascending order comes last here; the two spellings of a city count as
    // equal, so the second key decides. The sort key N is an alias from the column list, while Age
    // in "Age > 30" need not be selected.
    const Case cases[] = {
        // Numbers compare as numbers (9 < 34 < 100), text ignores case.
        {"SELECT Name FROM t WHERE Age > 30", {{"Name"}, {"Ann"}, {"Cy"}, {"Al"}}},
        {"SELECT Name FROM t WHERE City = 'BOSTON'", {{"Name"}, {"Ann"}, {"Al"}}},
        {"SELECT Name FROM t WHERE City IS NULL", {{"Name"}, {"Cy"}}},
        {"SELECT Name FROM t WHERE City IS NOT NULL AND NOT City LIKE 'b%'", {{"Name"}, {"bo"}, {"Di"}}},
        {"SELECT Name FROM t WHERE Name LIKE '?l' OR Age IN (9, 'abc')", {{"Name"}, {"bo"}, {"Al"}, {"Di"}}},
        {"SELECT Name FROM t WHERE Age BETWEEN 10 AND 99", {{"Name"}, {"Ann"}, {"Al"}}},
        {"SELECT Name FROM t WHERE Name LIKE '[a-b]*'", {{"Name"}, {"Ann"}, {"bo"}, {"Al"}}},
        // Sorting: numbers as numbers, empty values first, ties keep their order.
        {"SELECT Name, Age FROM t ORDER BY Age",
         {{"Name", "Age"}, {"bo", "9"}, {"Ann", "34"}, {"Al", "34"}, {"Cy", "100"}, {"Di", "abc"}}},
        {"SELECT Name AS N FROM t ORDER BY City DESC, N",
         {{"N"}, {"Al"}, {"Ann"}, {"bo"}, {"Di"}, {"Cy"}}},
        {"SELECT City, Name FROM t WHERE Age = 34 ORDER BY 2", {{"City", "Name"}, {"boston", "Al"}, {"Boston", "Ann"}}},
        // Column names take the table's spelling.
        {"SELECT name, t.AGE FROM t WHERE Name = 'cy'", {{"Name", "Age"}, {"Cy", "100"}}},
        {"SELECT * FROM t WHERE Name = 'Nobody'", {{"Name", "City", "Age"}}},
    };
    for (const Case& c : cases) {
        SelectQuery q;
        ASSERT_TRUE(q.Parse(QString::fromUtf8(c.query))) << c.query;
        DataTable result;
        QString error;
        ASSERT_TRUE(q.Run(people, result, error)) << c.query << ": " << error.toStdString();
        // Puts the result's column names in front, which gives the same shape as the expected
        // tables. A query with no matches still yields its names, as the last case shows.
        Rows rows = {result.columns};
        rows.append(result.rows);
        EXPECT_EQ(Show(rows), Show(c.expected)) << c.query;
    }
    // These parse, since the reader does not know the table's columns, and fail when run. "ORDER
    // BY 2" with one selected column is the counterpart of "ORDER BY 0": 0 is wrong for any table,
    // while 2 depends on how many columns are selected.
    for (const char* query : {"SELECT Town FROM t", "SELECT * FROM t WHERE Town = 'x'", "SELECT * FROM t ORDER BY Town",
                              "SELECT Name FROM t ORDER BY 2"}) {
        SelectQuery q;
        ASSERT_TRUE(q.Parse(QString::fromUtf8(query))) << query;
        DataTable result;
        QString error;
        EXPECT_FALSE(q.Run(people, result, error)) << query;
        EXPECT_FALSE(error.isEmpty()) << query;
    }
}

// --- Excel workbooks ------------------------------------------------------------------------

TEST_F(DataSource, XlsxSheetsListAndReadWithTheirValuesAsText)
{
    const QString book = Xlsx(QStringLiteral("book.xlsx"));
    const QString conn = XlsxConnection(book);
    // The listed names are the plain ones, without the "$" that the driver's form adds. The query
    // below accepts both forms.
    EXPECT_EQ(Show(Tables(conn)), Show({{"People", "TABLE"}, {"Sparse Data", "TABLE"}}));

    Rows rows;
    QString error;
    // Plain names and the driver's Name$ form, in brackets.
    for (const char* query : {"SELECT * FROM [People]", "SELECT * FROM [People$]", "select * from people"}) {
        // The last of the three is in lower case and without brackets, so the sheet is found
        // regardless of letter case when no other sheet comes closer.
        ASSERT_TRUE(Query(conn, QString::fromUtf8(query), rows, &error)) << query << ": " << error.toStdString();
        EXPECT_EQ(Show(rows), Show(kPeople)) << query;
    }
    // Quotes inside the brackets belong to the driver's way of writing a name with a blank. They
    // and the "$" have to be removed before the sheet is looked up. The record of three empty
    // values stands for the row the XML leaves out.
    ASSERT_TRUE(Query(conn, QStringLiteral("SELECT * FROM ['Sparse Data$']"), rows, &error)) << error.toStdString();
    EXPECT_EQ(Show(rows), Show({{"Key", "F2", "Value"}, {"k1", "x", "0.3"}, {"", "", ""}, {"k3", "next", ""}}));

    // Age is renamed to Years in the result and still used as the sort key under its own name. Ann
    // with 34 comes before Cy with 7 in descending order, and "boston" in lower case matches both.
    ASSERT_TRUE(Query(conn, QStringLiteral("SELECT Name, Age AS Years FROM [People] WHERE City = 'boston' ORDER BY Age DESC"),
                      rows, &error));
    EXPECT_EQ(Show(rows), Show({{"Name", "Years"}, {"Ann", "34"}, {"Cy", "7"}}));

    // The same workbook under a name in capitals.
    const QString upper = Xlsx(QStringLiteral("BOOK.XLSX"));
    // For this name the connection takes the .xls driver form, as the extension test there minds
    // letter case. Reading must still recognise the file as an .xlsx workbook.
    ASSERT_TRUE(Query(ExcelConnectionString(upper, QStringLiteral("Excel 97")), QStringLiteral("SELECT * FROM [People]"), rows));
    EXPECT_EQ(Show(rows), Show(kPeople));

    for (const char* query : {"SELECT * FROM [Nope]", "SELECT Town FROM [People]", "DELETE FROM [People]"}) {
        EXPECT_FALSE(Query(conn, QString::fromUtf8(query), rows, &error)) << query;
        EXPECT_FALSE(error.isEmpty()) << query;
    }
    // Besides failing, the statement has to name the word at which reading stopped. The first line
    // is the program's own sentence and the second the reader's reason.
    EXPECT_FALSE(Query(conn, QStringLiteral("DELETE FROM [People]"), rows, &error));
    EXPECT_EQ(error, QStringLiteral("Please use a SELECT query.\nSELECT expected at 'DELETE'."));
}

// Sheets whose names differ in letter case or a "$" only each read their
// own rows, as do names the query box would have changed, and two sheets of
// one name, the second listed with a number; a name XML does not allow
// makes the workbook damaged.
TEST_F(DataSource, EveryXlsxSheetListedReadsItsOwnRows)
{
    struct Case {
        const char* what;
        QList<QByteArray> names;  // as the workbook's XML writes them
        QStringList listed;       // empty when the workbook is refused
        QString refusal;          // the start of the message then
    };
    // The last name of the first case is the Kelvin sign U+212A, which folds to the letter k, so
    // comparing without regard to case would mix it up with the sheet before it. In "D", "E", "D",
    // "D (2)" the second D cannot become "D (2)", since a later sheet really has that name, and
    // gets "D (3)". A line break within a name is written as a character reference, because a
    // literal one in an attribute would be read as a blank.
    const Case cases[] = {
        {"names differing in letter case only", {"list", "List", "LIST", "k", "\xE2\x84\xAA"},
         {"list", "List", "LIST", "k", "\u212a"}, {}},
        {"names with and without the driver's $", {"B$", "B", "c", "C$"}, {"B$", "B", "c", "C$"}, {}},
        {"a no-break space, line breaks and separators",
         {"List A", "List&#xA0;A", "Two&#10;Lines", "Two&#13;Lines", "P&#x2029;Q", "P&#x2028;Q"},
         {"List A", "List\u00a0A", "Two\nLines", "Two\rLines", "P\u2029Q", "P\u2028Q"}, {}},
        {"one name twice", {"D", "E", "D", "D (2)"}, {"D", "E", "D (3)", "D (2)"}, {}},
        {"a NUL", {"A&#0;B", "A"}, {}, QStringLiteral("The workbook '%1' is damaged: ")},
        {"a lone surrogate", {"X&#xD800;", "X"}, {}, QStringLiteral("The workbook '%1' is damaged: ")},
    };
    for (const Case& c : cases) {
        const QString book = Xlsx(QStringLiteral("names.xlsx"), NamedSheets(c.names));
        const QString conn = XlsxConnection(book);
        QString error;
        const Rows tables = Tables(conn, &error);
        // An empty list of names marks a workbook that must be refused. The message is compared up
        // to the colon, since the reason after it comes from the XML reader; the path is filled in
        // for %1.
        if (c.listed.isEmpty()) {
            EXPECT_TRUE(tables.isEmpty()) << c.what;
            EXPECT_TRUE(error.startsWith(c.refusal.arg(book))) << c.what << ": " << error.toStdString();
            continue;
        }
        Rows expected;
        for (const QString& name : c.listed)
            expected.append({name, QStringLiteral("TABLE")});
        EXPECT_EQ(Show(tables), Show(expected)) << c.what << ": " << error.toStdString();
        // The query is built the way the dialog builds it, from the listed name. The number in A2
        // is the sheet's index, so reading sheet "B" where "B$" was asked for would show 1 instead
        // of 0.
        for (qsizetype i = 0; i < c.listed.size(); ++i) {
            Rows rows;
            EXPECT_TRUE(Query(conn, CBrowDataSource::SelectAllFrom(c.listed[i]), rows, &error)) << error.toStdString();
            EXPECT_EQ(Show(rows), Show({{"Sheet"}, {QString::number(i)}})) << c.what << " " << i;
        }
    }
}

// A number cell shows as a General cell shows its value, whether its text
// is already that form (read as it is) or not (read through a double).
TEST_F(DataSource, WorkbookNumbersShowAsAGeneralCellShowsThem)
{
    // Mixes texts that are already in their final form with ones that are not: leading zeros, a
    // plus sign, blanks around, exponents, a bare decimal point at either end, and values just
    // below and above 15 significant digits. "12a" is no number and has to come through as the
    // text it is.
    const char* texts[] = {"0", "7", "-7", "34", "29.5", "-0.25", "0.1", "0.0001", "0.00012", "0.00001", "-0",
                           "007", "1.50", "12.0", "1e3", "1E-7", " 5 ", "+5", "123456789012345", "1234567890123456",
                           "12345678901234.5", "1234567890123.456", "0.123456789012345", "0.1234567890123456",
                           "99999999999999.9", "-99999999999999.9", "3.", ".5", "1.7976931348623157e308", "12a"};
    QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>N</t></is></c></row>";
    Rows expected = {{"N"}};
    int r = 1;
    for (const char* text : texts) {
        ++r;
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" + text + "</v></c></row>";
        bool ok = false;
        // The expected value is computed from the number and not written out, so both ways of
        // reading are held to the same formatter. "007" and "7" have to give the same result. The
        // blanks are trimmed for the conversion because " 5 " counts as the number 5.
        const double value = QString::fromLatin1(text).trimmed().toDouble(&ok);
        expected.append({ok ? FormatSpreadsheetNumber(value) : QString::fromLatin1(text)});
    }
    // The sheet replaces the one behind People and leaves the rest of the workbook in place, so
    // the query uses that name although the column is now called N.
    const QString path = Xlsx(QStringLiteral("numbers.xlsx"), Replaced(WorkbookParts(), QStringLiteral("xl/worksheets/sheet1.xml"), Sheet(rows)));
    Rows read;
    QString error;
    ASSERT_TRUE(Query(XlsxConnection(path), QStringLiteral("SELECT * FROM [People]"), read, &error)) << error.toStdString();
    EXPECT_EQ(Show(read), Show(expected));
}

TEST_F(DataSource, DamagedOrOversizedWorkbooksAreRefusedWithAReason)
{
    // The well-formed sheet that one case cuts short. The end tags of sheetData and worksheet take
    // 24 characters, so removing 20 leaves the cell complete and the file ending within the first
    // of them; a reader that stopped after the last cell would not notice.
    const QByteArray sheetStart = Sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>");
    // The files are made by functions, so one is written when its case is run. The flag separates
    // damage found when the workbook is opened from damage found when a sheet is read.
    struct Case {
        const char* what;
        std::function<QString()> make;
        bool opens;   // the file opens; the query fails
    };
    // Damage to the package, the workbook part or the shared strings stops the workbook from
    // opening. Damage to a sheet shows when that sheet is queried, and its name is still listed.
    // XFE is the column after XFD, the last one of the format, and rows count from 1. Two cells at
    // opposite corners of a sheet are valid in themselves, but the table between them would have
    // 1,048,576 rows of 16,384 columns.
    const Case cases[] = {
        {"not a zip", [&] { return Csv(QStringLiteral("a.xlsx"), QByteArray("PK\x03\x04") + " this is not a zip at all"); }, false},
        {"no workbook part", [&] { return Xlsx(QStringLiteral("b.xlsx"), {{QStringLiteral("other.xml"), "<x/>"}}); }, false},
        {"broken workbook XML",
         [&] { return Xlsx(QStringLiteral("c.xlsx"), Replaced(WorkbookParts(), QStringLiteral("xl/workbook.xml"), "<workbook><sheets><sheet")); },
         false},
        {"broken shared strings",
         [&] { return Xlsx(QStringLiteral("d.xlsx"), Replaced(WorkbookParts(), QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>a</si>")); },
         false},
        {"cell reference past the sheet",
         [&] { return Xlsx(QStringLiteral("e.xlsx"), Replaced(WorkbookParts(), QStringLiteral("xl/worksheets/sheet1.xml"),
                                                               Sheet("<row><c r=\"XFE1\"><v>1</v></c></row>"))); },
         true},
        {"row number zero",
         [&] { return Xlsx(QStringLiteral("f.xlsx"), Replaced(WorkbookParts(), QStringLiteral("xl/worksheets/sheet1.xml"),
                                                               Sheet("<row r=\"0\"><c><v>1</v></c></row>"))); },
         true},
        {"sheet cut short",
         [&] { return Xlsx(QStringLiteral("g.xlsx"), Replaced(WorkbookParts(), QStringLiteral("xl/worksheets/sheet1.xml"),
                                                               sheetStart.left(sheetStart.size() - 20))); },
         true},
        {"span of the whole sheet",
         [&] { return Xlsx(QStringLiteral("h.xlsx"), Replaced(WorkbookParts(), QStringLiteral("xl/worksheets/sheet1.xml"),
                                                               Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                                                     "<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>"))); },
         true},
        {"sheet part missing",
         [&] {
             ZipParts parts = WorkbookParts();
             // Takes out the sheet's part and leaves its relationship and its entry in the
             // workbook, so the list names a sheet that has nothing behind it.
             parts.removeIf([](const auto& p) { return p.first == QLatin1String("xl/worksheets/sheet1.xml"); });
             return Xlsx(QStringLiteral("i.xlsx"), parts);
         },
         true},
    };
    for (const Case& c : cases) {
        const QString path = c.make();
        QString error;
        const Rows tables = Tables(XlsxConnection(path), &error);
        // Table names are present exactly when the file is expected to open. The query on People
        // has to fail in each case, with a reason in error, which is cleared first so that the
        // reason is from this call.
        EXPECT_EQ(tables.isEmpty(), !c.opens) << c.what;
        Rows rows;
        error.clear();
        EXPECT_FALSE(Query(XlsxConnection(path), QStringLiteral("SELECT * FROM [People]"), rows, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // A workbook whose entries are cut off anywhere is refused or read,
    // never more.
    const QByteArray whole = ReadFile(Xlsx(QStringLiteral("whole.xlsx")));
    // The step of 97 bytes puts the cuts at changing places within headers, data and directory
    // without trying each length; the first copy is empty. Either outcome is accepted, as long as
    // a refusal carries a reason. What the loop proves beyond that is that reading returns for
    // each of the cuts.
    for (qsizetype n = 0; n < whole.size(); n += 97) {
        const QString path = Csv(QStringLiteral("cut.xlsx"), whole.left(n));
        Rows rows;
        QString error;
        if (!Query(XlsxConnection(path), QStringLiteral("SELECT * FROM [People]"), rows, &error)) {
            EXPECT_FALSE(error.isEmpty()) << n;
        }
    }
}

// What a workbook may bring in is bounded while it is read: a small file
// holding millions of shared strings or cells is refused as too large before
// they take much memory, and so is a part larger than any that is inflated.
TEST_F(DataSource, WorkbooksHoldingTooMuchAreRefusedAsTooLarge)
{
    // Small limits show the counting; the file's own size stays small.
    const ExcelWorkbook::Limits small{1000, 1 << 20};
    QByteArray manyStrings = "<?xml version=\"1.0\"?><sst " + kMainNs + ">";
    // With a limit of 1,000 cells this writes 2,001 empty strings, one more than twice the limit.
    // Their elements are the shortest there are, so it is the number that has to be caught and not
    // the size of the text.
    manyStrings += QByteArray("<si/>").repeated(2 * small.cells + 1) + "</sst>";
    QByteArray manyCells;
    // The loop runs for n from 0 to 1,000 in steps of 100, which makes 11 rows of 100 cells, 1,100
    // in all. No cell has a reference, so their places follow from their order.
    for (qsizetype n = 0; n <= small.cells; n += 100)
        manyCells += "<row>" + QByteArray("<c><v>1</v></c>").repeated(100) + "</row>";

    // One long shared string in every cell of a few hundred: few cells,
    // but more text than a table may hold.
    ZipParts longTexts = WorkbookParts();
    for (auto& [name, bytes] : longTexts) {
        if (name == QLatin1String("xl/sharedStrings.xml"))
            bytes.replace("</sst>", "<si><t>" + QByteArray(65536, 'x') + "</t></si></sst>");
        if (name == QLatin1String("xl/worksheets/sheet1.xml")) {
            // Number 13 is the string just appended behind the 13 of the standard workbook. A row
            // holds 16 cells of 65,536 characters, 1,048,576 together. With the limit of
            // 33,554,432 named in the expected message the loop writes 33 rows: 528 cells and
            // about 34.6 million characters, all from one string stored once.
            const QByteArray cell = "<c t=\"s\"><v>13</v></c>";
            QByteArray rows;
            for (qsizetype n = 0; n <= MailMergeTable::kMaxTextLength; n += 65536 * 16)
                rows += "<row>" + cell.repeated(16) + "</row>";
            bytes = Sheet(rows);
        }
    }

    // A part whose stated size passes the limit.
    const QString statedLarge = Xlsx(QStringLiteral("stated.xlsx"));
    {
        // Opened for reading and writing, which keeps the content. The bytes are patched in memory
        // and written back from the start at the same length, so the offsets stored in the archive
        // stay right.
        QFile file(statedLarge);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray zip = file.readAll();
        const QByteArray name = "xl/worksheets/sheet1.xml";
        bool patched = false;
        // Goes through the entries of the zip's central directory by their signature. In such an
        // entry the length of the name is a little-endian number at offset 28, and the name itself
        // starts at offset 46. The search goes on after a match, and the assertion below makes
        // sure that the sheet's entry was really found.
        for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
            const int nameLength = quint8(zip[at + 28]) | (quint8(zip[at + 29]) << 8);
            if (zip.mid(at + 46, nameLength) != name)
                continue;
            // Offsets 24 to 27 hold the uncompressed size, lowest byte first, so these four bytes
            // state 2,147,483,647. The data itself is untouched and small: the refusal has to come
            // from the stated size, before that much is inflated.
            zip[at + 24] = '\xFF';
            zip[at + 25] = '\xFF';
            zip[at + 26] = '\xFF';
            zip[at + 27] = '\x7F';
            patched = true;
        }
        ASSERT_TRUE(patched);
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(zip), zip.size());
    }

    struct Case {
        const char* what;
        QString path;
        ExcelWorkbook::Limits limits;
        QString message;   // empty: the workbook's own refusal
    };
    // Two kinds of message are possible. A sheet that is too large is named along with the limit
    // it passes; for the workbook as a whole there is one sentence with its path, which the cases
    // ask for by leaving the message empty.
    const QString sheetTooLarge = QStringLiteral("The sheet 'People' is too large to be used as a data source: %1.");
    const Case cases[] = {
        {"shared strings past the limit",
         Xlsx(QStringLiteral("strings.xlsx"), Replaced(WorkbookParts(), QStringLiteral("xl/sharedStrings.xml"), manyStrings)),
         small, {}},
        {"cells past the limit",
         Xlsx(QStringLiteral("cells.xlsx"), Replaced(WorkbookParts(), QStringLiteral("xl/worksheets/sheet1.xml"), Sheet(manyCells))),
         small, sheetTooLarge.arg(QStringLiteral("it holds more than 1,000 values"))},
        {"text past the limit", Xlsx(QStringLiteral("text.xlsx"), longTexts), {},
         sheetTooLarge.arg(QStringLiteral("its values hold more than 33,554,432 characters"))},
        {"a part stated larger than the limit", statedLarge, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shows that the files themselves are small, below 256 KB, so a check on the size of the
        // file would not have stopped them.
        EXPECT_LT(QFileInfo(c.path).size(), 256 * 1024);
        QString error;
        DataTable table;
        // The book may be refused on opening, as with the shared strings, or on reading the sheet,
        // as with the cells. The combined condition accepts either, and the message tells which it
        // was. The table must have no rows after the failure, even where many cells were read
        // before the limit was met.
        const std::unique_ptr<ExcelWorkbook> book = ExcelWorkbook::OpenXlsx(c.path, error, c.limits);
        EXPECT_FALSE(book && book->ReadTable(QStringLiteral("People"), table, error));
        EXPECT_EQ(error, c.message.isEmpty()
                             ? QStringLiteral("The workbook '%1' is too large to be used as a data source.").arg(c.path)
                             : c.message);
        EXPECT_TRUE(table.rows.isEmpty());
    }
    // Within the limits the same workbook reads.
    QString error;
    DataTable table;
    // Read under the small limits and not the default ones, so the counting is shown to let an
    // ordinary workbook through. The size of kPeople is reduced by one for the row of names, which
    // DataTable keeps apart from its rows.
    const std::unique_ptr<ExcelWorkbook> book = ExcelWorkbook::OpenXlsx(Xlsx(QStringLiteral("fits.xlsx")), error, small);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_TRUE(book->ReadTable(QStringLiteral("People"), table, error)) << error.toStdString();
    EXPECT_EQ(table.rows.size(), kPeople.size() - 1);
}

// A sheet's table runs from its first to its last row and column holding a
// value, so one stray value far below a short list makes a table of every
// row and column down to it: too large, and the message says which sheet and
// what span. The list itself, without the stray value, reads. The workbooks
// were saved by LibreOffice and Gnumeric in both formats; the message comes
// through the reader process to the dialog's message box.
TEST_F(DataSource, AStrayValueFarBelowAListSpansATableTooLarge)
{
    const struct {
        const char* file;
        const char* version;
    } books[] = {
        {"xls/lo-stray-value.xls", "Excel 97"},
        {"xls/gnumeric-stray-value.xls", "Excel 97"},
        {"xlsx/lo-stray-value.xlsx", "Excel 2007"},
        {"xlsx/gnumeric-stray-value.xlsx", "Excel 2007"},
    };
    // Two sheets of the same file are read in turn. The refusal of one must not affect the other,
    // and a new dialog object is used for each so that no state is carried over. Neither dialog is
    // shown.
    for (const auto& b : books) {
        SCOPED_TRACE(b.file);
        const QString connection = ExcelConnectionString(FixturePath(QStringLiteral("datasource/") + QLatin1String(b.file)),
                                                         QString::fromLatin1(b.version));
        messages.Clear();
        CBrowDataSource stray;
        EXPECT_FALSE(stray.LoadDataSource(
            DataSourceDescriptor::BuildExcel(connection, QStringLiteral("SELECT * FROM [List]")), false));
        // The expected span has its corner at Z50000, which is far more cells than the sheet has
        // values. The message names the span and not the count, so that the user can find the
        // stray value.
        EXPECT_EQ(messages.Texts(),
                  QStringList(QStringLiteral(
                      "The sheet 'List' is too large to be used as a data source: its values span A1:Z50000.")));

        messages.Clear();
        CBrowDataSource tidy;
        ASSERT_TRUE(tidy.LoadDataSource(
            DataSourceDescriptor::BuildExcel(connection, QStringLiteral("SELECT * FROM [Tidy]")), false));
        EXPECT_TRUE(messages.Texts().isEmpty());
        // The column names and 99 people.
        ASSERT_EQ(tidy.m_nRecordCount, 100);
        EXPECT_EQ(tidy.m_ppRecords.first(), QStringList({"Name", "City", "Age"}));
        EXPECT_EQ(tidy.m_ppRecords.last(), QStringList({"Person 99", "Lund", "69"}));
    }
}

// A cell's place in the messages, in A1 form to the last column there is.
TEST(ExcelWorkbookCells, NamesInA1Form)
{
    const struct {
        int row;
        int column;
        const char* name;
    } cases[] = {
        {0, 0, "A1"}, {49999, 25, "Z50000"}, {0, 26, "AA1"}, {9, 51, "AZ10"}, {0, 52, "BA1"},
        {0, 701, "ZZ1"}, {0, 702, "AAA1"}, {1048575, 16383, "XFD1048576"},
    };
    // Letters work without a zero: 25 is Z, 26 starts again at AA, 701 is ZZ and 702 the first
    // name with three letters. Column 16383 gives XFD, the last one, which together with row
    // 1048575 is the far corner of a sheet.
    for (const auto& c : cases)
        EXPECT_EQ(ExcelWorkbook::CellName(c.row, c.column), QString::fromLatin1(c.name));
}

// Workbook parts are read as XML with namespaces: what an element of
// another namespace holds is no cell, no text and no workbook property of
// the workbook's own.
TEST_F(DataSource, WorkbookElementsOfOtherNamespacesAreNotTheWorkbooks)
{
    const QString strings = QStringLiteral("xl/sharedStrings.xml");
    const QString people = QStringLiteral("xl/worksheets/sheet1.xml");
    struct Case {
        const char* what;
        ZipParts parts;
    };
    // Each addition would change the result if names were compared without their namespace. The
    // first would turn the column Name into "NameB"; the extra cell would put 9 into the empty
    // city of row 4; the foreign relationship would send rId1 to the second sheet. The foreign id
    // stands before the real one, so taking the first attribute called id would be wrong as well.
    // The expected result is therefore the same unchanged workbook in each case.
    const Case cases[] = {
        {"a run of another namespace in a shared string",
         InPart(strings, "<si><t>Name</t></si>", "<si><t>Name</t><foo:t xmlns:foo=\"urn:foo\">B</foo:t></si>")},
        {"a rich run of another namespace",
         InPart(strings, "<r><t>Zo</t></r>", "<r><t>Zo</t></r><o:r xmlns:o=\"urn:o\"><t>X</t></o:r>")},
        {"a cell of another namespace", InPart(people, "<c r=\"C4\"><v>41</v></c>",
                                               "<o:c xmlns:o=\"urn:other\" r=\"B4\"><v>9</v></o:c><c r=\"C4\"><v>41</v></c>")},
        {"a value of another namespace", InPart(people, "<v>34</v>", "<v>34</v><x:v xmlns:x=\"urn:x\">99</x:v>")},
        {"a row of another namespace, with cells of the workbook's inside",
         InPart(people, "<row r=\"5\">", "<x:row xmlns:x=\"urn:x\" r=\"7\"><c r=\"A7\"><v>1</v></c></x:row><row r=\"5\">")},
        {"a sheet listed by an extension", InPart(QStringLiteral("xl/workbook.xml"), "</sheets>",
                                                  "</sheets><extLst><ext uri=\"{x}\" xmlns:y=\"urn:y\"><y:sheets>"
                                                  "<sheet name=\"Other\" sheetId=\"3\" r:id=\"rId1\"/></y:sheets></ext></extLst>")},
        {"an id of another namespace",
         InPart(QStringLiteral("xl/workbook.xml"), "r:id=\"rId1\"", "xmlns:z=\"urn:z\" z:id=\"rId2\" r:id=\"rId1\"")},
        {"a relationship of another namespace", InPart(QStringLiteral("xl/_rels/workbook.xml.rels"), "</Relationships>",
                                                       "<q:Relationship xmlns:q=\"urn:q\" Id=\"rId1\" Type=\"x/worksheet\" "
                                                       "Target=\"worksheets/sheet2.xml\"/></Relationships>")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives each case a file of its own, so nothing written for one case can be
        // read in another. The tables are checked along with the rows, because some of the
        // additions aim at the list of sheets.
        const QString path = Xlsx(QStringLiteral("ns%1.xlsx").arg(++n), c.parts);
        EXPECT_EQ(Show(Tables(XlsxConnection(path))), Show({{"People", "TABLE"}, {"Sparse Data", "TABLE"}}));
        Rows rows;
        QString error;
        ASSERT_TRUE(Query(XlsxConnection(path), QStringLiteral("SELECT * FROM [People]"), rows, &error)) << error.toStdString();
        EXPECT_EQ(Show(rows), Show(kPeople));
    }
}

// A workbook on the 1904 date system, written by a real program, with the
// extension Excel 2013 and later write at the end of workbook.xml: its own
// element named workbookPr, without date1904, was taken for the workbook's
// and every date showed four years and a day early.
TEST_F(DataSource, A1904WorkbookWithExcelsExtensionKeepsItsDates)
{
    Rows rows;
    QString error;
    ASSERT_TRUE(Query(XlsxConnection(FixturePath(QStringLiteral("datasource/xlsx/dates-1904-extension.xlsx"))),
                      QStringLiteral("SELECT * FROM [Dates]"), rows, &error))
        << error.toStdString();
    // The day without a time shows as the date alone, and the one with a fraction shows its time.
    // With the other date system both would be 1,462 days off.
    EXPECT_EQ(Show(rows), Show({{"Event", "Day"}, {"Opening", "2010-06-01"}, {"Close", "2011-12-31 14:30:00"}}));
}

// A workbook saved in the strict form of the format: its parts in the
// strict namespaces (made from one LibreOffice saved).
TEST_F(DataSource, AStrictWorkbookReads)
{
    Rows rows;
    QString error;
    const QString conn = XlsxConnection(FixturePath(QStringLiteral("datasource/xlsx/strict.xlsx")));
    // The list of sheets is compared first, since it already depends on the workbook part being
    // recognised in the other namespace. The rows then depend on the sheet, the shared strings and
    // the styles.
    EXPECT_EQ(Show(Tables(conn)), Show({{"People", "TABLE"}}));
    ASSERT_TRUE(Query(conn, QStringLiteral("SELECT * FROM [People]"), rows, &error)) << error.toStdString();
    EXPECT_EQ(Show(rows), Show({{"Name", "City", "Age", "Joined"}, {"Ann", "Boston", "34", "2020-01-15"},
                                {"Bo", "Austin", "29.5", "2021-01-01"}}));
}

// A byte order mark is dropped at the start of a part only: at the start of
// a value or of a run it is a character of the text. A character reference
// may be written with any number of leading zeros.
TEST_F(DataSource, ValuesKeepTheCharactersTheyAreWrittenWith)
{
    // A mark stands before the XML declaration of the sheet, where it has to vanish, and in the
    // values, where it has to stay. A2, B2 and C2 write it as a reference in an inline string, a
    // formula's text and a shared string; D2 holds it as raw bytes at the start of a run, followed
    // by a reference to character 0x64, the letter d, with nine leading zeros.
    ZipParts parts = Replaced(WorkbookParts(), QStringLiteral("xl/worksheets/sheet1.xml"),
                              "\xEF\xBB\xBF" + Sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>H1</t></is></c>"
                                                     "<c r=\"B1\" t=\"inlineStr\"><is><t>H2</t></is></c>"
                                                     "<c r=\"C1\" t=\"inlineStr\"><is><t>H3</t></is></c>"
                                                     "<c r=\"D1\" t=\"inlineStr\"><is><t>H4</t></is></c></row>"
                                                     "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>&#xFEFF;a</t></is></c>"
                                                     "<c r=\"B2\" t=\"str\"><v>&#xFEFF;b</v></c>"
                                                     "<c r=\"C2\" t=\"s\"><v>0</v></c>"
                                                     "<c r=\"D2\" t=\"inlineStr\"><is><r><t>\xEF\xBB\xBF&#x00000000064;</t></r></is></c></row>"));
    for (auto& part : parts) {
        if (part.first == QLatin1String("xl/sharedStrings.xml"))
            part.second.replace("<si><t>Name</t></si>", "<si><r><t>&#xFEFF;N</t></r><r><t>&#xFEFF;m</t></r></si>");
    }
    const QString path = Xlsx(QStringLiteral("bom.xlsx"), parts);
    Rows rows;
    QString error;
    ASSERT_TRUE(Query(XlsxConnection(path), QStringLiteral("SELECT * FROM [People]"), rows, &error)) << error.toStdString();
    // Made from QChar: QString's own decoding of "\uFEFFa" drops the mark.
    const QString bom(QChar(0xFEFF));
    EXPECT_EQ(Show(rows), Show({{"H1", "H2", "H3", "H4"},
                                {bom + QLatin1Char('a'), bom + QLatin1Char('b'), bom + QStringLiteral("N") + bom + QLatin1Char('m'),
                                 bom + QLatin1Char('d')}}));
}

// A part that is not well-formed XML is damaged, with the workbook's
// message, whichever part it is: relationships were read as if whole.
TEST_F(DataSource, WorkbookPartsThatAreNotWellFormedAreDamaged)
{
    const QString rels = QStringLiteral("_rels/.rels");
    const QString workbookRels = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QString people = QStringLiteral("xl/worksheets/sheet1.xml");
    struct Case {
        const char* what;
        ZipParts parts;
        // The message, past "The workbook '<path>' is damaged: "; or the
        // sheet's or the strings' own message when empty.
        const char* why;
        bool sheet;
    };
    // The first six cases concern parts needed to open the workbook and carry the exact reason.
    // Those marked as sheet damage show up when People is read. In the case of the control
    // character the literal is split after \x01, because the 4 behind it would otherwise be read
    // as part of the escape. The bytes C0 B4 are a two-byte form of a character that fits into
    // one, which UTF-8 does not allow.
    const Case cases[] = {
        {"the package's relationships with an attribute twice", InPart(rels, "Id=\"rId1\"", "Id=\"rId1\" Id=\"rId2\""),
         "A tag holds an attribute twice.", false},
        {"the package's relationships with a byte no UTF-8 holds", InPart(rels, "xl/workbook.xml", "xl/workbook\xFF.xml"),
         "The part holds bytes that are not characters XML allows in its encoding.", false},
        {"the workbook's relationships cut short", InPart(workbookRels, "</Relationships>", ""),
         "Premature end of document.", false},
        {"an entity that is not declared in a relationship's target",
         InPart(workbookRels, "Target=\"sharedStrings.xml\"", "Target=\"&strings;.xml\""),
         "The part uses an entity that is not declared, or a reference to no character.", false},
        {"a prefix never declared in the workbook", InPart(QStringLiteral("xl/workbook.xml"), "<workbookPr/>", "<x:workbookPr/>"),
         "A prefix is used that is not declared.", false},
        {"a name XML does not allow in the workbook", InPart(QStringLiteral("xl/workbook.xml"), "<workbookPr/>", "<1workbookPr/>"),
         "A name is not one XML allows.", false},
        {"a cell with its reference twice", InPart(people, "<c r=\"D2\" s=\"1\">", "<c r=\"D2\" r=\"B2\" s=\"1\">"), "", true},
        {"a value of a name XML does not allow", InPart(people, "<v>34</v>", "<1v>34</1v>"), "", true},
        {"a control character in a cell", InPart(people, "<v>34</v>", "<v>3\x01" "4</v>"), "", true},
        {"\"]]>\" in a cell", InPart(people, "<is><t>yes</t></is>", "<is><t>yes]]>no</t></is>"), "", true},
        {"an overlong character in a shared string", InPart(QStringLiteral("xl/sharedStrings.xml"), "Boston", "Bos\xC0\xB4on"),
         "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Xlsx(QStringLiteral("damaged%1.xlsx").arg(++n), c.parts);
        QString error;
        std::unique_ptr<ExcelWorkbook> book = ExcelWorkbook::OpenXlsx(path, error);
        // Chooses the message by where the damage lies. With a damaged sheet the workbook opens
        // and reading the sheet fails; in the other two branches there is no workbook at all, and
        // the shared strings have a sentence of their own without a reason behind it.
        if (c.sheet) {
            ASSERT_TRUE(book) << error.toStdString();
            DataTable table;
            EXPECT_FALSE(book->ReadTable(QStringLiteral("People"), table, error));
            EXPECT_EQ(error, QStringLiteral("The sheet 'People' of the workbook '%1' is damaged.").arg(path));
        } else if (*c.why) {
            EXPECT_FALSE(book);
            EXPECT_EQ(error, QStringLiteral("The workbook '%1' is damaged: %2").arg(path, QString::fromUtf8(c.why)));
        } else {
            EXPECT_FALSE(book);
            EXPECT_EQ(error, QStringLiteral("The shared strings of the workbook '%1' are damaged.").arg(path));
        }
    }
}

// A part is inflated as it is parsed: a tiny workbook needs no more address
// space than its content.
TEST_F(DataSource, ATinyWorkbookReadsUnderAnAddressSpaceLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#else
    const QString path = Xlsx(QStringLiteral("tiny.xlsx"));
    Rows rows;
    QString error;
    // The query runs inside a callable while the limit is in force, and its reason is passed out
    // through the parameter. The rows are filled by reference, so they can be compared after the
    // limit is lifted, where the comparison itself has its usual memory.
    EXPECT_TRUE(ReadUnderAddressSpaceLimit(
        [&](QString& why) { return Query(XlsxConnection(path), QStringLiteral("SELECT * FROM [People]"), rows, &why); },
        error))
        << error.toStdString();
    EXPECT_EQ(Show(rows), Show(kPeople));
#endif
}

// However deeply the elements of a part nest, the workbook is read or
// refused within the same small memory and stack (a cell's text nested
// 200,000 deep took the stack's end before): nesting past the limit, in any
// part, is refused as too large as soon as it is met.
TEST_F(DataSource, WorkbookPartsNestedTooDeeplyAreRefusedAsTooLarge)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#else
    // Taken from the class so that the cases on either side of the limit move with it.
    const int limit = ExcelWorkbook::kMaxXmlDepth;
    // levels elements around the text; or a letter inside each of them.
    const auto around = [](int levels, const QByteArray& text) {
        // For two levels and the text "yes" this gives <r><r>yes</r></r>. The text lies at the
        // deepest point, so a workbook that is accepted still has to show it.
        return QByteArray("<r>").repeated(levels) + text + QByteArray("</r>").repeated(levels);
    };
    const auto lettered = [](int levels) {
        // Puts a letter into each level, so that there is text to collect at each depth and not
        // just at the end. The result for 200,000 levels is about 1.6 million characters, which
        // compress to very little.
        return QByteArray("<r>x").repeated(levels) + QByteArray("</r>").repeated(levels);
    };
    const QString people = QStringLiteral("xl/worksheets/sheet1.xml");
    const QByteArray peopleXml = WorkbookParts()[6].second;
    // The replacement below does nothing if the text is not found, and the case at the limit would
    // then pass on an unchanged sheet. The assertion also catches a change in the order of the
    // parts, as the sheet is fetched by its position.
    ASSERT_TRUE(peopleXml.contains("<is><t>yes</t></is>"));
    // The inline string of E4 nested: worksheet, sheetData, row, c, is and
    // t hold six levels.
    const auto inlineYes = [&](int levels) {
        return Replaced(WorkbookParts(), people,
                        QByteArray(peopleXml).replace("<is><t>yes</t></is>", "<is><t>" + around(levels, "yes") + "</t></is>"));
    };
    const QByteArray deep = lettered(200000);
    struct Case {
        const char* what;
        ZipParts parts;
        bool reads;
    };
    // With six levels around the text, limit - 6 more reach the limit exactly and are read, and
    // limit - 5 pass it by one. The rows that are never closed are both too deep and malformed;
    // the message expected is the one for size, so the depth has to be noticed before the end is
    // reached. The other cases put the same nesting into each part that is read.
    const Case cases[] = {
        {"a cell's text at the limit", inlineYes(limit - 6), true},
        {"a cell's text one past the limit", inlineYes(limit - 5), false},
        {"a cell's value 200,000 deep", InPart(people, "<v>34</v>", "<v>" + deep + "</v>"), false},
        {"a shared string 200,000 deep",
         InPart(QStringLiteral("xl/sharedStrings.xml"), "</sst>", "<si><t>" + deep + "</t></si></sst>"), false},
        {"a sheet 100,000 elements deep, never closed",
         Replaced(WorkbookParts(), people, Sheet(QByteArray("<row>").repeated(100000))), false},
        {"the workbook part", InPart(QStringLiteral("xl/workbook.xml"), "<workbookPr/>", deep), false},
        {"the package's relationships", InPart(QStringLiteral("_rels/.rels"), "</Relationships>", deep + "</Relationships>"), false},
        {"the workbook's relationships",
         InPart(QStringLiteral("xl/_rels/workbook.xml.rels"), "</Relationships>", deep + "</Relationships>"), false},
        {"the styles", InPart(QStringLiteral("xl/styles.xml"), "</cellXfs>", "</cellXfs>" + deep), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Xlsx(QStringLiteral("deep%1.xlsx").arg(++n), c.parts);
        EXPECT_LT(QFileInfo(path).size(), 256 * 1024);
        Rows rows;
        QString error;
        const bool read = ReadUnderAddressSpaceLimit(
            [&](QString& why) { return Query(XlsxConnection(path), QStringLiteral("SELECT * FROM [People]"), rows, &why); },
            error);
        // The accepted case has to give the complete table, since the extra elements around "yes"
        // do not change the text. The refused ones share one message that names the workbook,
        // whichever part was too deep.
        EXPECT_EQ(read, c.reads) << error.toStdString();
        if (c.reads)
            EXPECT_EQ(Show(rows), Show(kPeople));
        else
            EXPECT_EQ(error, QStringLiteral("The workbook '%1' is too large to be used as a data source.").arg(path));
    }
#endif
}

TEST_F(DataSource, XlsSheetsReadThroughTheSameInterface)
{
    const QString conn = ExcelConnectionString(FixturePath(QStringLiteral("datasource/sample.xls")), QStringLiteral("Excel 97"));
    EXPECT_EQ(Show(Tables(conn)), Show({{"Addresses", "TABLE"}, {"Empty Header", "TABLE"}}));
    Rows rows;
    QString error;
    // The "$" form works for .xls as it does for .xlsx. Numbers, dates and empty cells have to
    // follow the same rules, which is why the expected tables look alike.
    ASSERT_TRUE(Query(conn, QStringLiteral("SELECT * FROM [Addresses$]"), rows, &error)) << error.toStdString();
    EXPECT_EQ(Show(rows), Show({{"Name", "City", "Zip", "Joined", "Balance"},
                                {"Ann Lee", "Boston", "2110", "2020-01-15", "12.5"},
                                {"Bo Zhang", "Austin", "73301", "2021-01-01", "100"},
                                {"Zo\u00eb \u0141ukasz", "", "10001", "", "-3.25"},
                                {"Cy Adams", "boston", "2111", "", "0.1"}}));
    ASSERT_TRUE(Query(conn, QStringLiteral("SELECT * FROM [Empty Header]"), rows, &error)) << error.toStdString();
    EXPECT_EQ(Show(rows), Show({{"Code", "F2", "Label"}, {"1", "x", "first"}, {"2", "y", "second"}}));
    // Compares as numbers: 2110 and 2111 are below 10000. As text "2110" would come after "10000"
    // and the result would be empty.
    ASSERT_TRUE(Query(conn, QStringLiteral("SELECT Name FROM [Addresses] WHERE Zip < 10000 ORDER BY Name DESC"), rows));
    EXPECT_EQ(Show(rows), Show({{"Name"}, {"Cy Adams"}, {"Ann Lee"}}));

    // Cut-off copies are refused or read, never more.
    const QByteArray whole = ReadFile(FixturePath(QStringLiteral("datasource/sample.xls")));
    ASSERT_FALSE(whole.isEmpty());
    // The step differs from the one for .xlsx and serves the same purpose. The name is used again
    // for each length, so the file on disk is the latest copy.
    for (qsizetype n = 0; n < whole.size(); n += 131) {
        const QString path = Csv(QStringLiteral("cut.xls"), whole.left(n));
        QString why;
        if (!Query(ExcelConnectionString(path, QStringLiteral("Excel 97")), QStringLiteral("SELECT * FROM [Addresses]"), rows, &why)) {
            EXPECT_FALSE(why.isEmpty()) << n;
        }
    }
}

// --- Access databases -------------------------------------------------------------------------

TEST_F(DataSource, AccessFilesThatCannotBeReadAreRefusedWithAReason)
{
    // Both carry the opening bytes and the name of a real database file, followed by filler. A
    // check of the header alone would accept them, so the refusal has to come from reading
    // further.
    QByteArray fakeJet = QByteArray::fromHex("00010000") + "Standard Jet DB" + QByteArray(4096 * 4, '\x5A');
    QByteArray fakeAce = QByteArray::fromHex("00010000") + "Standard ACE DB" + QByteArray(4096 * 3, '\0');
    struct Case {
        const char* what;
        QString path;
    };
    const Case cases[] = {
        {"missing", Path(QStringLiteral("missing.mdb"))},
        {"empty", Csv(QStringLiteral("empty.mdb"), QByteArray())},
        {"text", Csv(QStringLiteral("text.accdb"), "Name,City\r\nAnn,Boston\r\n")},
        {"jet header, nothing behind it", Csv(QStringLiteral("jet.mdb"), fakeJet)},
        {"ace header, nothing behind it", Csv(QStringLiteral("ace.accdb"), fakeAce)},
        {"folder", dir.path()},
    };
    for (const Case& c : cases) {
        // The second path has an "x" appended, a name under which nothing was written. Each case
        // therefore also covers a file that is not there, with a connection built from an altered
        // extension.
        for (const QString& conn : {AccessConnectionString(c.path, QString()), AccessConnectionString(c.path + QStringLiteral("x"), QString())}) {
            Rows rows;
            QString error;
            EXPECT_FALSE(Query(conn, QStringLiteral("SELECT * FROM [Customers]"), rows, &error)) << c.what;
            EXPECT_FALSE(error.isEmpty()) << c.what;
        }
    }
    Rows rows;
    QString error;
    // The return value is not looked at here, since the loop has covered it. What is added is that
    // the reason names the file, so the user can tell which one was not found.
    Query(AccessConnectionString(Path(QStringLiteral("missing.mdb")), QString()), QStringLiteral("SELECT * FROM T"), rows, &error);
    EXPECT_TRUE(error.contains(QStringLiteral("missing.mdb"))) << error.toStdString();
}

// --- the dialog ------------------------------------------------------------------------------

TEST_F(DataSource, DialogOpensOnExcelWithItsListsAndTakesTurnsPerType)
{
    // The script holds the whole test; the code after it creates the dialog and runs it. The
    // dialog is new and has no stored source, so what is checked first is its starting state.
    DialogScript script([](CBrowDataSource& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Data Source"));
        // Reads the texts of a drop list in order, so that a list can be compared as a whole or
        // just counted.
        const auto items = [](QComboBox* combo) {
            QStringList out;
            for (int i = 0; i < combo->count(); ++i)
                out.append(combo->itemText(i));
            return out;
        };
        EXPECT_EQ(items(dlg.SourceTypeList()), CBrowDataSource::SourceTypeItems());
        EXPECT_EQ(items(dlg.ExcelVersionList()).size(), 6);
        EXPECT_EQ(dlg.ExcelVersionList()->itemText(0), QStringLiteral("Excel 2002/2003 "));
        EXPECT_EQ(items(dlg.DelimiterList()).size(), 11);
        EXPECT_EQ(dlg.DelimiterList()->itemText(10), QStringLiteral("Other delimiter"));
        // The Excel layout, with the table label's own text.
        EXPECT_EQ(dlg.SourceTypeList()->currentIndex(), 0);
        EXPECT_EQ(ShownIds(dlg, kTypeControls), QStringList({"1146", "1148", "1159", "1160", "1161"}));
        EXPECT_EQ(dlg.TypeOptionLabel()->text(), QStringLiteral("Excel Version:"));
        EXPECT_EQ(dlg.TableLabel()->text(), QStringLiteral("Table Source:"));
        EXPECT_EQ(dlg.DelimiterEdit()->text(), QStringLiteral(","));
        EXPECT_FALSE(dlg.DelimiterEdit()->isEnabled());
        EXPECT_TRUE(dlg.ColumnNamesCheck()->isChecked());
        EXPECT_FALSE(dlg.QueryEdit()->isEnabled());

        struct Layout {
            int type;
            QStringList shown;
            QString option, table;
        };
        // Excel comes last on purpose: it is current when the dialog opens, and choosing it then
        // would change nothing. Coming back to it also shows the difference in the label, which
        // reads "Table Source:" at the start and "Sheet Source:" once Excel has been chosen.
        const Layout layouts[] = {
            {1, {"1123", "1121", "1147", "1140"}, QString(), QStringLiteral("Table Source:")},
            {2, {"1146", "1148", "1160", "1161", "1144"}, QStringLiteral("DB Password If Any:"), QStringLiteral("Table Source:")},
            {0, {"1146", "1148", "1159", "1160", "1161"}, QStringLiteral("Excel Version:"), QStringLiteral("Sheet Source:")},
        };
        for (const Layout& l : layouts) {
            Choose(dlg.SourceTypeList(), l.type);
            EXPECT_EQ(ShownIds(dlg, kTypeControls), l.shown) << l.type;
            EXPECT_EQ(dlg.TypeOptionLabel()->text(), l.option) << l.type;
            EXPECT_EQ(dlg.TableLabel()->text(), l.table) << l.type;
        }
        // Checking "Use a SQL Statement" opens the query box.
        Tick(dlg.UseSqlCheck());
        EXPECT_TRUE(dlg.QueryEdit()->isEnabled());
        Tick(dlg.UseSqlCheck());
        EXPECT_FALSE(dlg.QueryEdit()->isEnabled());

        // Delimiters: each item writes its character and closes the box;
        // Other opens it, empty, for one character.
        Choose(dlg.SourceTypeList(), 1);
        // The position in this text is the number of the item: 0 is the comma, 1 the tab, 2 the
        // bar and 8 the colon. The same numbers are used where stored sources are put back, so the
        // order of the list is fixed by more than one test.
        const QString characters = QStringLiteral(",\t|^!*~;:?");
        for (int item = 0; item < 10; ++item) {
            Choose(dlg.DelimiterList(), item);
            EXPECT_EQ(dlg.DelimiterEdit()->text(), QString(characters[item])) << item;
            EXPECT_FALSE(dlg.DelimiterEdit()->isEnabled()) << item;
        }
        Choose(dlg.DelimiterList(), 10);
        EXPECT_TRUE(dlg.DelimiterEdit()->text().isEmpty());
        EXPECT_TRUE(dlg.DelimiterEdit()->isEnabled());
        // Two characters are typed and one remains, so the field itself limits the length.
        QTest::keyClicks(dlg.DelimiterEdit(), QStringLiteral("#@"));
        EXPECT_EQ(dlg.DelimiterEdit()->text(), QStringLiteral("#"));
        QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
    });
    CBrowDataSource dialog;
    // Cancel has to give the rejected result. One run and no messages show that the script was
    // reached once and that nothing it did raised a complaint.
    EXPECT_EQ(RunModalDialog(dialog), QDialog::Rejected);
    EXPECT_EQ(script.runs, 1);
    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(DataSource, OkChecksTheFileNameAndTheQueryAndStaysOpenOnAFailedLoad)
{
    const QString book = Xlsx(QStringLiteral("book.xlsx"));
    struct Case {
        const char* what;
        int type;
        QString file, query;
        QString message;   // empty: accepted
    };
    // Type 0 is a workbook chosen through Browse with a query typed in, type 1 a text file whose
    // name is typed. A name of blanks counts as none. A tab after "select" is refused with the
    // sentence alone and no reason under it. The accepted case has blanks around its query, and
    // they have to be gone from the stored descriptor.
    const Case cases[] = {
        {"no file name", 1, QStringLiteral("   "), {}, QStringLiteral("Please enter file name.")},
        {"blanks only", 0, book, QStringLiteral("   "), QStringLiteral("Please use a SELECT query.\nSELECT expected at the end.")},
        {"tab after select", 0, book, QStringLiteral("select\t* FROM [People]"), QStringLiteral("Please use a SELECT query.")},
        {"not a select", 0, book, QStringLiteral("DELETE FROM [People]"),
         QStringLiteral("Please use a SELECT query.\nSELECT expected at 'DELETE'.")},
        {"select then more", 0, book, QStringLiteral("SELECT * FROM [People]; DELETE FROM [People]"),
         QStringLiteral("Please use a SELECT query.\nThe query goes on after its end at 'DELETE'.")},
        {"no such sheet", 0, book, QStringLiteral("SELECT * FROM [Nope]"),
         QStringLiteral("The workbook has no sheet named 'Nope'.")},
        {"lower case select", 0, book, QStringLiteral("  select Name FROM [People] WHERE Age < 30  "), {}},
        {"missing text file", 1, Path(QStringLiteral("gone.csv")), {},
         QStringLiteral("The linked data source file: \n'") + Path(QStringLiteral("gone.csv"))
             + QStringLiteral("' \ncould not be opened. \nIf it is opened by another application, please close it.")},
    };
    for (const Case& c : cases) {
        messages.Clear();
        // For a text file the answer is empty, but Browse is not clicked in that branch. For a
        // workbook it supplies the file, since choosing it is what sets up the connection.
        BrowseAnswer browse(c.type == 0 ? c.file : QString());
        DialogScript script([&](CBrowDataSource& dlg) {
            Choose(dlg.SourceTypeList(), c.type);
            if (c.type == 0) {
                QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
                Tick(dlg.UseSqlCheck());
                TypeInto(dlg.QueryEdit(), c.query);
            } else {
                TypeInto(dlg.FileNameEdit(), c.file);
            }
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            // After a refusal the dialog has to be still open, and the script closes it with
            // Cancel; without that the run would have no proper end. In the accepted case OK has
            // closed it already.
            if (!c.message.isEmpty()) {
                EXPECT_TRUE(dlg.isVisible()) << c.what;
                QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
            }
        });
        CBrowDataSource dialog;
        const int result = RunModalDialog(dialog);
        if (c.message.isEmpty()) {
            EXPECT_EQ(result, QDialog::Accepted) << c.what;
            EXPECT_TRUE(messages.Requests().isEmpty()) << c.what << messages.Texts().join(QLatin1Char('|')).toStdString();
            // Of the ages 34, 29.5, 41 and 7 two are below 30, those of Bo and Cy. The names row
            // comes first, as in each table that the dialog hands over.
            EXPECT_EQ(Show(dialog.m_ppRecords), Show({{"Name"}, {"Bo"}, {"Cy"}})) << c.what;
            EXPECT_EQ(dialog.m_strDataSource, DataSourceDescriptor::BuildExcel(XlsxConnection(book), QStringLiteral("select Name FROM [People] WHERE Age < 30")));
        } else {
            EXPECT_EQ(result, QDialog::Rejected) << c.what;
            // One message and no more: the reason must not be followed by a second, more general
            // one. The count of -1 shows that a refused OK leaves no table behind.
            ASSERT_EQ(messages.Requests().size(), 1) << c.what << messages.Texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(messages.Requests()[0].text, c.message) << c.what;
            EXPECT_EQ(messages.Requests()[0].type, unsigned(MB_OK)) << c.what;
            EXPECT_EQ(dialog.m_nRecordCount, -1) << c.what;
        }
    }
}

// A SELECT that does not read is refused with the reader's reason after the
// sentence, by the dialog for a workbook and a database alike and by the
// database interface; the query stays in its box to be mended.
TEST_F(DataSource, AQueryThatDoesNotReadIsRefusedWithTheReason)
{
    const QString book = Xlsx(QStringLiteral("book.xlsx"));
    // The content is no database, and it does not need to be: the statement has to be refused
    // before the file is opened, or the message would be about the file.
    const QString database = Csv(QStringLiteral("shop.mdb"), "never read");
    struct Case {
        const char* what;
        QString query, reason;
    };
    // The table Fruit does not exist in the workbook, yet the messages are about the statement.
    // Reading the statement therefore comes before looking for the sheet.
    const Case cases[] = {
        {"WHERE without a condition", QStringLiteral("SELECT * FROM Fruit WHERE"),
         QStringLiteral("A column or a value expected at the end.")},
        {"a name not closed", QStringLiteral("SELECT * FROM [Fruit"), QStringLiteral("A name is not closed.")},
        {"a text not closed", QStringLiteral("SELECT * FROM Fruit WHERE Name = 'Lee"),
         QStringLiteral("A text is not closed.")},
        {"a trailing AND", QStringLiteral("SELECT * FROM Fruit WHERE Name = 'Lee' AND"),
         QStringLiteral("A column or a value expected at the end.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = QStringLiteral("Please use a SELECT query.\n") + c.reason;
        Rows rows;
        QString error;
        EXPECT_FALSE(Query(XlsxConnection(book), c.query, rows, &error));
        EXPECT_EQ(error, message);
        // The same statement is tried through both kinds of source, and the message has to be the
        // same as the one the database interface gave. The workbook is chosen with Browse, while
        // the name of the database is typed.
        for (const int type : {int(CBrowDataSource::typeExcel), int(CBrowDataSource::typeAccess)}) {
            SCOPED_TRACE(type);
            messages.Clear();
            BrowseAnswer browse(type == CBrowDataSource::typeExcel ? book : QString());
            DialogScript script([&](CBrowDataSource& dlg) {
                Choose(dlg.SourceTypeList(), type);
                if (type == CBrowDataSource::typeExcel)
                    QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
                else
                    TypeInto(dlg.FileNameEdit(), database);
                Tick(dlg.UseSqlCheck());
                TypeInto(dlg.QueryEdit(), c.query);
                QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
                EXPECT_TRUE(dlg.isVisible());
                // The text must be unchanged and the box enabled, so that the user can correct the
                // statement on the spot.
                EXPECT_EQ(dlg.QueryEdit()->toPlainText(), c.query);
                EXPECT_TRUE(dlg.QueryEdit()->isEnabled());
                QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
            });
            CBrowDataSource dialog;
            EXPECT_EQ(RunModalDialog(dialog), QDialog::Rejected);
            ASSERT_EQ(messages.Requests().size(), 1) << messages.Texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(messages.Requests()[0].text, message);
            EXPECT_EQ(messages.Requests()[0].type, unsigned(MB_OK));
            EXPECT_EQ(dialog.m_nRecordCount, -1);
        }
    }
}

TEST_F(DataSource, BrowseListsTheSheetsAndChoosingOneWritesItsQuery)
{
    const QString book = Xlsx(QStringLiteral("book.xlsx"));
    BrowseAnswer browse(book);
    DialogScript script([&](CBrowDataSource& dlg) {
        // The version is chosen before Browse, because the connection is built when the file is
        // chosen. For this .xlsx path the text of the version does not show in the result; the
        // comparison goes through the same function.
        Choose(dlg.ExcelVersionList(), 3);
        QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.FileNameEdit()->text(), book);
        EXPECT_EQ(dlg.m_strConnection, ExcelConnectionString(book, QStringLiteral("Excel 5.0/7.0")));
        // An assertion here, since the following steps choose items by number and need both to be
        // there. If it fails the script ends without closing the dialog, and the assertion on the
        // result after the run reports that too.
        ASSERT_EQ(dlg.TableList()->count(), 2);
        EXPECT_EQ(dlg.TableList()->currentText(), QStringLiteral("People"));
        EXPECT_EQ(dlg.QueryEdit()->toPlainText(), QStringLiteral("SELECT * FROM [People]"));
        Choose(dlg.TableList(), 1);
        EXPECT_EQ(dlg.QueryEdit()->toPlainText(), QStringLiteral("SELECT * FROM [Sparse Data]"));
        // With a statement of one's own, choosing a sheet leaves it alone.
        Tick(dlg.UseSqlCheck());
        TypeInto(dlg.QueryEdit(), QStringLiteral("SELECT Key FROM [Sparse Data] WHERE Key IS NOT NULL"));
        Choose(dlg.TableList(), 0);
        EXPECT_EQ(dlg.QueryEdit()->toPlainText(), QStringLiteral("SELECT Key FROM [Sparse Data] WHERE Key IS NOT NULL"));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    });
    CBrowDataSource dialog;
    ASSERT_EQ(RunModalDialog(dialog), QDialog::Accepted);
    // One click, one request. The filter, its index and the flags are what the file dialog was
    // asked with, and they have to match the source type that was current.
    ASSERT_EQ(browse.requests.size(), 1);
    EXPECT_EQ(browse.requests[0].filter, QStringLiteral("MS Excel Files 3.0 - 2007(.xls, .xlsx)|*.xls;*.xlsx|"));
    EXPECT_EQ(browse.requests[0].filterIndex, 1);
    EXPECT_TRUE(browse.requests[0].open);
    EXPECT_TRUE(browse.requests[0].mustExist);
    // The sheet has three records, k1, an empty one and k3, and the condition removes the empty
    // one. The record count of 3 includes the row of names.
    EXPECT_EQ(Show(dialog.m_ppRecords), Show({{"Key"}, {"k1"}, {"k3"}}));
    EXPECT_EQ(dialog.m_nRecordCount, 3);
    EXPECT_EQ(dialog.m_nFieldCount, 1);
    EXPECT_EQ(CBrowDataSource::BrowseFilter(1),
              QStringLiteral("Comma separated files(.csv)|*.csv; |Data Files(.dat)|*.dat; |Text files(.txt)|*.txt; |All Files (*.*)|*.*|"));
    EXPECT_EQ(CBrowDataSource::BrowseFilter(2), QStringLiteral("MS Access DB(.mdb, .accdb)|*.mdb;*.accdb|"));
}

// The query box shows a sheet's name whole but would give a no-break space
// back as a space and the other breaks as a line break: the sheet chosen,
// or the query put back from a publication, is read as it stands, and a
// query typed keeps what was typed.
TEST_F(DataSource, ChoosingASheetReadsItsOwnRowsWhateverItsNameHolds)
{
    const QString book =
        Xlsx(QStringLiteral("names.xlsx"),
             NamedSheets({"List A", "List&#xA0;A", "Two&#10;Lines", "Two&#13;Lines", "P&#x2029;Q", "P&#x2028;Q"}));
    const QString conn = ExcelConnectionString(book, QStringLiteral("Excel 97"));
    BrowseAnswer browse(book);
    {
        // A no-break space typed in a query of one's own.
        DialogScript typed([&](CBrowDataSource& dlg) {
            QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
            Tick(dlg.UseSqlCheck());
            TypeInto(dlg.QueryEdit(), QStringLiteral("SELECT Sheet"));
            QTest::keyClick(dlg.QueryEdit(), Qt::Key_Return);
            QTest::keyClicks(dlg.QueryEdit(), QStringLiteral("FROM [List"));
            QTest::sendKeyEvent(QTest::Click, dlg.QueryEdit(), Qt::Key_nobreakspace, QString(QChar(0xA0)), Qt::NoModifier);
            QTest::keyClicks(dlg.QueryEdit(), QStringLiteral("A]"));
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        CBrowDataSource dialog;
        ASSERT_EQ(RunModalDialog(dialog), QDialog::Accepted) << messages.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialog.m_strDataSource, DataSourceDescriptor::BuildExcel(conn, QStringLiteral("SELECT Sheet\nFROM [List\u00a0A]")));
        EXPECT_EQ(Show(dialog.m_ppRecords), Show({{"Sheet"}, {"1"}}));
    }

    // Six sheets, whose names differ in pairs by a character that the query box does not give back
    // unchanged. If the text of the box were used for the stored query, both of a pair would lead
    // to one sheet.
    for (int i = 0; i < 6; ++i) {
        QString chosen;
        DialogScript choose([&](CBrowDataSource& dlg) {
            QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
            Choose(dlg.TableList(), i);
            // Taken from the list, where the name is whole. The descriptor expected below is built
            // from it, and the value in the row confirms the sheet by its index.
            chosen = dlg.TableList()->currentText();
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        CBrowDataSource dialog;
        ASSERT_EQ(RunModalDialog(dialog), QDialog::Accepted) << i << messages.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialog.m_strDataSource, DataSourceDescriptor::BuildExcel(conn, CBrowDataSource::SelectAllFrom(chosen))) << i;
        EXPECT_EQ(Show(dialog.m_ppRecords), Show({{"Sheet"}, {QString::number(i)}})) << i;

        // Put back and taken again.
        DialogScript reopen([&](CBrowDataSource& dlg) {
            EXPECT_EQ(dlg.TableList()->currentIndex(), i);
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        CBrowDataSource again;
        again.m_strDataSource = dialog.m_strDataSource;
        ASSERT_EQ(RunModalDialog(again), QDialog::Accepted) << i << messages.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(again.m_strDataSource, dialog.m_strDataSource) << i;
        EXPECT_EQ(Show(again.m_ppRecords), Show({{"Sheet"}, {QString::number(i)}})) << i;
    }

    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(QLatin1Char('|')).toStdString();
}

// Gnumeric's Excel 95 save writes the sheets "日本", "中文" and "שלום" as
// "??", "??" and "????": every sheet is listed under a name of its own, the
// same on every read, and the sheet chosen in the dialog, or put back from
// a publication, reads its own row.
TEST_F(DataSource, SheetsAProducerNamedAlikeAreEachListedAndReadTheirOwnRows)
{
    const QString book = FixturePath(QStringLiteral("datasource/xls/gnumeric95-colliding-names.xls"));
    const QString conn = ExcelConnectionString(book, QStringLiteral("Excel 97"));
    // The list is written out and not taken from the program, since the numbering is the point:
    // the second sheet of the same name gets "(2)", and the longer row of question marks is a name
    // of its own. The values identify the sheets by the one person each holds.
    const QStringList names = {"??", "?? (2)", "????"};
    const QStringList values = {"Aiko", "Bo", "Dana"};
    const Rows listed = {{"??", "TABLE"}, {"?? (2)", "TABLE"}, {"????", "TABLE"}};
    QString error;
    EXPECT_EQ(Show(Tables(conn, &error)), Show(listed)) << error.toStdString();
    EXPECT_EQ(Show(Tables(conn, &error)), Show(listed)) << error.toStdString();
    for (qsizetype i = 0; i < names.size(); ++i) {
        Rows rows;
        EXPECT_TRUE(Query(conn, CBrowDataSource::SelectAllFrom(names[i]), rows, &error)) << error.toStdString();
        EXPECT_EQ(Show(rows), Show({{"Name"}, {values[i]}})) << i;
    }

    BrowseAnswer browse(book);
    for (int i = 0; i < 3; ++i) {
        QStringList shown;
        // Collects the names as the list shows them before choosing, so that the dialog is checked
        // against the same names as the schema. The choice is then made by position, which would
        // be ambiguous by name without the numbering.
        DialogScript choose([&](CBrowDataSource& dlg) {
            QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
            for (int k = 0; k < dlg.TableList()->count(); ++k)
                shown.append(dlg.TableList()->itemText(k));
            Choose(dlg.TableList(), i);
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        CBrowDataSource dialog;
        ASSERT_EQ(RunModalDialog(dialog), QDialog::Accepted) << i << messages.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shown, names);
        EXPECT_EQ(dialog.m_strDataSource, DataSourceDescriptor::BuildExcel(conn, CBrowDataSource::SelectAllFrom(names[i]))) << i;
        EXPECT_EQ(Show(dialog.m_ppRecords), Show({{"Name"}, {values[i]}})) << i;

        // Opens the stored source again. The position has to be found from the name with its
        // number, and the row read afterwards shows that it still leads to the same sheet.
        DialogScript reopen([&](CBrowDataSource& dlg) {
            EXPECT_EQ(dlg.TableList()->currentIndex(), i);
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        CBrowDataSource again;
        again.m_strDataSource = dialog.m_strDataSource;
        ASSERT_EQ(RunModalDialog(again), QDialog::Accepted) << i << messages.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Show(again.m_ppRecords), Show({{"Name"}, {values[i]}})) << i;
    }
    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(DataSource, DelimitedChoicesAreStoredAndTheFileIsSplitByThem)
{
    // A tab separates the fields and a comma occurs inside one, so each delimiter gives a
    // different table from the same file.
    const QString tabbed = Csv(QStringLiteral("tabbed.txt"), "Name\tCity, State\r\nAnn\tBoston, MA\r\n");
    struct Case {
        const char* what;
        int item;
        QString typed;
        bool names;
        QString descriptor;
        Rows rows;
    };
    // With "t" as delimiter "City, State" falls into "Ci", "y, S", "a" and "e", and the shorter
    // second line is filled up with empty values to four. With no delimiter a line is one field.
    // Without column names the first line becomes a record, and the names "Column 1" and "Column
    // 2" are made up in front of it, so the two lines of the file give three rows.
    const Case cases[] = {
        {"tab", 1, {}, true, QStringLiteral("type=delimitedtext::file=") + tabbed + QStringLiteral("::delimiter=\t::hascolnames=yes"),
         {{"Name", "City, State"}, {"Ann", "Boston, MA"}}},
        {"other, nothing typed", 10, {}, true, QStringLiteral("type=delimitedtext::file=") + tabbed + QStringLiteral("::delimiter=::hascolnames=yes"),
         {{"Name\tCity, State"}, {"Ann\tBoston, MA"}}},
        {"comma, no names", 0, {}, false, QStringLiteral("type=delimitedtext::file=") + tabbed + QStringLiteral("::delimiter=,::hascolnames=no"),
         {{"Column 1", "Column 2"}, {"Name\tCity", " State"}, {"Ann\tBoston", " MA"}}},
        {"other, typed", 10, QStringLiteral("t"), true, QStringLiteral("type=delimitedtext::file=") + tabbed + QStringLiteral("::delimiter=t::hascolnames=yes"),
         {{"Name\tCi", "y, S", "a", "e"}, {"Ann\tBos", "on, MA", "", ""}}},
    };
    for (const Case& c : cases) {
        DialogScript script([&](CBrowDataSource& dlg) {
            Choose(dlg.SourceTypeList(), 1);
            // Blanks are typed around the path, and the descriptor expected has none. The name has
            // to be trimmed before it is stored, not just before the file is opened.
            TypeInto(dlg.FileNameEdit(), QStringLiteral("  ") + tabbed + QStringLiteral(" "));
            Choose(dlg.DelimiterList(), c.item);
            if (!c.typed.isEmpty())
                QTest::keyClicks(dlg.DelimiterEdit(), c.typed);
            // The box is checked to begin with, so one click turns it off. The typed delimiter
            // needs item 10 to be chosen first, because the field is closed for the others.
            if (!c.names)
                Tick(dlg.ColumnNamesCheck());
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        CBrowDataSource dialog;
        ASSERT_EQ(RunModalDialog(dialog), QDialog::Accepted) << c.what << messages.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialog.m_strDataSource, c.descriptor) << c.what;
        EXPECT_EQ(Show(dialog.m_ppRecords), Show(c.rows)) << c.what;
        EXPECT_EQ(dialog.m_nRecordCount, c.rows.size()) << c.what;
        EXPECT_EQ(dialog.m_bHasColumnNames, c.names) << c.what;
    }
}

TEST_F(DataSource, ReopeningTheDialogPutsTheStoredSourceBack)
{
    const QString csv = Csv(QStringLiteral("list.csv"), "Name|City\r\nAnn|Boston\r\n");
    const QString colon = Csv(QStringLiteral("colon.txt"), "a:b\r\n1:2\r\n");
    const QString book = Xlsx(QStringLiteral("book.xlsx"));
    struct Case {
        const char* what;
        QString descriptor;
        int type, delimiterItem;
        QString delimiter;
        bool names;
    };
    // "#" is not among the listed delimiters and therefore belongs to item 10 with the field open,
    // as does an empty delimiter. The colon has an item of its own, 8, and is the delicate one to
    // store, as it is also part of the separator between the pieces.
    const Case cases[] = {
        {"pipe, no names", DataSourceDescriptor::BuildDelimited(csv, QStringLiteral("|"), false), 1, 2, QStringLiteral("|"), false},
        {"colon", DataSourceDescriptor::BuildDelimited(colon, QStringLiteral(":"), true), 1, 8, QStringLiteral(":"), true},
        {"other", DataSourceDescriptor::BuildDelimited(csv, QStringLiteral("#"), true), 1, 10, QStringLiteral("#"), true},
        {"other, empty", DataSourceDescriptor::BuildDelimited(csv, QString(), false), 1, 10, QString(), false},
    };
    for (const Case& c : cases) {
        DialogScript script([&](CBrowDataSource& dlg) {
            EXPECT_EQ(dlg.SourceTypeList()->currentIndex(), c.type) << c.what;
            EXPECT_EQ(ShownIds(dlg, kTypeControls), QStringList({"1123", "1121", "1147", "1140"})) << c.what;
            EXPECT_EQ(dlg.DelimiterList()->currentIndex(), c.delimiterItem) << c.what;
            EXPECT_EQ(dlg.DelimiterEdit()->text(), c.delimiter) << c.what;
            EXPECT_EQ(dlg.DelimiterEdit()->isEnabled(), c.delimiterItem == 10) << c.what;
            EXPECT_EQ(dlg.ColumnNamesCheck()->isChecked(), c.names) << c.what;
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        CBrowDataSource dialog;
        // The descriptor is set before the dialog runs, which is how it learns of a stored source.
        // The script changes nothing and clicks OK.
        dialog.m_strDataSource = c.descriptor;
        ASSERT_EQ(RunModalDialog(dialog), QDialog::Accepted) << c.what << messages.Texts().join(QLatin1Char('|')).toStdString();
        // OK stores what was put back.
        EXPECT_EQ(dialog.m_strDataSource, c.descriptor) << c.what;
    }
    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(QLatin1Char('|')).toStdString();

    // An Excel source: the workbook path, the stored sheet and query; OK
    // keeps the stored connection.
    const QString conn = ExcelConnectionString(book, QStringLiteral("Excel 2000"));
    DialogScript script([&](CBrowDataSource& dlg) {
        EXPECT_EQ(dlg.SourceTypeList()->currentIndex(), 0);
        EXPECT_EQ(dlg.FileNameEdit()->text(), book);
        EXPECT_EQ(dlg.TableList()->currentText(), QStringLiteral("Sparse Data"));
        // The list shows the plain name of the sheet, while the query keeps the "$" it was stored
        // with. Rewriting the query from the list would have changed a source that the user did
        // not touch.
        EXPECT_EQ(dlg.QueryEdit()->toPlainText(), QStringLiteral("SELECT * FROM [Sparse Data$]"));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    });
    CBrowDataSource dialog;
    dialog.m_strDataSource = DataSourceDescriptor::BuildExcel(conn, QStringLiteral("SELECT * FROM [Sparse Data$]"));
    ASSERT_EQ(RunModalDialog(dialog), QDialog::Accepted) << messages.Texts().join(QLatin1Char('|')).toStdString();
    // Accepting without Browse has to keep the connection that was stored, version and all,
    // instead of building a new one from the lists. Three fields are the columns of the sparse
    // sheet, including the one without a name.
    EXPECT_EQ(dialog.m_strConnection, conn);
    EXPECT_EQ(dialog.m_strDataSource, DataSourceDescriptor::BuildExcel(conn, QStringLiteral("SELECT * FROM [Sparse Data$]")));
    EXPECT_EQ(dialog.m_nFieldCount, 3);
}

TEST_F(DataSource, AnAccessSourceThatCannotBeReachedIsShownAndReported)
{
    // No Access file can be made here: the dialog is checked on a database
    // that is not there.
    for (const QString& name : {QStringLiteral("shop.mdb"), QStringLiteral("shop.accdb")}) {
        const QString path = Path(name);
        // Building the descriptor already empties the password, so the dialog starts from a source
        // that does not know it. The check after the run makes sure that the word has not come
        // back.
        const QString stored = DataSourceDescriptor::BuildAccess(
            AccessConnectionString(path, QStringLiteral("secret")), QStringLiteral("SELECT * FROM Customers"));
        messages.Clear();
        DialogScript script([&](CBrowDataSource& dlg) {
            EXPECT_EQ(dlg.SourceTypeList()->currentIndex(), 2);
            EXPECT_EQ(dlg.TypeOptionLabel()->text(), QStringLiteral("DB Password If Any:"));
            EXPECT_EQ(ShownIds(dlg, kTypeControls), QStringList({"1146", "1148", "1160", "1161", "1144"}));
            EXPECT_EQ(dlg.FileNameEdit()->text(), path);
            EXPECT_EQ(dlg.QueryEdit()->toPlainText(), QStringLiteral("SELECT * FROM Customers"));
            // OK tries again and stays open.
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            EXPECT_TRUE(dlg.isVisible());
            QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
        });
        CBrowDataSource dialog;
        dialog.m_strDataSource = stored;
        EXPECT_EQ(RunModalDialog(dialog), QDialog::Rejected);
        // Two messages are expected: one when the stored source is put back as the dialog opens,
        // and one when OK tries it again. Both have to name the file.
        ASSERT_EQ(messages.Requests().size(), 2) << messages.Texts().join(QLatin1Char('|')).toStdString();
        for (const MessageBoxRequest& r : messages.Requests()) {
            EXPECT_TRUE(r.text.contains(path)) << r.text.toStdString();
            EXPECT_EQ(r.type, unsigned(MB_OK));
        }
        EXPECT_FALSE(dialog.m_strDataSource.contains(QStringLiteral("secret")));
    }

    // Browse on Access builds the connection with the typed password; the
    // stored descriptor keeps the field empty.
    const QString path = Csv(QStringLiteral("fake.mdb"), "not a database");
    BrowseAnswer browse(path);
    messages.Clear();
    DialogScript script([&](CBrowDataSource& dlg) {
        Choose(dlg.SourceTypeList(), 2);
        // The password is typed before Browse, because the connection is built from the field at
        // that moment. Typing it afterwards would leave it out of the connection compared below.
        QTest::keyClicks(dlg.PasswordEdit(), QStringLiteral("pw"));
        QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.m_strConnection, AccessConnectionString(path, QStringLiteral("pw")));
        // The file is no database, so there are no tables to list, yet the file name and
        // connection are taken. That is what lets a statement be typed and tried with OK.
        EXPECT_EQ(dlg.TableList()->count(), 0);
        Tick(dlg.UseSqlCheck());
        TypeInto(dlg.QueryEdit(), QStringLiteral("SELECT * FROM [Customers]"));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
    });
    CBrowDataSource dialog;
    EXPECT_EQ(RunModalDialog(dialog), QDialog::Rejected);
    EXPECT_EQ(browse.requests.value(0).filter, CBrowDataSource::BrowseFilter(2));
    // Again two: one from Browse, which could not list the tables, and one from OK, which could
    // not load the table.
    EXPECT_EQ(messages.Requests().size(), 2) << messages.Texts().join(QLatin1Char('|')).toStdString();
    // The dialog was cancelled, but the refused OK had already written the descriptor, and that is
    // what is looked at here. The password typed as "pw" must not be in it, while the connection
    // held in memory did contain it. A caller has to go by the dialog's result and not by whether
    // this text is filled.
    EXPECT_EQ(dialog.m_strDataSource,
              QStringLiteral("type=accessdb::conn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path
                  + QStringLiteral(";Jet OLEDB:Database Password=;::sqlstring={?SELECT * FROM [Customers]?}"));
}

TEST_F(DataSource, LoadingADescriptorWithoutTheDialog)
{
    const QString csv = Csv(QStringLiteral("list.csv"), "Name,City\r\nAnn,Boston\r\n");
    const QString book = Xlsx(QStringLiteral("book.xlsx"));
    struct Case {
        const char* what;
        QString descriptor;
        bool loads;
        int records;       // -1: no data source
        QString message;   // shown first, if any
    };
    // A text of unknown type counts as loaded and leaves -1 as the count: nothing to load is not
    // an error. Too few pieces and an empty path fail. The counts include the row of names, so two
    // lines of text give 2 and the four people give 5.
    const Case cases[] = {
        {"delimited", DataSourceDescriptor::BuildDelimited(csv, QStringLiteral(","), true), true, 2, {}},
        {"excel", DataSourceDescriptor::BuildExcel(XlsxConnection(book), QStringLiteral("SELECT * FROM [People]")), true, 5, {}},
        {"unknown type", QStringLiteral("list.csv|,|1"), true, -1, {}},
        {"too few pieces", QStringLiteral("type=exceldb::conn=x"), false, -1, CBrowDataSource::kUnexpectedErrorMessage},
        {"empty path", QStringLiteral("type=delimitedtext::file=::delimiter=,::hascolnames=yes"), false, -1, {}},
        {"refused query", DataSourceDescriptor::BuildExcel(XlsxConnection(book), QStringLiteral("DROP TABLE [People]")), false, -1,
         QStringLiteral("Please use a SELECT query.\nSELECT expected at 'DROP'.")},
    };
    for (const Case& c : cases) {
        messages.Clear();
        CBrowDataSource dialog;
        EXPECT_EQ(dialog.LoadDataSource(c.descriptor, false), c.loads) << c.what;
        EXPECT_EQ(dialog.m_nRecordCount, c.records) << c.what;
        EXPECT_FALSE(dialog.isVisible()) << c.what;
        // Asking for element 0 with value() yields an empty text when there was no message, which
        // is what the cases without one expect. For the others it compares the first message and
        // leaves room for more.
        EXPECT_EQ(messages.Texts().value(0), c.message) << c.what;

        DataSourceRecords records;
        // A mark that no case produces. After a failure it has to be still there, which shows that
        // the caller's records are not touched; after a success it is replaced, even by -1 for the
        // unknown type.
        records.nRecordCount = 99;
        messages.Clear();
        EXPECT_EQ(DataSourceCommands::ReconnectDataSource(c.descriptor, records), c.loads) << c.what;
        EXPECT_EQ(records.nRecordCount, c.loads ? c.records : 99) << c.what;
    }
}

// --- the commands on a document ----------------------------------------------------------

namespace {

// Builds a database text as the program would have it after a field was chosen, with the field's
// name and the same name between double angle brackets as text. The element is created with new
// and handed to the document's list; the pointer returned is for looking at it later and not for
// deleting it. The same place is used each time, which is harmless as the elements are not drawn
// here.
CElement* AddDbText(CLumettoDoc& doc, int page, const QString& field)
{
    auto* text = new CDbText(QPoint(60, 60), QPoint(200, 100));
    CLumettoDoc::SetElementKind(text);
    text->m_nPage = page;
    text->m_strDbField = field;
    text->m_strText = QStringLiteral("<<") + field + QStringLiteral(">>");
    doc.m_elements.append(text);
    return text;
}

} // namespace

TEST_F(DataSource, DatabaseSettingsHandsTheTableToTheDocumentAndResetsItsDatabaseTexts)
{
    const QString csv = Csv(QStringLiteral("list.csv"), "Name,City\r\nAnn,Boston\r\nBo,Austin\r\n");
    CLumettoDoc doc;
    // The two texts lie on different pages, and the first is selected as well as tracked. This is
    // what the reset has to reach: other pages, the selection and the tracker. The modified flag
    // is cleared last, since the setup itself may have set it.
    CElement* first = AddDbText(doc, 1, QStringLiteral("Name"));
    doc.m_nPageCount = 2;
    CElement* second = AddDbText(doc, 2, QStringLiteral("City"));
    doc.m_selection.append(first);
    doc.m_tracker.Add(first);
    doc.SetModifiedFlag(false);

    // Cancel changes nothing.
    {
        DialogScript script([](CBrowDataSource& dlg) { QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton); });
        EXPECT_FALSE(DataSourceCommands::LoadDbData(doc));
        EXPECT_EQ(script.runs, 1);
    }
    // The document has to look exactly as before: no source, the field still bound, not marked as
    // modified and no message. An early change in the command would show in one of these.
    EXPECT_EQ(doc.m_nRecordCount, -1);
    EXPECT_EQ(first->m_strDbField, QStringLiteral("Name"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(messages.Requests().isEmpty());

    // OK: the table and descriptor pass over; database texts on every page
    // are reset and the selection emptied.
    {
        DialogScript script([&](CBrowDataSource& dlg) {
            Choose(dlg.SourceTypeList(), 1);
            TypeInto(dlg.FileNameEdit(), csv);
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        EXPECT_TRUE(DataSourceCommands::LoadDbData(doc));
    }
    // The table, both counts and the descriptor arrive together. The count of 3 includes the
    // names, and the descriptor carries the comma and the column names that the dialog starts
    // with.
    EXPECT_EQ(Show(doc.m_ppRecords), Show({{"Name", "City"}, {"Ann", "Boston"}, {"Bo", "Austin"}}));
    EXPECT_EQ(doc.m_nRecordCount, 3);
    EXPECT_EQ(doc.m_nFieldCount, 2);
    EXPECT_EQ(doc.m_strDataSource, DataSourceDescriptor::BuildDelimited(csv, QStringLiteral(","), true));
    // The field is emptied and the text goes back to the placeholder, because the names of the old
    // source need not exist in the new one. Selection and tracker are emptied too, and the
    // document counts as modified so that the change is offered for saving.
    for (CElement* e : {first, second}) {
        EXPECT_TRUE(e->m_strDbField.isEmpty());
        EXPECT_EQ(e->m_strText, QStringLiteral("<<TextFromDB>>"));
    }
    EXPECT_TRUE(doc.m_selection.isEmpty());
    EXPECT_TRUE(doc.m_tracker.GetElements().isEmpty());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(messages.Requests().size(), 1);
    EXPECT_EQ(messages.Requests()[0].text, DataSourceCommands::kDatabaseTextsResetMessage);
    EXPECT_EQ(messages.Requests()[0].type, unsigned(MB_OK));

    // Without database texts the user is told what comes next; the dialog
    // opens on the stored source.
    CLumettoDoc plain;
    // This document has a descriptor but no records and no texts. The dialog has to open on the
    // file stored in it, and since there is nothing to reset, the other message is shown, again as
    // the single one.
    plain.m_strDataSource = doc.m_strDataSource;
    messages.Clear();
    {
        DialogScript script([&](CBrowDataSource& dlg) {
            EXPECT_EQ(dlg.FileNameEdit()->text(), csv);
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        EXPECT_TRUE(DataSourceCommands::LoadDbData(plain));
    }
    EXPECT_EQ(plain.m_nRecordCount, 3);
    ASSERT_EQ(messages.Requests().size(), 1);
    EXPECT_EQ(messages.Requests()[0].text, DataSourceCommands::kDatabaseSetUpMessage);
}

TEST_F(DataSource, ViewingAndChangingTheSourceAskFirst)
{
    const QString csv = Csv(QStringLiteral("list.csv"), "Name\r\nAnn\r\n");
    CLumettoDoc doc;
    int runs = 0;
    // The script cancels whatever is asked, so the dialog never delivers a source in this test.
    // The counter tells whether the command got as far as opening it.
    DialogScript script([&](CBrowDataSource& dlg) {
        ++runs;
        QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
    });

    // No data source: No ends the command, Yes runs the dialog and goes on
    // even when it is cancelled.
    messages.Answer(IDNO);
    EXPECT_FALSE(DataSourceCommands::OfferDataSourceBeforeViewing(doc));
    EXPECT_EQ(runs, 0);
    messages.Answer(IDYES);
    EXPECT_TRUE(DataSourceCommands::OfferDataSourceBeforeViewing(doc));
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(messages.Requests().size(), 2);
    EXPECT_EQ(messages.Requests()[0].text, DataSourceCommands::kDataSourceNeededMessage);
    EXPECT_EQ(messages.Requests()[0].type, unsigned(MB_YESNO | MB_ICONINFORMATION));
    // With a data source nothing is asked.
    doc.m_nRecordCount = 1;
    doc.m_ppRecords = {{"Name"}};
    doc.m_nFieldCount = 1;
    messages.Clear();
    EXPECT_TRUE(DataSourceCommands::OfferDataSourceBeforeViewing(doc));
    EXPECT_TRUE(messages.Requests().isEmpty());

    // Changing the source asks only with database texts and a source.
    runs = 0;
    // False here means that the dialog was cancelled, not that the user refused. The three calls
    // below return false as well for different reasons, so the run counter and the messages are
    // what tell the paths apart.
    EXPECT_FALSE(DataSourceCommands::ConfirmDatabaseChange(doc));   // no texts: straight to the dialog
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(messages.Requests().isEmpty());
    AddDbText(doc, 1, QStringLiteral("Name"));
    messages.Answer(IDNO);
    EXPECT_FALSE(DataSourceCommands::ConfirmDatabaseChange(doc));
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(messages.Requests().size(), 1);
    EXPECT_EQ(messages.Requests()[0].text, DataSourceCommands::kConfirmChangeMessage);
    EXPECT_EQ(messages.Requests()[0].type, unsigned(MB_YESNO | MB_ICONINFORMATION));
    // After Yes the dialog is opened, and cancelling it leaves the source as it was, with its
    // count still at 1. The counter has gone from 1 to 2.
    messages.Answer(IDYES);
    EXPECT_FALSE(DataSourceCommands::ConfirmDatabaseChange(doc));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(doc.m_nRecordCount, 1);
}

TEST_F(DataSource, TextFromDatabaseAndOpeningAPublicationUseTheDialog)
{
    // Insert > Text From Database without a source runs the dialog.
    CLumettoDoc doc;
    const QString csv = Csv(QStringLiteral("list.csv"), "Name,City\r\nAnn,Boston\r\n");
    {
        DialogScript script([&](CBrowDataSource& dlg) {
            Choose(dlg.SourceTypeList(), 1);
            TypeInto(dlg.FileNameEdit(), csv);
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        });
        // The command first asks whether to set up a source. Yes is needed for the dialog to be
        // opened and for the script to run.
        messages.Answer(IDYES);
        doc.OnInsertTextFromDatabase();
        EXPECT_EQ(script.runs, 1);
    }
    // Two rows, the names and Ann. That the tool for database texts is selected afterwards shows
    // that the command went on after the dialog instead of ending with it.
    EXPECT_EQ(doc.m_nRecordCount, 2);
    EXPECT_EQ(doc.m_nTool, kindDbText);

    // A publication that names the source reloads it when it is read.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(doc.WriteToDevice(buffer, &error)) << error.toStdString();
    }
    messages.Clear();
    CLumettoDoc read;
    ASSERT_TRUE(read.ReadFromBytes(bytes, nullptr));
    // The bytes hold the descriptor, and the table comes from the file again, without the dialog
    // and without a message.
    EXPECT_EQ(read.m_strDataSource, doc.m_strDataSource);
    EXPECT_EQ(Show(read.m_ppRecords), Show({{"Name", "City"}, {"Ann", "Boston"}}));
    EXPECT_EQ(read.m_nFieldCount, 2);
    EXPECT_TRUE(messages.Requests().isEmpty()) << messages.Texts().join(QLatin1Char('|')).toStdString();

    // When the source is gone, its loader says why, then the document.
    QFile::remove(csv);
    CLumettoDoc lost;
    // The document is still read successfully and has no source afterwards. The first message has
    // to name the lost file and the second is the document's own, in that order, which matches
    // what the test with the too deeply nested query expects.
    ASSERT_TRUE(lost.ReadFromBytes(bytes, nullptr));
    EXPECT_EQ(lost.m_nRecordCount, -1);
    ASSERT_EQ(messages.Requests().size(), 2) << messages.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages.Requests()[0].text.contains(csv));
    EXPECT_EQ(messages.Requests()[1].text, CLumettoDoc::kReconnectMessage);
}
