/*
 * Drives the data entry dialog with simulated clicks and keys, then checks its records, its list
 * and the files it exports. Tables start in MakeTable or PeopleTable, are copied into the dialog
 * by the fixture's Open, and are changed through the same buttons a user presses. Record 0 holds
 * the column names, so list row r shows record r + 1 throughout. Message boxes, file dialogs and
 * the modal run are answered by installed responders, which have to be in place before the click
 * that triggers them. Further tests call the export's naming, delimiter and byte-building
 * functions directly and read the written files back.
 */
#include "TestSupport.h"

#include "document/CLumettoDoc.h"
#include "output/CDataEntryDlg.h"
#include "output/DataEntryExport.h"
#include "output/DelimitedReader.h"
#include "output/MailMergeTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Rows = QList<QStringList>;

// The record count includes the row of column names, and the field count is taken from that first
// row, so rows are expected to be equally long. PeopleTable gives 4 records and 2 fields. Without
// rows both counts are 0, which differs from a default table, whose record count shows as -1 in
// the test without a data source.
MailMergeTable MakeTable(const Rows& rows)
{
    MailMergeTable table;
    table.m_ppRecords = rows;
    table.m_nRecordCount = int(rows.size());
    table.m_nFieldCount = rows.isEmpty() ? 0 : int(rows.first().size());
    return table;
}

// A header and three records; record 2's city holds two lines.
MailMergeTable PeopleTable()
{
    return MakeTable({{QStringLiteral("Name"), QStringLiteral("City")},
                      {QStringLiteral("Ann"), QStringLiteral("Oslo")},
                      {QStringLiteral("Bob"), QStringLiteral("North\r\nYork")},
                      {QStringLiteral("Cid"), QStringLiteral("Rome")}});
}

// A file that can't be opened and an empty file both give an empty array, so a comparison with
// non-empty bytes also proves that the file exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True means that the whole array was accepted. The file object closes as the function returns, so
// the bytes are on disk for the code under test.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A cell without an item reads as an empty string, so a missing item shows up as a text mismatch
// instead of a null dereference.
QStringList RowTexts(const QTableWidget& list, int row)
{
    QStringList texts;
    for (int c = 0; c < list.columnCount(); ++c)
        texts.append(list.item(row, c) ? list.item(row, c)->text() : QString());
    return texts;
}

QStringList HeaderTexts(const QTableWidget& list)
{
    QStringList texts;
    for (int c = 0; c < list.columnCount(); ++c)
        texts.append(list.horizontalHeaderItem(c) ? list.horizontalHeaderItem(c)->text() : QString());
    return texts;
}

// Answers the export's file dialog with one path and filter.
class FileAnswer {
public:
    // The responder captures this object's address, so the object must live for as long as the
    // responder is installed. Keep it in a local scope around the click; the destructor then puts
    // the earlier responder back.
    FileAnswer(const QString& path, int filterIndex)
    {
        m_previous = SetFileDialogResponder([this, path, filterIndex](const FileDialogRequest& request) {
            m_request = request;
            ++m_calls;
            return FileDialogResult{true, path, filterIndex};
        });
    }
    ~FileAnswer() { SetFileDialogResponder(m_previous); }
    // Holds the latest request; with more than one call the earlier ones are overwritten, which is
    // why the calls are counted too.
    FileDialogRequest m_request;
    int m_calls = 0;

private:
    FileDialogResponder m_previous;
};

