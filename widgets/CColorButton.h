#pragma once
// A push button that shows a colour and offers a choice of colours in a
// popup menu: the button's default colour, a palette and "More Colors...",
// which opens the colour dialog. Every colour choice of the program uses it.
//
// Colours are RGB values 0x00BBGGRR. A choice goes out with
// colorChangedFinally(colour, cookie): the colour chosen, or -1 when the
// default-colour item was chosen (the owner puts its default in), and the
// cookie the owner gave the button, so that one handler can serve several
// buttons.

#include <QPushButton>
#include <QtGlobal>

class QMenu;

class CColorButton : public QPushButton {
    Q_OBJECT
public:
    // "No default colour": all bits set, which reads back as white.
    static constexpr quint32 kNoDefaultColor = 0xFFFFFFFFu;

    explicit CColorButton(QWidget* parent = nullptr);
    ~CColorButton() override;

    // The colour shown (alpha dropped).
    void SetColor(quint32 clr);
    quint32 GetColor() const { return m_clr; }
    // The colour the default item stands for; kNoDefaultColor for none.
    void SetDefaultColor(quint32 clr);
    quint32 GetDefaultColor() const { return m_clrDefault; }
    void SetCookie(qintptr nCookie) { m_nCookie = nCookie; }
    qintptr GetCookie() const { return m_nCookie; }

    // The popup menu; it shows below the button when the button is clicked.
    QMenu* GetMenu() const { return m_menu; }
    // The palette's swatches (tool buttons whose "colorref" property holds
    // their colour) live in this widget of the menu.
    QWidget* GetPalette() const { return m_wndPalette; }
    void ShowMenu();

    // The menu's choices. Each shows the colour on the button and reports
    // it; the default item reports -1.
    void ChooseDefaultColor();
    void ChooseColor(quint32 clr);
    // Asks the colour dialog (through RunModalDialog); false when it was
    // cancelled, and then nothing changes.
    bool ChooseMoreColors();

    // The texts of the two fixed menu items.
    static QString DefaultColorText() { return QStringLiteral("Default Color"); }
    static QString MoreColorsText() { return QStringLiteral("More Colors..."); }

    // ARGB (alpha ignored) to RGB 0x00BBGGRR, and back as an opaque ARGB.
    static quint32 RgbFromArgb(quint32 argb);
    static quint32 ArgbFromRgb(quint32 clr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void colorChangedFinally(qint64 clr, qintptr nCookie);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildMenu();
    void UpdateDefaultItem();

    quint32 m_clr = 0;
    quint32 m_clrDefault = kNoDefaultColor;
    qintptr m_nCookie = 0;
    QMenu* m_menu = nullptr;
    QAction* m_actDefault = nullptr;
    QWidget* m_wndPalette = nullptr;
};
