#pragma once
// The program's static text: titles, hints, size texts and clickable links in
// dialogs and property pages. It paints its own text in a chosen colour and
// font over a solid, gradient or transparent background, optionally rotated
// or with a raised second copy, can flash on a 500 ms timer, and can open a
// web or mail link or report clicks to its parent. Setters return the label,
// so calls chain: SetTextColor(...).SetFontBold(true).SetFontSize(10).
//
// Colours are RGB values given as QRgb; their alpha is ignored (every colour
// is drawn opaque, so 0 is black).
//
// Text layout follows the label's alignment and word wrap, as a static
// control follows its style:
//   horizontally centred           centred, lines broken at word ends
//   right-aligned                  right, lines broken at word ends
//   left, word wrap on             left, lines broken at word ends
//   left, word wrap off            left, no breaks at word ends
//   vertically centred             single line centred vertically, unless
//                                  the text holds a line break: then the
//                                  lines run from the top
// Tabs are expanded when the text holds one. A new label is top-left aligned
// with word wrap on.

#include "platform/LogFont.h"

#include <QBrush>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QRgb>
#include <QTimer>
#include <optional>

class CLabel : public QLabel {
    Q_OBJECT
public:
    // The notification code a click sends in notify-parent mode.
    static constexpr int kNotifyClick = 0x8200;
    // The id of the flashing timer.
    static constexpr int kFlashTimerId = 1;
    // Its period in milliseconds.
    static constexpr int kFlashInterval = 500;
    // Strips of a gradient background.
    static constexpr int kGradientStrips = 100;

    explicit CLabel(QWidget* parent = nullptr);
    explicit CLabel(const QString& text, QWidget* parent = nullptr);
    ~CLabel() override;

    // Background colour; with bGradient a gradient from crBkgnd on the left
    // to crGradientEnd on the right, and no solid brush.
    virtual CLabel& SetBkColor(QRgb crBkgnd, QRgb crGradientEnd = 0, bool bGradient = false);
    virtual CLabel& SetTextColor(QRgb crText);
    virtual CLabel& SetText(const QString& strText);
    virtual CLabel& SetFontBold(bool bBold);
    // The face name is cut to 31 characters. The character set is kept in
    // the font description; Qt picks glyphs by character itself.
    virtual CLabel& SetFontName(const QString& strFont, quint8 byCharSet = LogFont::ANSI_CHARSET);
    virtual CLabel& SetUnderline(bool bSet);
    virtual CLabel& SetItalic(bool bSet);
    virtual CLabel& SetFontSize(int nSize);
    virtual CLabel& SetStaticEdge(bool bSet);
    virtual CLabel& SetBorderLine(bool bSet);
    virtual CLabel& SetTransparentBk(bool bSet);
    virtual CLabel& FlashText(bool bActivate);
    virtual CLabel& FlashBkColor(bool bActivate);
    // A hyperlink: a click opens m_strLink, or the label's text when that is
    // empty. With bNotifyParent the click is reported instead (notifyParent).
    virtual CLabel& SetLink(bool bLink, bool bNotifyParent);
    virtual CLabel& SetLinkCursor(const QCursor& cursor);
    // A copy of the text one pixel right and down (nDirection non-zero) or
    // left and up, drawn over the text in m_crRaised.
    virtual CLabel& SetRaisedText(bool bRaised, int nDirection);
    // The text turned by nAngle degrees anticlockwise, written from the
    // label's centre.
    virtual CLabel& SetAngle(int nAngle, bool bRotated);
    virtual CLabel& SetRaisedTextColor(QRgb crRaised);
    virtual CLabel& SetFontSpec(const LogFont& lf);
    // A mail link: a click opens "mailto:" + the label's text.
    virtual CLabel& SetMailLink(bool bEnable, bool bNotifyParent);
    virtual CLabel& SetHyperLink(const QString& strLink);

    // Earlier names of two setters.
    CLabel& SetFontUnderline(bool bSet) { return SetUnderline(bSet); }
    CLabel& SetLinkUrl(const QString& strLink) { return SetHyperLink(strLink); }
    QString GetLinkUrl() const { return m_strLink; }

    // The control id reported with a click: the one set here, else the
    // object name when it is a number (dialogs name controls by their ids),
    // else 0.
    void SetDlgCtrlID(int nID) { m_nCtrlId = nID; }
    int GetDlgCtrlID() const;

    // The label takes clicks only in link mode (as a static control does
    // with its notify style); otherwise they go through to the parent.
    bool TakesClicks() const { return m_bNotifyStyle; }
    bool HasStaticEdge() const { return m_bStaticEdge; }
    bool HasBorderLine() const { return m_bBorderLine; }
    bool HasBkBrush() const { return m_hBkBrush.style() != Qt::NoBrush; }
    bool IsFlashTimerActive() const { return m_timer.isActive(); }

    // Handlers.
    void OnTimer(int nIDEvent);
    void OnLButtonDown();
    void OnSysColorChange();
    // Paints the label on the painter, in the widget's coordinates.
    void OnPaint(QPainter& dc);

    // Paints count strips from crFrom to crTo, left to right, over rect
    // (count is cut to the rectangle's width).
    static void FillGradient(QPainter& dc, const QRect& rect, QRgb crFrom, QRgb crTo, int count);
    // The QPainter::drawText flags for a text laid out with this alignment
    // and word wrap (see the table at the top).
    static int TextFormat(Qt::Alignment alignment, bool bWordWrap, const QString& text);

    QRgb m_crText;
    QRgb m_crRaised = qRgb(255, 255, 255);
    // The dialog background, used when no background colour is set.
    QBrush m_hDefaultBrush;
    // Solid brush of m_crBk; Qt::NoBrush when there is none.
    QBrush m_hBkBrush;
    // The label font's description and the font made from it.
    LogFont m_lf;
    QFont m_font;
    bool m_bFlashOn = false;
    bool m_bTimer = false;
    int m_nLinkMode = 0;          // 0 no link, 1 hyperlink, 2 mail link
    bool m_bTransparent = false;
    bool m_bRaised = false;
    bool m_bNotifyParent = false;
    bool m_bRotated = false;
    int m_nFlashMode = 0;         // 0 none, 1 text, 2 background
    std::optional<QCursor> m_hLinkCursor;
    int m_nRaisedDir = 0;
    bool m_bGradient = false;
    QRgb m_crGradientEnd = qRgb(0, 0, 0);
    QRgb m_crBk = qRgb(0, 0, 0);
    QString m_strLink;

signals:
    // A click in notify-parent mode: the label, its control id and
    // kNotifyClick.
    void notifyParent(CLabel* label, int controlId, int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Takes the widget's font as the label font.
    void PreSubclassWindow();
    void RebuildFont();
    void RedrawLabel();
    void UpdateFrame();
    // Stops any flashing; with bActivate, starts flashing in nMode and
    // returns true.
    bool StartFlash(bool bActivate, int nMode);
    void SetNotifyStyle(bool bSet);

    QTimer m_timer;
    int m_nCtrlId = 0;
    bool m_bNotifyStyle = false;
    bool m_bStaticEdge = false;
    bool m_bBorderLine = false;
    // Set while the label itself changes the widget's font.
    bool m_bSettingFont = false;
};
