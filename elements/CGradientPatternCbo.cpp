/*
 * Fills a combo box from the fill-style table and paints an item, or the closed field, as a label
 * beside a sample of the style. Each item carries its style number as item data, which both the
 * selection getter and the painting read back. The list is filled during construction, so the data
 * exchange can select an item straight afterwards.
 */
#include "elements/CGradientPatternCbo.h"

#include "elements/CElement.h"
#include "elements/FillStyle.h"
#include "elements/OwnerDrawItemDelegate.h"

#include <QPainter>
#include <QPen>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <cmath>

CGradientPatternCbo::CGradientPatternCbo(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new OwnerDrawItemDelegate<CGradientPatternCbo>(this));
    connect(this, &QComboBox::activated, this, [this](int) { OnCbnSelchange(); });
    PreSubclassWindow();
}

void CGradientPatternCbo::PreSubclassWindow()
{
    InitPatterns();
}

void CGradientPatternCbo::InitPatterns()
{
    for (const ValueNamePair& row : g_FillStyleLabels)
        AddPattern(row.Name(), int(row.nValue));
    setCurrentIndex(0);
}

void CGradientPatternCbo::AddPattern(const QString& label, int style)
{
    addItem(label, style);
}

int CGradientPatternCbo::GetSelectedPattern() const
{
    const int sel = currentIndex();
    return sel < 0 ? -1 : itemData(sel).toInt();
}

void CGradientPatternCbo::OnCbnSelchange() {}

void CGradientPatternCbo::DrawItem(QPainter& painter, const QRect& rcItem, int itemID,
                                   bool bSelected, bool) const
{
    const double l = rcItem.x(), t = rcItem.y(), w = rcItem.width(), h = rcItem.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Selection shows only as a one-unit outline; an unselected item gets the same outline in the
    // base colour.
    painter.setPen(QPen(palette().color(bSelected ? QPalette::Highlight : QPalette::Base), 1));
    painter.drawRect(QRectF(l + 1, t + 1, w - 2, h - 2));
    // An empty field passes -1 and ends here with just the outline; the painter's state must still
    // be restored.
    if (itemID < 0 || itemID >= count()) {
        painter.restore();
        return;
    }

    // The label takes a quarter of the width: at w = 200, q is 50, the text is 48 wide and the
    // preview runs from l + 52 to l + 198.
    const double q = std::trunc(w / 4);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    painter.drawText(QRectF(l + 1, t + 1, q - 2, h - 2), flags, itemText(itemID));

    const QRectF preview(l + q + 2, t + 2, w - q - 4, h - 4);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(preview);
    const int style = itemData(itemID).toInt();
    if (style <= 0) {
        painter.setPen(Qt::black);
        painter.drawText(preview, flags, QStringLiteral("None"));
    } else {
        FillShapeWithStyle(painter, preview, style, m_clrFill, m_clrFill2, kindRectangle);
    }
    painter.restore();
}

void CGradientPatternCbo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                QStyle::SC_ComboBoxEditField, this);
    // With no selection the index is -1, which DrawItem accepts.
    DrawItem(painter, field, currentIndex(), hasFocus(), !isEnabled());
}

void DDX_GradientPattern(bool bSaveAndValidate, CGradientPatternCbo& combo, int& style)
{
    if (bSaveAndValidate)
        style = combo.GetSelectedPattern();
    // Selects by position while saving reads item data, so the two agree only while each item's
    // index equals its style number.
    combo.setCurrentIndex(style >= 0 && style < combo.count() ? style : -1);
}
