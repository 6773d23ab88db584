/*
 * Runs the dialog that starts a new publication: the user picks a category, a template with a
 * background, and a page size. Choosing a category refills the template and size lists; choosing a
 * template or background rebuilds the picture in the preview frame. Lists are filled and rows
 * selected in code with signals blocked, so such code calls the matching handler itself where its
 * effect is wanted. OnOK checks the size first, and only then stores category, size and blank
 * choice and closes the dialog.
 */
#include "document/CNewCardWizard.h"

#include "widgets/CLabel.h"
#include "document/CLumettoDoc.h"
#include "document/FileHelpers.h"
#include "document/TemplateLibrary.h"
#include "platform/DecimalText.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

const QString CNewCardWizard::kTitleText = QStringLiteral("Start with 3 easy steps.");
// Row 0 of the size list. OnLbnSelchangeSizeList and OnOK recognise it by its position, not by
// this text.
const QString CNewCardWizard::kOwnSizeItem = QStringLiteral("Other - Specify your own design size");
const QString CNewCardWizard::kNoBackgroundItem = QStringLiteral(" -None-");
const QString CNewCardWizard::kSelectSizeMessage = QStringLiteral("Please select a publication size (in Step 3)");
// Entries must be lower case, because FillBackgroundList lowers a file's extension before looking
// it up here.
const QStringList CNewCardWizard::kBackgroundExtensions = {
    QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
    QStringLiteral(".png"), QStringLiteral(".wmf"), QStringLiteral(".tif")};

namespace {

// List items carry the full path of their file.
constexpr int kPathRole = Qt::UserRole;

// The size list is wide enough for most names on one line.
constexpr int kSizeListMinimumWidth = 300;

// The smallest and largest page side, in hundredths of an inch.
constexpr int kMinSize = 5;
// Both limits are inclusive: 5 is 0.05 inch and 2500 is 25 inches.
constexpr int kMaxSize = 2500;

// Gives a control both a Qt object name and its numeric identifier, kept as a dynamic property, so
// it can be found by either.
void SetControlId(QWidget* control, int id, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setProperty("controlId", id);
}

// The preview frame: a group box that lets the dialog paint the preview
// inside it.
class PreviewGroupBox : public QGroupBox {
public:
    // The wizard serves as Qt parent as well as painter. It owns the frame, directly or through
    // the step 2 box, so m_owner stays valid as long as the frame lives.
    explicit PreviewGroupBox(CNewCardWizard* owner)
        : QGroupBox(owner)
        , m_owner(owner)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The frame and its background are painted first, so the picture comes out on top. The
        // second painter may be opened only once the base class has finished with its own.
        QGroupBox::paintEvent(event);
        QPainter dc(this);
        m_owner->OnPaint(dc);
    }

private:
    CNewCardWizard* m_owner;
};

