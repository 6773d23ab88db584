/*
 * Shows picture effects as links and sends the chosen one to the active design view. OnInitDialog
 * fills the caption tables, builds the links of all groups once and leaves one group visible; a
 * radio click then only swaps visibility and the box title through SwitchGroup. A link click
 * carries its effect code to OnNotify, which either messages the view directly or opens a settings
 * dialog prepared from SettingsForEffect. The Run methods send a backup message before such a
 * dialog and a restore message after it. Effect parameters travel as a pointer to a local object,
 * so the view can use them only during the NotifyView call.
 */
#include "properties/CPropImgEdit.h"

#include "widgets/CLabel.h"
#include "app/CLumettoView.h"
#include "app/ViewMessages.h"
#include "document/CLumettoDoc.h"
#include "elements/CEdgeEffectsDlg.h"
#include "elements/ImageEffectParams.h"
#include "platform/MessageBox.h"
#include "properties/CModelessPropSheet.h"
#include "properties/CSliderOneDlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A slider description: minimum, maximum, tick frequency, value, page size,
// line size and title.
SliderSettings Slider(int nMin, int nMax, int nTickFreq, int nValue, int nPageSize, int nLineSize, const char* title)
{
    return SliderSettings{nMin, nMax, nTickFreq, nValue, nPageSize, nLineSize, QString::fromLatin1(title)};
}

// Where the page's controls sit, in the page's client pixels.
constexpr QRect kGroupsBox(8, 2, 174, 102);
// Tall enough for six link rows: LinkRect(5) starts at y = 135 + 110 = 245 and ends at 263, inside
// the box, which ends at 276. A seventh row would reach 285 and stick out.
constexpr QRect kImageEditBox(8, 106, 174, 170);

} // namespace

CPropImgEdit::CPropImgEdit(QWidget* parent) : CPropertyPage(IDD, QStringLiteral("Image"), parent)
{
}

CPropImgEdit::~CPropImgEdit() = default;

// Builds the settings afresh on each call, so a dialog opens with these start values and not with
// those last used. Threshold, for example, runs from 0 to 255 and starts at 100. Colour balance is
// the one effect with three sliders, in the order red, green, blue. An effect not listed gets
// kNone and an empty slider list.
CPropImgEdit::EffectSettings CPropImgEdit::SettingsForEffect(int nId)
{
    using enum SettingsDialog;
    switch (nId) {
    case kEffectBrightness:
        return {kSlider, {Slider(-250, 250, 20, 0, 10, 10, "Brightness :")}};
    case kEffectContrast:
        return {kSlider, {Slider(-115, 115, 20, 0, 10, 10, "Contrast :")}};
    case kEffectColorBalance:
        return {kSlider, {Slider(-250, 250, 20, 0, 10, 10, "Red :"), Slider(-250, 250, 20, 0, 10, 10, "Green :"),
                          Slider(-250, 250, 20, 0, 10, 10, "Blue :")}};
    case kEffectThreshold:
        return {kSlider, {Slider(0, 255, 25, 100, 20, 20, "Threshold :")}};
    case kEffectEmboss:
        return {kSlider, {Slider(2, 10, 1, 3, 1, 1, "Emboss :")}};
    case kEffectSolarize:
        return {kSlider, {Slider(0, 128, 20, 10, 10, 10, "Solarize :")}};
    case kEffectFadeEdges:
        return {kEdge, {Slider(2, 50, 5, 20, 5, 1, "Fade")}};
    case kEffectTornEdges:
        return {kEdge, {Slider(2, 50, 5, 15, 5, 1, "Torn")}};
    case kEffectSawEdges:
        return {kEdge, {Slider(2, 50, 5, 15, 5, 1, "Saw")}};
    case kEffectSharkEdges:
        return {kEdge, {Slider(2, 50, 5, 15, 5, 1, "Shark")}};
    case kEffectWaveEdges:
        return {kEdge, {Slider(2, 10, 5, 4, 5, 1, "Wave")}};
    case kEffectBevel:
        return {kEdge, {Slider(2, 50, 5, 12, 5, 1, "Beveled")}};
    default:
        return {};
    }
}

// Row k is the same rectangle in each group, so the groups lie on top of one another and the old
// one must be hidden before another is shown.
QRect CPropImgEdit::LinkRect(int k)
{
    // (20, 135 + 22 k) to (170, 153 + 22 k): 150 x 18 pixels.
    return QRect(20, 135 + 22 * k, 150, 18);
}

