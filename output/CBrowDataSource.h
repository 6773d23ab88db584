#pragma once
// "Select Data Source": the user picks an Excel workbook, a delimited text
// file or an Access database, then a sheet or table or a SELECT query; OK
// builds the data-source descriptor and loads the data into the dialog's
// mail-merge table, which the caller then takes over. The document also
// uses a dialog object that it never shows to reload a stored descriptor
// (LoadDataSource).

#include "output/CADODatabase.h"
#include "output/CCSVParser.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

class CBrowDataSource : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 307 };
    enum {
        IDC_DELIMITER_LIST = 1121,
        IDC_COLUMN_NAMES = 1123,
        IDC_SOURCE_TYPE = 1124,
        IDC_DELIMITER_CHAR = 1140,
        IDC_BROWSE = 1142,
        IDC_FILE_NAME = 1143,
        IDC_PASSWORD = 1144,
        IDC_TABLE_LIST = 1146,
        IDC_DELIMITER_LABEL = 1147,
        IDC_TABLE_LABEL = 1148,
        IDC_TYPE_OPTION_LABEL = 1158,
        IDC_EXCEL_VERSION = 1159,
        IDC_USE_SQL = 1160,
        IDC_QUERY = 1161
    };
    // Items of the source type list.
    enum { typeExcel = 0, typeText = 1, typeAccess = 2 };
    // The "Other delimiter" item of the delimiter list.
    enum { delimiterOther = 10 };

    explicit CBrowDataSource(QWidget* parent = nullptr);
    ~CBrowDataSource() override;

    // Without bRefill: loads the source the descriptor names into the
    // table. With it: puts the descriptor back into the controls (an Access
    // or Excel source lists its tables again, a delimited file is read).
    // False when the source cannot be loaded; the user has been told why.
    bool LoadDataSource(const QString& descriptor, bool bRefill);
    // Fills the table from an Access or Excel source.
    bool LoadFromAdo(const QString& connection, const QString& query);
    // Fill the table list and the query box.
    bool LoadAccessTables(const QString& connection, const QString& query);
    bool LoadExcelSheets(const QString& connection, const QString& query);
    // Fills the table from a delimited text file.
    bool LoadDelimitedFile(const QString& path, const QString& delimiter, bool bHasColumnNames);

    // Handlers of the controls.
    void OnInitDialog();
    void OnSelchangeSourceType();
    void OnSelchangeDelimiter();
    void OnBrowse();
    void OnSelchangeTableList();
    void OnUseSqlStatement();
    void OnOK();

    // The controls shown and hidden for a source type, and their labels.
    void ApplyTypeLayout(int type);

    // The texts of the three lists.
    static QStringList SourceTypeItems();
    static QStringList ExcelVersionItems();
    static QStringList DelimiterItems();
    // The character of delimiter item 0 to 9.
    static QString DelimiterOfItem(int item);
    // The file filter of Browse for a source type.
    static QString BrowseFilter(int type);
    // The query that reads a table or sheet whole.
    static QString SelectAllFrom(const QString& table);

    static const QString kEnterFileNameMessage;
    static const QString kUnexpectedErrorMessage;
    // Browse on a database or workbook whose path holds "::".
    static const QString kSeparatorInPathMessage;

    QString m_strConnection;
    // The mail-merge table of the last load: no data source until one
    // loads. Ownership passes to whoever takes it.
    QList<QStringList> m_ppRecords;
    int m_nRecordCount = -1;
    int m_nFieldCount = 0;
    // In: the descriptor to show; out: the descriptor that OK built.
    QString m_strDataSource;
    bool m_bHasColumnNames = true;
    CsvOptions m_csvOptions = kDefaultCsvOptions;
    CADORecordset m_recordset;
    CADODatabase m_database;

    QComboBox* SourceTypeList() const { return m_comboSourceType; }
    QComboBox* DelimiterList() const { return m_comboDelimiter; }
    QLabel* TypeOptionLabel() const { return m_lblTypeOption; }
    QComboBox* ExcelVersionList() const { return m_comboExcelVersion; }
    QLineEdit* PasswordEdit() const { return m_edtPassword; }
    QLineEdit* FileNameEdit() const { return m_edtFileName; }
    QPushButton* BrowseButton() const { return m_btnBrowse; }
    QLabel* TableLabel() const { return m_lblTable; }
    QComboBox* TableList() const { return m_comboTable; }
    QLabel* DelimiterLabel() const { return m_lblDelimiter; }
    QLineEdit* DelimiterEdit() const { return m_edtDelimiter; }
    QCheckBox* ColumnNamesCheck() const { return m_chkColumnNames; }
    QCheckBox* UseSqlCheck() const { return m_chkUseSql; }
    QPlainTextEdit* QueryEdit() const { return m_edtQuery; }
    QPushButton* OkButton() const { return m_btnOk; }
    QPushButton* CancelButton() const { return m_btnCancel; }
    // The control of an id above; null for others.
    QWidget* GetDlgItem(int id) const;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    // Lists the tables of the open connection into the table list; the
    // entry whose query matches is selected (the first when none does).
    bool FillTableList(const QString& connection, const QString& query, bool bExcel);
    // Selects the delimiter item of the stored delimiter (Other with the
    // character typed in when it is none of the listed ones).
    void SelectDelimiter(const QString& delimiter);
    void ClearTable();
    // Puts a query in the query box, and takes the query from it. The box
    // shows every character of a name, but would give a non-breaking space
    // back as a space and a carriage return or a line or paragraph
    // separator as a line break: what the dialog put there is taken as it
    // was put while nothing has been typed since, and a query typed keeps
    // every character but its line breaks.
    void ShowQuery(const QString& query);
    QString ShownQuery() const;

    QComboBox* m_comboSourceType = nullptr;
    QComboBox* m_comboDelimiter = nullptr;
    QLabel* m_lblTypeOption = nullptr;
    QComboBox* m_comboExcelVersion = nullptr;
    QLineEdit* m_edtPassword = nullptr;
    QLineEdit* m_edtFileName = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    QLabel* m_lblTable = nullptr;
    QComboBox* m_comboTable = nullptr;
    QLabel* m_lblDelimiter = nullptr;
    QLineEdit* m_edtDelimiter = nullptr;
    QCheckBox* m_chkColumnNames = nullptr;
    QCheckBox* m_chkUseSql = nullptr;
    QPlainTextEdit* m_edtQuery = nullptr;
    QString m_strShownQuery;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    bool m_bInitialised = false;
};
