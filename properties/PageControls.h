#pragma once
// Controls that several property pages lay out alike: the width edit with
// its spin button, the transparency slider under its caption, "Show Shadow"
// with its "..." button, the Apply button and the dash-style list. Each
// function makes the controls with the given ids in the page window and
// puts them in the page's pointers; the page connects them.

#include <QPointer>

class CSpinButton;
class CTransparencySlider;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace PageControls {

// A read-only, centred width edit with its spin button beside it: the row
// for a form's field column.
QHBoxLayout* MakeWidthSpinRow(QWidget* pWnd, int nEditId, int nSpinId, QPointer<QLineEdit>& edit,
                              QPointer<CSpinButton>& spin);
// One step of a width spin (+1 up): the width stays within nMin..nMax and
// the edit shows it.
void StepWidth(int& nWidth, int nDelta, int nMin, int nMax, QLineEdit* pEdit);

// "Transparency:" with the value label (1163) at the right, over the slider
// (1162) between "Min" and "Max".
void AddTransparencyRows(QWidget* pWnd, QBoxLayout* layout, QPointer<CTransparencySlider>& slider,
                         QPointer<QLabel>& label);
// "Show Shadow" (1026) with the "..." button (1172) for the shadow
// settings.
void AddShadowRow(QWidget* pWnd, QBoxLayout* layout, QPointer<QCheckBox>& check, QPointer<QPushButton>& button);
// "Apply" at the right of its own row.
QPushButton* AddApplyRow(QWidget* pWnd, QBoxLayout* layout, int nId);

// The dash-style list filled with the line style names, showing nDashStyle
// (nothing chosen when it is none of them). Filling it is no choice.
void FillStyleList(QComboBox* pCombo, int nDashStyle);

} // namespace PageControls
