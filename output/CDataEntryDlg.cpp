/*
 * Lets the user view, edit, add, delete and export the records of a table held in memory, whose
 * row 0 carries the column names. List row r stands for table row r + 1, and field k sits in list
 * column k + 1 behind the serial number. A click sets the current record and field,
 * ShowCurrentField puts that cell in the edit box, and Save, Prev. and Next write the box back.
 * Changes go to m_ppRecords first, then FillList rebuilds the list from it. The buttons work from
 * m_nCurRecord and m_nCurField, not from the list's selection, which each rebuild clears.
 */
#include "output/CDataEntryDlg.h"

#include "output/DataEntryExport.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Hands the same pointer back, so a control can be created, tagged and stored in its member in one
// expression. The "controlId" property is what GetDlgItem searches by.
template <class Control>
Control* Tagged(Control* control, int id, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setProperty("controlId", id);
    return control;
}

QLabel* WrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A cell as the list shows it: its line breaks as "/".
QString ListText(QString value)
{
    // CR LF has to go first: "a\r\nb" becomes "a/b", whereas replacing the single characters first
    // would give "a//b". The text is a copy, so the stored cell keeps its breaks.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("/"));
    value.replace(QLatin1Char('\r'), QLatin1Char('/'));
    value.replace(QLatin1Char('\n'), QLatin1Char('/'));
    return value;
}

// Records the list shows at least, at the dialog's first size.
constexpr int kMinimumVisibleRows = 10;

} // namespace

const QString CDataEntryDlg::kNoRecordSelectedMessage = QStringLiteral("No record is selected.");

