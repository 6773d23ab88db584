/*
 * Lets the user pick an Excel, text or Access source and loads its records as rows of text.
 * Browsing, or restoring a stored source, fills the controls; OnOK packs them into the descriptor
 * m_strDataSource, and LoadDataSource takes it apart again, so new and stored choices share one
 * loader. Databases go through m_database and m_recordset, text files through DelimitedReader.
 * m_strConnection carries the connection from browsing or restoring to OnOK, and ShowQuery and
 * ShownQuery guard the exact text of the query between them.
 */
#include "output/CBrowDataSource.h"

#include "app/CLumettoApp.h"
#include "output/DataSourceDescriptor.h"
#include "output/DelimitedReader.h"
#include "output/MailMergeTable.h"
#include "output/SelectQuery.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>
#include <QVBoxLayout>

#include <exception>

namespace {

// Stores the id as the dynamic property that GetDlgItem searches for. Returning the control in its
// own type lets creation and tagging fit in one assignment.
template <class Control>
Control* Tagged(Control* control, int id, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setProperty("controlId", id);
    return control;
}

} // namespace

const QString CBrowDataSource::kEnterFileNameMessage = QStringLiteral("Please enter file name.");
const QString CBrowDataSource::kUnexpectedErrorMessage =
    QStringLiteral("Unexpected Error occurred... \nPlease close and re-open the application and try again!");
const QString CBrowDataSource::kSeparatorInPathMessage =
    QStringLiteral("This file cannot be used as a data source: its name or the name of one of its folders "
                   "contains \"::\".\nPlease move or rename it, then choose it again.");