// A shown dialog holding a copy of the table, driven as the user would.
class DataEntryDialogTest : public ::testing::Test {
protected:
    // The dialog gets a copy, so the caller's table stays usable for comparison. Waiting for
    // exposure matters because the mouse helpers work from the list's real geometry. A failed
    // assertion here leaves only this helper, not the calling test.
    void Open(const MailMergeTable& table)
    {
        MailMergeTable::CopyOf(table).MoveTo(m_dlg);
        m_dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
    }
    // Takes a list row counted from 0, without the column names. Scrolling to the top first makes
    // the row's place independent of earlier actions. visualRect is in viewport coordinates, so
    // the click has to go to the viewport and not to the table widget.
    void ClickRow(int row)
    {
        m_dlg.m_list->scrollToTop();
        const QRect rect = m_dlg.m_list->visualRect(m_dlg.m_list->model()->index(row, 1));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(m_dlg.m_list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Clears the box first, since typed keys are inserted into the text already there.
    void TypeValue(const QString& text)
    {
        m_dlg.FieldValueEdit()->clear();
        QTest::keyClicks(m_dlg.FieldValueEdit(), text);
    }
    QTableWidget& List() { return *m_dlg.m_list; }
    // Returns the records with the column names at index 0: the record behind list row 1 is
    // Records().at(2).
    Rows Records() const { return m_dlg.m_ppRecords; }

    // Declared before the dialog, so it is constructed earlier and destroyed later, and boxes
    // raised at any point of the dialog's life are recorded.
    MessageBoxRecorder m_boxes;
    CDataEntryDlg m_dlg;
};

TEST_F(DataEntryDialogTest, ListShowsRecordsNumberedWithLineBreaksJoined)
{
    Open(PeopleTable());
    EXPECT_EQ(m_dlg.windowTitle(), QStringLiteral("Data Entry"));
    EXPECT_EQ(HeaderTexts(List()), (QStringList{"SN", "Name", "City"}));
    ASSERT_EQ(List().rowCount(), 3);
    EXPECT_EQ(RowTexts(List(), 0), (QStringList{"1", "Ann", "Oslo"}));
    // The CR LF pair in the cell becomes a single slash in the list, not two. The stored record
    // keeps its line break.
    EXPECT_EQ(RowTexts(List(), 1), (QStringList{"2", "Bob", "North/York"}));
    EXPECT_EQ(RowTexts(List(), 2), (QStringList{"3", "Cid", "Rome"}));
    EXPECT_EQ(List().columnWidth(0), 30);
    EXPECT_EQ(List().columnWidth(1), 100);
    // No record has been picked yet, so there is nothing to step through or save.
    EXPECT_FALSE(m_dlg.NextButton()->isEnabled());
    EXPECT_FALSE(m_dlg.PrevButton()->isEnabled());
    EXPECT_FALSE(m_dlg.SaveButton()->isEnabled());
    EXPECT_EQ(m_dlg.DelimiterEdit()->text(), QStringLiteral("|"));
    EXPECT_EQ(m_dlg.DelimiterEdit()->maxLength(), 1);
    EXPECT_EQ(m_dlg.GetDlgItem(CDataEntryDlg::IDC_DATA_LIST), m_dlg.m_list);
    // The notice is looked up by its text among all labels, so the test doesn't depend on which
    // label carries it.
    QStringList labels;
    for (const QLabel* label : m_dlg.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.join(QLatin1Char('|')).contains(QStringLiteral("We highly recommend you export your data")));
}

// The records fill the dialog: at its first size the list shows ten whole
// records, and a dialog made taller gives the list the extra room.
TEST_F(DataEntryDialogTest, TheListFillsAResizableDialog)
{
    // Forty records are more than the list can show at first, so the row counts below are limited
    // by the list's height and not by the data.
    Rows rows{{QStringLiteral("Name"), QStringLiteral("City")}};
    for (int i = 1; i <= 40; ++i)
        rows.append({QStringLiteral("Name%1").arg(i), QStringLiteral("Town")});
    Open(MakeTable(rows));
    // Counts the rows whose cell in column 1 lies completely inside the viewport. A row cut off at
    // the lower edge doesn't count.
    const auto wholeRows = [this] {
        const QRect shown = List().viewport()->rect();
        int n = 0;
        for (int r = 0; r < List().rowCount(); ++r)
            if (shown.contains(List().visualRect(List().model()->index(r, 1))))
                ++n;
        return n;
    };
    const int first = wholeRows();
    EXPECT_GE(first, 10);
    EXPECT_TRUE(m_dlg.isSizeGripEnabled());

    // Of the 200 added pixels at least 190 must reach the list, leaving 10 for rounding or other
    // widgets. Six more whole rows follow from that as long as a row is at most 31 pixels high,
    // since 6 x 31 = 186. Activating the layout applies the new size before the heights are read.
    const int listHeight = List().height();
    m_dlg.resize(m_dlg.width(), m_dlg.height() + 200);
    m_dlg.layout()->activate();
    EXPECT_GE(List().height(), listHeight + 190);
    EXPECT_GE(wholeRows(), first + 6);
}

TEST_F(DataEntryDialogTest, ClickPicksRecordAndFieldsAreEditedOneByOne)
{
    Open(PeopleTable());
    // Picks Bob. The current record is counted without the column names, so it is 1 here while the
    // data sits at index 2 of the records. Editing starts at field 0.
    ClickRow(1);
    EXPECT_EQ(m_dlg.m_nCurRecord, 1);
    EXPECT_EQ(m_dlg.m_nCurField, 0);
    EXPECT_EQ(m_dlg.DataEditGroup()->title(), QStringLiteral("Edit Data: Name"));
    EXPECT_EQ(m_dlg.FieldValueEdit()->toPlainText(), QStringLiteral("Bob"));
    EXPECT_TRUE(m_dlg.SaveButton()->isEnabled());

    TypeValue(QStringLiteral("Bea"));
    // Next stores the typed value before moving on: Bea is in the records although Save hasn't
    // been pressed yet.
    Click(m_dlg.NextButton());
    EXPECT_EQ(Records().at(2).at(0), QStringLiteral("Bea"));
    EXPECT_EQ(m_dlg.DataEditGroup()->title(), QStringLiteral("Edit Data: City"));
    // The cell's CR LF shows as a line of the edit box and comes back as CR LF.
    EXPECT_EQ(m_dlg.FieldValueEdit()->toPlainText(), QStringLiteral("North\nYork"));
    // Saves the city untouched. This guards against a plain round trip through the edit box
    // turning the cell's CR LF into a bare LF.
    Click(m_dlg.SaveButton());
    EXPECT_EQ(Records().at(2).at(1), QStringLiteral("North\r\nYork"));
    EXPECT_EQ(RowTexts(List(), 1), (QStringList{"2", "Bea", "North/York"}));
    // Save clears the list's selection, but the dialog still has a current record, so the Next and
    // Prev clicks below keep working on it.
    EXPECT_TRUE(List().selectedItems().isEmpty());

    // Next on the last field stays there and disables Next.
    Click(m_dlg.NextButton());
    EXPECT_EQ(m_dlg.m_nCurField, 1);
    EXPECT_FALSE(m_dlg.NextButton()->isEnabled());
    EXPECT_TRUE(m_dlg.PrevButton()->isEnabled());
    // Moving back from the last field also enables Next again, which the click before had
    // disabled.
    Click(m_dlg.PrevButton());
    EXPECT_EQ(m_dlg.m_nCurField, 0);
    EXPECT_TRUE(m_dlg.NextButton()->isEnabled());
    // Prev on the first field disables Prev.
    Click(m_dlg.PrevButton());
    EXPECT_EQ(m_dlg.m_nCurField, 0);
    EXPECT_FALSE(m_dlg.PrevButton()->isEnabled());

    // A click below the rows picks none.
    m_dlg.resize(600, 1000);
    QApplication::processEvents();
    // Five pixels under the last row. The assertion after it makes sure the point is still inside
    // the viewport; otherwise the click would prove nothing.
    const int below = List().visualRect(List().model()->index(2, 0)).bottom() + 5;
    ASSERT_LT(below, List().viewport()->height());
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, QPoint(5, below));
    EXPECT_EQ(m_dlg.m_nCurRecord, -1);
    EXPECT_FALSE(m_dlg.NextButton()->isEnabled());
    EXPECT_FALSE(m_dlg.PrevButton()->isEnabled());
    EXPECT_FALSE(m_dlg.SaveButton()->isEnabled());
}

TEST_F(DataEntryDialogTest, AddNewDataAppendsTheColumnNames)
{
    Open(PeopleTable());
    ClickRow(0);
    // The new record is a copy of the column names that the user then edits. The record count goes
    // from 4 to 5 and the list from 3 rows to 4. Adding also drops the picked record, so Save is
    // disabled afterwards.
    Click(m_dlg.AddNewDataButton());
    EXPECT_EQ(m_dlg.m_nRecordCount, 5);
    EXPECT_EQ(Records().last(), (QStringList{"Name", "City"}));
    ASSERT_EQ(List().rowCount(), 4);
    EXPECT_EQ(RowTexts(List(), 3), (QStringList{"4", "Name", "City"}));
    EXPECT_FALSE(m_dlg.SaveButton()->isEnabled());
}

TEST_F(DataEntryDialogTest, DeleteSelectedRemovesTheRecordAndSelectsTheNext)
{
    Open(PeopleTable());
    // With nothing picked, the button reports that and leaves all four records in place.
    Click(m_dlg.DeleteSelectedButton());
    EXPECT_EQ(m_boxes.Texts(), QStringList{"No record is selected."});
    EXPECT_EQ(m_dlg.m_nRecordCount, 4);

    ClickRow(0);
    EXPECT_EQ(m_dlg.FieldValueEdit()->toPlainText(), QStringLiteral("Ann"));
    Click(m_dlg.DeleteSelectedButton());
    EXPECT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_EQ(m_dlg.m_nRecordCount, 3);
    // Bob moves up from index 2 to index 1, and his list row is renumbered from 2 to 1.
    EXPECT_EQ(Records().at(1).at(0), QStringLiteral("Bob"));
    EXPECT_EQ(RowTexts(List(), 0), (QStringList{"1", "Bob", "North/York"}));
    // The row that moved up is selected in the list but isn't loaded for editing: the box is empty
    // and Save stays disabled until the user clicks a row.
    EXPECT_TRUE(m_dlg.FieldValueEdit()->toPlainText().isEmpty());
    EXPECT_FALSE(m_dlg.SaveButton()->isEnabled());
    const QModelIndexList selected = List().selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 0);

