#pragma once
// "New Publication Options": the three steps every new publication starts
// with. Step 1 chooses the category, step 2 a template and a background
// picture (or a blank design), with a preview of the two, step 3 a size from
// the catalogue group of the category or a size of the user's own, in inches
// or centimetres.
//
// The caller runs the dialog (RunModalDialog) and after OK reads
// m_strTemplatePath, m_strBackgroundPath, m_bBlank, m_nWidth, m_nHeight
// (hundredths of an inch) and m_nCategory. OK also stores the unit of the
// chosen size as "Unit_in0_cm1".

#include "document/CSizeCatalogue.h"
#include "document/PublicationCategories.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class CLabel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;

class CNewCardWizard : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 268 };
    // Control ids.
    enum {
        IDC_LIST_TEMPLATES = 1062,
        IDC_LIST_BACKGROUNDS = 1063,
        IDC_CHECK_BLANK = 1089,
        IDC_PREVIEW_FRAME = 1092,
        IDC_EDIT_WIDTH = 1102,
        IDC_EDIT_HEIGHT = 1103,
        IDC_LIST_SIZES = 1121,
        IDC_COMBO_UNIT = 1124,
        IDC_LIST_CATEGORIES = 1196,
        IDC_TITLE = 1197,
        IDC_TEMPLATE_SIZE = 1198
    };

    static const QString kTitleText;          // "Start with 3 easy steps."
    static const QString kOwnSizeItem;        // item 0 of every size list
    static const QString kNoBackgroundItem;   // item 0 of the background list
    static const QString kSelectSizeMessage;  // OK without a size
    // The picture files the background list offers, by extension.
    static const QStringList kBackgroundExtensions;
    // The size of the preview frame (its client area).
    static constexpr int kPreviewFrameWidth = 220;
    static constexpr int kPreviewFrameHeight = 210;
    // The space between the frame's edges and the preview.
    static constexpr int kPreviewMargin = 10;

    explicit CNewCardWizard(QWidget* parent = nullptr);
    ~CNewCardWizard() override;

    // The choices.
    QString m_strTemplatePath;     // full path; empty for none
    QString m_strBackgroundPath;   // full path; empty for none
    // The own size as typed (edits 1102 and 1103), read by OK.
    float m_fCustomWidth = 8.5f;
    float m_fCustomHeight = 11.0f;
    // The size chosen, in hundredths of an inch (set by OK; until then the
    // size of a new document).
    int m_nWidth = 850;
    int m_nHeight = 1100;
    // The category chosen (set by OK).
    PublicationCategory m_nCategory = categoryFlyers;
    // "Start with a blank design": the template and background are not used.
    bool m_bBlank = false;
    // The code of each row of the category list.
    std::array<PublicationCategory, kPublicationCategoryCount> m_categoryCodes{};
    // The program folder.
    QString m_strAppFolder;
    // The size catalogue, from the dialog's start until OK succeeds.
    std::unique_ptr<CSizeCatalogue> m_pCatalogue;
    // The current preview picture and the size it is shown at.
    QImage m_pPreview;
    int m_nPreviewWidth = 0;
    int m_nPreviewHeight = 0;

    // Makes the preview of the template over the background picture and the
    // template's size text. A template that cannot be read is reported and
    // leaves the preview and size text as they were.
    virtual void ShowTemplatePreview(const QString& templatePath, const QString& backgroundPath);
    // Lists the templates of the category (" -None-" first, then the program
    // folder's and the user's templates) and selects the first one; tells
    // the user when there is none.
    void FillTemplateList(PublicationCategory code);
    // The size lists, one per catalogue group: the own-size item, then the
    // names of the group's rows; nothing selected.
    void FillPaperSizeList();
    void FillHalfFoldSizeList();
    void FillLandscapeSizeList();
    void FillPostcardSizeList();
    void FillNameBadgeSizeList();
    void FillLabelSizeList();
    void FillCdDvdSizeList();
    void FillEnvelopeSizeList();
    // With "Start with a blank design" ticked, the template and background
    // lists are disabled; the size list is always enabled.
    void UpdateSizeControls();

    // Handlers.
    void OnLbnSelchangeCategory();
    void OnLbnSelchangeTemplates();
    void OnLbnDblclkTemplates();
    void OnLbnSelchangeBackgrounds();
    void OnLbnSelchangeSizeList();
    void OnBnClickedBlankDesign();
    // Draws the preview into the preview frame at (10, 10), framed in black.
    void OnPaint(QPainter& dc);
    void OnOK();

    // The group the size list shows, and the catalogue row of a size-list
    // item (k >= 1); -1 for item 0 or an item beyond the group.
    CSizeCatalogue::SizeGroup ListedSizeGroup() const { return m_nListedGroup; }
    int CatalogueRowOfSizeItem(int item) const;

    // Controls.
    CLabel* TitleLabel() const { return m_lblTitle; }
    QListWidget* CategoryList() const { return m_lstCategories; }
    QListWidget* TemplateList() const { return m_lstTemplates; }
    QListWidget* BackgroundList() const { return m_lstBackgrounds; }
    QListWidget* SizeList() const { return m_lstSizes; }
    QCheckBox* BlankCheck() const { return m_chkBlank; }
    QGroupBox* PreviewFrame() const { return m_frmPreview; }
    QLabel* TemplateSizeLabel() const { return m_lblTemplateSize; }
    QLineEdit* WidthEdit() const { return m_edtWidth; }
    QLineEdit* HeightEdit() const { return m_edtHeight; }
    QComboBox* UnitCombo() const { return m_cboUnit; }
    QPushButton* OkButton() const { return m_btnOk; }
    QPushButton* CancelButton() const { return m_btnCancel; }

protected:
    // Each showing starts the dialog afresh, as a new dialog window would.
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    void OnInitDialog();
    void FillBackgroundList();
    void FillSizeList(CSizeCatalogue::SizeGroup group);
    void FillSizeListOfCategory(PublicationCategory code);
    CSizeCatalogue& Catalogue();
    PublicationCategory SelectedCategoryCode() const;
    bool UnitIsInch() const;
    // Message 138 for the category listed when the dialog starts: shown once
    // the dialog is on the screen, over it.
    void ShowStartMessage();

    CLabel* m_lblTitle = nullptr;
    QListWidget* m_lstCategories = nullptr;
    QListWidget* m_lstTemplates = nullptr;
    QListWidget* m_lstBackgrounds = nullptr;
    QListWidget* m_lstSizes = nullptr;
    QCheckBox* m_chkBlank = nullptr;
    QGroupBox* m_frmPreview = nullptr;
    QLabel* m_lblTemplateSize = nullptr;
    QLineEdit* m_edtWidth = nullptr;
    QLineEdit* m_edtHeight = nullptr;
    QComboBox* m_cboUnit = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;

    // The category and size group whose lists are shown.
    PublicationCategory m_nListedCategory = categoryFlyers;
    CSizeCatalogue::SizeGroup m_nListedGroup = CSizeCatalogue::groupPaperSizes;
    // While the dialog starts, the no-template message waits here.
    bool m_bInitialising = false;
    QString m_strStartMessage;
};
