/*
 * Lets the user edit a text and append symbols to it by clicking them. The first show copies
 * m_strEntry into the edit and builds the grid of labels. Each label carries a control id, and a
 * click brings that id to OnNotify, which turns it into a character. Only OnOK writes the edit
 * back to m_strEntry, so Cancel leaves the owner's text as it was.
 */
#include "properties/CTextEntryDlg.h"

#include "widgets/CLabel.h"
#include "platform/CodePage.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace {

// The dialog's client area and where its controls sit, in pixels.
constexpr QSize kClientSize(447, 392);
constexpr int kSymbolSide = 25;
// One pixel more than the side, which leaves a gap between symbols. Eight rows end at 30 + 7 * 26
// + 25 = 237, just above the edit at 246.
constexpr int kSymbolPitch = 26;
constexpr QPoint kGridOrigin(15, 30);

} // namespace

CTextEntryDlg::CTextEntryDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TextEntryDialog"));
    setWindowTitle(QStringLiteral("Text Entry"));
    setFixedSize(kClientSize);

    auto* hint = new QLabel(QStringLiteral("Click on a symbol to add."), this);
    hint->setGeometry(15, 6, 417, 20);

    m_editEntry = new QPlainTextEdit(this);
    m_editEntry->setObjectName(QStringLiteral("1144"));
    m_editEntry->setGeometry(15, 246, 417, 100);

    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("1"));
    m_btnOk->setGeometry(262, 356, 80, 26);
    m_btnOk->setDefault(false);
    m_btnOk->setAutoDefault(false);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("2"));
    m_btnCancel->setGeometry(352, 356, 80, 26);
    m_btnCancel->setAutoDefault(false);
    connect(m_btnOk, &QPushButton::clicked, this, &CTextEntryDlg::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

CTextEntryDlg::~CTextEntryDlg() = default;

QRect CTextEntryDlg::SymbolRect(int k)
{
    // Fills row by row: symbol 17 is in row 1, column 1, at (41, 56).
    const int row = k / kSymbolColumns;
    const int column = k % kSymbolColumns;
    return QRect(kGridOrigin.x() + kSymbolPitch * column, kGridOrigin.y() + kSymbolPitch * row, kSymbolSide,
                 kSymbolSide);
}

QChar CTextEntryDlg::SymbolChar(int nControlId)
{
    // The 16 lines the ids up with the byte values: 6000 + 16 = 6016 leaves 128 when divided by
    // 256, and the last id, 6127, gives 255.
    return CodePage::ByteToChar(quint8((nControlId + 16) % 256));
}

void CTextEntryDlg::showEvent(QShowEvent* event)
{
    // Showing the dialog again must not overwrite what the user has typed.
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CTextEntryDlg::OnInitDialog()
{
    m_editEntry->setPlainText(m_strEntry);
    m_editEntry->moveCursor(QTextCursor::End);
    CreateSymbolGrid();
    m_editEntry->setFocus(Qt::OtherFocusReason);
}

void CTextEntryDlg::CreateSymbolGrid()
{
    if (!m_lblSymbols.isEmpty())
        return;
    for (int k = 0; k < kSymbolCount; ++k)
        m_lblSymbols.append(CreateSymbolLabel(k));
}

CLabel* CTextEntryDlg::CreateSymbolLabel(int k)
{
    const int id = kFirstSymbolId + k;
    auto* label = new CLabel(QStringLiteral("   ") + SymbolChar(id), this);
    label->setObjectName(QString::number(id));
    label->SetDlgCtrlID(id);
    label->setGeometry(SymbolRect(k));
    label->setAlignment(Qt::AlignCenter);
    label->SetLink(true, true);
    label->SetLinkCursor(QCursor(Qt::PointingHandCursor));
    label->SetTextColor(qRgb(0, 0, 255));
    label->SetBkColor(qRgb(216, 216, 216));
    label->SetFontBold(false);
    label->SetFontName(QStringLiteral("Arial"), 0);
    label->SetFontSize(9);
    // The grid is built during the show event, and Qt does not by itself show a child added to a
    // parent that is already visible.
    label->show();
    connect(label, &CLabel::notifyParent, this, [this](CLabel*, int controlId, int) { OnNotify(controlId); });
    return label;
}

void CTextEntryDlg::OnNotify(int nControlId)
{
    if (nControlId <= kFirstSymbolId - 1)
        return;
    // Appended at the end of the text, wherever the caret is.
    QTextCursor cursor(m_editEntry->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString(SymbolChar(nControlId)));
    // Puts the caret behind the new symbol, so typing continues there.
    m_editEntry->setTextCursor(cursor);
}

void CTextEntryDlg::OnOK()
{
    m_strEntry = m_editEntry->toPlainText();
    accept();
}