    // The last row: nothing left to select below it.
    ClickRow(1);
    Click(m_dlg.DeleteSelectedButton());
    EXPECT_EQ(m_dlg.m_nRecordCount, 2);
    EXPECT_EQ(Records().last().at(0), QStringLiteral("Bob"));
    EXPECT_TRUE(List().selectionModel()->selectedRows().isEmpty());
}

TEST_F(DataEntryDialogTest, DeleteAllDataKeepsTheColumnNames)
{
    Open(PeopleTable());
    // Deletes without asking. The count ends at 1 and not 0, because the column names stay as
    // record 0 and new records are copied from them.
    Click(m_dlg.DeleteAllDataButton());
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
    EXPECT_EQ(m_dlg.m_nRecordCount, 1);
    EXPECT_EQ(Records(), (Rows{{"Name", "City"}}));
    EXPECT_EQ(List().rowCount(), 0);
    EXPECT_EQ(HeaderTexts(List()), (QStringList{"SN", "Name", "City"}));
    // Adding works again from the names.
    Click(m_dlg.AddNewDataButton());
    EXPECT_EQ(Records(), (Rows{{"Name", "City"}, {"Name", "City"}}));
}

TEST_F(DataEntryDialogTest, WithoutDataSourceTheListIsEmptyAndChangesDoNothing)
{
    // A default table has no column names either, so only the SN column is shown. Its record count
    // of -1 must survive the three buttons; a table that holds just its names has a count of 1.
    // Only Delete Selected shows a message.
    Open(MailMergeTable());
    EXPECT_EQ(List().rowCount(), 0);
    EXPECT_EQ(HeaderTexts(List()), QStringList{"SN"});
    Click(m_dlg.AddNewDataButton());
    Click(m_dlg.DeleteAllDataButton());
    Click(m_dlg.DeleteSelectedButton());
    EXPECT_EQ(m_dlg.m_nRecordCount, -1);
    EXPECT_TRUE(Records().isEmpty());
    EXPECT_EQ(m_boxes.Texts(), QStringList{"No record is selected."});
}

