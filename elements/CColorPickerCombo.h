#pragma once
// The colour picker: a drop-down list of the ten named colours and "More...",
// which opens the colour dialog. Each item paints its name beside a swatch
// of its colour. The items hold RGB values (0x00BBGGRR); the picker hands
// out and takes ARGB colours.

#include <QComboBox>
#include <QRgb>

class QPainter;

class CColorPickerCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CColorPickerCombo(QWidget* parent = nullptr);

    // The selected item's colour, opaque; white when nothing is selected.
    QRgb GetSelectedColor() const;
    // Appends an item holding the colour's RGB value.
    void AddColor(const QString& name, QRgb argb);
    // Adds the named colours in table order, then "More...", and selects the
    // first item.
    void InitColors();
    // Adds a named colour of the owner's own (an opaque one) just before
    // "More...", so the list can name a colour its owner uses by default.
    void AddNamedColor(const QString& name, QRgb argb);
    // The row of "More...": kMoreItem unless the owner added colours.
    int MoreItem() const;

    // Paints one item (itemID -1: the empty field) in the rectangle.
    void DrawItem(QPainter& painter, const QRect& rcItem, int itemID, bool bSelected,
                  bool bDisabled) const;

    // The item that holds a colour of the user's own.
    static constexpr int kMoreItem = 10;
    static QString MoreText() { return QStringLiteral("More..."); }
    // Height of one item in pixels.
    static constexpr int kItemHeight = 18;

protected:
    // Fills the list when the control is made.
    void PreSubclassWindow();
    void paintEvent(QPaintEvent* event) override;

private:
    // The user picked an item: "More..." asks for a colour.
    void OnCbnSelchange();
};

// Data exchange for a colour picker. Saving reads the selected colour into
// clr; then, both ways, the first named colour equal to clr in all four bytes
// is selected (the table's, then the owner's own), or else "More..." is
// selected and given clr.
void DDX_ColorPicker(bool bSaveAndValidate, CColorPickerCombo& combo, QRgb& clr);
