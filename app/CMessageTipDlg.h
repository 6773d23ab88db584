#pragma once
// A one-time hint: a red title and a blue message in a frame, OK and a
// "Don't show this again" box whose state the caller reads afterwards
// (m_bDontShowAgain) and stores.

#include <QDialog>
#include <QString>

class CLabel;
class QCheckBox;
class QPushButton;

class CMessageTipDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMessageTipDlg(QWidget* parent = nullptr);

    // Title, message, check-box text, an extra text that is kept but not
    // shown, and the initial state of the box (1 ticked).
    void SetMessage(const QString& title, const QString& text, const QString& checkText,
                    const QString& extra, int initialCheck);

    CLabel* m_lblTitle = nullptr;
    CLabel* m_lblText = nullptr;
    QString m_strTitle;
    QString m_strText;
    QString m_strCheckText;
    QString m_strExtra;
    int m_nInitialCheck = 0;
    // The box was ticked when OK closed the dialog. Closing it any other way
    // leaves it as it was.
    int m_bDontShowAgain = 0;

    QCheckBox* CheckBox() const { return m_chkDontShow; }
    QPushButton* OkButton() const { return m_btnOk; }

    // The text a static control shows for a resource text: "&&" is one "&",
    // a single "&" only marks an access key.
    static QString DisplayText(const QString& text);

protected:
    void accept() override;

private:
    void OnInitDialog();
    void OnOK();

    QCheckBox* m_chkDontShow = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
