#pragma once
// The "Text" page of a text or database-text element: its text or data
// field, position and size, alignments, vertical writing, rotation, lock,
// transparency and shadow. The sheet loads and applies its value members;
// for a database text it also reads the chosen data field from the list.

#include "app/ShadowSettings.h"
#include "properties/CPositionSizePage.h"

class CLumettoDoc;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class CTransparencySlider;

class CPropText : public CPositionSizePage {
    Q_OBJECT
public:
    static constexpr int IDD = 106;

    // What a width or height outside (0.01, 20] inches becomes.
    static constexpr float kResetSize = 0.25f;
    static QString ResetSizeText() { return QStringLiteral(".25"); }

    explicit CPropText(QWidget* parent = nullptr);
    ~CPropText() override;

    // Hands the page's values to the active design view (wParam 0). True
    // when a view received them; nothing is sent outside the pane.
    bool NotifyView(quintptr wParam = 0) override;

    // The position, size and rotation edits and "Lock text" (see
    // CPositionSizePage) have the control ids Left 1046, Top 1047, Width
    // 1048, Height 1049, rotation 1035, lock 1050.

    // Shows the text edit and "Add Symbols..." for a text, the data-field
    // list and "Add/Update Data Source" for a database text, with the
    // matching caption above them. Nothing while the page has no window.
    void ShowTextControls(bool bDbText);
    // The data-field list holds the column names of the document's
    // mail-merge table, in column order (nothing without a table).
    void FillDataFields(const CLumettoDoc* pDoc);

    // Handlers.
    // Swaps the captions of the two alignment groups (see SetVerticalLayout)
    // and applies.
    void OnBnClickedPlaceVertically();
    // The opacity from the slider (255 - position), then applied.
    void OnBnClickedApply();
    void OnSliderReleased();
    // The design view's data-source settings; on success the field list is
    // filled from the new source. Nothing is applied here.
    void OnBnClickedDataSource();
    // The text-entry dialog on the page's text; OK puts its text in and
    // applies.
    void OnBnClickedAddSymbols();
    // The shadow settings dialog on the page's shadow; OK applies it (and
    // hands it to every element when asked to). Failures are swallowed.
    void OnBnClickedShadowSettings();

    // The two alignment layouts. The radios 1015..1017 always stand for the
    // element's vertical alignment and 1018..1020 for its horizontal one;
    // only the captions move. Horizontal text: the first group reads
    // "Vertical Align" (Top, Middle, Bottom), the second "Horizontal Align"
    // (Left, Center, Right). Vertical text: the other way round.
    void SetVerticalLayout(bool bVertical);
    bool IsVerticalLayout() const;

    int m_nKind = 99;
    quint8 m_bDbText = 0;
    ShadowSettings m_shadow;
    QString m_strTextValue;
    int m_nVAlignIndex = 1;        // 0..2
    int m_nHAlignIndex = 1;        // 0..2
    int m_bVerticalBox = 0;
    quint8 m_nAlpha = 255;

    QPointer<QLabel> m_lblEnterText;         // 1141
    QPointer<QPlainTextEdit> m_editText;     // 1000
    QPointer<QComboBox> m_cboDataField;      // 1124
    QPointer<QPushButton> m_btnAddSymbols;   // 1176
    QPointer<QPushButton> m_btnDataSource;   // 1151
    QPointer<QGroupBox> m_grpFirstAlign;     // 1067
    QPointer<QGroupBox> m_grpSecondAlign;    // 1068
    QPointer<QRadioButton> m_radVAlign[3];   // 1015..1017
    QPointer<QRadioButton> m_radHAlign[3];   // 1018..1020
    QPointer<CTransparencySlider> m_sliderAlpha;   // 1162
    QPointer<QLabel> m_lblAlpha;             // 1163
    QPointer<QCheckBox> m_chkShadow;         // 1026
    QPointer<QPushButton> m_btnShadow;       // 1172
    QPointer<QCheckBox> m_chkVertical;       // 1021
    QPointer<QPushButton> m_btnApply;        // 1106

protected:
    void CreateControls(QWidget* pWnd) override;
    bool OnInitDialog() override;
    bool DoDataExchange(bool bSaveAndValidate) override;
};