// Runs the dialog through the view's entry point: the responder saves a new
// value into record 2, adds a record, then presses OK or Cancel.
template <class Owner>
bool EditAndClose(Owner& owner, bool bOk)
{
    // Stands in for the user while the dialog runs. The cast to a reference throws if a different
    // kind of dialog is opened, so the steps can't run against the wrong one.
    const DialogResponder previous = SetDialogResponder([bOk](QDialog& dialog) {
        auto& dlg = dynamic_cast<CDataEntryDlg&>(dialog);
        // List row 1 is Bob, the record at index 2; column 1 is his name.
        const QRect rect = dlg.m_list->visualRect(dlg.m_list->model()->index(1, 1));
        QTest::mouseClick(dlg.m_list->viewport(), Qt::LeftButton, {}, rect.center());
        dlg.FieldValueEdit()->setPlainText(QStringLiteral("Bea"));
        QTest::mouseClick(dlg.SaveButton(), Qt::LeftButton);
        QTest::mouseClick(dlg.AddNewDataButton(), Qt::LeftButton);
        QTest::mouseClick(bOk ? dlg.OkButton() : dlg.CancelButton(), Qt::LeftButton);
        // Passes on the result that the OK or Cancel click has just set, which decides whether the
        // edits are taken over.
        return dlg.result();
    });
    const bool accepted = RunDataEntryDialog(owner);
    // Restores the earlier responder, so dialogs run later aren't driven by these steps.
    SetDialogResponder(previous);
    return accepted;
}

