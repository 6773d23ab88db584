#pragma once
// The "Font" page of a text or database-text element: face, style, size,
// effects and colour. The sheet loads it from the element's font and applies
// its font and colour.

#include "elements/LogFont.h"
#include "properties/CPropertyPage.h"

#include <QRgb>
#include <optional>

class CFontPage : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1543;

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
    // Dots per logical inch of the screen, vertically.
    int m_nLogPixelsY = 96;
    QRgb m_clrTextColor = 0xFF000000;
};
