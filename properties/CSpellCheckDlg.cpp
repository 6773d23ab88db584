/*
 * Asks the user what to do with one doubtful word and leaves the answer in m_strResult. The caller
 * runs SetText first, since it empties the earlier suggestions and answer, then AddSuggestion,
 * then shows the dialog, and showEvent fills the controls from the stored fields. An empty answer
 * keeps the word, kCancelResult ends the whole check, and other text is the replacement. The
 * caller goes by this string and not by the dialog's result code, so each way out has to leave the
 * right answer in it.
 */
#include "properties/CSpellCheckDlg.h"

#include "widgets/CLabel.h"
#include "platform/MessageBox.h"
#include "properties/SpellCheck.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>

// Travels in the same string as a replacement and is told apart by comparison alone, so it must
// stay a text that no suggestion can equal.
const QString CSpellCheckDlg::kCancelResult = QStringLiteral("Cancel_Spell_Chk");
const QString CSpellCheckDlg::kNoSuggestionsMessage = QStringLiteral("No spelling suggestions found!");
const QString CSpellCheckDlg::kSelectSuggestionMessage = QStringLiteral("Please select a suggestion!");

namespace {
QPushButton* MakeButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press one
    // of them. With that off, keyPressEvent of the dialog decides what Enter does.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The word as its tool tip shows it: a word too long for one line of a tip
// is broken into lines of even length, so the whole tip fits on the screen.
// Lines break between whole characters only: never inside a surrogate pair,
// nor between a letter and its combining marks.
QString ToolTipLines(const QString& word)
{
    constexpr qsizetype kLongestLine = 60;
    QList<qsizetype> ends;   // where each character ends
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    // toNextBoundary gives -1 past the end, which ends the loop. The last entry is therefore the
    // word's full length, and an empty word leaves the list empty.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        ends.append(at);
    const qsizetype count = ends.size();
    // Both divisions round up. 130 characters give (130 + 59) / 60 = 3 lines of (130 + 2) / 3 = 44
    // characters, so the lines hold 44, 44 and 42.
    const qsizetype lines = (count + kLongestLine - 1) / kLongestLine;
    if (lines <= 1)
        return word;
    const qsizetype perLine = (count + lines - 1) / lines;
    QStringList parts;
    qsizetype start = 0;
    // i is the index of the last character on the line. Limiting it to count - 1 lets the last
    // line be shorter without reading past the list.
    for (qsizetype i = perLine - 1; start < word.size(); i = std::min(i + perLine, count - 1)) {
        parts.append(word.mid(start, ends.at(i) - start));
        start = ends.at(i);
    }
    return parts.join(QLatin1Char('\n'));
}
}   // namespace

