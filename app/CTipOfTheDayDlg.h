#pragma once
// The tip of the day: the tips of the program folder's "tips.dat" (plain
// ANSI text, tips separated by "::"), one of them at random, Next and
// Previous to walk through them, and the "Show Tip at Startup" box, whose
// state the caller stores.

#include <QDialog>
#include <QStringList>

class CLabel;
class QCheckBox;
class QPushButton;

class CTipOfTheDayDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTipOfTheDayDlg(QWidget* parent = nullptr);

    // Reads the tips; with a file that cannot be read, says so and leaves
    // the list empty.
    void LoadTips();

    // The box's state when the dialog closed (1 ticked).
    int m_bShowTip = 1;
    CLabel* m_lblPanel = nullptr;
    CLabel* m_lblTip = nullptr;
    QStringList m_tips;
    int m_nCount = 0;
    // The tip shown.
    int m_nIndex = 0;

    QCheckBox* ShowTipBox() const { return m_chkShowTip; }
    CLabel* TipLabel() const { return m_lblTip; }
    QPushButton* NextButton() const { return m_btnNext; }
    QPushButton* PreviousButton() const { return m_btnPrevious; }
    QPushButton* OkButton() const { return m_btnOk; }

    // Handlers.
    void OnBnClickedNextTip();
    void OnBnClickedPreviousTip();
    void OnBnClickedShowTipAtStartup();

    // The label's text while there are no tips.
    static QString NoTipsText() { return QStringLiteral("File tips.dat not found!"); }
    // The message when the file cannot be read.
    static QString OpenFailedText()
    {
        return QStringLiteral("File could not be opened. \nIf it is opened by another application, please close it.");
    }

private:
    void OnInitDialog();
    void ShowTip();

    QCheckBox* m_chkShowTip = nullptr;
    QPushButton* m_btnNext = nullptr;
    QPushButton* m_btnPrevious = nullptr;
    QPushButton* m_btnOk = nullptr;
};