TEST(DataEntryRun, EditsReachTheDocumentOnOkOnly)
{
    CLumettoDoc doc;
    PeopleTable().MoveTo(doc);

    // The cancelled run comes first, on the same document: it must leave all four records
    // unchanged, so that the accepted run starts from the same data and ends with exactly five.
    EXPECT_FALSE(EditAndClose(doc, false));
    EXPECT_EQ(doc.m_ppRecords, PeopleTable().m_ppRecords);
    EXPECT_EQ(doc.m_nRecordCount, 4);
    EXPECT_EQ(doc.m_nFieldCount, 2);

    EXPECT_TRUE(EditAndClose(doc, true));
    EXPECT_EQ(doc.m_nRecordCount, 5);
    EXPECT_EQ(doc.m_nFieldCount, 2);
    ASSERT_EQ(doc.m_ppRecords.size(), 5);
    EXPECT_EQ(doc.m_ppRecords.at(2), (QStringList{"Bea", "North\r\nYork"}));
    EXPECT_EQ(doc.m_ppRecords.at(4), (QStringList{"Name", "City"}));
}

// ---- Export ------------------------------------------------------------

TEST(DataEntryExportNames, ExtensionAddedOnlyToANameWithoutAnOfferedOne)
{
    // Filters count from 1: .dat, .csv, .txt, and 4 for all files, which adds nothing. An offered
    // extension is recognised in any letter case and kept as typed, even under another filter. For
    // out.csv.bak only the last part counts, so filter 1 gives out.csv.bak.dat, and outcsv has no
    // dot and becomes outcsv.csv.
    struct Case {
        const char* chosen;
        int filter;
        const char* expected;
    };
    const Case cases[] = {
        {"/d/out", 1, "/d/out.dat"},       {"/d/out", 2, "/d/out.csv"},
        {"/d/out", 3, "/d/out.txt"},       {"/d/out", 4, "/d/out"},
        {"/d/out.csv", 2, "/d/out.csv"},   {"/d/OUT.CSV", 2, "/d/OUT.CSV"},
        {"/d/out.txt", 2, "/d/out.txt"},   {"/d/out.dat", 4, "/d/out.dat"},
        {"/d/out.csv", 1, "/d/out.csv"},   {"/d/OUT.Dat", 3, "/d/OUT.Dat"},
        {"/d/out.csv.bak", 1, "/d/out.csv.bak.dat"}, {"/d/out.csv.bak", 4, "/d/out.csv.bak"},
        {"/d/outcsv", 2, "/d/outcsv.csv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataEntryExport::ExportFileName(QString::fromLatin1(c.chosen), c.filter),
                  QString::fromLatin1(c.expected))
            << c.chosen << " filter " << c.filter;
    }
}