CSpellCheckDlg::CSpellCheckDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CSpellCheckDlg"));
    setWindowTitle(QStringLiteral("Spell Checker"));
    // 254 x 183 dialog units at "MS Shell Dlg" 8.
    resize(381, 298);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Your Text:"), this));
    m_editText = new QPlainTextEdit(this);
    m_editText->setObjectName(QStringLiteral("edit%1").arg(IDC_TEXT));
    layout->addWidget(m_editText);
    layout->addWidget(new QLabel(QStringLiteral("Possible wrong spelling:"), this));
    m_labelWord = new CLabel(this);
    m_labelWord->setObjectName(QStringLiteral("label%1").arg(IDC_WORD));
    // The word is one line as wide as the dialog leaves room for: a long
    // word must not widen the dialog and push its buttons off the screen.
    m_labelWord->setWordWrap(false);
    m_labelWord->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_labelWord->installEventFilter(this);
    layout->addWidget(m_labelWord);

    auto* group = new QGroupBox(QStringLiteral("Spelling Suggestions:"), this);
    auto* groupLayout = new QHBoxLayout(group);
    m_listSuggestions = new QListWidget(group);
    m_listSuggestions->setObjectName(QStringLiteral("list%1").arg(IDC_SUGGESTIONS));
    // The list sorts by text, so the row order can differ from the order in which suggestions were
    // added.
    m_listSuggestions->setSortingEnabled(true);
    groupLayout->addWidget(m_listSuggestions);
    auto* buttons = new QVBoxLayout;
    m_btnIgnore = MakeButton(QStringLiteral("Ignore"), IDC_IGNORE, group);
    m_btnUseSelected = MakeButton(QStringLiteral("Use Selected"), IDC_USE_SELECTED, group);
    m_btnAdd = MakeButton(QStringLiteral("Add to Dictionary"), IDC_ADD_TO_DICTIONARY, group);
    m_btnCancel = MakeButton(QStringLiteral("Cancel Spell Check"), IDCANCEL, group);
    for (QPushButton* b : {m_btnIgnore, m_btnUseSelected, m_btnAdd, m_btnCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    groupLayout->addLayout(buttons);
    layout->addWidget(group);

    connect(m_btnIgnore, &QPushButton::clicked, this, &CSpellCheckDlg::OnIgnore);
    connect(m_btnUseSelected, &QPushButton::clicked, this, &CSpellCheckDlg::OnUseSelected);
    connect(m_btnAdd, &QPushButton::clicked, this, &CSpellCheckDlg::OnAddToDictionary);
    connect(m_btnCancel, &QPushButton::clicked, this, &CSpellCheckDlg::OnCancelSpellCheck);
}

CSpellCheckDlg::~CSpellCheckDlg() = default;

void CSpellCheckDlg::SetText(const QString& text, const QString& word)
{
    m_strFullText = text;
    m_strWord = word;
    for (QString& s : m_strSuggestions)
        s.clear();
    m_strResult.clear();
    m_nSuggestions = 0;
    m_bAddedToDictionary = false;
    // Makes the next showEvent fill the controls again; without it a dialog used twice would still
    // display the previous word.
    m_bInitialised = false;
}

void CSpellCheckDlg::AddSuggestion(const QString& text)
{
    // Keeps the write inside the fixed array. Suggestions beyond the limit are dropped, so a
    // caller may pass a list of any length.
    if (m_nSuggestions < kMaxSuggestions)
        m_strSuggestions[m_nSuggestions++] = text;
}

void CSpellCheckDlg::AddToUserDictionary(const QString& word)
{
    CSpellChecker::AppendUserWord(word);
}

void CSpellCheckDlg::OnInitDialog()
{
    m_bInitialised = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->geometry();
        // Places the dialog towards the bottom right: on a 1920 x 1080 screen its corner goes to
        // (1500, 620). A screen too small for these offsets leaves the position alone.
        if (desk.width() > 420 && desk.height() > 460)
            move(desk.width() - 420, desk.height() - 460);
    }
    m_editText->setPlainText(m_strFullText);
    m_labelWord->SetTextColor(qRgb(255, 0, 0));
    m_labelWord->SetFontBold(true);
    m_labelWord->SetFontSize(10);
    // Comes after the font calls because the word is measured with the label's font.
    ShowWord();
    m_listSuggestions->clear();
    for (int i = 0; i < m_nSuggestions; ++i)
        m_listSuggestions->addItem(m_strSuggestions[i]);
    if (m_listSuggestions->count() > 0)
        m_listSuggestions->setCurrentRow(0);
}

void CSpellCheckDlg::ShowWord()
{
    const int room = std::max(m_labelWord->contentsRect().width() - 2 * m_labelWord->margin(), 0);
    // Only the displayed text is cut. m_strWord stays whole, and it is what the tool tip and the
    // user's word list receive.
    const QString shown = QFontMetrics(m_labelWord->font()).elidedText(m_strWord, Qt::ElideMiddle, room);
    if (shown != m_labelWord->text())
        m_labelWord->SetText(shown);
    m_labelWord->setToolTip(ToolTipLines(m_strWord));
}

bool CSpellCheckDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The label's width is known only once the layout has placed it, and
    // changes when the user resizes the dialog.
    if (watched == m_labelWord && event->type() == QEvent::Resize && m_bInitialised)
        ShowWord();
    // The event is passed on, so the label still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void CSpellCheckDlg::showEvent(QShowEvent* event)
{
    if (!m_bInitialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CSpellCheckDlg::OnIgnore()
{
    // An empty answer tells the caller to leave the text unchanged and go on. Enter and Add to
    // Dictionary end here too.
    m_strResult.clear();
    accept();
}

void CSpellCheckDlg::OnUseSelected()
{
    if (m_listSuggestions->count() == 0) {
        AfxMessageBox(kNoSuggestionsMessage, MB_OK);
        return;
    }
    const QListWidgetItem* item = m_listSuggestions->currentItem();
    // A list can have a current item that is not selected, for example after Ctrl+click takes the
    // selection off, so both are tested. The dialog stays open for another choice.
    if (!item || !item->isSelected()) {
        AfxMessageBox(kSelectSuggestionMessage, MB_OK);
        return;
    }
    m_strResult = item->text();
    accept();
}

void CSpellCheckDlg::OnAddToDictionary()
{
    // Writes the user's word list only. The dictionary already loaded learns the word from the
    // caller, which reads the flag set next.
    AddToUserDictionary(m_strWord);
    m_bAddedToDictionary = true;
    OnIgnore();
}

void CSpellCheckDlg::OnCancelSpellCheck()
{
    m_strResult = kCancelResult;
    reject();
}

void CSpellCheckDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // QDialog's own Escape handling would just reject and leave the answer empty, which the
        // caller reads as "ignore" and goes on to the next word.
        OnCancelSpellCheck();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnIgnore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CSpellCheckDlg::closeEvent(QCloseEvent* event)
{
    // Closing the window has to stop the check as the cancel button does, so the answer is set
    // before the base class closes the dialog.
    m_strResult = kCancelResult;
    QDialog::closeEvent(event);
}
