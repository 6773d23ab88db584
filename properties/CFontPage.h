#pragma once
// The "Font" page of a text or database-text element: face, style, size,
// effects and colour. The sheet loads it from the element's font and applies
// its font and colour. Every change of a field is applied at once.

#include "platform/LogFont.h"
#include "properties/CPropertyPage.h"

#include <QRgb>
#include <QStringList>
#include <optional>

class CColorButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CFontPage : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1543;
    // Sizes beyond these are brought back when the font is made.
    static constexpr int kMaxSize = 1500;
    static constexpr int kSmallestSize = 2;
    static constexpr int kRaisedSize = 5;
    // The size text holds at most this many characters.
    static constexpr int kMaxSizeTextLength = 32;

    // Without a font description the page starts from the screen's default
    // font; the colour is ARGB.
    explicit CFontPage(const std::optional<LogFont>& lf = std::nullopt, QRgb clrText = 0xFF000000,
                       QWidget* parent = nullptr);
    ~CFontPage() override;

    // Hands the page's values to the active design view (wParam 0). True
    // when a view received them; nothing is sent outside the pane.
    bool NotifyView(quintptr wParam = 0);

    // Starts the page from a font description (none: the screen's default
    // font): the font, face, size in points, style name and effects.
    void SetLogFont(const std::optional<LogFont>& lf);

    // The description of the default font of the screen.
    static LogFont ScreenDefaultFont(int nLogPixelsY);

    // The sizes the size list offers, in order.
    static QStringList StandardSizes();
    // The installed font families, each once, sorted.
    static QStringList FaceNames();

    // A field changed: the font is made again from the page's fields and
    // applied. Sizes above 1500 become 1500 and sizes below 2 become 5; the
    // stored height is the size in points, one to one.
    void OnChangeFont();
    // A colour from the colour button (RGB, or -1 for its default, which
    // this page leaves unset: white).
    void OnColorChanged(qint64 clr, qintptr nCookie);

    // a x b / c rounded to the nearest, halves away from zero (0 when c is
    // 0, kept within int range).
    static int MulDiv(int a, int b, int c);

    QString m_strRegular = QStringLiteral("Regular");
    QString m_strBold = QStringLiteral("Bold");
    QString m_strItalic = QStringLiteral("Italic");
    QString m_strBoldItalic = QStringLiteral("Bold Italic");

    QString m_strFace;
    QString m_strSize;
    QString m_strStyle;
    int m_bStrikeOut = 0;
    int m_bUnderline = 0;
    // The font made from the page's values.
    LogFont m_font;
    // Dots per logical inch of the screen, vertically: used only to read
    // the size of a default font that is given in pixels.
    int m_nLogPixelsY = 96;
    QRgb m_clrTextColor = 0xFF000000;

    QPointer<QComboBox> m_cboFace;         // 1136
    QPointer<QComboBox> m_cboStyle;        // 1137
    QPointer<QComboBox> m_cboSize;         // 1138
    QPointer<QCheckBox> m_chkStrikeOut;    // 1040
    QPointer<QCheckBox> m_chkUnderline;    // 1041
    QPointer<CColorButton> m_btnColor;     // 1151
    QPointer<QLabel> m_lblSample;          // 1092
    QPointer<QPushButton> m_btnApply;      // 1106

protected:
    void CreateControls(QWidget* pWnd) override;
    bool DoDataExchange(bool bSaveAndValidate) override;
};
