#pragma once
// A progress bar that lives in a pane of the main frame's status bar during
// long operations (PDF export): the pane shows a message, the bar fills the
// rest of the pane (or a share of it).

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class CMainFrame;
class QProgressBar;
class QStatusBar;

class CProgressBar : public QObject {
    Q_OBJECT
public:
    // owner: the frame whose status bar holds the bar; without one the
    // application's main window is used.
    explicit CProgressBar(CMainFrame* owner = nullptr);
    ~CProgressBar() override;

    // Makes the bar over the pane (index) with the text before it; size is
    // the bar's width in percent of the free part of the pane. False when
    // there is no status bar.
    bool Create(const QString& text, int size = 100, int maximum = 100, bool smooth = false, int pane = 0);
    bool IsCreated() const { return !m_pCtrl.isNull(); }

    void SetText(const QString& text);
    void SetRange(int lower, int upper);
    void SetPos(int position);
    void SetStep(int step);
    void StepIt();
    int GetPos() const;
    // Hides and destroys the bar and gives the pane its text back.
    void Clear();
    // Places the bar in its pane after the message.
    void Resize();

    QStatusBar* GetStatusBar() const;
    QProgressBar* GetControl() const;

    int m_nSize = 0;
    int m_nPane = 0;
    QString m_strMessage;
    QString m_strPrevText;
    QRect m_rcPlaced;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainFrame* Frame() const;

    QPointer<CMainFrame> m_pOwner;
    QPointer<QProgressBar> m_pCtrl;
    int m_nStep = 1;
};
