#pragma once
// "Insert New Page": what the new page holds (nothing but a white
// background, or a copy of every element of another page) and where it goes
// (before or after the current page, or at the end). The caller sets
// m_nPageCount, runs the dialog and on OK reads m_nNewPageMode, m_nPosition
// and m_nSourcePage.

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CInsertPageDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 319 };
    // Control ids; the radio ids are also the values of m_nNewPageMode and
    // m_nPosition.
    enum {
        IDC_RADIO_AT_END = 1128,
        IDC_EDIT_SOURCE_PAGE = 1144,
        IDC_RADIO_BEFORE = 1164,
        IDC_RADIO_AFTER = 1165,
        IDC_RADIO_BLANK_PAGE = 1166,
        IDC_RADIO_COPY_PAGE = 1167
    };

    explicit CInsertPageDlg(QWidget* parent = nullptr);
    ~CInsertPageDlg() override;

    // The page count before the insertion, set by the caller.
    int m_nPageCount = 1;
    // IDC_RADIO_BLANK_PAGE or IDC_RADIO_COPY_PAGE.
    int m_nNewPageMode = IDC_RADIO_BLANK_PAGE;
    // IDC_RADIO_BEFORE, IDC_RADIO_AFTER or IDC_RADIO_AT_END.
    int m_nPosition = IDC_RADIO_AT_END;
    // The page whose elements are copied; 0 for a blank page.
    int m_nSourcePage = 0;

    // The message for a page number outside 1..pageCount.
    static QString NoSuchPageMessage(int page, int pageCount);
    // The number at the start of a text: leading digits, 0 when there are
    // none; too many digits give the largest int.
    static int PageNumberFromText(const QString& text);

    QRadioButton* BlankPageRadio() const { return m_radBlank; }
    QRadioButton* CopyPageRadio() const { return m_radCopy; }
    QLineEdit* SourcePageEdit() const { return m_edtSourcePage; }
    QRadioButton* BeforeRadio() const { return m_radBefore; }
    QRadioButton* AfterRadio() const { return m_radAfter; }
    QRadioButton* AtEndRadio() const { return m_radAtEnd; }
    QPushButton* OkButton() const { return m_btnOk; }
    QPushButton* CancelButton() const { return m_btnCancel; }

    void OnBnClickedCopyFromPage();
    void OnBnClickedBlankPage();

protected:
    void accept() override;

private:
    void OnOK();

    QRadioButton* m_radBlank = nullptr;
    QRadioButton* m_radCopy = nullptr;
    QLineEdit* m_edtSourcePage = nullptr;
    QRadioButton* m_radBefore = nullptr;
    QRadioButton* m_radAfter = nullptr;
    QRadioButton* m_radAtEnd = nullptr;
    QButtonGroup* m_grpContent = nullptr;
    QButtonGroup* m_grpPosition = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
