/*
 * Keeps the font being edited twice: as text and flags that mirror the fields, and as m_font, the
 * finished description. SetLogFont fills both, DoDataExchange moves the first set to and from the
 * widgets, and OnChangeFont rebuilds m_font from it and applies the result. A colour takes its own
 * path through OnColorChanged and leaves the font alone. The members are usable before
 * CreateControls has made the widgets, so code that touches a widget tests for the page window or
 * the pointer first.
 */
#include "properties/CFontPage.h"

#include "properties/PageExchange.h"
#include "properties/PropertyNumbers.h"
#include "widgets/CColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

int ScreenLogPixelsY()
{
    // Without a screen, or with one that reports no usable density, 96 is returned, so the result
    // can serve as a divisor.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const int dpi = qRound(screen->logicalDotsPerInchY());
        if (dpi > 0)
            return dpi;
    }
    return 96;
}

QComboBox* MakeCombo(QWidget* parent, int id)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    combo->setEditable(true);
    // What the user types is a value of the field, not a new list item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A typed size or face stays as typed ("7" does not become "75").
    combo->setCompleter(nullptr);
    combo->setMaxVisibleItems(12);
    return combo;
}

// Shows a text in a field: the item that reads so (for the face list also
// the first that begins so, which finds a face name cut short), else the
// text in the field's edit.
void ShowComboText(QComboBox* combo, const QString& text, bool bPrefix)
{
    if (!combo)
        return;
    // Showing a value is no change by the user: the combo's own signals stay silent until the
    // function returns.
    const QSignalBlocker blocker(combo);
    // MatchFixedString ignores case, so "arial" finds the item "Arial". The prefix search runs
    // only when this one fails; otherwise a longer name that begins the same way could be picked
    // over the exact one.
    int index = combo->findText(text, Qt::MatchFixedString);
    if (index < 0 && bPrefix && !text.isEmpty())
        index = combo->findText(text, Qt::MatchStartsWith);
    if (index >= 0) {
        combo->setCurrentIndex(index);
        // setCurrentIndex changes nothing when the index is already current, and text typed over
        // that item would stay in the edit.
        if (combo->currentText() != combo->itemText(index))
            combo->setEditText(combo->itemText(index));
    } else {
        // Clearing the selection also empties the edit, so the text is written afterwards. A size
        // of 13, which the list does not offer, is shown this way.
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
}

} // namespace

CFontPage::CFontPage(const std::optional<LogFont>& lf, QRgb clrText, QWidget* parent)
    : CPropertyPage(IDD, QStringLiteral("Font"), parent)
{
    SetLogFont(lf);
    m_clrTextColor = clrText;
}

CFontPage::~CFontPage() = default;

bool CFontPage::NotifyView(quintptr wParam)
{
    return SendApplyProperties(wParam);
}

int CFontPage::MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    // The product is formed in double, where two ints cannot overflow. For 5, 1 and 2 the quotient
    // 2.5 becomes 3, and for -5 it becomes -3.
    const double value = std::round(double(a) * double(b) / double(c));
    return int(std::clamp(value, -2147483647.0, 2147483647.0));
}

LogFont CFontPage::ScreenDefaultFont(int nLogPixelsY)
{
    const QFont font = QGuiApplication::font();
    LogFont lf;
    lf.SetFaceName(font.family());
    // The stored height is the size in points.
    const QFontInfo info(font);
    // A font without a point size is converted from pixels: 16 pixels at 96 dots per inch give 16
    // x 72 / 96 = 12 points.
    lf.lfHeight = info.pointSizeF() > 0 ? qRound(info.pointSizeF()) : MulDiv(info.pixelSize(), 72, nLogPixelsY);
    // Two weights come out of this: a demi-bold font is lighter than QFont::Bold and is stored as
    // normal.
    lf.lfWeight = font.weight() >= QFont::Bold ? LogFont::FW_BOLD : LogFont::FW_NORMAL;
    lf.lfItalic = font.italic() ? 1 : 0;
    return lf;
}

// Changes members only. When the page already has its window, the caller follows with
// UpdateData(false) to bring the new values into the fields; the text colour is set separately.
void CFontPage::SetLogFont(const std::optional<LogFont>& lf)
{
    m_nLogPixelsY = ScreenLogPixelsY();
    m_font = lf ? *lf : ScreenDefaultFont(m_nLogPixelsY);
    m_bStrikeOut = m_font.lfStrikeOut ? 1 : 0;
    m_bUnderline = m_font.lfUnderline ? 1 : 0;
    m_strFace = m_font.lfFaceName;
    // The stored height is the size in points, as the text is drawn and
    // printed: the field shows it as it is.
    m_strSize = QString::number(m_font.lfHeight);
    const bool bold = m_font.lfWeight >= LogFont::FW_BOLD;
    if (bold)
        m_strStyle = m_font.lfItalic ? m_strBoldItalic : m_strBold;
    else
        m_strStyle = m_font.lfItalic ? m_strItalic : m_strRegular;
}