QListWidget* MakeList(QWidget* parent, int id, const char* name)
{
    auto* list = new QListWidget(parent);
    SetControlId(list, id, name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QListWidgetItem* AddItem(QListWidget* list, const QString& text, const QString& path = QString())
{
    // Passing the list to the constructor appends the item and gives the list ownership. Rows
    // without a file carry an empty path.
    auto* item = new QListWidgetItem(text, list);
    item->setData(kPathRole, path);
    return item;
}

int SelectedRow(const QListWidget* list)
{
    // Asks for the selection and not for currentRow(), since a list can have a current row with
    // nothing selected. The result is -1 when no row is selected.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// Selects one row (or none for -1) without running the list's handler.
void SelectRow(QListWidget* list, int row)
{
    // A row past the end selects nothing, just like -1. FillTemplateList depends on this when a
    // category has no templates.
    const QSignalBlocker blocker(list);
    list->clearSelection();
    list->setCurrentRow(-1);
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(row);
        list->item(row)->setSelected(true);
    }
    // The list repaints its selection itself; the blocked signals only
    // keep the handler from running.
    list->viewport()->update();
}

// A typed length, a comma read as the decimal point: text that is no number
// reads as 0.
double ReadDecimal(const QLineEdit* edit)
{
    double value = 0.0;
    // A 0 for unreadable text lies below kMinSize, so OnOK refuses it with the size message when
    // the user's own size is chosen.
    return DecimalText::ReadWhole(edit->text(), value) ? value : 0.0;
}

} // namespace

// Only builds and connects the controls; the lists get their contents in OnInitDialog.
CNewCardWizard::CNewCardWizard(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Publication Options"));
    setObjectName(QStringLiteral("CNewCardWizard"));
    setProperty("controlId", int(IDD));

    m_lblTitle = new CLabel(QStringLiteral("Follow 3 easy steps"), this);
    SetControlId(m_lblTitle, IDC_TITLE, "TitleLabel");
    m_lblTitle->SetDlgCtrlID(IDC_TITLE);

    // Step 1.
    auto* step1 = new QGroupBox(QStringLiteral("Step 1. Select Publication Category"), this);
    m_lstCategories = MakeList(step1, IDC_LIST_CATEGORIES, "CategoryList");
    auto* step1Layout = new QVBoxLayout(step1);
    step1Layout->addWidget(m_lstCategories);

    // Step 2.
    auto* step2 = new QGroupBox(QStringLiteral("Step 2. Select a Template && Background"), this);
    m_lstTemplates = MakeList(step2, IDC_LIST_TEMPLATES, "TemplateList");
    m_lstBackgrounds = MakeList(step2, IDC_LIST_BACKGROUNDS, "BackgroundList");
    m_chkBlank = new QCheckBox(QStringLiteral("Start with a blank design"), step2);
    SetControlId(m_chkBlank, IDC_CHECK_BLANK, "BlankCheck");
    // Created as a child of the wizard, because its constructor takes the wizard; adding it to the
    // step 2 layout below moves it into that box.
    m_frmPreview = new PreviewGroupBox(this);
    SetControlId(m_frmPreview, IDC_PREVIEW_FRAME, "PreviewFrame");
    // The size is fixed because ShowTemplatePreview scales the picture to the frame's current
    // size.
    m_frmPreview->setFixedSize(kPreviewFrameWidth, kPreviewFrameHeight);
    m_lblTemplateSize = new QLabel(QStringLiteral("Templates Size:"), step2);
    SetControlId(m_lblTemplateSize, IDC_TEMPLATE_SIZE, "TemplateSizeLabel");

    auto* lists = new QVBoxLayout;
    lists->addWidget(new QLabel(QStringLiteral("Templates"), step2));
    lists->addWidget(m_lstTemplates);
    lists->addWidget(new QLabel(QStringLiteral("Backgrounds"), step2));
    lists->addWidget(m_lstBackgrounds);
    lists->addWidget(m_chkBlank);
    auto* preview = new QVBoxLayout;
    preview->addWidget(new QLabel(QStringLiteral("Preview"), step2));
    preview->addWidget(m_frmPreview);
    preview->addWidget(m_lblTemplateSize);
    preview->addStretch();
    auto* step2Layout = new QHBoxLayout(step2);
    step2Layout->addLayout(lists);
    step2Layout->addLayout(preview);

    // Step 3.
    auto* step3 = new QGroupBox(QStringLiteral("Step 3. Choose Publication Size"), this);
    m_lstSizes = MakeList(step3, IDC_LIST_SIZES, "SizeList");
    // Label names are long: they wrap within the list rather than being cut
    // off at its edge.
    m_lstSizes->setWordWrap(true);
    m_lstSizes->setTextElideMode(Qt::ElideNone);
    m_lstSizes->setResizeMode(QListView::Adjust);
    m_lstSizes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lstSizes->setMinimumWidth(kSizeListMinimumWidth);
    m_lstSizes->setAlternatingRowColors(true);
    m_edtWidth = new QLineEdit(step3);
    SetControlId(m_edtWidth, IDC_EDIT_WIDTH, "WidthEdit");
    m_edtHeight = new QLineEdit(step3);
    SetControlId(m_edtHeight, IDC_EDIT_HEIGHT, "HeightEdit");
    m_cboUnit = new QComboBox(step3);
    SetControlId(m_cboUnit, IDC_COMBO_UNIT, "UnitCombo");
    m_cboUnit->setEditable(true);
    // Typed text must not become a list item: UnitIsInch relies on "Inch" staying at index 0.
    m_cboUnit->setInsertPolicy(QComboBox::NoInsert);
    auto* ownSize = new QGridLayout;
    ownSize->addWidget(m_edtWidth, 0, 0);
    ownSize->addWidget(new QLabel(QStringLiteral("X"), step3), 0, 1);
    ownSize->addWidget(m_edtHeight, 0, 2);
    ownSize->addWidget(m_cboUnit, 0, 3);
    ownSize->addWidget(new QLabel(QStringLiteral("(Width)"), step3), 1, 0);
    ownSize->addWidget(new QLabel(QStringLiteral("(Height)"), step3), 1, 2);
    ownSize->addWidget(new QLabel(QStringLiteral("(Unit)"), step3), 1, 3);
    ownSize->addWidget(new QLabel(QStringLiteral(" [1\" = 2.54 cm]"), step3), 2, 0, 1, 4);
    auto* step3Layout = new QVBoxLayout(step3);
    step3Layout->addWidget(m_lstSizes);
    step3Layout->addLayout(ownSize);

    m_btnOk = new QPushButton(QStringLiteral("&OK"), this);
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);

    auto* steps = new QHBoxLayout;
    steps->addWidget(step1);
    steps->addWidget(step2, 1);
    steps->addWidget(step3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblTitle);
    layout->addLayout(steps);
    layout->addLayout(buttons);

    connect(m_lstCategories, &QListWidget::itemSelectionChanged, this, [this] { OnLbnSelchangeCategory(); });
    connect(m_lstTemplates, &QListWidget::itemSelectionChanged, this, [this] { OnLbnSelchangeTemplates(); });
    connect(m_lstTemplates, &QListWidget::itemDoubleClicked, this, [this] { OnLbnDblclkTemplates(); });
    connect(m_lstBackgrounds, &QListWidget::itemSelectionChanged, this, [this] { OnLbnSelchangeBackgrounds(); });
    connect(m_lstSizes, &QListWidget::itemSelectionChanged, this, [this] { OnLbnSelchangeSizeList(); });
    // clicked() reports the user's clicks but not setChecked(), which is why OnInitDialog calls
    // UpdateSizeControls itself.
    connect(m_chkBlank, &QCheckBox::clicked, this, [this] { OnBnClickedBlankDesign(); });
    // accept() is virtual, so this reaches the override below and with it the checks in OnOK.
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

CNewCardWizard::~CNewCardWizard() = default;

void CNewCardWizard::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and must not throw away the user's choices. A show made by the program starts the
    // dialog afresh, before it appears.
    if (!event->spontaneous())
        OnInitDialog();
    QDialog::showEvent(event);
}

