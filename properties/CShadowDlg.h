#pragma once
// "Shadow Settings": the shadow colour, its transparency and its horizontal
// and vertical depth, with a live preview; optionally for every element of
// the publication and every element made later. The "..." button of the
// Line, Style and Text pages runs it (RunShadowSettings below).
//
// The caller sets m_settings before running it and reads it back on OK; the
// shadow-on value passes through unchanged (the page's "Show Shadow" box
// owns it).

#include "app/ShadowSettings.h"

#include <QDialog>
#include <QGroupBox>
#include <functional>

class CColorButton;
class CPropertyPage;
class CSpinButton;
class CTransparencySlider;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The preview box: a white 50 x 50 square with a black outline in its
// middle, over the shadow square moved by the depths (one pixel per
// hundredth of an inch) in the shadow colour and alpha.
class CShadowPreview : public QGroupBox {
    Q_OBJECT
public:
    CShadowPreview(const ShadowSettings& settings, QWidget* parent = nullptr);
    // The white square in the box's coordinates.
    QRect SquareRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ShadowSettings& m_settings;
};

class CShadowDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 321;
    static constexpr int kMaxDepth = 30;

    explicit CShadowDlg(QWidget* parent = nullptr);
    ~CShadowDlg() override;

    ShadowSettings m_settings;
    int m_bApplyToAll = 0;

    // Controls (ids of the dialog template in comments).
    CColorButton* m_btnColor = nullptr;           // 1151
    CTransparencySlider* m_sliderAlpha = nullptr; // 1162
    QLabel* m_lblAlpha = nullptr;                 // 1163
    QLineEdit* m_editDepthX = nullptr;            // 1170
    CSpinButton* m_spinDepthX = nullptr;          // 1169
    QLineEdit* m_editDepthY = nullptr;            // 1031
    CSpinButton* m_spinDepthY = nullptr;          // 1032
    CShadowPreview* m_wndPreview = nullptr;       // 1171
    QCheckBox* m_chkApplyAll = nullptr;           // 1174
    QPushButton* m_btnOk = nullptr;               // 1
    QPushButton* m_btnCancel = nullptr;           // 2

    // Fills the controls from m_settings. Runs when the dialog is first
    // shown.
    void OnInitDialog();
    // clr: an RGB value, or -1 for the button's default (black).
    void OnColorChanged(qint64 clr, qintptr nCookie);
    // The slider was released: the alpha is 255 - position.
    void OnSliderReleased();
    // A step of a depth spin (+1 up): the depth moves and is kept within
    // -30..30.
    void OnDeltaPosDepthX(int nDelta);
    void OnDeltaPosDepthY(int nDelta);
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DoDataExchange();

    bool m_bInitialized = false;
    // The slider position the alpha was last taken at.
    int m_nTakenPosition = -1;
};

// Sends WM_APPLY_SHADOW_ALL with the record to the active design view, when
// the page is inside the pane and there is a view; failures are swallowed.
// True when a view got it.
bool ApplyShadowToAll(const CPropertyPage& page, ShadowSettings& shadow);

// The "..." button of a page: runs the dialog (through RunModalDialog) on a
// copy of the page's record. On OK the record takes the dialog's values,
// notify hands the page's values to the view and, when "Apply this to all
// objects" was ticked, ApplyShadowToAll follows. Cancel changes nothing.
// True on OK.
bool RunShadowSettings(CPropertyPage& page, ShadowSettings& shadow, const std::function<void()>& notify);
