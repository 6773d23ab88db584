#pragma once
// The tip of the day: one tip from the program folder's "tips.dat" and the
// "Show Tip at Startup" box, whose state the caller stores.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;

class CTipOfTheDayDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTipOfTheDayDlg(QWidget* parent = nullptr);

    // Reads the tips; none when the file cannot be read.
    void LoadTips();

    int m_bShowTip = 1;
    QStringList m_tips;
    int m_nCount = 0;
    int m_nIndex = 0;

    QCheckBox* ShowTipBox() const { return m_chkShowTip; }
    QLabel* TipLabel() const { return m_lblTip; }

private:
    void OnBnClickedShowTipAtStartup();

    QCheckBox* m_chkShowTip = nullptr;
    QLabel* m_lblTip = nullptr;
};
