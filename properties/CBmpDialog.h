#pragma once
// The open dialog for pictures: the file dialog with a panel below the file
// list that previews the selected picture, scaled to fit and centred, with
// its width and height in pixels, and a "Show Preview" box that switches the
// preview off and on.
//
// Insert Picture and the background-picture command reach it through
// RunFileDialog (platform/MessageBox.h) by asking for a preview; this file
// makes the dialog known there when the program's library is loaded.

#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QShowEvent;
class QPaintEvent;

// State shared by every instance of the dialog for the whole process.
extern bool g_bShowPreview;        // the "Show Preview" box; on at start
extern QImage g_pPreviewImage;     // the picture being previewed, or null
extern QImage g_hPreviewBitmap;    // the same on a white background, or null

// The preview area (control 5001): draws the previewed picture scaled to
// fit and centred, or the message that the picture cannot be shown.
class CBmpPreviewArea : public QWidget {
    Q_OBJECT
public:
    explicit CBmpPreviewArea(QWidget* parent = nullptr);

    // A text shown in place of a picture (a file that cannot be read);
    // empty for none.
    void SetMessage(const QString& text);
    QString Message() const { return m_strMessage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strMessage;
};

class CBmpDialog : public QFileDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 5000;
    static constexpr int IDC_PREVIEW = 5001;
    static constexpr int IDC_WIDTH = 5002;
    static constexpr int IDC_HEIGHT = 5003;
    static constexpr int IDC_INFO = 5005;
    static constexpr int IDC_SHOW_PREVIEW = 5006;
    // The preview area's size in pixels.
    static constexpr int kPreviewWidth = 150;
    static constexpr int kPreviewHeight = 90;

    // An open (or save) dialog with the default extension, the initial file
    // name and the filter in the "Name|patterns|...||" form; empty values
    // leave the dialog's own settings.
    explicit CBmpDialog(bool bOpenFileDialog = true, const QString& defaultExtension = QString(),
                        const QString& fileName = QString(), const QString& filter = QString(),
                        QWidget* pParent = nullptr);
    ~CBmpDialog() override;

    // Where a picture of pw x ph pixels is drawn in the preview area: at its
    // own size in the middle when it fits, else stretched to the full width
    // (or height) and centred the other way. Empty for a picture without
    // pixels.
    static QRect PreviewRect(const QRect& area, int pw, int ph);

    // Shows the preview of the file, as for a new selection in the list.
    void PreviewFile(const QString& path);

    // The message shown in the preview area for a file that cannot be read.
    static QString UnreadableText(const QString& path);

    // How the preview reads a picture: LoadBitmapFromFile unless another
    // reader is installed (tests). Returns the reader installed before.
    using PreviewReader = std::function<QImage(const QString& path, QSize* fullSize, QString* error)>;
    static PreviewReader SetPreviewReader(PreviewReader reader);

    QPointer<CBmpPreviewArea> m_wndPreview;   // 5001
    QPointer<QCheckBox> m_chkShowPreview;     // 5006
    QPointer<QLabel> m_lblInfo;               // 5005
    QPointer<QLabel> m_lblWidth;              // 5002
    QPointer<QLabel> m_lblHeight;             // 5003

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreatePanel();
    void OnSelectionChanged(const QString& path);
    void OnShowPreviewClicked(bool checked);
    void ClearTexts();
    QString CurrentSelection() const;

    QString m_strSelection;
};
