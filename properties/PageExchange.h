#pragma once
// Moving values between a property page's members and its controls, and the
// "edit lost the focus" notice the pages apply their numeric edits on.
//
// Numbers read back from an edit must be the whole text; one that is not
// tells the user ("Please enter a number." or "Please enter an integer.")
// and gives false, so the exchange stops there and the member keeps its
// value.

#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace PageExchange {

extern const QString kEnterNumberText;
extern const QString kEnterIntegerText;

// Sets an edit's text unless it already reads so (a rewrite would move the
// caret and drop a selection).
void SetEditText(QLineEdit* pEdit, const QString& text);

// Float and integer edits, both directions.
bool Float(QLineEdit* pEdit, float& value, bool bSaveAndValidate);
bool Integer(QLineEdit* pEdit, int& value, bool bSaveAndValidate);
// A check box as 0 or 1.
void Check(QAbstractButton* pButton, int& value, bool bSaveAndValidate);
// A group of radio buttons as the index of the checked one (-1 for none).
void Radio(std::initializer_list<QRadioButton*> buttons, int& value, bool bSaveAndValidate);

// The whole text of an edit as a number; false when it is not one. A float
// is a length: a comma reads as the decimal point ("1,5" is 1.5).
bool ParseFloat(const QString& text, float& value);
bool ParseInteger(const QString& text, int& value);

// An inch edit whose text is no number, left: says "Please enter a number."
// and shows the value it had again (shown, as the exchange shows it), so
// nothing of the text is taken.
void RefuseNumber(QLineEdit* pEdit, float shown);

// Calls the handler whenever the widget loses the keyboard focus, except to
// a popup of its own (its context menu). The handler is not called again
// while it runs: a message box it shows takes the focus from other edits
// without applying them.
class KillFocusWatcher : public QObject {
    Q_OBJECT
public:
    KillFocusWatcher(QWidget* pWidget, std::function<void()> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_handler;
};
// Watches the widget (owned by it).
void OnKillFocus(QWidget* pWidget, std::function<void()> handler);

} // namespace PageExchange
