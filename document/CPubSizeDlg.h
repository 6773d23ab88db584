#pragma once
// "Change Publication Size": swaps the page's width and height, or takes a
// new size typed in inches or centimetres. The caller sets m_nCurWidth and
// m_nCurHeight, runs the dialog and on OK reads m_nNewWidth and
// m_nNewHeight (hundredths of an inch). A new size also sets the display
// unit and stores it as "Unit_in0_cm1".

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CPubSizeDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 305 };
    // Control ids.
    enum {
        IDC_RADIO_NEW_SIZE = 1119,
        IDC_COMBO_UNIT = 1124,
        IDC_RADIO_INTERCHANGE = 1125,
        IDC_EDIT_WIDTH = 1126,
        IDC_EDIT_HEIGHT = 1127
    };
    // Values of m_nSizeChoice.
    enum { choiceInterchange = 0, choiceNewSize = 1 };

    explicit CPubSizeDlg(QWidget* parent = nullptr);
    ~CPubSizeDlg() override;

    // The page size before, set by the caller (hundredths of an inch).
    int m_nCurWidth = 0;
    int m_nCurHeight = 0;
    // The size chosen, valid after OK (hundredths of an inch).
    int m_nNewWidth = 0;
    int m_nNewHeight = 0;
    // The radio group: 0 interchange, 1 new size.
    int m_nSizeChoice = choiceInterchange;

    QRadioButton* InterchangeRadio() const { return m_radInterchange; }
    QRadioButton* NewSizeRadio() const { return m_radNewSize; }
    QLineEdit* WidthEdit() const { return m_edtWidth; }
    QLineEdit* HeightEdit() const { return m_edtHeight; }
    QComboBox* UnitCombo() const { return m_cboUnit; }
    QPushButton* OkButton() const { return m_btnOk; }
    QPushButton* CancelButton() const { return m_btnCancel; }

    void OnBnClickedApplyNewSize();
    void OnBnClickedInterchange();

protected:
    // Each run starts from the caller's size.
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    void OnInitDialog();
    void OnOK();
    void EnableSizeFields(bool enable);

    QRadioButton* m_radInterchange = nullptr;
    QRadioButton* m_radNewSize = nullptr;
    QButtonGroup* m_grpChoice = nullptr;
    QLineEdit* m_edtWidth = nullptr;
    QLineEdit* m_edtHeight = nullptr;
    QComboBox* m_cboUnit = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
