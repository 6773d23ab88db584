#pragma once
// The fill-style picker: a drop-down list of the 43 fill styles, each item
// painting its number beside a preview of the style in the two preview
// colours.

#include <QComboBox>
#include <QRgb>

class QPainter;

class CGradientPatternCbo : public QComboBox {
    Q_OBJECT
public:
    explicit CGradientPatternCbo(QWidget* parent = nullptr);

    // The selected item's fill style; -1 when nothing is selected.
    int GetSelectedPattern() const;
    // Appends an item with its label and fill style.
    void AddPattern(const QString& label, int style);
    // Adds the 43 fill-style labels in table order and selects the first.
    void InitPatterns();

    // Paints one item (itemID -1: the empty field) in the rectangle.
    void DrawItem(QPainter& painter, const QRect& rcItem, int itemID, bool bSelected,
                  bool bDisabled) const;

    // The colours the previews are painted with (ARGB); the owner sets them
    // to the element's fill colours.
    QRgb m_clrFill = 0xFF000000;
    QRgb m_clrFill2 = 0xFF000000;

    static constexpr int kItemHeight = 18;

protected:
    void PreSubclassWindow();
    void paintEvent(QPaintEvent* event) override;

private:
    // Nothing to do: the owner reads the selection by data exchange.
    void OnCbnSelchange();
};

// Data exchange for the fill-style picker: saving reads the selected style
// into style; then, both ways, the item whose index is the style is selected
// (none for a style outside the list).
void DDX_GradientPattern(bool bSaveAndValidate, CGradientPatternCbo& combo, int& style);