QStringList CFontPage::StandardSizes()
{
    return {QStringLiteral("5"),   QStringLiteral("6"),    QStringLiteral("8"),    QStringLiteral("9"),
            QStringLiteral("10"),  QStringLiteral("11"),   QStringLiteral("12"),   QStringLiteral("14"),
            QStringLiteral("16"),  QStringLiteral("18"),   QStringLiteral("20"),   QStringLiteral("22"),
            QStringLiteral("24"),  QStringLiteral("26"),   QStringLiteral("28"),   QStringLiteral("36"),
            QStringLiteral("48"),  QStringLiteral("55"),   QStringLiteral("65"),   QStringLiteral("75"),
            QStringLiteral("85"),  QStringLiteral("100"),  QStringLiteral("200"),  QStringLiteral("300"),
            QStringLiteral("400"), QStringLiteral("500"),  QStringLiteral("600"),  QStringLiteral("700"),
            QStringLiteral("800"), QStringLiteral("900"),  QStringLiteral("1000"), QStringLiteral("1200"),
            QStringLiteral("1400"), QStringLiteral("1500")};
}

QStringList CFontPage::FaceNames()
{
    QStringList names;
    QSet<QString> seen;
    for (const QString& family : QFontDatabase::families()) {
        if (seen.contains(family))
            continue;
        seen.insert(family);
        names.append(family);
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    return names;
}

void CFontPage::CreateControls(QWidget* pWnd)
{
    auto* layout = new QVBoxLayout(pWnd);

    m_cboFace = MakeCombo(pWnd, 1136);
    m_cboStyle = MakeCombo(pWnd, 1137);
    m_cboSize = MakeCombo(pWnd, 1138);
    m_cboSize->lineEdit()->setMaxLength(kMaxSizeTextLength);
    // The lists are there before the fields first show the page's values.
    m_cboFace->addItems(FaceNames());
    m_cboStyle->addItems({m_strRegular, m_strBold, m_strItalic, m_strBoldItalic});
    m_cboSize->addItems(StandardSizes());

    auto* faceLabel = new QLabel(QStringLiteral("&Font:"), pWnd);
    faceLabel->setBuddy(m_cboFace);
    layout->addWidget(faceLabel);
    layout->addWidget(m_cboFace);
    auto* fields = new QGridLayout;
    auto* styleLabel = new QLabel(QStringLiteral("Font St&yle:"), pWnd);
    styleLabel->setBuddy(m_cboStyle);
    auto* sizeLabel = new QLabel(QStringLiteral("&Size:"), pWnd);
    sizeLabel->setBuddy(m_cboSize);
    fields->addWidget(styleLabel, 0, 0);
    fields->addWidget(sizeLabel, 0, 1);
    fields->addWidget(m_cboStyle, 1, 0);
    fields->addWidget(m_cboSize, 1, 1);
    fields->setColumnStretch(0, 3);
    fields->setColumnStretch(1, 2);
    layout->addLayout(fields);

    auto* effects = new QGroupBox(QStringLiteral("Effects"), pWnd);
    auto* effectsLayout = new QVBoxLayout(effects);
    m_chkStrikeOut = new QCheckBox(QStringLiteral("Stri&keout"), effects);
    m_chkStrikeOut->setObjectName(QStringLiteral("1040"));
    m_chkUnderline = new QCheckBox(QStringLiteral("&Underline"), effects);
    m_chkUnderline->setObjectName(QStringLiteral("1041"));
    effectsLayout->addWidget(m_chkStrikeOut);
    effectsLayout->addWidget(m_chkUnderline);
    layout->addWidget(effects);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("Font Color:"), pWnd));
    m_btnColor = new CColorButton(pWnd);
    m_btnColor->setObjectName(QStringLiteral("1151"));
    colorRow->addWidget(m_btnColor);
    colorRow->addStretch(1);
    layout->addLayout(colorRow);

    // The sample takes the page's font; it is not shown.
    m_lblSample = new QLabel(QStringLiteral("Ab"), pWnd);
    m_lblSample->setObjectName(QStringLiteral("1092"));
    m_lblSample->hide();

    auto* tip = new QGroupBox(QStringLiteral("Tip"), pWnd);
    auto* tipLayout = new QVBoxLayout(tip);
    tipLayout->addWidget(new QLabel(QStringLiteral("Some fonts\nmay work on \nBold Italic"), tip));
    layout->addWidget(tip);

    auto* applyRow = new QHBoxLayout;
    applyRow->addStretch(1);
    m_btnApply = new QPushButton(QStringLiteral("Apply"), pWnd);
    m_btnApply->setObjectName(QStringLiteral("1106"));
    applyRow->addWidget(m_btnApply);
    layout->addLayout(applyRow);
    layout->addStretch(1);

    for (QComboBox* combo : {m_cboFace.data(), m_cboStyle.data(), m_cboSize.data()}) {
        // activated is sent for a choice by the user, not for setCurrentIndex, so showing loaded
        // values does not write them back to the element.
        connect(combo, &QComboBox::activated, this, [this]() { OnChangeFont(); });
        // Leaving a field applies what was typed into it; a field left as
        // it was shown applies nothing.
        PageExchange::OnKillFocus(combo, [this, combo]() {
            // Each field is compared with the member it is exchanged with. OnChangeFont updates
            // that member, so leaving the field again without typing finds equal texts.
            const QString& shown = combo == m_cboFace ? m_strFace : combo == m_cboStyle ? m_strStyle : m_strSize;
            if (HasWindow() && combo->currentText() != shown)
                OnChangeFont();
        });
    }
    connect(m_chkStrikeOut, &QCheckBox::clicked, this, [this]() { OnChangeFont(); });
    connect(m_chkUnderline, &QCheckBox::clicked, this, [this]() { OnChangeFont(); });
    connect(m_btnApply, &QPushButton::clicked, this, [this]() { NotifyView(); });
    connect(m_btnColor, &CColorButton::colorChangedFinally, this, &CFontPage::OnColorChanged);
}