// --- the page window ------------------------------------------------------------------------

void CPropImgEdit::CreateControls(QWidget* pWnd)
{
    // The links sit at fixed places, so the page lays out by hand.
    pWnd->setMinimumSize(kImageEditBox.right() + 8, kImageEditBox.bottom() + 8);

    auto* groups = new QGroupBox(pWnd);
    groups->setGeometry(kGroupsBox);
    auto* radios = new QVBoxLayout(groups);
    radios->setContentsMargins(12, 8, 8, 8);
    // The four radios exclude each other because they share one parent; moving one to another
    // parent would let two be checked at once.
    m_radEdge = new QRadioButton(QStringLiteral("Edge Effects"), groups);
    m_radEdge->setObjectName(QString::number(IDC_EDGE_EFFECTS));
    m_radColor = new QRadioButton(QStringLiteral("Color Adjustment"), groups);
    m_radColor->setObjectName(QString::number(IDC_COLOR_ADJUSTMENT));
    m_radRotate = new QRadioButton(QStringLiteral("Rotate && Flip"), groups);
    m_radRotate->setObjectName(QString::number(IDC_ROTATE_FLIP));
    m_radOther = new QRadioButton(QStringLiteral("Other Effects"), groups);
    m_radOther->setObjectName(QString::number(IDC_OTHER_EFFECTS));
    for (QRadioButton* radio : {m_radEdge.data(), m_radColor.data(), m_radRotate.data(), m_radOther.data()})
        radios->addWidget(radio);

    m_grpImageEdit = new QGroupBox(QStringLiteral("Image Edit"), pWnd);
    m_grpImageEdit->setObjectName(QString::number(IDC_IMAGE_EDIT_BOX));
    m_grpImageEdit->setGeometry(kImageEditBox);

    // clicked comes from the user, not from setChecked, so checking a radio in code does not
    // switch the group.
    connect(m_radColor, &QRadioButton::clicked, this, &CPropImgEdit::OnColorAdjustment);
    connect(m_radOther, &QRadioButton::clicked, this, &CPropImgEdit::OnOtherEffects);
    connect(m_radEdge, &QRadioButton::clicked, this, &CPropImgEdit::OnEdgeEffects);
    connect(m_radRotate, &QRadioButton::clicked, this, &CPropImgEdit::OnRotateFlip);
}

bool CPropImgEdit::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const auto text = [](int nId, const char* caption) {
        return LinkText{QString::number(nId), QString::fromLatin1(caption)};
    };
    // The tables must be filled before CreateEffectLinks reads them. Each id is the effect code
    // itself, which comes back to OnNotify when the link is clicked.
    m_strColor = {text(kEffectBrightness, " Brightness"), text(kEffectContrast, " Contrast"),
                  text(kEffectColorBalance, " Color Balance"), text(kEffectInvert, " Invert Color"),
                  text(kEffectGrayscale, " Convert To Gray"), text(kEffectThreshold, " Make Black && White")};
    m_strOther = {text(kEffectBlur, " Blur"), text(kEffectEmboss, " Emboss"), text(kEffectSharpen, " Sharpen"),
                  text(kEffectSolarize, " Solarize")};
    m_strRotate = {text(kEffectFlipHorizontal, " Flip Horizontal"), text(kEffectFlipVertical, " Flip Vertical"),
                   text(kEffectRotateRight, " Rotate Right"), text(kEffectRotateLeft, " Rotate Left")};
    m_strEdge = {text(kEffectFadeEdges, " Fade Edges"), text(kEffectTornEdges, " Torn Edges"),
                 text(kEffectSawEdges, " Saw Edges"), text(kEffectSharkEdges, " Sharktooth Edges"),
                 text(kEffectWaveEdges, " Wave Edges"), text(kEffectBevel, " Beveled Edges")};
    CreateEffectLinks();
    HideAllEffectLinks();
    ShowEdgeLinks();
    if (m_grpImageEdit)
        m_grpImageEdit->setTitle(QStringLiteral("Edge Effects"));
    // This emits no clicked signal, which is why the edge links and the title are set directly
    // above.
    if (m_radEdge)
        m_radEdge->setChecked(true);

    // Read once per page window, that is once per selection of a picture.
    const CModelessPropSheet* sheet = GetParentSheet();
    const CLumettoView* view = GetActiveDesignView();
    // The sheet's document takes precedence; the active view is asked only when there is no sheet.
    // Without a document the background counts as white.
    const CLumettoDoc* doc = sheet ? sheet->GetDocument() : view ? view->GetDocument() : nullptr;
    m_clrPageBackground = doc ? doc->GetBackgroundColor() : 0xFFFFFF;
    return true;
}

