#include "app/CMyEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextOption>

CMyEdit::CMyEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("CMyEdit"));
    // A bordered box that grows downwards as the text does: no scroll bars,
    // lines wrap at its width, Enter starts a new line.
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CMyEdit::~CMyEdit() = default;

void CMyEdit::Create(const QRect& rect, const QFont& font, Qt::Alignment alignment, const QString& text)
{
    setGeometry(rect);
    m_font = font;
    setFont(m_font);
    document()->setDocumentMargin(1);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(option);

    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(plain);

    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    selectAll();
    ensureCursorVisible();
}

QString CMyEdit::GetWindowText() const
{
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void CMyEdit::EndEdit()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    const QString text = GetWindowText();
    // The keyboard the editor holds in its window goes back to the view:
    // at once when the window is in front, or when it comes back to the
    // front after the dialog or window that ended the edit. Left to itself,
    // the window would hand it to its first control instead.
    if (m_pFocusTarget && window()->focusWidget() == this)
        m_pFocusTarget->setFocus(Qt::OtherFocusReason);
    hide();
    deleteLater();
    emit endLabelEdit(m_nID, text);
}

void CMyEdit::Abandon()
{
    m_bEnded = true;
    hide();
    deleteLater();
}

void CMyEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Back to the view, which keeps the text as typed. The key itself
        // changes nothing: a Tab would replace the selected text.
        event->accept();
        QPointer<QWidget> target = m_pFocusTarget;
        EndEdit();
        if (target)
            target->setFocus(Qt::OtherFocusReason);
        return;
    }
    default:
        QPlainTextEdit::keyPressEvent(event);
    }
}

void CMyEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The editor's own context menu takes the focus only for a moment.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    EndEdit();
}