void CNewCardWizard::accept()
{
    // Default button, Enter key and double-click thus pass the same checks. OnOK must close
    // through QDialog::accept(), since calling accept() there would come straight back here.
    OnOK();
}

// --- start ---------------------------------------------------------------------

void CNewCardWizard::OnInitDialog()
{
    // While this is set, FillTemplateList stores its message in m_strStartMessage instead of
    // opening a box.
    m_bInitialising = true;
    m_strStartMessage.clear();

    m_lblTitle->SetTextColor(qRgb(0, 150, 0)).SetFontBold(true).SetFontName(QStringLiteral("Arial")).SetFontSize(10);
    m_lblTitle->SetText(kTitleText);

    // Step 1: the categories in list order.
    {
        const QSignalBlocker blocker(m_lstCategories);
        m_lstCategories->clear();
        // Row n of the category list stands for m_categoryCodes[n], so codes and names must keep
        // the same order.
        m_categoryCodes = PublicationCategoryCodes;
        for (const QString& name : PublicationCategoryNames)
            AddItem(m_lstCategories, name);
    }

    m_strAppFolder = ProgramFolder::Path();
    FillBackgroundList();

    // The handler does not run here; OnLbnSelchangeCategory is called further down, once the size
    // catalogue exists.
    SelectRow(m_lstCategories, 0);
    {
        const QSignalBlocker blocker(m_lstSizes);
        m_lstSizes->clear();
    }
    SelectRow(m_lstBackgrounds, 0);
    OnLbnSelchangeBackgrounds();

    // Starts from the choice held in m_bBlank, which OnOK stores, so a wizard shown again after OK
    // keeps it.
    m_chkBlank->setChecked(m_bBlank);
    UpdateSizeControls();

    // Built anew on each start and before the category handler below, which fills the size list
    // from it.
    m_pCatalogue = std::make_unique<CSizeCatalogue>();
    m_pCatalogue->FillAll();

    {
        const QSignalBlocker blocker(m_cboUnit);
        m_cboUnit->clear();
        // "Inch" has to be the first item, because UnitIsInch tests for index 0.
        m_cboUnit->addItem(QStringLiteral("Inch"));
        m_cboUnit->addItem(QStringLiteral("Cm"));
        m_cboUnit->setCurrentIndex(0);
    }
    m_edtWidth->setText(QStringLiteral("8.5"));
    m_edtHeight->setText(QStringLiteral("11"));

    // Fills the template and size lists for row 0 and so also rebuilds the preview. It has to run
    // while m_bInitialising is still set.
    OnLbnSelchangeCategory();

    m_bInitialising = false;
    // The zero timer lets the show event finish before the message opens. With this as context
    // object, the call is dropped if the dialog is destroyed first.
    if (!m_strStartMessage.isEmpty())
        QTimer::singleShot(0, this, [this] { ShowStartMessage(); });
}