void CPropImgEdit::CreateEffectLinks()
{
    for (int k = 0; k < int(m_lnkColor.size()); ++k)
        m_lnkColor[k] = CreateEffectLink(m_strColor[k], LinkRect(k));
    for (int k = 0; k < int(m_lnkOther.size()); ++k)
        m_lnkOther[k] = CreateEffectLink(m_strOther[k], LinkRect(k));
    for (int k = 0; k < int(m_lnkRotate.size()); ++k)
        m_lnkRotate[k] = CreateEffectLink(m_strRotate[k], LinkRect(k));
    for (int k = 0; k < int(m_lnkEdge.size()); ++k)
        m_lnkEdge[k] = CreateEffectLink(m_strEdge[k], LinkRect(k));
}

// Makes one link as a child of the page window, which owns it; the QPointer members turn null by
// themselves when that window is destroyed. Returns null when there is no page window.
CLabel* CPropImgEdit::CreateEffectLink(const LinkText& text, const QRect& rect)
{
    QWidget* pWnd = GetPageWindow();
    if (!pWnd)
        return nullptr;
    // A doubled ampersand in a caption shows as one.
    QString caption = text.strCaption;
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    auto* link = new CLabel(caption, pWnd);
    const int nId = text.strId.toInt();
    link->setObjectName(text.strId);
    link->SetDlgCtrlID(nId);
    link->setGeometry(rect);
    link->setWordWrap(false);
    link->SetLinkCursor(QCursor(Qt::PointingHandCursor))
        .SetLink(true, true)
        .SetTextColor(kLinkTextColor)
        .SetBkColor(kLinkBackColor)
        .SetFontBold(false)
        .SetFontName(QStringLiteral("Arial"), 0)
        .SetFontSize(10);
    // The link is a sibling of the group box, not its child, so it is raised to lie above the box.
    // The show call matters when the page is already visible, as Qt leaves children added later
    // hidden.
    link->raise();
    link->show();
    connect(link, &CLabel::notifyParent, this, [this](CLabel*, int controlId, int) { OnNotify(quintptr(controlId)); });
    return link;
}

void CPropImgEdit::HideAllEffectLinks()
{
    // Generic because the groups are arrays of different sizes, six and four links, and therefore
    // of different types.
    const auto hide = [](auto& links) {
        for (const QPointer<CLabel>& link : links)
            if (link)
                link->hide();
    };
    hide(m_lnkColor);
    hide(m_lnkOther);
    hide(m_lnkRotate);
    hide(m_lnkEdge);
}

namespace {

template <typename Links>
void ShowLinks(Links& links)
{
    for (const QPointer<CLabel>& link : links)
        if (link)
            link->show();
}

} // namespace

void CPropImgEdit::ShowColorLinks() { ShowLinks(m_lnkColor); }
void CPropImgEdit::ShowOtherLinks() { ShowLinks(m_lnkOther); }
void CPropImgEdit::ShowRotateLinks() { ShowLinks(m_lnkRotate); }
void CPropImgEdit::ShowEdgeLinks() { ShowLinks(m_lnkEdge); }

// Hiding everything first means the caller need not know which group was showing. The title is
// passed as group box text, so a literal ampersand has to be doubled.
void CPropImgEdit::SwitchGroup(void (CPropImgEdit::*show)(), const QString& caption)
{
    HideAllEffectLinks();
    (this->*show)();
    if (m_grpImageEdit)
        m_grpImageEdit->setTitle(caption);
}

void CPropImgEdit::OnColorAdjustment()
{
    SwitchGroup(&CPropImgEdit::ShowColorLinks, QStringLiteral("Adjust Colors"));
}

void CPropImgEdit::OnOtherEffects()
{
    SwitchGroup(&CPropImgEdit::ShowOtherLinks, QStringLiteral("Apply Other Effects"));
}

void CPropImgEdit::OnEdgeEffects()
{
    SwitchGroup(&CPropImgEdit::ShowEdgeLinks, QStringLiteral("Apply Edge Effects"));
}

