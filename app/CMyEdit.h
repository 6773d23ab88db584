#pragma once
// The in-place editor of a text element: a multi-line edit box laid over the
// element in the design view. It starts with the whole text selected; when
// it loses the focus (or Escape or Tab sends the focus back to the view) it
// reports the text as typed and removes itself.
//
// Line breaks are CR LF in the text it is given and in the text it reports,
// as the publication stores them.

#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>

class CMyEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    // The control id the editor reports with.
    static constexpr int kControlId = 1001;

    explicit CMyEdit(QWidget* parent);
    ~CMyEdit() override;

    // Places the editor at rect (the parent's pixels) with the font and the
    // horizontal alignment, fills it with the text, shows it, takes the
    // focus and selects the whole text. The editor owns its font.
    void Create(const QRect& rect, const QFont& font, Qt::Alignment alignment, const QString& text);

    // The text as typed, with CR LF line breaks.
    QString GetWindowText() const;
    // Ends the edit: reports the text once and deletes the editor when the
    // event loop next runs. The keyboard, when the editor held it in its
    // window, goes to the focus target.
    void EndEdit();
    // Ends the edit without reporting (the view is going away).
    void Abandon();
    bool IsEnded() const { return m_bEnded; }

    // Where the focus goes on Escape and Tab and when the edit ends.
    void SetFocusTarget(QWidget* target) { m_pFocusTarget = target; }

    int m_nID = kControlId;

signals:
    // The edit ended with this text (CR LF line breaks).
    void endLabelEdit(int id, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QFont m_font;
    QPointer<QWidget> m_pFocusTarget;
    bool m_bEnded = false;
};