// Builds the controls and wires them up, but puts no data in them; that waits for OnInitDialog,
// when the dialog is shown.
CDataEntryDlg::CDataEntryDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Data Entry"));
    setObjectName(QStringLiteral("CDataEntryDlg"));

    auto* listGroup =
        new QGroupBox(QStringLiteral("Click on a row data and edit its values in 'Data Edit Area' below"), this);
    m_list = Tagged(new QTableWidget(listGroup), IDC_DATA_LIST, "DataList");
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->setWordWrap(false);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // One line of text a row, and room for several rows: the list is what
    // the dialog is for.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 8);
    // Header, ten rows and 4 pixels to spare. With a font 16 pixels high a row takes 24, so the
    // rows alone ask for 240.
    m_list->setMinimumHeight(m_list->horizontalHeader()->sizeHint().height()
                             + kMinimumVisibleRows * m_list->verticalHeader()->defaultSectionSize() + 4);
    // Mouse events of a scrolling widget arrive at its viewport, not at the widget itself, so the
    // filter has to sit there.
    m_list->viewport()->installEventFilter(this);
    m_btnAddNewData = Tagged(new QPushButton(QStringLiteral("Add New Data"), listGroup), IDC_ADD_NEW_DATA,
                             "AddNewDataButton");
    m_btnDeleteSelected = Tagged(new QPushButton(QStringLiteral("Delete Selected"), listGroup),
                                 IDC_DELETE_SELECTED, "DeleteSelectedButton");
    m_btnDeleteAllData = Tagged(new QPushButton(QStringLiteral("Delete All Data"), listGroup),
                                IDC_DELETE_ALL_DATA, "DeleteAllDataButton");
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(m_btnAddNewData);
    listButtons->addWidget(m_btnDeleteSelected);
    listButtons->addWidget(m_btnDeleteAllData);
    listButtons->addStretch();
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(m_list);
    listLayout->addLayout(listButtons);

    auto* exportGroup = new QGroupBox(QStringLiteral("Export Data"), this);
    m_edtDelimiter = Tagged(new QLineEdit(exportGroup), IDC_EXPORT_DELIMITER, "DelimiterEdit");
    // The export takes a single character as its delimiter.
    m_edtDelimiter->setMaxLength(1);
    m_edtDelimiter->setFixedWidth(40);
    m_btnExportData = Tagged(new QPushButton(QStringLiteral("Export Data..."), exportGroup), IDC_EXPORT_DATA,
                             "ExportDataButton");
    auto* exportLayout = new QHBoxLayout(exportGroup);
    exportLayout->addWidget(new QLabel(QStringLiteral("Delimiter:"), exportGroup));
    exportLayout->addWidget(m_edtDelimiter);
    exportLayout->addWidget(new QLabel(QStringLiteral("(use t for tab delimiter)"), exportGroup));
    exportLayout->addStretch();
    exportLayout->addWidget(m_btnExportData);

    m_grpDataEdit = Tagged(new QGroupBox(QStringLiteral("Data Edit:"), this), IDC_DATA_EDIT_GROUP, "DataEditGroup");
    m_edtFieldValue = Tagged(new QPlainTextEdit(m_grpDataEdit), IDC_FIELD_VALUE, "FieldValueEdit");
    // Tab moves on to the next control instead of being typed into the value.
    m_edtFieldValue->setTabChangesFocus(true);
    m_edtFieldValue->setMaximumHeight(70);
    m_btnPrev = Tagged(new QPushButton(QStringLiteral("<< &Prev."), m_grpDataEdit), IDC_PREV, "PrevButton");
    m_btnSave = Tagged(new QPushButton(QStringLiteral("&Save"), m_grpDataEdit), IDC_SAVE, "SaveButton");
    m_btnSave->setEnabled(false);
    m_btnNext = Tagged(new QPushButton(QStringLiteral("&Next >>"), m_grpDataEdit), IDC_NEXT, "NextButton");
    auto* editButtons = new QHBoxLayout;
    editButtons->addWidget(m_btnPrev);
    editButtons->addWidget(m_btnSave);
    editButtons->addWidget(m_btnNext);
    editButtons->addWidget(
        WrappedLabel(QStringLiteral("Click 'Prev.' and 'Next' to edit values of one record set."), m_grpDataEdit), 1);
    auto* editLayout = new QVBoxLayout(m_grpDataEdit);
    editLayout->addWidget(m_edtFieldValue);
    editLayout->addLayout(editButtons);

    auto* noteGroup = new QGroupBox(QStringLiteral("NOTE"), this);
    auto* noteLayout = new QVBoxLayout(noteGroup);
    noteLayout->addWidget(WrappedLabel(
        QStringLiteral("Data Edit: The data edit in this window does not update data in the underlying database/file."),
        noteGroup));
    noteLayout->addWidget(WrappedLabel(
        QStringLiteral("You can export your updated data in a delimiter file for later use. We highly recommend you "
                       "export your data because they will not be saved with your .kvdf file."),
        noteGroup));

    m_btnOk = Tagged(new QPushButton(QStringLiteral("OK"), this), IDOK, "OkButton");
    m_btnOk->setDefault(true);
    m_btnCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL, "CancelButton");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listGroup, 1);
    layout->addWidget(exportGroup);
    layout->addWidget(m_grpDataEdit);
    layout->addWidget(noteGroup);
    layout->addLayout(buttons);
    // The other groups keep their height; the list takes what the dialog
    // gains when it is made larger.
    for (QWidget* fixed : {static_cast<QWidget*>(exportGroup), static_cast<QWidget*>(m_grpDataEdit),
                           static_cast<QWidget*>(noteGroup)})
        fixed->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setSizeGripEnabled(true);
    // At least 620 wide: a size hint of 500 gives 620, one of 700 stays 700.
    resize(std::max(sizeHint().width(), 620), sizeHint().height());

    connect(m_btnAddNewData, &QPushButton::clicked, this, [this] { OnBnClickedAddNewData(); });
    connect(m_btnDeleteSelected, &QPushButton::clicked, this, [this] { OnBnClickedDeleteSelected(); });
    connect(m_btnDeleteAllData, &QPushButton::clicked, this, [this] { OnBnClickedDeleteAllData(); });
    connect(m_btnExportData, &QPushButton::clicked, this, [this] { OnBnClickedExportData(); });
    connect(m_btnPrev, &QPushButton::clicked, this, [this] { OnBnClickedPrev(); });
    connect(m_btnSave, &QPushButton::clicked, this, [this] { OnBnClickedSave(); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { OnBnClickedNext(); });
    // OK and Cancel are wired straight to QDialog with no save on the way: text in the edit box
    // reaches the table only through Save, Prev. or Next, and Cancel does not undo changes already
    // made in m_ppRecords.
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The table is the dialog's own copy; it goes with the dialog.
CDataEntryDlg::~CDataEntryDlg() = default;

// Looks through the children at all depths, since the controls are nested in group boxes. A widget
// without the property reads as 0, so 0 cannot serve as an id.
QWidget* CDataEntryDlg::GetDlgItem(int id) const
{
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->property("controlId").toInt() == id)
            return child;
    }
    return nullptr;
}

void CDataEntryDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; filling the dialog again then would drop the selection and reset the delimiter.
    if (!event->spontaneous())
        OnInitDialog();
    QDialog::showEvent(event);
}

bool CDataEntryDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A click anywhere in the list picks the row under the mouse, or none.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is in viewport coordinates, as rowAt expects. Below the last row rowAt
        // gives -1, which ends the editing. The event still goes on to the base class.
        if (mouse->button() == Qt::LeftButton)
            OnNMClickDataList(m_list->rowAt(mouse->position().toPoint().y()));
    }
    return QDialog::eventFilter(watched, event);
}