TEST(DataEntryExportNames, DelimiterFromBoxAndFileName)
{
    // An empty box or a space falls back to the bar, and a small t means tab while a capital T
    // stands for itself. A name ending in .csv, in any letter case, gives a comma whatever the box
    // holds.
    struct Case {
        const char* box;
        const char* file;
        char16_t expected;
    };
    const Case cases[] = {
        {"|", "out.txt", u'|'}, {"", "out.txt", u'|'},  {" ", "out.dat", u'|'}, {"t", "out.txt", u'\t'},
        {";", "out", u';'},     {"T", "out.txt", u'T'}, {"t", "out.csv", u','}, {";", "OUT.Csv", u','},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataEntryExport::ExportDelimiter(QString::fromLatin1(c.box), QString::fromLatin1(c.file)),
                  QChar(c.expected))
            << "box [" << c.box << "] file " << c.file;
    }
}

class DataEntryExportTest : public DataEntryDialogTest {
protected:
    // Builds paths inside the fixture's temporary folder, which is removed together with the
    // fixture.
    QString PathOf(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // Exports through the button with the dialog answering name and filter.
    void Export(const QString& name, int filter, const QString& box)
    {
        // The delimiter has to be in the box before the click, because the export runs within it.
        // The answering object lives until the end of this helper, so the request can still be
        // checked after the export.
        m_dlg.DelimiterEdit()->setText(box);
        FileAnswer answer(PathOf(name), filter);
        Click(m_dlg.ExportDataButton());
        EXPECT_EQ(answer.m_calls, 1);
        EXPECT_FALSE(answer.m_request.open);
        // The file dialog is asked to confirm overwriting the name as chosen. The empty default
        // extension keeps it from adding one itself, which leaves that to the export's own naming
        // rule. The spaces before the bars are part of the expected filter text.
        EXPECT_TRUE(answer.m_request.overwritePrompt);
        EXPECT_TRUE(answer.m_request.defaultExtension.isEmpty());
        EXPECT_EQ(answer.m_request.filter, QStringLiteral("Data Files(*.dat)|*.dat |Comma separated files(*.csv)|*.csv "
                                                          "|Text files(*.txt)|*.txt |All files(*.*)|*.*|"));
    }
    QTemporaryDir m_dir;
};

TEST_F(DataEntryExportTest, BytesPerFilterAndDelimiter)
{
    Open(MakeTable({{"Name", "City"}, {"Ann", "Oslo"}, {"Bob", "North\r\nYork"}, {"C;d", "Say \"hi\""}}));
    struct Case {
        const char* name;
        int filter;
        const char* box;
        const char* file;
        const char* bytes;
    };
    // A cell is quoted when it holds the delimiter, a quote or a line break, and inner quotes are
    // doubled. So C;d is quoted only in the semicolon case, while the two-line city and the cell
    // with quotes are quoted in all of them. Records are separated by CR LF, with none after the
    // last.
    const Case cases[] = {
        {"tab", 3, "t", "tab.txt",
         "Name\tCity\r\nAnn\tOslo\r\nBob\t\"North\r\nYork\"\r\nC;d\t\"Say \"\"hi\"\"\""},
        {"bar", 1, "", "bar.dat", "Name|City\r\nAnn|Oslo\r\nBob|\"North\r\nYork\"\r\nC;d|\"Say \"\"hi\"\"\""},
        {"semi", 4, ";", "semi", "Name;City\r\nAnn;Oslo\r\nBob;\"North\r\nYork\"\r\n\"C;d\";\"Say \"\"hi\"\"\""},
        {"out", 2, ";", "out.csv", "Name,City\r\nAnn,Oslo\r\nBob,\"North\r\nYork\"\r\nC;d,\"Say \"\"hi\"\"\""},
        {"typed.csv", 2, "|", "typed.csv",
         "Name,City\r\nAnn,Oslo\r\nBob,\"North\r\nYork\"\r\nC;d,\"Say \"\"hi\"\"\""},
        {"all.csv", 4, "|", "all.csv", "Name,City\r\nAnn,Oslo\r\nBob,\"North\r\nYork\"\r\nC;d,\"Say \"\"hi\"\"\""},
    };
    for (const Case& c : cases) {
        Export(QString::fromLatin1(c.name), c.filter, QString::fromLatin1(c.box));
        EXPECT_EQ(ReadAll(PathOf(QString::fromLatin1(c.file))), QByteArray(c.bytes)) << c.name;
    }
    // Makes sure a typed .csv name didn't get a second extension.
    EXPECT_FALSE(QFile::exists(PathOf("typed.csv.csv")));
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

// The name the user typed is the file written when it already ends with one
// of the offered extensions, whatever filter was left chosen; the delimiter
// follows the written name.
TEST_F(DataEntryExportTest, ANameWithAnOfferedExtensionIsWrittenAsTyped)
{
    Open(MakeTable({{"Name", "City"}, {"Ann", "Oslo"}}));
    struct Case {
        const char* name;
        int filter;
        const char* file;
        const char* bytes;
    };
    // The box holds a semicolon in all cases, so a comma in the expected bytes can come only from
    // the written name ending in .csv.
    const Case cases[] = {
        {"list.csv", 1, "list.csv", "Name,City\r\nAnn,Oslo"},
        {"LIST.TXT", 1, "LIST.TXT", "Name;City\r\nAnn;Oslo"},
        {"list.dat", 2, "list.dat", "Name;City\r\nAnn;Oslo"},
        {"Book.Csv", 3, "Book.Csv", "Name,City\r\nAnn,Oslo"},
        {"list", 1, "list.dat", "Name;City\r\nAnn;Oslo"},
        {"list", 2, "list.csv", "Name,City\r\nAnn,Oslo"},
        {"list", 3, "list.txt", "Name;City\r\nAnn;Oslo"},
        {"list", 4, "list", "Name;City\r\nAnn;Oslo"},
        {"list.csv.bak", 1, "list.csv.bak.dat", "Name;City\r\nAnn;Oslo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " with filter " << c.filter);
        // Starts each case with an empty folder, so the listing below proves that exactly one file
        // was written and under which name. Without this, list.csv from the first case would still
        // be there later.
        QDir(m_dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_dir.path()));
        Export(QString::fromLatin1(c.name), c.filter, QStringLiteral(";"));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(c.file)});
        EXPECT_EQ(QString::fromUtf8(ReadAll(PathOf(QString::fromLatin1(c.file)))), QString::fromLatin1(c.bytes));
    }
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(DataEntryExportTest, CancelledFileDialogWritesNothing)
{
    Open(PeopleTable());
    // A default result counts as a cancelled dialog. FileAnswer can't be used here because it
    // always accepts.
    const FileDialogResponder previous =
        SetFileDialogResponder([](const FileDialogRequest&) { return FileDialogResult{}; });
    Click(m_dlg.ExportDataButton());
    SetFileDialogResponder(previous);
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(DataEntryExportTest, AddedExtensionAsksBeforeReplacingAFile)
{
    Open(PeopleTable());
    // The user chooses keep, which doesn't exist, so a check of the chosen name would miss
    // keep.csv. The export therefore has to ask again once it has added the extension.
    ASSERT_TRUE(WriteAll(PathOf("keep.csv"), "earlier"));
    m_boxes.Answer(IDNO);
    Export(QStringLiteral("keep"), 2, QStringLiteral("|"));
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    // The mask strips the icon and default-button bits, leaving the set of buttons to compare.
    EXPECT_EQ(m_boxes.Requests().first().type & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_EQ(ReadAll(PathOf("keep.csv")), QByteArray("earlier"));

    m_boxes.Answer(IDYES);
    Export(QStringLiteral("keep"), 2, QStringLiteral("|"));
    EXPECT_TRUE(ReadAll(PathOf("keep.csv")).startsWith("Name,City\r\n"));
}

TEST_F(DataEntryExportTest, FailedExportKeepsTheEarlierFileAndSaysSo)
{
    Open(PeopleTable());
    // A folder in the way of the file.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("busy.txt")));
    Export(QStringLiteral("busy.txt"), 3, QStringLiteral("|"));
    EXPECT_EQ(m_boxes.Texts(),
              QStringList{"File could not be opened. \nIf it is opened by another application, please close it."});
    EXPECT_TRUE(QFileInfo(PathOf("busy.txt")).isDir());

    // A name so long that no file can be made next to it: the save fails
    // and the earlier file stays as it was.
    m_boxes.Clear();
    // 250 letters and .txt make 254 characters, just within the 255 that common file systems
    // allow. The earlier file can be created, but a neighbour with a slightly longer name can't.
    const QString longName = QString(250, QLatin1Char('n')) + QStringLiteral(".txt");
    ASSERT_TRUE(WriteAll(PathOf(longName), "earlier"));
    Export(longName, 3, QStringLiteral("|"));
    EXPECT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_EQ(ReadAll(PathOf(longName)), QByteArray("earlier"));
    // Counts files only, so the busy.txt folder is left out. A single entry shows that the failed
    // save left no partial file behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1);
}

// Tables whose export must read back unchanged through the delimited reader.
TEST(DataEntryExportReadBack, ExportReadsBackAsTheSameTable)
{
    // Covers outer spaces, cells holding delimiters, quotes, lone LF and lone CR, non-ASCII text
    // and records whose cells are all empty. One-column tables are the delicate ones: an empty
    // cell could come out as a blank line, or as nothing at the end of the file, and the record
    // must still come back.
    const QList<MailMergeTable> tables = {
        PeopleTable(),
        MakeTable({{" lead", "trail ", "mid dle"},
                   {"a,b", "x|y", "tab\there"},
                   {"", "", ""},
                   {"\"q\"", "lf\nonly", "cr\ronly"},
                   {"Ünïcödé €", "  ", "semi;colon"},
                   {"", "last", ""},
                   {"x", "", "z"}}),
        MakeTable({{"Only"}, {""}, {"v"}, {""}}),
        MakeTable({{""}, {" "}, {""}}),
        MakeTable({{"Name", "City"}}),
    };
    // The delimiter goes straight to ExportBytes, so a space is tried as well, although a space
    // typed in the dialog's box gives a bar.
    const QString delimiters[] = {QStringLiteral(","), QStringLiteral("|"), QStringLiteral("\t"),
                                  QStringLiteral(";"), QStringLiteral(" ")};
    QTemporaryDir dir;
    MessageBoxRecorder boxes;
    int n = 0;
    for (const MailMergeTable& table : tables) {
        for (const QString& delimiter : delimiters) {
            // Five tables and five delimiters make 25 files, t0.dat to t24.dat, so no pair reads
            // what another one wrote. The counter has already moved on when a failure message
            // prints it, so it shows one more than the file's number.
            const QString path = QDir(dir.path()).filePath(QStringLiteral("t%1.dat").arg(n++));
            ASSERT_TRUE(DataEntryExport::WriteExportFile(path, DataEntryExport::ExportBytes(table, delimiter.at(0))));
            MailMergeTable back;
            ASSERT_TRUE(DelimitedReader::LoadDelimitedFile(path, delimiter, true, back))
                << "table " << n << " delimiter [" << delimiter.toStdString() << "]";
            EXPECT_EQ(back.m_ppRecords, table.m_ppRecords)
                << "delimiter [" << delimiter.toStdString() << "]\n" << ReadAll(path).toStdString();
            // The counts are stored apart from the records, so equal records alone wouldn't prove
            // that the reader set them.
            EXPECT_EQ(back.m_nRecordCount, table.m_nRecordCount);
            EXPECT_EQ(back.m_nFieldCount, table.m_nFieldCount);
        }
    }
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

} // namespace