// Creates, places and connects the controls once. The list items and starting values are left to
// OnInitDialog, which runs again each time the dialog is shown.
CBrowDataSource::CBrowDataSource(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Data Source"));
    setObjectName(QStringLiteral("CBrowDataSource"));

    auto* typeLabel = new QLabel(QStringLiteral("Data Source Type:"), this);
    m_comboSourceType = Tagged(new QComboBox(this), IDC_SOURCE_TYPE, "SourceTypeList");
    m_lblTypeOption = Tagged(new QLabel(this), IDC_TYPE_OPTION_LABEL, "TypeOptionLabel");
    m_comboExcelVersion = Tagged(new QComboBox(this), IDC_EXCEL_VERSION, "ExcelVersionList");
    m_edtPassword = Tagged(new QLineEdit(this), IDC_PASSWORD, "PasswordEdit");
    m_edtPassword->setEchoMode(QLineEdit::Password);
    auto* fileLabel = new QLabel(QStringLiteral("File Name:"), this);
    m_edtFileName = Tagged(new QLineEdit(this), IDC_FILE_NAME, "FileNameEdit");
    m_btnBrowse = Tagged(new QPushButton(QStringLiteral("Browse..."), this), IDC_BROWSE, "BrowseButton");
    m_lblTable = Tagged(new QLabel(QStringLiteral("Table Source:"), this), IDC_TABLE_LABEL, "TableLabel");
    m_comboTable = Tagged(new QComboBox(this), IDC_TABLE_LIST, "TableList");
    m_lblDelimiter = Tagged(new QLabel(QStringLiteral("Delimiter:"), this), IDC_DELIMITER_LABEL, "DelimiterLabel");
    m_comboDelimiter = Tagged(new QComboBox(this), IDC_DELIMITER_LIST, "DelimiterList");
    m_edtDelimiter = Tagged(new QLineEdit(this), IDC_DELIMITER_CHAR, "DelimiterEdit");
    m_edtDelimiter->setMaxLength(1);
    m_edtDelimiter->setFixedWidth(40);
    m_chkColumnNames = Tagged(new QCheckBox(QStringLiteral("First Row Contains Column Names"), this),
                              IDC_COLUMN_NAMES, "ColumnNamesCheck");
    m_chkUseSql = Tagged(new QCheckBox(QStringLiteral("Use a SQL Statement"), this), IDC_USE_SQL, "UseSqlCheck");
    m_edtQuery = Tagged(new QPlainTextEdit(this), IDC_QUERY, "QueryEdit");
    m_edtQuery->setEnabled(false);
    m_btnOk = Tagged(new QPushButton(QStringLiteral("OK"), this), IDOK, "OkButton");
    m_btnOk->setDefault(true);
    m_btnCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL, "CancelButton");

    // The table list and its label share their place with the delimiter
    // list and its label: the two groups take turns.
    auto* grid = new QGridLayout;
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(m_comboSourceType, 0, 1, 1, 2);
    grid->addWidget(m_lblTypeOption, 1, 0);
    // Row 1 is shared as well: the version list and the password box lie in the same cells, and
    // ApplyTypeLayout shows at most one of them.
    grid->addWidget(m_comboExcelVersion, 1, 1, 1, 2);
    grid->addWidget(m_edtPassword, 1, 1, 1, 2);
    grid->addWidget(fileLabel, 2, 0);
    grid->addWidget(m_edtFileName, 2, 1);
    grid->addWidget(m_btnBrowse, 2, 2);
    grid->addWidget(m_lblTable, 3, 0);
    grid->addWidget(m_lblDelimiter, 3, 0);
    grid->addWidget(m_comboTable, 3, 1, 1, 2);
    grid->addWidget(m_comboDelimiter, 3, 1);
    grid->addWidget(m_edtDelimiter, 3, 2);
    grid->addWidget(m_chkColumnNames, 4, 0, 1, 3);
    grid->addWidget(m_chkUseSql, 5, 0, 1, 3);
    grid->addWidget(m_edtQuery, 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // 264 x 190 dialog units of "MS Shell Dlg" 8.
    resize(396, 309);

    // The activated signal comes from a choice by the user, not from setCurrentIndex. Code that
    // sets a list itself must therefore also call what the handler would have done, as
    // LoadDataSource does with ApplyTypeLayout.
    connect(m_comboSourceType, &QComboBox::activated, this, [this] { OnSelchangeSourceType(); });
    connect(m_comboDelimiter, &QComboBox::activated, this, [this] { OnSelchangeDelimiter(); });
    connect(m_comboTable, &QComboBox::activated, this, [this] { OnSelchangeTableList(); });
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    // In the same way, setChecked does not emit clicked, which is why OnInitDialog disables the
    // query box itself.
    connect(m_chkUseSql, &QCheckBox::clicked, this, [this] { OnUseSqlStatement(); });
    // accept is virtual, so this reaches the override below and through it OnOK; the dialog does
    // not close before the checks there pass.
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The table passes to whoever takes it; nothing here releases it.
CBrowDataSource::~CBrowDataSource() = default;

// Searches nested children too. A child without the property reads as 0, so 0 cannot serve as an
// id.
QWidget* CBrowDataSource::GetDlgItem(int id) const
{
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->property("controlId").toInt() == id)
            return child;
    }
    return nullptr;
}

// The position of an item is used as the source type, so the order must agree with typeExcel,
// typeText and typeAccess.
QStringList CBrowDataSource::SourceTypeItems()
{
    return {QStringLiteral("Microsoft Excel 3.0 - 2007(*.xls, *.xlsx)"),
            QStringLiteral("Text Files(*.txt,*.csv,*.tab,*.*)"),
            QStringLiteral("Microsoft Access DB(*.mdb, *.accdb)")};
}

// OnBrowse hands the chosen text, not its position, to ExcelConnectionString, so a change of
// wording here, even of the trailing space, changes what that function receives.
QStringList CBrowDataSource::ExcelVersionItems()
{
    return {QStringLiteral("Excel 2002/2003 "), QStringLiteral("Excel 2000"), QStringLiteral("Excel 97"),
            QStringLiteral("Excel 5.0/7.0"), QStringLiteral("Excel 3.0/4.0"), QStringLiteral("Excel 2007")};
}

