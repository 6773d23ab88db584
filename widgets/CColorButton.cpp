/*
 * Draws a push button with a colour swatch and a drop-down mark, and runs the popup menu from
 * which a colour is picked. The constructor builds the menu once, and a click pops it up. A
 * palette swatch and the colour dialog both end in ChooseColor, while the default item goes
 * through ChooseDefaultColor; either way m_clr is set first and the signal goes out after it.
 * Colours are kept with red in the low byte, so small helpers convert them wherever a QColor is
 * needed.
 */
#include "widgets/CColorButton.h"

#include "platform/MessageBox.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>

namespace {

// Red sits in the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
QColor ColorOf(quint32 clr)
{
    return QColor(int(clr & 0xFF), int((clr >> 8) & 0xFF), int((clr >> 16) & 0xFF));
}

quint32 RgbOf(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

QIcon SwatchIcon(quint32 clr, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(ColorOf(clr));
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    // An outline one pixel wide covers one pixel more than the size given, so size - 1 keeps the
    // right and bottom edges inside the pixmap.
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

// The palette of the popup, five rows of eight, as 0xRRGGBB.
constexpr quint32 kPalette[] = {
    0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
    0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
    0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x969696,
    0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
    0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
};
constexpr int kPaletteColumns = 8;

} // namespace

CColorButton::CColorButton(QWidget* parent)
    : QPushButton(parent)
{
    // The menu must exist before SetDefaultColor or ShowMenu can run, since both use its pointers
    // unchecked.
    BuildMenu();
    connect(this, &QPushButton::clicked, this, &CColorButton::ShowMenu);
}

CColorButton::~CColorButton() = default;

quint32 CColorButton::RgbFromArgb(quint32 argb)
{
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// Swapping red and blue is its own inverse, so the same helper serves both ways: 0x00332211
// becomes 0xFF112233.
quint32 CColorButton::ArgbFromRgb(quint32 clr)
{
    return 0xFF000000u | RgbFromArgb(clr & 0x00FFFFFFu);
}

void CColorButton::BuildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("ColorMenu"));
    m_actDefault = m_menu->addAction(DefaultColorText());
    connect(m_actDefault, &QAction::triggered, this, &CColorButton::ChooseDefaultColor);
    UpdateDefaultItem();
    m_menu->addSeparator();

    auto* grid = new QWidget(m_menu);
    m_wndPalette = grid;
    grid->setObjectName(QStringLiteral("ColorPalette"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    int index = 0;
    for (const quint32 rgb : kPalette) {
        // 0xRRGGBB to 0x00BBGGRR.
        const quint32 clr = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        auto* swatch = new QToolButton(grid);
        swatch->setAutoRaise(true);
        swatch->setIcon(SwatchIcon(clr, 14));
        swatch->setIconSize(QSize(14, 14));
        swatch->setFixedSize(20, 20);
        swatch->setToolTip(ColorOf(clr).name().toUpper());
        // The property keeps the button's byte order while the tool tip shows the usual one:
        // palette entry 0xFF6600 is stored as 0x000066FF and shown as #FF6600.
        swatch->setProperty("colorref", clr);
        // A click on a widget inside the menu triggers no menu action, so the menu is closed by
        // hand, before the colour is reported to the owner.
        connect(swatch, &QToolButton::clicked, this, [this, clr]() {
            m_menu->close();
            ChooseColor(clr);
        });
        // Row by row: index 10 lands in row 1, column 2.
        layout->addWidget(swatch, index / kPaletteColumns, index % kPaletteColumns);
        ++index;
    }
    auto* palette = new QWidgetAction(m_menu);
    // The action takes ownership of the grid here.
    palette->setDefaultWidget(grid);
    m_menu->addAction(palette);

    m_menu->addSeparator();
    QAction* more = m_menu->addAction(MoreColorsText());
    connect(more, &QAction::triggered, this, [this]() { ChooseMoreColors(); });
}

void CColorButton::UpdateDefaultItem()
{
    // The item shows the colour it gives; without a default colour of its
    // own that is white.
    m_actDefault->setIcon(SwatchIcon(m_clrDefault & 0x00FFFFFFu, 14));
}

// Emits nothing, so an owner can set the colour from its own data without getting a change report
// back.
void CColorButton::SetColor(quint32 clr)
{
    m_clr = clr & 0x00FFFFFFu;
    update();
}

void CColorButton::SetDefaultColor(quint32 clr)
{
    // Stored unmasked, so that kNoDefaultColor can be read back; the top byte is dropped where the
    // value is used. The colour shown stays as it is.
    m_clrDefault = clr;
    UpdateDefaultItem();
}

void CColorButton::ShowMenu()
{
    m_menu->popup(mapToGlobal(rect().bottomLeft()));
}

void CColorButton::ChooseDefaultColor()
{
    SetColor(m_clrDefault);
    emit colorChangedFinally(-1, m_nCookie);
}

void CColorButton::ChooseColor(quint32 clr)
{
    SetColor(clr);
    // m_clr is already masked, so the value lies in 0..0xFFFFFF and cannot be mistaken for the -1
    // of the default item.
    emit colorChangedFinally(qint64(m_clr), m_nCookie);
}

bool CColorButton::ChooseMoreColors()
{
    QColorDialog dialog(ColorOf(m_clr), window());
    dialog.setWindowTitle(QStringLiteral("Colors"));
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return false;
    const QColor chosen = dialog.currentColor();
    if (!chosen.isValid())
        return false;
    ChooseColor(RgbOf(chosen));
    return true;
}

QSize CColorButton::sizeHint() const
{
    const QSize base = QPushButton::sizeHint();
    return QSize(std::max(base.width(), 60), base.height());
}

QSize CColorButton::minimumSizeHint() const
{
    const QSize base = QPushButton::minimumSizeHint();
    return QSize(std::max(base.width(), 44), base.height());
}

void CColorButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int arrow = 7;
    // Leaves 13 pixels at the right for the 7-pixel mark and the gaps around it.
    QRect swatch = content.adjusted(2, 2, -(arrow + 6), -2);
    // Trims a tall swatch evenly to 14 pixels, or 15 when the excess is odd: 20 loses 3 at each
    // end, 17 loses 1 and stays 15.
    if (swatch.height() > 14)
        swatch.adjust(0, (swatch.height() - 14) / 2, 0, -(swatch.height() - 14) / 2);

    QPainter painter(this);
    QColor color = ColorOf(m_clr);
    if (!isEnabled())
        color.setAlpha(90);
    painter.fillRect(swatch, color);
    painter.setPen(isEnabled() ? QColor(64, 64, 64) : QColor(160, 160, 160));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));

    // The drop-down mark.
    const int x = content.right() - arrow - 1;
    const int y = content.center().y() - 1;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QPointF points[] = {QPointF(x, y - 2), QPointF(x + arrow, y - 2), QPointF(x + arrow / 2.0, y + 2)};
    painter.drawPolygon(points, 3);
}