bool CFontPage::DoDataExchange(bool bSaveAndValidate)
{
    using namespace PageExchange;
    Check(m_chkStrikeOut, m_bStrikeOut, bSaveAndValidate);
    Check(m_chkUnderline, m_bUnderline, bSaveAndValidate);
    // The colour is absent from this branch because OnColorChanged stores it as soon as the button
    // reports it. No input is refused: sizes out of range are corrected in OnChangeFont.
    if (bSaveAndValidate) {
        if (m_cboFace)
            m_strFace = m_cboFace->currentText();
        if (m_cboSize)
            m_strSize = m_cboSize->currentText().left(kMaxSizeTextLength);
        if (m_cboStyle)
            m_strStyle = m_cboStyle->currentText();
    } else {
        ShowComboText(m_cboFace, m_strFace, true);
        ShowComboText(m_cboSize, m_strSize.left(kMaxSizeTextLength), false);
        ShowComboText(m_cboStyle, m_strStyle, false);
        if (m_btnColor)
            m_btnColor->SetColor(CColorButton::RgbFromArgb(m_clrTextColor));
        if (m_lblSample)
            m_lblSample->setFont(m_font.ToQFont());
    }
    return true;
}

void CFontPage::OnChangeFont()
{
    if (!HasWindow())
        return;
    // The members must hold what is on screen before the new description is built from them.
    // Starting from m_font keeps the parts that have no field here, such as the character set.
    UpdateData(true);
    LogFont lf = m_font;
    lf.lfUnderline = m_bUnderline ? 1 : 0;
    lf.lfStrikeOut = m_bStrikeOut ? 1 : 0;
    lf.SetFaceName(m_strFace);

    const int size = LeadingInteger(m_strSize);
    // A size of 1600 becomes 1500 and a size of 1 becomes 5, while 2, 3 and 4 are kept. The
    // corrected text goes into m_strSize because the height is read from there below.
    if (size > kMaxSize || size < kSmallestSize) {
        m_strSize = QString::number(size > kMaxSize ? kMaxSize : kRaisedSize);
        // The field shows the size the font is made with.
        ShowComboText(m_cboSize, m_strSize, false);
    }
    // The size in points is the stored height: the text is drawn and
    // printed at the size the field shows.
    lf.lfHeight = LeadingInteger(m_strSize);

    // Weight and slant are reset, then set by searching for the style names, so "Bold Italic"
    // satisfies both single tests. The search respects case, and text with none of the names gives
    // an upright font of normal weight.
    lf.lfWeight = LogFont::FW_NORMAL;
    lf.lfItalic = 0;
    if (m_strStyle.contains(m_strItalic))
        lf.lfItalic = 1;
    if (m_strStyle.contains(m_strBold))
        lf.lfWeight = LogFont::FW_BOLD;
    if (m_strStyle.contains(m_strBoldItalic)) {
        lf.lfItalic = 1;
        lf.lfWeight = LogFont::FW_BOLD;
    }

    // Stored before NotifyView, since the sheet takes the font from m_font when it applies the
    // page.
    m_font = lf;
    if (m_lblSample)
        m_lblSample->setFont(m_font.ToQFont());
    NotifyView();
}

void CFontPage::OnColorChanged(qint64 clr, qintptr nCookie)
{
    Q_UNUSED(nCookie);
    quint32 rgb = quint32(clr);
    // -1 stands for the button's default and is no colour itself, so it is replaced before the
    // conversion to ARGB.
    if (clr == -1)
        rgb = m_btnColor ? m_btnColor->GetDefaultColor() : CColorButton::kNoDefaultColor;
    m_clrTextColor = CColorButton::ArgbFromRgb(rgb);
    NotifyView();
}