void CNewCardWizard::ShowStartMessage()
{
    // Taking the text out and clearing it in one step makes sure it is shown once at most.
    const QString message = std::exchange(m_strStartMessage, QString());
    // A dialog closed before it came on the screen has nothing to tell.
    if (!message.isEmpty() && isVisible())
        AfxMessageBox(message, MB_OK);
}

void CNewCardWizard::FillBackgroundList()
{
    const QSignalBlocker blocker(m_lstBackgrounds);
    m_lstBackgrounds->clear();
    // Row 0 has no path; OnLbnSelchangeBackgrounds turns it into an empty background path.
    AddItem(m_lstBackgrounds, kNoBackgroundItem);

    const QString folder = ProgramFolder::Resolve(QStringLiteral("BackGrounds"));
    const QDir dir(folder);
    QStringList names;
    // A missing folder gives an empty list, which leaves just the "none" row.
    for (const QString& name : dir.entryList(QDir::Files))
        if (kBackgroundExtensions.contains(GetFileExtension(name).toLower()))
            names.append(name);
    // Sorted as a sorted list box sorts: without regard to case.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Names that differ only in case compare as equal at first; the exact comparison then
        // settles them, so "A.png" comes before "a.png" whatever order the folder lists them in.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString& name : names)
        AddItem(m_lstBackgrounds, name, dir.filePath(name));
}

CSizeCatalogue& CNewCardWizard::Catalogue()
{
    // OnOK releases the catalogue, so it is built again for a later call.
    if (!m_pCatalogue) {
        m_pCatalogue = std::make_unique<CSizeCatalogue>();
        m_pCatalogue->FillAll();
    }
    return *m_pCatalogue;
}

// --- step 1: category ------------------------------------------------------------

