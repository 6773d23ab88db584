/*
 * Carries values both ways between page members and widgets: bSaveAndValidate true reads the
 * widget, false shows the member. Text is parsed into a local first, so a refused entry brings up
 * a message box and leaves the member as it was. Handlers for lost focus run from an event filter,
 * and one flag shared by all watchers keeps that message box from setting off another handler.
 */
#include "properties/PageExchange.h"

#include "platform/DecimalText.h"
#include "platform/MessageBox.h"
#include "properties/PropertyNumbers.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <cmath>

namespace PageExchange {

const QString kEnterNumberText = QStringLiteral("Please enter a number.");
const QString kEnterIntegerText = QStringLiteral("Please enter an integer.");

namespace {

// Set while a watched handler runs, for every page: the focus moves a
// message box or a dialog makes must not apply other edits meanwhile.
bool g_bInKillFocus = false;

void RefuseEntry(const QString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void SetEditText(QLineEdit* pEdit, const QString& text)
{
    if (pEdit && pEdit->text() != text)
        pEdit->setText(text);
}

bool ParseFloat(const QString& text, float& value)
{
    double d = 0.0;
    // The limit lies just below the largest float, so the cast cannot overflow to infinity; value
    // is written only after all three tests pass.
    if (!DecimalText::ReadWhole(text, d) || !std::isfinite(d) || std::fabs(d) > 3.4e38)
        return false;
    value = float(d);
    return true;
}

bool ParseInteger(const QString& text, int& value)
{
    bool ok = false;
    // Surrounding spaces are dropped, so " 12 " gives 12, while "1.5" or a number beyond int range
    // fails.
    const int n = QLocale::c().toInt(text.trimmed(), &ok);
    if (!ok)
        return false;
    value = n;
    return true;
}

void RefuseNumber(QLineEdit* pEdit, float shown)
{
    RefuseEntry(kEnterNumberText);
    if (!pEdit)
        return;
    SetEditText(pEdit, InchesText(shown));
    // Cleared explicitly because SetEditText leaves the edit alone when the text already matches,
    // and the modified mark would then stay.
    pEdit->setModified(false);
}

bool Float(QLineEdit* pEdit, float& value, bool bSaveAndValidate)
{
    // A missing edit counts as success, so the exchange goes on and the member keeps its value.
    if (!pEdit)
        return true;
    if (!bSaveAndValidate) {
        SetEditText(pEdit, InchesText(value));
        return true;
    }
    if (!ParseFloat(pEdit->text(), value)) {
        RefuseEntry(kEnterNumberText);
        return false;
    }
    return true;
}

bool Integer(QLineEdit* pEdit, int& value, bool bSaveAndValidate)
{
    if (!pEdit)
        return true;
    if (!bSaveAndValidate) {
        SetEditText(pEdit, QString::number(value));
        return true;
    }
    if (!ParseInteger(pEdit->text(), value)) {
        RefuseEntry(kEnterIntegerText);
        return false;
    }
    return true;
}

void Check(QAbstractButton* pButton, int& value, bool bSaveAndValidate)
{
    if (!pButton)
        return;
    if (bSaveAndValidate)
        value = pButton->isChecked() ? 1 : 0;
    else if (pButton->isChecked() != (value != 0))
        pButton->setChecked(value != 0);
}

void Radio(std::initializer_list<QRadioButton*> buttons, int& value, bool bSaveAndValidate)
{
    int index = 0;
    if (bSaveAndValidate) {
        // Stays -1 when no button is checked; with the third of three checked it ends as 2.
        value = -1;
        for (QRadioButton* button : buttons) {
            if (button && button->isChecked())
                value = index;
            ++index;
        }
        return;
    }
    // Exclusive buttons cannot all be cleared one by one: a value that
    // names none clears them with exclusivity off.
    for (QRadioButton* button : buttons) {
        if (!button)
            continue;
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(index == value);
        button->setAutoExclusive(exclusive);
        ++index;
    }
}

KillFocusWatcher::KillFocusWatcher(QWidget* pWidget, std::function<void()> handler)
    : QObject(pWidget), m_handler(std::move(handler))
{
    // The widget is both parent and watched object, so it must not be null, and the filter goes
    // away with it.
    pWidget->installEventFilter(this);
}

bool KillFocusWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !g_bInKillFocus) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (focus->reason() != Qt::PopupFocusReason && m_handler) {
            // Focus losses that arrive while this is set are dropped, not kept for later.
            g_bInKillFocus = true;
            // An exception ends here, so the flag is always cleared again and nothing is thrown
            // through Qt's event dispatch.
            try {
                m_handler();
            } catch (...) {
            }
            g_bInKillFocus = false;
        }
    }
    // The event is passed on, so the widget still does its own focus-out work after the handler.
    return QObject::eventFilter(watched, event);
}

void OnKillFocus(QWidget* pWidget, std::function<void()> handler)
{
    // Each call adds another watcher, so watching one widget twice runs both handlers.
    new KillFocusWatcher(pWidget, std::move(handler));
}

} // namespace PageExchange
