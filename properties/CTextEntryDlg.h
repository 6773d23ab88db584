#pragma once
// "Text Entry": the text of a text element in a larger edit, with a grid of
// 128 symbols (the upper half of the ANSI code page) that a click appends to
// the text.

#include <QDialog>
#include <QList>
#include <QString>

class CLabel;
class QPlainTextEdit;
class QPushButton;

class CTextEntryDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 322;
    // Symbol k (0..127) has the control id kFirstSymbolId + k and stands for
    // the character of code 128 + k.
    static constexpr int kFirstSymbolId = 6000;
    static constexpr int kSymbolCount = 128;
    static constexpr int kSymbolColumns = 16;

    explicit CTextEntryDlg(QWidget* parent = nullptr);
    ~CTextEntryDlg() override;

    // The text: shown when the dialog starts, read back on OK.
    QString m_strEntry;

    // Where symbol k sits in the client area, 25 x 25 pixels.
    static QRect SymbolRect(int k);
    // The character a symbol's control id stands for.
    static QChar SymbolChar(int nControlId);

    // Builds the symbol labels (once).
    void CreateSymbolGrid();
    // A click on a control: a symbol appends its character to the text.
    void OnNotify(int nControlId);
    // OK: the text into m_strEntry, then the dialog ends.
    void OnOK();

    QPlainTextEdit* m_editEntry = nullptr;   // 1144
    QList<CLabel*> m_lblSymbols;
    QPushButton* m_btnOk = nullptr;          // 1
    QPushButton* m_btnCancel = nullptr;      // 2

protected:
    void showEvent(QShowEvent* event) override;

private:
    CLabel* CreateSymbolLabel(int k);
    void OnInitDialog();

    bool m_bInitialized = false;
};