// The order must match the characters in DelimiterOfItem, with the entry that has no fixed
// character last.
QStringList CBrowDataSource::DelimiterItems()
{
    return {QStringLiteral("Comma Separated"), QStringLiteral("Tab Separated"), QStringLiteral("'|' Separated"),
            QStringLiteral("'^' Separated"), QStringLiteral("'!' Separated"), QStringLiteral("'*' Separated"),
            QStringLiteral("'~' Separated"), QStringLiteral("';' Separated"), QStringLiteral("':' Separated"),
            QStringLiteral("'?' Separated"), QStringLiteral("Other delimiter")};
}

// Item 0 is the comma, 1 the tab and 9 the question mark. Item 10, "Other delimiter", lies past
// the ten characters and gives an empty text, as does -1 for no selection.
QString CBrowDataSource::DelimiterOfItem(int item)
{
    static const QString characters = QStringLiteral(",\t|^!*~;:?");
    return item >= 0 && item < characters.size() ? QString(characters[item]) : QString();
}

// Each filter is a run of label and pattern pairs, with a bar after each part. Any type other than
// Excel and text gets the Access filter.
QString CBrowDataSource::BrowseFilter(int type)
{
    switch (type) {
    case typeExcel: return QStringLiteral("MS Excel Files 3.0 - 2007(.xls, .xlsx)|*.xls;*.xlsx|");
    case typeText:
        return QStringLiteral("Comma separated files(.csv)|*.csv; |Data Files(.dat)|*.dat; |Text files(.txt)|*.txt; "
                              "|All Files (*.*)|*.*|");
    default: return QStringLiteral("MS Access DB(.mdb, .accdb)|*.mdb;*.accdb|");
    }
}

// A closing bracket inside the name is doubled so that it does not end the name early: the table
// a]b gives SELECT * FROM [a]]b].
QString CBrowDataSource::SelectAllFrom(const QString& table)
{
    QString name = table;
    name.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QStringLiteral("SELECT * FROM [") + name + QStringLiteral("]");
}

// setPlainText clears the document's modified flag, and the copy keeps the query exactly as given.
// ShownQuery depends on both, so put queries in the box through this method and not directly.
void CBrowDataSource::ShowQuery(const QString& query)
{
    m_edtQuery->setPlainText(query);
    m_strShownQuery = query;
}

