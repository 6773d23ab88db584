/*
 * Builds the groups of widgets that property pages share and hands them back through references or
 * return values, leaving every signal unconnected. The widgets are children of the page window,
 * which deletes them, and a QPointer to one then turns null by itself. Control ids become object
 * names, so a widget can also be found by its number.
 */
#include "properties/PageControls.h"

#include "properties/CPropLine.h"
#include "properties/CTransparencySlider.h"
#include "widgets/CSpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace PageControls {

QHBoxLayout* MakeWidthSpinRow(QWidget* pWnd, int nEditId, int nSpinId, QPointer<QLineEdit>& edit,
                              QPointer<CSpinButton>& spin)
{
    edit = new QLineEdit(pWnd);
    edit->setObjectName(QString::number(nEditId));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(44);
    spin = new CSpinButton(pWnd);
    spin->setObjectName(QString::number(nSpinId));
    // The row has no parent yet: the caller must add it to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(edit);
    row->addWidget(spin);
    row->addStretch(1);
    return row;
}

void StepWidth(int& nWidth, int nDelta, int nMin, int nMax, QLineEdit* pEdit)
{
    nWidth += nDelta;
    // With a maximum of 10, a step of +1 from 10 gives 11 and is cut back to 10. The minimum is
    // tested last, so it wins if the limits cross.
    if (nWidth > nMax)
        nWidth = nMax;
    if (nWidth < nMin)
        nWidth = nMin;
    pEdit->setText(QString::number(nWidth));
}

void AddTransparencyRows(QWidget* pWnd, QBoxLayout* layout, QPointer<CTransparencySlider>& slider,
                         QPointer<QLabel>& label)
{
    auto* caption = new QLabel(QStringLiteral("Transparency:"), pWnd);
    // A starting text only; nothing here ties the label to the slider, so the page must update it.
    label = new QLabel(QStringLiteral("(255)"), pWnd);
    label->setObjectName(QStringLiteral("1163"));
    auto* title = new QHBoxLayout;
    title->addWidget(caption);
    title->addStretch(1);
    title->addWidget(label);
    layout->addLayout(title);
    slider = new CTransparencySlider(pWnd);
    slider->setObjectName(QStringLiteral("1162"));
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new QLabel(QStringLiteral("Min"), pWnd));
    sliderRow->addWidget(slider, 1);
    sliderRow->addWidget(new QLabel(QStringLiteral("Max"), pWnd));
    layout->addLayout(sliderRow);
}

void AddShadowRow(QWidget* pWnd, QBoxLayout* layout, QPointer<QCheckBox>& check, QPointer<QPushButton>& button)
{
    check = new QCheckBox(QStringLiteral("Show Shadow"), pWnd);
    check->setObjectName(QStringLiteral("1026"));
    button = new QPushButton(QStringLiteral("..."), pWnd);
    button->setObjectName(QStringLiteral("1172"));
    button->setToolTip(QStringLiteral("Shadow Settings"));
    // Measured from the button's own font, so the dots fit at any text size.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    auto* row = new QHBoxLayout;
    row->addWidget(check);
    row->addWidget(button);
    row->addStretch(1);
    layout->addLayout(row);
}

QPushButton* AddApplyRow(QWidget* pWnd, QBoxLayout* layout, int nId)
{
    auto* button = new QPushButton(QStringLiteral("Apply"), pWnd);
    button->setObjectName(QString::number(nId));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    layout->addLayout(row);
    return button;
}

void FillStyleList(QComboBox* pCombo, int nDashStyle)
{
    // Blocks the combo's signals until the function returns, as clearing, filling and selecting
    // would each report an index change.
    const QSignalBlocker blocker(pCombo);
    pCombo->clear();
    pCombo->addItems(CPropLine::StyleNames());
    // With five names, 4 selects the last, while 5 or -1 selects none. The explicit -1 matters
    // because filling an empty combo selects its first entry.
    pCombo->setCurrentIndex(nDashStyle >= 0 && nDashStyle < pCombo->count() ? nDashStyle : -1);
}

} // namespace PageControls
