/*
 * Keeps a list of colours in a combo box and paints the closed field itself through DrawItem. A
 * colour goes into an item's data as an RGB value and becomes ARGB again on the way out, so its
 * alpha byte is not kept. The table's colours are added first, so row i of the list is entry i of
 * g_NamedColors, and DDX_ColorPicker counts on that order. Colours added later go in before
 * "More...", whose own data changes when the user accepts the dialog.
 */
#include "elements/CColorPickerCombo.h"

#include "elements/CElement.h"
#include "elements/FillStyle.h"
#include "elements/OwnerDrawItemDelegate.h"
#include "platform/MessageBox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPen>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <cmath>

CColorPickerCombo::CColorPickerCombo(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new OwnerDrawItemDelegate<CColorPickerCombo>(this));
    // The activated signal comes only from a choice by the user, even of the row already selected.
    // Picking "More..." again therefore reopens the dialog, while setCurrentIndex called from code
    // does not.
    connect(this, &QComboBox::activated, this, [this](int) { OnCbnSelchange(); });
    PreSubclassWindow();
}

void CColorPickerCombo::PreSubclassWindow()
{
    InitColors();
}

void CColorPickerCombo::InitColors()
{
    for (const ValueNamePair& row : g_NamedColors)
        AddColor(row.Name(), row.nValue);
    AddColor(MoreText(), 0xFF6F6F6F);
    setCurrentIndex(0);
}

void CColorPickerCombo::AddNamedColor(const QString& name, QRgb argb)
{
    insertItem(MoreItem(), name, QVariant::fromValue<quint32>(ArgbToColorRef(argb)));
}

int CColorPickerCombo::MoreItem() const
{
    const int more = findText(MoreText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Without a "More..." row the answer is count(), which makes AddNamedColor append and
    // DDX_ColorPicker return before it touches any item.
    return more >= 0 ? more : count();
}

void CColorPickerCombo::AddColor(const QString& name, QRgb argb)
{
    addItem(name, QVariant::fromValue<quint32>(ArgbToColorRef(argb)));
}

QRgb CColorPickerCombo::GetSelectedColor() const
{
    const int sel = currentIndex();
    if (sel < 0)
        return 0xFFFFFFFF;
    return ColorRefToArgb(itemData(sel).toUInt());
}

void CColorPickerCombo::OnCbnSelchange()
{
    const int sel = currentIndex();
    if (sel < 0 || itemText(sel) != MoreText())
        return;
    QColorDialog dialog{QColor(Qt::black)};
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    // A cancelled dialog does not get this far: "More..." then stays selected with the colour it
    // had.
    setItemData(sel, QVariant::fromValue<quint32>(ArgbToColorRef(dialog.currentColor().rgb())));
    update();
}

void CColorPickerCombo::DrawItem(QPainter& painter, const QRect& rcItem, int itemID,
                                 bool bSelected, bool bDisabled) const
{
    const double l = rcItem.x(), t = rcItem.y(), w = rcItem.width(), h = rcItem.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(bSelected ? QPalette::Highlight : QPalette::Base), 1));
    painter.drawRect(QRectF(l + 1, t + 1, w - 2, h - 2));
    if (itemID < 0 || itemID >= count()) {
        painter.restore();
        return;
    }

    // The swatch takes a third of the width: with w = 100 it is 33 wide from l + 2, and the name
    // starts at l + 38.
    const double s = std::trunc(w / 3);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(l + s + 5, t + 2, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     itemText(itemID));

    const QRectF swatch(l + 2, t + 2, s, h - 4);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(swatch);
    const QColor colour = bDisabled ? palette().color(QPalette::Disabled, QPalette::WindowText)
                                    : QColor::fromRgb(ColorRefToArgb(itemData(itemID).toUInt()));
    // Filled after the outline, so the fill covers the inner half of the two-unit pen and a thin
    // black frame remains.
    painter.fillRect(swatch, colour);
    painter.restore();
}

void CColorPickerCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                QStyle::SC_ComboBoxEditField, this);
    // With nothing selected the index is -1, and DrawItem draws the outline alone.
    DrawItem(painter, field, currentIndex(), hasFocus(), !isEnabled());
}

void DDX_ColorPicker(bool bSaveAndValidate, CColorPickerCombo& combo, QRgb& clr)
{
    if (bSaveAndValidate)
        clr = combo.GetSelectedColor();
    for (int i = 0; i < int(g_NamedColors.size()); ++i) {
        if (g_NamedColors[i].nValue == clr) {
            combo.setCurrentIndex(i);
            return;
        }
    }
    const int more = combo.MoreItem();
    // The owner's own colours sit between the table's and "More...".
    for (int i = int(g_NamedColors.size()); i < more; ++i) {
        if (ColorRefToArgb(combo.itemData(i).toUInt()) == clr) {
            combo.setCurrentIndex(i);
            return;
        }
    }
    if (more >= combo.count())
        return;
    combo.setCurrentIndex(more);
    // The alpha byte is lost here: 0x80FF0000 is stored as 0x000000FF and the next save reads it
    // back as 0xFFFF0000.
    combo.setItemData(more, QVariant::fromValue<quint32>(ArgbToColorRef(clr)));
    combo.update();
}