// Until the user edits the box, the stored copy is returned, so nothing the editor does to the
// text can alter the query.
QString CBrowDataSource::ShownQuery() const
{
    const QTextDocument* document = m_edtQuery->document();
    if (!document->isModified())
        return m_strShownQuery;
    // toPlainText would turn non-breaking spaces into ordinary ones and so change a table name
    // that contains them. The raw text keeps them, but separates lines with U+2029, which is put
    // back to a line feed here.
    return document->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void CBrowDataSource::showEvent(QShowEvent* event)
{
    // Each run of the dialog starts from its initialisation.
    if (!event->spontaneous())
        OnInitDialog();
    QDialog::showEvent(event);
}

// Runs on each showing, so the lists are cleared before they are filled; otherwise their items
// would pile up.
void CBrowDataSource::OnInitDialog()
{
    m_edtDelimiter->setMaxLength(1);
    m_comboSourceType->clear();
    m_comboSourceType->addItems(SourceTypeItems());
    m_comboExcelVersion->clear();
    m_comboExcelVersion->addItems(ExcelVersionItems());
    m_comboDelimiter->clear();
    m_comboDelimiter->addItems(DelimiterItems());
    m_comboSourceType->setCurrentIndex(0);
    m_comboExcelVersion->setCurrentIndex(0);
    m_comboDelimiter->setCurrentIndex(0);
    m_edtDelimiter->setText(QStringLiteral(","));

    ApplyTypeLayout(typeExcel);
    m_lblTable->setText(QStringLiteral("Table Source:"));
    m_edtDelimiter->setEnabled(false);
    m_chkUseSql->setChecked(false);
    m_edtQuery->setEnabled(false);

    // Checked before a stored source is put back, so that its own setting
    // wins.
    m_chkColumnNames->setChecked(true);
    // Refilling comes last because it overwrites the defaults set above. For a database it lists
    // the tables and shows the stored query; for a text file it also reads the records.
    if (!m_strDataSource.isEmpty())
        LoadDataSource(m_strDataSource, true);
}

// Shows the controls of one type and hides those that share their cells. The type list itself is
// not touched, so a caller that changes the type in code sets both. A value outside the three
// types, such as -1, changes nothing.
void CBrowDataSource::ApplyTypeLayout(int type)
{
    const auto show = [](std::initializer_list<QWidget*> controls, bool visible) {
        for (QWidget* control : controls)
            control->setVisible(visible);
    };
    switch (type) {
    case typeExcel:
        show({m_comboTable, m_lblTable, m_comboExcelVersion, m_chkUseSql, m_edtQuery}, true);
        show({m_chkColumnNames, m_comboDelimiter, m_lblDelimiter, m_edtDelimiter, m_edtPassword}, false);
        m_lblTypeOption->setText(QStringLiteral("Excel Version:"));
        m_lblTable->setText(QStringLiteral("Sheet Source:"));
        break;
    case typeText:
        show({m_chkColumnNames, m_comboDelimiter, m_lblDelimiter, m_edtDelimiter}, true);
        show({m_comboTable, m_lblTable, m_edtPassword, m_comboExcelVersion, m_chkUseSql, m_edtQuery}, false);
        m_lblTypeOption->setText(QString());
        break;
    case typeAccess:
        show({m_comboTable, m_lblTable, m_edtPassword, m_chkUseSql, m_edtQuery}, true);
        show({m_chkColumnNames, m_comboDelimiter, m_lblDelimiter, m_edtDelimiter, m_comboExcelVersion}, false);
        m_lblTypeOption->setText(QStringLiteral("DB Password If Any:"));
        m_lblTable->setText(QStringLiteral("Table Source:"));
        break;
    default: break;
    }
}

void CBrowDataSource::OnSelchangeSourceType()
{
    ApplyTypeLayout(m_comboSourceType->currentIndex());
}

// OnOK reads the delimiter from the edit box, not from the list, so the box is filled even while
// it is disabled. Choosing the last entry empties it and opens it for typing.
void CBrowDataSource::OnSelchangeDelimiter()
{
    const int item = m_comboDelimiter->currentIndex();
    if (item == delimiterOther) {
        m_edtDelimiter->clear();
        m_edtDelimiter->setEnabled(true);
        m_edtDelimiter->setFocus();
    } else {
        m_edtDelimiter->setText(DelimiterOfItem(item));
        m_edtDelimiter->setEnabled(false);
    }
}

// Puts a stored delimiter back into list and box. A semicolon selects item 7 and locks the box; a
// character not in the list, such as #, selects the last entry and leaves the box open. An empty
// delimiter skips the search and also ends at the last entry, with an empty box.
void CBrowDataSource::SelectDelimiter(const QString& delimiter)
{
    const QString character = delimiter.left(1);
    int item = delimiterOther;
    for (int i = 0; i < delimiterOther && !character.isEmpty(); ++i) {
        if (DelimiterOfItem(i) == character) {
            item = i;
            break;
        }
    }
    m_comboDelimiter->setCurrentIndex(item);
    m_edtDelimiter->setText(character);
    m_edtDelimiter->setEnabled(item == delimiterOther);
}

// The tick decides whether the query can be edited, not whether it is used: OnOK takes the query
// from the box in both cases.
void CBrowDataSource::OnUseSqlStatement()
{
    m_edtQuery->setEnabled(m_chkUseSql->isChecked());
}

void CBrowDataSource::OnSelchangeTableList()
{
    // While the user writes SQL by hand, picking a table must not overwrite the text. An index
    // below 0 means there is no table to build a query from.
    if (m_chkUseSql->isChecked() || m_comboTable->currentIndex() < 0)
        return;
    ShowQuery(SelectAllFrom(m_comboTable->currentText()));
}

// Nothing in the dialog changes until the dialog for choosing a file is accepted and the path has
// passed the check below. For a text file only the name is put in; its records are read on OK.
void CBrowDataSource::OnBrowse()
{
    const int type = m_comboSourceType->currentIndex();
    FileDialogRequest request;
    request.open = true;
    request.filter = BrowseFilter(type);
    request.filterIndex = 1;
    request.mustExist = true;
    if (CLumettoApp* app = AfxGetApp())
        request.initialPath = app->m_strDocumentPath;
    const FileDialogResult result = RunFileDialog(request, this);
    if (!result.accepted)
        return;
    // A publication could not name it again: the choice before stays.
    if ((type == typeAccess || type == typeExcel) && !DataSourceDescriptor::CanNameDatabaseFile(result.path)) {
        AfxMessageBox(kSeparatorInPathMessage, MB_OK);
        return;
    }
    m_edtFileName->setText(result.path);
    if (type == typeAccess) {
        m_strConnection = AccessConnectionString(result.path, m_edtPassword->text());
        // With an empty query no table can match, so FillTableList selects the first one and shows
        // a query for it. The same holds for the sheets below.
        LoadAccessTables(m_strConnection, QString());
    } else if (type == typeExcel) {
        m_strConnection = ExcelConnectionString(result.path, m_comboExcelVersion->currentText());
        LoadExcelSheets(m_strConnection, QString());
    }
}

// The way in for the OK button and the Enter key; the dialog closes when OnOK calls
// QDialog::accept.
void CBrowDataSource::accept()
{
    OnOK();
}

// Checks the input, builds the descriptor and loads the records from it. Each failure returns
// without closing, so the user can correct the entry and press OK again.
void CBrowDataSource::OnOK()
{
    const QString fileName = m_edtFileName->text().trimmed();
    if (fileName.isEmpty()) {
        AfxMessageBox(kEnterFileNameMessage, MB_OK);
        return;
    }
    const int type = m_comboSourceType->currentIndex();
    if (type == typeAccess || type == typeExcel) {
        const QString query = ShownQuery().trimmed();
        // Only a read-only SELECT over one table is run; the message says
        // what keeps any other query from reading, and the query stays in
        // its box to be mended.
        QString why;
        // The parsed query is thrown away: this call checks the text and fetches the reason.
        // LoadFromAdo has it parsed again when the record set is opened.
        const bool reads = SelectQuery().Parse(query, &why);
        // The prefix test needs a space right after SELECT, in either case of letters, so a query
        // with a line break there is refused even if Parse accepts it.
        if (query.left(7).toUpper() != QLatin1String("SELECT ") || !reads) {
            AfxMessageBox(CADORecordset::RefusedQueryMessage(why), MB_OK);
            return;
        }
        m_strDataSource = type == typeAccess ? DataSourceDescriptor::BuildAccess(m_strConnection, query)
                                             : DataSourceDescriptor::BuildExcel(m_strConnection, query);
    } else {
        m_strDataSource =
            DataSourceDescriptor::BuildDelimited(fileName, m_edtDelimiter->text(), m_chkColumnNames->isChecked());
    }
    // Passing false loads the records without touching the controls, which already show the
    // choice.
    if (!LoadDataSource(m_strDataSource, false))
        return;
    QDialog::accept();
}

// The count becomes -1 and not 0, so an emptied table differs from one with a count of zero.
void CBrowDataSource::ClearTable()
{
    m_ppRecords.clear();
    m_nRecordCount = -1;
    m_nFieldCount = 0;
}

// Takes a descriptor apart and acts on its type. With bRefill the controls are set from it, and a
// database source gets its table list but no records. Without it the records are loaded and the
// controls stay as they are. A text file is read in both cases.
bool CBrowDataSource::LoadDataSource(const QString& descriptor, bool bRefill)
{
    try {
        DataSourceDescriptor source;
        if (!DataSourceDescriptor::Parse(descriptor, source)) {
            // Fewer pieces than the type needs.
            AfxMessageBox(kUnexpectedErrorMessage, MB_ICONERROR);
            return false;
        }
        switch (source.type) {
        case DataSourceDescriptor::Type::Access:
        case DataSourceDescriptor::Type::Excel: {
            const bool bExcel = source.type == DataSourceDescriptor::Type::Excel;
            m_strConnection = source.strConnection;
            // On OK the records are wanted at once, so the controls and the table list are passed
            // over.
            if (!bRefill)
                return LoadFromAdo(m_strConnection, source.strQuery);
            m_comboSourceType->setCurrentIndex(bExcel ? typeExcel : typeAccess);
            ApplyTypeLayout(bExcel ? typeExcel : typeAccess);
            m_edtFileName->setText(CADODatabase::FilePathOfConnection(m_strConnection));
            if (bExcel)
                LoadExcelSheets(m_strConnection, source.strQuery);
            else
                LoadAccessTables(m_strConnection, source.strQuery);
            // Must follow the listing, because FillTableList puts a query of its own in the box. A
            // stored query with a WHERE clause, for example, matches no table and would be lost
            // without this line.
            ShowQuery(source.strQuery);
            return true;
        }
        case DataSourceDescriptor::Type::Delimited:
            if (bRefill) {
                m_comboSourceType->setCurrentIndex(typeText);
                ApplyTypeLayout(typeText);
                m_edtFileName->setText(source.strPath);
                SelectDelimiter(source.strDelimiter);
                m_chkColumnNames->setChecked(source.bHasColumnNames);
            }
            // A descriptor without a path fails without a message of its own.
            if (source.strPath.isEmpty())
                return false;
            return LoadDelimitedFile(source.strPath, source.strDelimiter, source.bHasColumnNames);
        case DataSourceDescriptor::Type::Other: break;
        }
        return true;
    } catch (const std::exception&) {
    } catch (...) {
    }
    // Reached only after an exception, since each path through the try block returns.
    AfxMessageBox(kUnexpectedErrorMessage, MB_ICONERROR);
    return false;
}

// Reads into a local table and moves it over on success, so a failed read leaves the records held
// before. The two settings above the read are changed in either case.
bool CBrowDataSource::LoadDelimitedFile(const QString& path, const QString& delimiter, bool bHasColumnNames)
{
    m_bHasColumnNames = bHasColumnNames;
    m_csvOptions = DelimitedReader::OptionsForDelimiter(delimiter);
    MailMergeTable table;
    if (!DelimitedReader::LoadDelimitedFile(path, delimiter, bHasColumnNames, table))
        return false;
    table.MoveTo(*this);
    return true;
}

// Opens the file, runs the query and copies the result into a local list. The members are replaced
// at the end, so a refused query or an exception on the way leaves the earlier records in place.
bool CBrowDataSource::LoadFromAdo(const QString& connection, const QString& query)
{
    try {
        if (!m_database.Open(connection)) {
            AfxMessageBox(m_database.GetLastErrorString(), MB_OK);
            return false;
        }
        // The new record set drops the previous result and points at the member m_database, which
        // therefore has to outlive it.
        m_recordset = CADORecordset(&m_database);
        if (!m_recordset.Open(query, CADORecordset::openQuery)) {
            AfxMessageBox(m_recordset.GetLastErrorString(), MB_OK);
            return false;
        }
        const int fields = m_recordset.GetFieldCount();
        const int count = m_recordset.GetRecordCount();
        QList<QStringList> rows;
        // One more than the records, for the row of column names that goes in first.
        rows.reserve(qsizetype(count) + 1);
        QStringList names;
        for (int i = 0; i < fields; ++i)
            names.append(m_recordset.GetFieldName(i));
        rows.append(names);
        // Values are taken whole, without a length limit.
        for (int r = 0; r < count && !m_recordset.IsEof(); ++r) {
            QStringList row;
            row.reserve(fields);
            for (int i = 0; i < fields; ++i) {
                // Declared inside the loop because GetFieldValue leaves its argument alone on
                // failure; a shared variable could repeat the previous cell.
                QString value;
                m_recordset.GetFieldValue(i, value);
                row.append(value);
            }
            rows.append(row);
            m_recordset.MoveNext();
        }
        m_ppRecords = std::move(rows);
        m_nFieldCount = fields;
        // Includes the row of names: a query result of 3 records gives 4. It must be taken after
        // the move, when m_ppRecords holds the rows.
        m_nRecordCount = int(m_ppRecords.size());
        return true;
    } catch (const std::exception&) {
    } catch (...) {
    }
    AfxMessageBox(kUnexpectedErrorMessage, MB_ICONERROR);
    return false;
}

bool CBrowDataSource::LoadAccessTables(const QString& connection, const QString& query)
{
    return FillTableList(connection, query, false);
}

bool CBrowDataSource::LoadExcelSheets(const QString& connection, const QString& query)
{
    return FillTableList(connection, query, true);
}

// Lists the tables or sheets of a file, selects the one the query names and shows the plain SELECT
// for it. The query serves for matching alone; a caller that wants it in the box calls ShowQuery
// afterwards.
bool CBrowDataSource::FillTableList(const QString& connection, const QString& query, bool bExcel)
{
    try {
        if (bExcel && m_database.IsOpen()) {
            // The result is dropped before its connection is replaced. m_recordset still points at
            // the same m_database object, now closed, until it is assigned anew below.
            m_recordset.Close();
            m_database = CADODatabase();
        }
        if (!m_database.Open(connection)) {
            AfxMessageBox(m_database.GetLastErrorString(), MB_OK);
            return false;
        }
        m_recordset = CADORecordset(&m_database);
        if (!m_recordset.OpenSchema(CADORecordset::adSchemaTables)) {
            AfxMessageBox(m_recordset.GetLastErrorString(), MB_OK);
            return false;
        }
        // Cleared after both opens have succeeded, so a file that cannot be read leaves the
        // previous list standing.
        m_comboTable->clear();
        int selected = -1;
        // Access names are compared without regard to case: a stored "select * from Customers"
        // selects the table Customers. Sheet queries below must match exactly.
        const QString upperQuery = query.toUpper();
        while (!m_recordset.IsEof()) {
            QString name, type;
            m_recordset.GetFieldValue(QStringLiteral("TABLE_NAME"), name);
            m_recordset.GetFieldValue(QStringLiteral("TABLE_TYPE"), type);
            // System tables are left out for Access, while a workbook's entries are all listed
            // whatever their type.
            if (bExcel || type == QLatin1String("TABLE")) {
                m_comboTable->addItem(name);
                bool match = false;
                if (bExcel) {
                    // Also the driver's form of a sheet name, Name$.
                    match = SelectAllFrom(name) == query || SelectAllFrom(name + QLatin1Char('$')) == query;
                } else {
                    // Stored queries may name the table without brackets.
                    match = SelectAllFrom(name).toUpper() == upperQuery
                            || (QStringLiteral("SELECT * FROM ") + name).toUpper() == upperQuery;
                }
                // The item has just been added, so its index is the count less one. If several
                // entries match, the last one is selected.
                if (match)
                    selected = m_comboTable->count() - 1;
            }
            m_recordset.MoveNext();
        }
        if (m_comboTable->count() > 0) {
            // No match leaves selected at -1, which becomes the first item. Setting the index in
            // code does not trigger OnSelchangeTableList, so the query is shown by hand on the
            // next line.
            m_comboTable->setCurrentIndex(selected < 0 ? 0 : selected);
            ShowQuery(SelectAllFrom(m_comboTable->currentText()));
        } else {
            // Clears the query of an earlier file; OnOK refuses an empty one. A file without
            // listed tables still counts as a success here.
            ShowQuery(QString());
        }
        return true;
    } catch (const std::exception&) {
    } catch (...) {
    }
    AfxMessageBox(kUnexpectedErrorMessage, MB_ICONERROR);
    return false;
}
