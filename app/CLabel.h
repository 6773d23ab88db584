#pragma once
// A label with its own colours, font and hyperlink behaviour.

#include <QLabel>

class CLabel : public QLabel {
    Q_OBJECT
public:
    explicit CLabel(QWidget* parent = nullptr);
    explicit CLabel(const QString& text, QWidget* parent = nullptr);

    CLabel& SetTextColor(QRgb rgb);
    CLabel& SetFontBold(bool bold);
    CLabel& SetFontSize(int points);
    CLabel& SetFontUnderline(bool underline);
    // Makes the label a link: a click opens target (without notifying the
    // parent unless asked).
    CLabel& SetLink(bool link, bool notifyParent);
    CLabel& SetLinkUrl(const QString& target);
    QString GetLinkUrl() const { return m_strLink; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_bLink = false;
    bool m_bNotifyParent = false;
    QString m_strLink;
};