void CDataEntryDlg::OnInitDialog()
{
    // Save puts this in place of each line break of the edit box, so it must be set before the
    // first save.
    m_strLineBreak = QStringLiteral("\r\n");
    FillList();
    EnableEditButtons(false);
    m_edtDelimiter->setText(QStringLiteral("|"));
}

void CDataEntryDlg::EnableEditButtons(bool bEnable)
{
    m_btnNext->setEnabled(bEnable);
    m_btnPrev->setEnabled(bEnable);
    m_btnSave->setEnabled(bEnable);
}

// nRow is a table row, so 0 asks for a column name. Both the record count and the real sizes are
// checked, because the count may be negative and a row may hold fewer cells than m_nFieldCount.
bool CDataEntryDlg::HasCell(int nRow, int nColumn) const
{
    return nRow >= 0 && nRow < m_nRecordCount && nRow < m_ppRecords.size() && nColumn >= 0
        && nColumn < m_nFieldCount && nColumn < m_ppRecords.at(nRow).size();
}

// Rebuilds the whole list from the table and leaves nothing selected. m_nCurRecord and m_nCurField
// are not touched, so editing can go on after a rebuild.
void CDataEntryDlg::FillList()
{
    m_list->clearSelection();
    // The table widget owns its items and deletes the old ones here.
    m_list->setRowCount(0);
    m_list->setColumnCount(0);

    const QStringList names = m_nRecordCount >= 1 && !m_ppRecords.isEmpty() ? m_ppRecords.first() : QStringList();
    // Without a data source only the SN column remains.
    const int nColumns = m_nRecordCount >= 1 ? m_nFieldCount : 0;
    m_list->setColumnCount(nColumns + 1);
    QStringList titles{QStringLiteral("SN")};
    for (int k = 0; k < nColumns; ++k)
        titles.append(k < names.size() ? names.at(k) : QString());
    m_list->setHorizontalHeaderLabels(titles);
    m_list->setColumnWidth(0, 30);
    for (int k = 1; k <= nColumns; ++k)
        m_list->setColumnWidth(k, 100);

    // Row 0 holds the names and is not listed: 4 table rows give 3 records. A count of -1 gives
    // -2, which is raised to 0.
    const int nRecords = qMax(0, qMin(m_nRecordCount, int(m_ppRecords.size())) - 1);
    m_list->setRowCount(nRecords);
    for (int r = 0; r < nRecords; ++r) {
        const QStringList& cells = m_ppRecords.at(r + 1);
        m_list->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        for (int k = 0; k < nColumns; ++k)
            m_list->setItem(r, k + 1, new QTableWidgetItem(ListText(k < cells.size() ? cells.at(k) : QString())));
    }
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
}

// Takes a list row, or -1 for a click beside the records. In that case m_nCurRecord + 1 is 0, the
// row of column names, which HasCell accepts; disabling the buttons is what keeps Save from
// writing over a name.
void CDataEntryDlg::OnNMClickDataList(int row)
{
    m_nCurRecord = row;
    m_nCurField = 0;
    if (row < 0) {
        EnableEditButtons(false);
        return;
    }
    ShowCurrentField();
}

// Shows the current cell under its column name, or an empty box when the row is too short to have
// it. Enables all three buttons, even at the first or last field; Prev. and Next find the ends
// themselves.
void CDataEntryDlg::ShowCurrentField()
{
    const QString name = HasCell(0, m_nCurField) ? m_ppRecords.at(0).at(m_nCurField) : QString();
    m_grpDataEdit->setTitle(QStringLiteral("Edit Data: ") + name);
    QString value = HasCell(m_nCurRecord + 1, m_nCurField) ? m_ppRecords.at(m_nCurRecord + 1).at(m_nCurField)
                                                           : QString();
    // The edit box breaks lines at LF.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Only after the CR LF pairs are gone, or each pair would show as two breaks.
    value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_edtFieldValue->setPlainText(value);
    EnableEditButtons(true);
}

// Writes the box into the current cell; a cell that does not exist is not created. Since the box
// knows only LF, a break stored as a lone CR or LF comes back as m_strLineBreak, even if nothing
// was typed.
void CDataEntryDlg::OnBnClickedSave()
{
    if (HasCell(m_nCurRecord + 1, m_nCurField)) {
        QString value = m_edtFieldValue->toPlainText();
        value.replace(QLatin1Char('\n'), m_strLineBreak);
        m_ppRecords[m_nCurRecord + 1][m_nCurField] = value;
    }
    FillList();
}