PublicationCategory CNewCardWizard::SelectedCategoryCode() const
{
    // A single-selection list can still end up empty, since Ctrl and a click on the selected row
    // deselect it.
    const int row = SelectedRow(m_lstCategories);
    if (row >= 0 && row < kPublicationCategoryCount)
        return m_categoryCodes[size_t(row)];
    // Nothing selected: the category whose lists are shown.
    return m_nListedCategory;
}

void CNewCardWizard::OnLbnSelchangeCategory()
{
    const int row = SelectedRow(m_lstCategories);
    if (row < 0 || row >= kPublicationCategoryCount)
        return;   // the lists keep the category they show
    const PublicationCategory code = m_categoryCodes[size_t(row)];
    // Remembered for SelectedCategoryCode, which falls back on it when the selection is gone.
    m_nListedCategory = code;
    FillTemplateList(code);
    // This also drops the chosen size, so after a change of category the user has to pick one
    // again.
    FillSizeListOfCategory(code);
}

void CNewCardWizard::FillSizeListOfCategory(PublicationCategory code)
{
    // A category without a size group of its own gets the paper sizes. groupCount is not a group
    // and fills nothing.
    switch (CSizeCatalogue::GroupForCategory(code).value_or(CSizeCatalogue::groupPaperSizes)) {
    case CSizeCatalogue::groupCdDvdLabels: FillCdDvdSizeList(); break;
    case CSizeCatalogue::groupLabelSheets: FillLabelSizeList(); break;
    case CSizeCatalogue::groupEnvelopes: FillEnvelopeSizeList(); break;
    case CSizeCatalogue::groupPostcards: FillPostcardSizeList(); break;
    case CSizeCatalogue::groupNameBadges: FillNameBadgeSizeList(); break;
    case CSizeCatalogue::groupPaperSizes: FillPaperSizeList(); break;
    case CSizeCatalogue::groupHalfFoldSizes: FillHalfFoldSizeList(); break;
    case CSizeCatalogue::groupLandscapeSizes: FillLandscapeSizeList(); break;
    case CSizeCatalogue::groupCount: break;
    }
}

// --- step 2: template and background ------------------------------------------------

void CNewCardWizard::FillTemplateList(PublicationCategory code)
{
    {
        const QSignalBlocker blocker(m_lstTemplates);
        m_lstTemplates->clear();
        // Row 0 means no template, so the files begin at row 1.
        AddItem(m_lstTemplates, TemplateLibrary::kNoTemplateItem);
        m_strAppFolder = ProgramFolder::Path();
        for (const TemplateLibrary::TemplateEntry& entry : TemplateLibrary::ListTemplates(code))
            AddItem(m_lstTemplates, entry.name, entry.path);
    }
    // Picks the first real template. If there is none, row 1 does not exist and nothing is
    // selected, which the check below takes as the sign to tell the user.
    SelectRow(m_lstTemplates, 1);
    OnLbnSelchangeTemplates();

    if (SelectedRow(m_lstTemplates) < 0) {
        const QString message = TemplateLibrary::NoTemplatesText(code);
        if (m_bInitialising)
            m_strStartMessage = message;
        else
            AfxMessageBox(message, MB_OK);
    }
}

void CNewCardWizard::OnLbnSelchangeTemplates()
{
    const int row = SelectedRow(m_lstTemplates);
    // Covers both no selection (-1) and the "no template" row (0); in either case the preview is
    // made with an empty path.
    m_strTemplatePath = row <= 0 ? QString() : m_lstTemplates->item(row)->data(kPathRole).toString();
    ShowTemplatePreview(m_strTemplatePath, m_strBackgroundPath);
}

void CNewCardWizard::OnLbnDblclkTemplates()
{
    OnOK();
}

void CNewCardWizard::OnLbnSelchangeBackgrounds()
{
    const int row = SelectedRow(m_lstBackgrounds);
    m_strBackgroundPath = row <= 0 ? QString() : m_lstBackgrounds->item(row)->data(kPathRole).toString();
    ShowTemplatePreview(m_strTemplatePath, m_strBackgroundPath);
}

