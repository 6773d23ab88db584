#pragma once
// "Data Entry": shows the mail-merge records in a grid, lets the user add,
// delete and edit them field by field and export the table to a delimited
// text file. The dialog edits its own copy of the table; the caller hands
// the copy to the document on OK only (RunDataEntryDialog below).

#include "output/MailMergeTable.h"
#include "platform/MessageBox.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;

class CDataEntryDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 306 };
    enum {
        IDC_DATA_LIST = 1129,
        IDC_ADD_NEW_DATA = 1130,
        IDC_FIELD_VALUE = 1131,
        IDC_PREV = 1132,
        IDC_NEXT = 1133,
        IDC_SAVE = 1134,
        IDC_DELETE_SELECTED = 1135,
        IDC_DELETE_ALL_DATA = 1136,
        IDC_EXPORT_DATA = 1138,
        IDC_EXPORT_DELIMITER = 1141,
        IDC_DATA_EDIT_GROUP = 1152
    };

    explicit CDataEntryDlg(QWidget* parent = nullptr);
    ~CDataEntryDlg() override;

    // Handlers of the controls.
    void OnInitDialog();
    void OnBnClickedAddNewData();
    // row: the list row clicked, -1 when the click hit none.
    void OnNMClickDataList(int row);
    void OnBnClickedNext();
    void OnBnClickedPrev();
    void OnBnClickedSave();
    void OnBnClickedDeleteAllData();
    void OnBnClickedDeleteSelected();
    void OnBnClickedExportData();

    // Rebuilds the list from the table; no row stays selected.
    void FillList();
    // Shows the current field of the current record in the edit area.
    void ShowCurrentField();
    // Removes the record of list row nRow.
    void DeleteSelectedRow(int nRow);
    // Keeps row 0 (the column names) only.
    void DeleteAllRows();

    static const QString kNoRecordSelectedMessage;

    int m_nCurRecord = -1;
    int m_nCurField = 0;
    QString m_strLineBreak;
    // The table being edited: row 0 the column names, then the records.
    QList<QStringList> m_ppRecords;
    int m_nRecordCount = -1;
    int m_nFieldCount = 0;
    QTableWidget* m_list = nullptr;

    QPushButton* AddNewDataButton() const { return m_btnAddNewData; }
    QPushButton* DeleteSelectedButton() const { return m_btnDeleteSelected; }
    QPushButton* DeleteAllDataButton() const { return m_btnDeleteAllData; }
    QLineEdit* DelimiterEdit() const { return m_edtDelimiter; }
    QPushButton* ExportDataButton() const { return m_btnExportData; }
    QGroupBox* DataEditGroup() const { return m_grpDataEdit; }
    QPlainTextEdit* FieldValueEdit() const { return m_edtFieldValue; }
    QPushButton* PrevButton() const { return m_btnPrev; }
    QPushButton* SaveButton() const { return m_btnSave; }
    QPushButton* NextButton() const { return m_btnNext; }
    QPushButton* OkButton() const { return m_btnOk; }
    QPushButton* CancelButton() const { return m_btnCancel; }
    // The control of an id above; null for others.
    QWidget* GetDlgItem(int id) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnableEditButtons(bool bEnable);
    bool HasCell(int nRow, int nColumn) const;

    QPushButton* m_btnAddNewData = nullptr;
    QPushButton* m_btnDeleteSelected = nullptr;
    QPushButton* m_btnDeleteAllData = nullptr;
    QLineEdit* m_edtDelimiter = nullptr;
    QPushButton* m_btnExportData = nullptr;
    QGroupBox* m_grpDataEdit = nullptr;
    QPlainTextEdit* m_edtFieldValue = nullptr;
    QPushButton* m_btnPrev = nullptr;
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_btnNext = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

// File > View Database Data's dialog: runs "Data Entry" on a copy of the
// owner's table (the document, or any holder of the three table members).
// On OK the owner takes the edited table and true is returned; on Cancel
// the owner's table stays as it was.
template <class Owner>
bool RunDataEntryDialog(Owner& owner, QWidget* parent = nullptr)
{
    CDataEntryDlg dlg(parent);
    MailMergeTable::CopyOf(owner).MoveTo(dlg);
    if (RunModalDialog(dlg) != QDialog::Accepted)
        return false;
    owner.m_ppRecords = std::move(dlg.m_ppRecords);
    owner.m_nRecordCount = dlg.m_nRecordCount;
    owner.m_nFieldCount = dlg.m_nFieldCount;
    return true;
}