void CPropImgEdit::OnRotateFlip()
{
    // A doubled ampersand shows as one in a group box title.
    SwitchGroup(&CPropImgEdit::ShowRotateLinks, QStringLiteral("Rotate && Flip Image"));
}

// --- running the effects ----------------------------------------------------------------------

bool CPropImgEdit::OnNotify(quintptr wParam)
{
    // False means nothing was run: no sheet, no active view or an unknown code. True means only
    // that the code was recognised; it is also returned when the user cancels the settings dialog.
    if (!GetParentSheet())
        return false;
    UpdateData(true);
    if (!GetActiveDesignView())
        return false;

    const int nId = int(wParam);
    switch (nId) {
    case kEffectBrightness:
    case kEffectContrast:
    case kEffectColorBalance:
    case kEffectThreshold:
    case kEffectEmboss:
    case kEffectSolarize:
        RunSliderEffect(nId, SettingsForEffect(nId));
        return true;
    case kEffectInvert:
    case kEffectGrayscale:
    case kEffectBlur:
    case kEffectSharpen: {
        // These effects take no settings, so the parameters keep their default values.
        ImageEffectParams params;
        NotifyView(WM_IMAGE_BACKUP, 0, -1);
        NotifyView(WM_APPLY_IMAGE_EFFECT, quintptr(nId), reinterpret_cast<qintptr>(&params));
        return true;
    }
    case kEffectFlipHorizontal:
    case kEffectFlipVertical:
    case kEffectRotateRight:
    case kEffectRotateLeft: {
        ImageEffectParams params;
        NotifyView(WM_APPLY_IMAGE_EFFECT, quintptr(nId), reinterpret_cast<qintptr>(&params));
        return true;
    }
    case kEffectFadeEdges:
    case kEffectTornEdges:
    case kEffectSawEdges:
    case kEffectSharkEdges:
    case kEffectWaveEdges:
    case kEffectBevel:
        RunEdgeEffect(nId, SettingsForEffect(nId));
        return true;
    default:
        return false;
    }
}

void CPropImgEdit::RunSliderEffect(int nId, const EffectSettings& settings)
{
    // Previews change the picture itself, so its state is saved first. If the user drags
    // brightness to 60 and presses OK, the preview is taken back and 60 is applied to the original
    // picture; without the restore it would come on top of the preview.
    NotifyView(WM_IMAGE_BACKUP, 0, 1);
    // The dialog belongs to the main window, which outlives it; the page's
    // own window may be rebuilt meanwhile.
    CSliderOneDlg dlg(window());
    dlg.m_nSliderCount = int(settings.sliders.size());
    dlg.m_nEffect = nId;
    // Copies no more sliders than the dialog has room for; the second bound keeps the index inside
    // its array.
    for (int i = 0; i < int(settings.sliders.size()) && i < int(dlg.m_sliders.size()); ++i)
        dlg.m_sliders[i] = settings.sliders[i];
    const bool ok = RunModalDialog(dlg) == QDialog::Accepted;
    // The picture goes back to how it was before the previews; on OK the
    // final values then apply once, with one undo step.
    NotifyView(WM_IMAGE_BACKUP, 0, 0);
    // The parameters belong to the dialog object, so they must be sent before it goes out of scope
    // at the end of this method.
    if (ok)
        NotifyView(WM_APPLY_IMAGE_EFFECT, quintptr(nId), reinterpret_cast<qintptr>(&dlg.m_params));
}

void CPropImgEdit::RunEdgeEffect(int nId, const EffectSettings& settings)
{
    // Same order as in RunSliderEffect: save, preview, restore, then apply on OK.
    NotifyView(WM_IMAGE_BACKUP, 0, 1);
    CEdgeEffectsDlg dlg(window());
    dlg.m_nEffect = nId;
    // front() on an empty vector is undefined, hence the test; with no description the dialog
    // keeps its own slider.
    if (!settings.sliders.empty())
        dlg.m_slider = settings.sliders.front();
    // The bevel does not use a colour and keeps the dialog's own.
    if (nId != kEffectBevel)
        dlg.m_clrBack = m_clrPageBackground;
    const bool ok = RunModalDialog(dlg) == QDialog::Accepted;
    // Sent after Cancel as well, since the previews have to go in both cases.
    NotifyView(WM_IMAGE_BACKUP, 0, 0);
    if (ok)
        NotifyView(WM_APPLY_IMAGE_EFFECT, quintptr(nId), reinterpret_cast<qintptr>(&dlg.m_params));
}
