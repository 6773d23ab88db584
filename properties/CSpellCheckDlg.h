#pragma once
// The "Spell Checker" dialog: shows the text being checked, the doubtful
// word and up to 15 suggestions; the user ignores the word, uses a
// suggestion, adds the word to the user's word list or stops the check.

#include <QDialog>
#include <QString>

class CLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QKeyEvent;
class QCloseEvent;

class CSpellCheckDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 328;
    static constexpr int IDC_TEXT = 1144;
    static constexpr int IDC_WORD = 1208;
    static constexpr int IDC_SUGGESTIONS = 1196;
    static constexpr int IDC_IGNORE = 1151;
    static constexpr int IDC_USE_SELECTED = 1187;
    static constexpr int IDC_ADD_TO_DICTIONARY = 1133;
    static constexpr int kMaxSuggestions = 15;
    // The answer that stops the check.
    static const QString kCancelResult;
    static const QString kNoSuggestionsMessage;
    static const QString kSelectSuggestionMessage;

    explicit CSpellCheckDlg(QWidget* parent = nullptr);
    ~CSpellCheckDlg() override;

    // Sets the text and the word; empties the suggestions and the answer.
    void SetText(const QString& text, const QString& word);
    // Stores a suggestion while fewer than 15 are stored.
    void AddSuggestion(const QString& text);
    // Appends the word to the user's word list; failures are silent.
    void AddToUserDictionary(const QString& word);

    // Fills the controls; called when the dialog is shown.
    void OnInitDialog();
    void OnIgnore();
    void OnUseSelected();
    void OnAddToDictionary();
    void OnCancelSpellCheck();

    QListWidget* m_listSuggestions = nullptr;
    QString m_strFullText;
    QString m_strWord;
    CLabel* m_labelWord = nullptr;
    QString m_strResult;
    QString m_strSuggestions[kMaxSuggestions];
    int m_nSuggestions = 0;
    // Set when Add to Dictionary was chosen, so the checker accepts the word
    // for the rest of the check.
    bool m_bAddedToDictionary = false;

    QPlainTextEdit* m_editText = nullptr;
    QPushButton* m_btnIgnore = nullptr;
    QPushButton* m_btnUseSelected = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows the word in its label, cut in the middle when it is wider than
    // the label, with the whole word in the label's tool tip (a long word
    // there in several lines).
    void ShowWord();

    bool m_bInitialised = false;
};
