#pragma once
// The "Text" page of a text or database-text element: its text or data
// field, position and size, alignments, vertical writing, rotation, lock,
// transparency and shadow. The sheet loads and applies its value members;
// for a database text it also reads the chosen data field from the list.

#include "app/ShadowSettings.h"
#include "properties/CPropertyPage.h"

class CLumettoDoc;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CPropText : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int IDD = 106;

    explicit CPropText(QWidget* parent = nullptr);
    ~CPropText() override;

    // Hands the page's values to the active design view (wParam 0). True
    // when a view received them; nothing is sent outside the pane.
    bool NotifyView(quintptr wParam = 0);

    // The shown inches from the stored position and size.
    void UpdateShownValues();

    // Shows the text edit and "Add Symbols..." for a text, the data-field
    // list and "Add/Update Data Source" for a database text, with the
    // matching caption above them. Nothing while the page has no window.
    void ShowTextControls(bool bDbText);
    // Appends the column names of the document's mail-merge table to the
    // data-field list (the list is filled once per page window).
    void FillDataFields(const CLumettoDoc* pDoc);

    int m_nKind = 99;
    quint8 m_bDbText = 0;
    ShadowSettings m_shadow;
    QString m_strTextValue;
    int m_nRotation = 0;
    int m_nVAlignIndex = 1;        // 0..2
    int m_nHAlignIndex = 1;        // 0..2
    int m_bVerticalBox = 0;
    int m_bLockedBox = 0;
    // Stored position (page corner at 50) and size in hundredths of an
    // inch; shown values in inches.
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    quint8 m_nAlpha = 255;

    QPointer<QLabel> m_lblEnterText;         // 1141
    QPointer<QPlainTextEdit> m_editText;     // 1000
    QPointer<QComboBox> m_cboDataField;      // 1124
    QPointer<QPushButton> m_btnAddSymbols;   // 1176
    QPointer<QPushButton> m_btnDataSource;   // 1151

protected:
    void CreateControls(QWidget* pWnd) override;
    bool OnInitDialog() override;
    bool DoDataExchange(bool bSaveAndValidate) override;
};