void CNewCardWizard::ShowTemplatePreview(const QString& templatePath, const QString& backgroundPath)
{
    CLumettoDoc::TemplatePreview preview;
    // On failure the previous picture, its size and the size text all stay, so they still belong
    // together.
    if (!CLumettoDoc::MakeTemplatePreview(templatePath, backgroundPath, preview))
        return;
    m_pPreview = std::move(preview.picture);
    // The picture sits 10 pixels in from the frame's top left; it keeps as
    // much room on the right and at the bottom, so it never covers the
    // frame's edge.
    const QSize room = m_frmPreview->size() - QSize(kPreviewMargin, kPreviewMargin);
    // The picture is scaled for display, whereas the label below gives the template's own size.
    const QSize shown = TemplateLibrary::PreviewDisplaySize(preview.nWidth, preview.nHeight, room);
    m_nPreviewWidth = shown.width();
    m_nPreviewHeight = shown.height();
    m_lblTemplateSize->setText(TemplateLibrary::TemplateSizeText(preview.nWidth, preview.nHeight));
    m_frmPreview->update();
    update();
}

void CNewCardWizard::OnBnClickedBlankDesign()
{
    UpdateSizeControls();
}

void CNewCardWizard::UpdateSizeControls()
{
    const bool blank = m_chkBlank->isChecked();
    // Ticking the box only disables the two lists. Their selections and paths stay, so unticking
    // it brings the earlier choice back; the size has to be chosen either way.
    m_lstTemplates->setEnabled(!blank);
    m_lstBackgrounds->setEnabled(!blank);
    m_lstSizes->setEnabled(true);
}

void CNewCardWizard::OnPaint(QPainter& dc)
{
    // No picture has been made yet, so the frame stays empty.
    if (m_pPreview.isNull())
        return;
    // In the frame's coordinates, as the painter comes from PreviewGroupBox::paintEvent.
    const QRect target(kPreviewMargin, kPreviewMargin, m_nPreviewWidth, m_nPreviewHeight);
    dc.save();
    dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
    dc.drawImage(target, m_pPreview);
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setPen(QPen(QColor::fromRgba(0xFF000000), 1));
    // Without this the border rectangle could be filled and cover the picture.
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(target);
    dc.restore();
}

// --- step 3: size ----------------------------------------------------------------------

void CNewCardWizard::FillSizeList(CSizeCatalogue::SizeGroup group)
{
    // Must be set together with the list contents: CatalogueRowOfSizeItem uses it to turn a list
    // row into a catalogue row.
    m_nListedGroup = group;
    {
        const QSignalBlocker blocker(m_lstSizes);
        m_lstSizes->clear();
        AddItem(m_lstSizes, kOwnSizeItem);
        // Added in the order of the group and unsorted. Sorting them would break the link between
        // list rows and catalogue rows.
        for (const QString& name : Catalogue().GroupNames(group))
            AddItem(m_lstSizes, name);
    }
    // No size is chosen for the user; OnOK asks for one if none gets picked. The handler call
    // below then disables the edit fields.
    SelectRow(m_lstSizes, -1);
    OnLbnSelchangeSizeList();
}

void CNewCardWizard::FillPaperSizeList() { FillSizeList(CSizeCatalogue::groupPaperSizes); }
void CNewCardWizard::FillHalfFoldSizeList() { FillSizeList(CSizeCatalogue::groupHalfFoldSizes); }
void CNewCardWizard::FillLandscapeSizeList() { FillSizeList(CSizeCatalogue::groupLandscapeSizes); }
void CNewCardWizard::FillPostcardSizeList() { FillSizeList(CSizeCatalogue::groupPostcards); }
void CNewCardWizard::FillNameBadgeSizeList() { FillSizeList(CSizeCatalogue::groupNameBadges); }
void CNewCardWizard::FillLabelSizeList() { FillSizeList(CSizeCatalogue::groupLabelSheets); }
void CNewCardWizard::FillCdDvdSizeList() { FillSizeList(CSizeCatalogue::groupCdDvdLabels); }
void CNewCardWizard::FillEnvelopeSizeList() { FillSizeList(CSizeCatalogue::groupEnvelopes); }