void CDataEntryDlg::OnBnClickedNext()
{
    // Saves before the index moves, because Save writes to m_nCurField.
    OnBnClickedSave();
    m_btnPrev->setEnabled(true);
    // With 3 fields, Next moves from 0 to 1 to 2; a further click saves field 2, stays there and
    // disables itself until Prev. or a click in the list.
    if (m_nCurField < m_nFieldCount - 1) {
        ++m_nCurField;
        m_btnNext->setEnabled(true);
        ShowCurrentField();
    } else {
        m_btnNext->setEnabled(false);
    }
}

// The mirror of Next: it saves first, then steps back, and at field 0 it stays and disables
// itself.
void CDataEntryDlg::OnBnClickedPrev()
{
    OnBnClickedSave();
    m_btnNext->setEnabled(true);
    if (m_nCurField > 0) {
        --m_nCurField;
        m_btnPrev->setEnabled(true);
        ShowCurrentField();
    } else {
        m_btnPrev->setEnabled(false);
    }
}

void CDataEntryDlg::OnBnClickedAddNewData()
{
    // Without a data source there are no column names to copy.
    if (m_nRecordCount < 1 || m_ppRecords.isEmpty())
        return;
    // The new record starts as a copy of the column names, which gives it the same number of cells
    // and a placeholder in each.
    m_ppRecords.append(m_ppRecords.first());
    m_nRecordCount = int(m_ppRecords.size());
    FillList();
    // The new row is not opened for editing; the user has to click it first.
    EnableEditButtons(false);
}

void CDataEntryDlg::OnBnClickedDeleteSelected()
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        AfxMessageBox(kNoRecordSelectedMessage, MB_OK);
        return;
    }
    // Taken before FillList, which clears the selection.
    const int nRow = selected.first().row();
    DeleteSelectedRow(nRow);
    FillList();
    EnableEditButtons(false);
    m_edtFieldValue->clear();
    // The next record has moved up into nRow. Deleting row 2 of 5 selects the former row 3;
    // deleting row 4, the last, leaves 4 rows and selects none. Selecting from code does not pass
    // the event filter, so the edit buttons stay off until a click.
    if (nRow < m_list->rowCount()) {
        m_list->setCurrentCell(nRow, 0);
        m_list->selectRow(nRow);
    }
    m_list->setFocus();
}

// Takes a list row. Row -1 would mean the column names and is refused; otherwise the row and the
// count go down together.
void CDataEntryDlg::DeleteSelectedRow(int nRow)
{
    const int nIndex = nRow + 1;
    if (nRow < 0 || nIndex >= m_nRecordCount || nIndex >= m_ppRecords.size())
        return;
    m_ppRecords.removeAt(nIndex);
    --m_nRecordCount;
}

void CDataEntryDlg::OnBnClickedDeleteAllData()
{
    DeleteAllRows();
    FillList();
    EnableEditButtons(false);
}

void CDataEntryDlg::DeleteAllRows()
{
    // Without a data source there is no row 0 to keep.
    if (m_nRecordCount < 1 || m_ppRecords.isEmpty())
        return;
    // Keeps the column names, so the list keeps its headings and Add New Data still has a row to
    // copy.
    m_ppRecords.resize(1);
    m_nRecordCount = 1;
}

// Exports the table as it stands in memory, column names included in what is passed on; text in
// the edit box that was not saved is not part of it.
void CDataEntryDlg::OnBnClickedExportData()
{
    FileDialogRequest request;
    request.open = false;
    request.filter = DataEntryExport::kExportFilter;
    request.mustExist = false;
    request.overwritePrompt = true;
    const FileDialogResult result = RunFileDialog(request, this);
    if (!result.accepted || result.path.isEmpty())
        return;

    const QString path = DataEntryExport::ExportFileName(result.path, result.filterIndex);
    // The file dialog asked about the name it returned; ask about the
    // extended one too before replacing it.
    if (path != result.path && QFileInfo::exists(path)) {
        // No is the default button, so pressing Enter does not replace the file.
        const QString question = QFileInfo(path).fileName() + QStringLiteral(" already exists.\nDo you want to replace it?");
        if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            return;
    }

    MailMergeTable table;
    table.m_ppRecords = m_ppRecords;
    table.m_nRecordCount = m_nRecordCount;
    table.m_nFieldCount = m_nFieldCount;
    // Depends on the final path as well as on the box, so it comes after the file name is settled.
    const QChar delimiter = DataEntryExport::ExportDelimiter(m_edtDelimiter->text(), path);
    QString writeError;
    if (!DataEntryExport::WriteExportFile(path, DataEntryExport::ExportBytes(table, delimiter), &writeError))
        AfxMessageBox(writeError.isEmpty() ? DataEntryExport::kCannotOpenMessage
                                           : DataEntryExport::WriteFailedMessage(path, writeError),
                      MB_OK);
}
