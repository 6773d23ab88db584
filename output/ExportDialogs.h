#pragma once
// The export commands' dialogs: the resolution of Save As Image and the
// options of the PDF export.

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QRadioButton;

// "Print Resolution - DPI": 100 to 600 dots per inch. No Cancel button;
// closing the dialog cancels.
class CResolutionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CResolutionDlg(QWidget* parent = nullptr);
    // Selects entry m_nDpi / 100 - 1 (nothing for a value out of range).
    void OnInitDialog();
    QComboBox* DpiList() const { return m_pList; }
    void accept() override;

    int m_nDpi = 0;

private:
    QComboBox* m_pList = nullptr;   // 1115
};

// "PDF Options": the file name (typed or chosen with Browse), all pages or
// the current one, quality 1 to 6.
class CPDFOptionsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPDFOptionsDlg(QWidget* parent = nullptr);
    // "Export All Pages" ticked, quality "3", the file name in its field.
    void OnInitDialog();
    void OnBnClickedBrowse();
    void OnOK();
    void accept() override { OnOK(); }

    QLineEdit* FileNameEdit() const { return m_pFileName; }
    QRadioButton* AllPagesButton() const { return m_pAll; }
    QRadioButton* CurrentPageButton() const { return m_pCurrent; }
    QComboBox* QualityList() const { return m_pQuality; }

    QString m_strFileName;
    bool m_bAllPages = true;
    int m_nPageCount = 1;
    float m_fQuality = 3.0f;

    static const QString kNoFileNameText;
    static const QString kLongProcessText;

private:
    QLineEdit* m_pFileName = nullptr;   // 1144
    QRadioButton* m_pAll = nullptr;     // 1182
    QRadioButton* m_pCurrent = nullptr; // 1183
    QComboBox* m_pQuality = nullptr;    // 1184
    // The name last set by the caller or chosen with Browse; any other text
    // in the field was typed and is checked on OK.
    QString m_strCheckedName;

    // Completes a typed name as Browse does (its folder when it has none,
    // ".pdf" when it lacks it), refuses a folder or a missing folder and
    // asks before replacing a file. False keeps the dialog open.
    bool CheckTypedName();
};