int CNewCardWizard::CatalogueRowOfSizeItem(int item) const
{
    // Item 0 is the user's own size, so the names start at item 1. If a group began at row 40 and
    // had 12 rows, item 1 would give 40, item 12 would give 51 and item 13 would give -1.
    const CSizeCatalogue::RowRange rows = CSizeCatalogue::GroupRows(m_nListedGroup);
    if (item < 1 || item > rows.Count())
        return -1;
    return rows.first + item - 1;
}

void CNewCardWizard::OnLbnSelchangeSizeList()
{
    // With nothing selected the row is -1, so the fields are disabled then as well.
    const bool own = SelectedRow(m_lstSizes) == 0;
    m_edtWidth->setEnabled(own);
    m_edtHeight->setEnabled(own);
    m_cboUnit->setEnabled(own);
}

bool CNewCardWizard::UnitIsInch() const
{
    // The unit box shows what was picked or typed: "Inch" (in any case) is
    // the first item, anything else counts as centimetres.
    const int index = m_cboUnit->findText(m_cboUnit->currentText().trimmed(), Qt::MatchFixedString);
    return index == 0;
}

// --- OK ------------------------------------------------------------------------------------

void CNewCardWizard::OnOK()
{
    const double customWidth = ReadDecimal(m_edtWidth);
    const double customHeight = ReadDecimal(m_edtHeight);
    // Stored before the checks, so these two keep the typed numbers even when OK is refused or a
    // listed size is chosen.
    m_fCustomWidth = float(customWidth);
    m_fCustomHeight = float(customHeight);

    const int sizeItem = SelectedRow(m_lstSizes);
    if (sizeItem < 0) {
        AfxMessageBox(kSelectSizeMessage, MB_OK);
        // The dialog stays open, as it does after the refusal further down, so the user can
        // correct the choice.
        return;
    }
    const PublicationCategory category = SelectedCategoryCode();

    bool metric = false;
    int width = 0;
    int height = 0;
    if (sizeItem == 0) {
        // The unit matters only for the user's own size; a listed size brings its own from the
        // catalogue row.
        metric = !UnitIsInch();
        if (metric) {
            width = CSizeCatalogue::HundredthsFromCentimetres(customWidth);
            height = CSizeCatalogue::HundredthsFromCentimetres(customHeight);
        } else {
            width = CSizeCatalogue::HundredthsFromInches(customWidth);
            height = CSizeCatalogue::HundredthsFromInches(customHeight);
        }
    } else {
        // An item past the group (never listed) reads an empty row: size 0.
        const SizeCatalogueRow row = Catalogue().GetRow(CatalogueRowOfSizeItem(sizeItem));
        metric = row.IsMetric();
        width = row.WidthInHundredthsOfInch();
        height = row.HeightInHundredthsOfInch();
    }

    // A refused size leaves the stored unit as it was.
    if (width < kMinSize || width > kMaxSize || height < kMinSize || height > kMaxSize) {
        AfxMessageBox(CSizeCatalogue::kSizeRangeMessage, MB_OK);
        return;
    }
    // Written only for an accepted size: 1 for centimetres, 0 for inches. For a listed size this
    // follows the catalogue row and not the unit box.
    Settings::WriteProfileInt(QStringLiteral("Options"), QStringLiteral("Unit_in0_cm1"), metric ? 1 : 0);

    // From here on nothing can refuse the input, so category, size and blank choice change
    // together or not at all.
    m_nCategory = category;
    m_nWidth = width;
    m_nHeight = height;
    m_bBlank = m_chkBlank->isChecked();
    // Its last use was the size lookup above; Catalogue() or the next start builds a new one.
    m_pCatalogue.reset();
    // Calls the base class by name, because the wizard's own accept() would run OnOK again without
    // end.
    QDialog::accept();
}
