/*
 * Extends Qt's file dialog with a panel that previews the selected picture and gives its size. A
 * selection change or a click on the check box leads to PreviewFile, which reads the picture,
 * fills two global images and sets the texts; the preview area then paints from those globals.
 * They are shared by all dialogs of this class, so showEvent resets the preview for each run. A
 * static initialiser registers the dialog with RunFileDialog, and a replaceable reader can stand
 * in for LoadBitmapFromFile.
 */
#include "properties/CBmpDialog.h"

#include "document/FileHelpers.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>

// The last state of the check box, kept here so that it carries over from one dialog to the next.
bool g_bShowPreview = true;
QImage g_pPreviewImage;
// Also the switch for the preview: paintEvent draws a picture only while this and g_pPreviewImage
// are both set, and takes the picture's proportions from this one. Setting it to a null image is
// enough to hide the picture at the next repaint.
QImage g_hPreviewBitmap;

namespace {
// A local static is built on first use, so a reader can be installed even while other static
// objects are still being set up.
CBmpDialog::PreviewReader& InstalledPreviewReader()
{
    static CBmpDialog::PreviewReader reader;
    return reader;
}

// A readable file under the metafile ending: it has a message of its own.
bool IsMetafileName(const QString& path)
{
    // A ".wmf" file that cannot be opened is left out, so it gets the ordinary message about a
    // picture that could not be read.
    const QFileInfo info(path);
    return info.suffix().compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0 && info.isReadable();
}

// The empty strings make the constructor skip the suffix, the filters and the selection, which are
// left for the request to supply.
QFileDialog* MakePictureDialog(QWidget* parent)
{
    return new CBmpDialog(true, QString(), QString(), QString(), parent);
}

// Picture dialogs asked for through RunFileDialog get the preview from the
// moment the library is loaded.
[[maybe_unused]] const bool g_bRegistered = (SetPreviewFileDialogFactory(&MakePictureDialog), true);
}

// --- the preview area ------------------------------------------------------------

CBmpPreviewArea::CBmpPreviewArea(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(CBmpDialog::kPreviewWidth, CBmpDialog::kPreviewHeight);
}

void CBmpPreviewArea::SetMessage(const QString& text)
{
    m_strMessage = text;
}

void CBmpPreviewArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!g_hPreviewBitmap.isNull() && !g_pPreviewImage.isNull()) {
        const QRect target = CBmpDialog::PreviewRect(QRect(QPoint(0, 0), size()), g_hPreviewBitmap.width(),
                                                     g_hPreviewBitmap.height());
        // A very flat picture can shrink to nothing: 1000 by 1 in an area 100 wide scales to a
        // height of 0, and there is nothing to draw.
        if (!target.isEmpty()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, g_pPreviewImage);
        }
    } else if (!m_strMessage.isEmpty()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, m_strMessage);
    }
    painter.setPen(palette().color(QPalette::Mid));
    // An outline drawn by drawRect reaches one pixel beyond the rectangle's width and height, so
    // it is made one smaller to keep the right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- the dialog --------------------------------------------------------------------

CBmpDialog::CBmpDialog(bool bOpenFileDialog, const QString& defaultExtension, const QString& fileName,
                       const QString& filter, QWidget* pParent)
    : QFileDialog(pParent)
{
    // Qt's own dialog, so the panel can be laid into it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setSizeGripEnabled(true);
    setAcceptMode(bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (bOpenFileDialog)
        setFileMode(QFileDialog::ExistingFile);
    if (!defaultExtension.isEmpty())
        setDefaultSuffix(defaultExtension.startsWith(QLatin1Char('.')) ? defaultExtension.mid(1) : defaultExtension);
    if (!filter.isEmpty())
        setNameFilters(FilterToNameFilters(filter));
    if (!fileName.isEmpty())
        selectFile(fileName);

    // The panel comes before the connections because both slots use its widgets. A file selected
    // above therefore raises no preview by itself.
    CreatePanel();
    connect(this, &QFileDialog::currentChanged, this, &CBmpDialog::OnSelectionChanged);
    // clicked comes from the user's action and not from setChecked, so showEvent can set the box
    // without running this slot.
    connect(m_chkShowPreview, &QCheckBox::clicked, this, &CBmpDialog::OnShowPreviewClicked);
}

CBmpDialog::~CBmpDialog() = default;

void CBmpDialog::CreatePanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("previewPanel"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* caption = new QLabel(QStringLiteral("Preview"), panel);
    m_wndPreview = new CBmpPreviewArea(panel);
    m_wndPreview->setObjectName(QStringLiteral("preview"));
    m_chkShowPreview = new QCheckBox(QStringLiteral("Show Preview"), panel);
    m_chkShowPreview->setObjectName(QStringLiteral("showPreview"));
    m_chkShowPreview->setChecked(g_bShowPreview);
    m_lblInfo = new QLabel(panel);
    m_lblInfo->setObjectName(QStringLiteral("info"));
    m_lblWidth = new QLabel(panel);
    m_lblWidth->setObjectName(QStringLiteral("width"));
    m_lblHeight = new QLabel(panel);
    m_lblHeight->setObjectName(QStringLiteral("height"));

    grid->addWidget(caption, 0, 0);
    // The preview spans rows 1 to 4, with the check box and the three labels beside it. The empty
    // column 2 takes the spare width, which the info label can use because it spans columns 1 and
    // 2.
    grid->addWidget(m_wndPreview, 1, 0, 4, 1);
    grid->addWidget(m_chkShowPreview, 1, 1);
    // The reason a picture cannot be shown may take more than a line.
    m_lblInfo->setWordWrap(true);
    grid->addWidget(m_lblInfo, 2, 1, 1, 2);
    grid->addWidget(m_lblWidth, 3, 1);
    grid->addWidget(m_lblHeight, 4, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);

    // Below the file list and the file-name and type rows, across the dialog.
    if (auto* dialogGrid = qobject_cast<QGridLayout*>(layout()))
        dialogGrid->addWidget(panel, dialogGrid->rowCount(), 0, 1, dialogGrid->columnCount());
    else if (layout())
        layout()->addWidget(panel);
}

// Works out where a picture of pw by ph is drawn in the area: at its own size if it fits, else
// scaled by its longer side. A size of zero or less gives an empty rectangle, which also avoids
// dividing by zero.
QRect CBmpDialog::PreviewRect(const QRect& area, int pw, int ph)
{
    if (pw <= 0 || ph <= 0)
        return QRect();
    int left = area.left();
    int top = area.top();
    // Right and bottom are one past the last pixel here, unlike QRect::right() and bottom(), so
    // that plain differences give the width and height.
    int right = area.left() + area.width();
    int bottom = area.top() + area.height();
    if (right - left >= pw && bottom - top >= ph) {
        // At its own size, centred.
        left = left + (right - left - pw) / 2;
        top = top + (bottom - top - ph) / 2;
        right = left + pw;
        bottom = top + ph;
    } else if (ph < pw) {
        // Full width, centred vertically.
        const int newBottom = int(double(ph) / double(pw) * double(right - left) + double(top));
        const int d = (bottom - newBottom) / 2;
        bottom = newBottom + d;
        top = top + d;
    } else {
        // Full height, centred horizontally.
        const int newRight = int(double(pw) / double(ph) * double(bottom - top) + double(left));
        const int d = (right - newRight) / 2;
        right = newRight + d;
        left = left + d;
    }
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

CBmpDialog::PreviewReader CBmpDialog::SetPreviewReader(PreviewReader reader)
{
    // The reader before is handed back so that a caller can restore it. Installing an empty one
    // returns PreviewFile to LoadBitmapFromFile.
    PreviewReader old = std::move(InstalledPreviewReader());
    InstalledPreviewReader() = std::move(reader);
    return old;
}

QString CBmpDialog::UnreadableText(const QString& path)
{
    const QFileInfo info(path);
    if (IsMetafileName(path))
        return QStringLiteral("\"%1\" cannot be shown: pictures of the kind wmf (Windows metafiles) "
                              "cannot be read by this program.")
            .arg(info.fileName());
    return QStringLiteral("The picture \"%1\" could not be read.").arg(info.fileName());
}

void CBmpDialog::ClearTexts()
{
    m_lblWidth->clear();
    m_lblHeight->clear();
    m_lblInfo->clear();
}

QString CBmpDialog::CurrentSelection() const
{
    // m_strSelection is filled by currentChanged; until that signal has brought a path, the
    // dialog's own list of selected files is asked.
    if (!m_strSelection.isEmpty())
        return m_strSelection;
    const QStringList selected = selectedFiles();
    return selected.isEmpty() ? QString() : selected.first();
}

void CBmpDialog::PreviewFile(const QString& path)
{
    // Only the picture kinds the program inserts are previewed; for any
    // other name (a folder, a ".tiff" file) the panel keeps what it shows.
    const QString lower = path.toLower();
    static const QStringList kEndings = {QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".gif"),
                                         QStringLiteral(".wmf"), QStringLiteral(".png"), QStringLiteral(".tif")};
    if (!kEndings.contains(lower.right(4)) && lower.right(5) != QLatin1String(".jpeg"))
        return;
    if (QFileInfo(path).isDir())
        return;

    // Cleared before reading, so the previous picture is no longer marked as showing if this one
    // fails.
    g_hPreviewBitmap = QImage();
    // A very large picture is shown reduced; the texts give its own size.
    QSize fullSize;
    QString why;
    QImage onWhite;
    {
        // Reading a large picture takes a while.
        const WaitCursor wait;
        const PreviewReader& reader = InstalledPreviewReader();
        // The reader fills fullSize with the picture's own size and why with the reason for a
        // failure.
        g_pPreviewImage = reader ? reader(path, &fullSize, &why) : LoadBitmapFromFile(path, QSize(), &fullSize, &why);
        if (!g_pPreviewImage.isNull()) {
            onWhite = QImage(g_pPreviewImage.size(), QImage::Format_RGB32);
            if (!onWhite.isNull()) {
                onWhite.fill(Qt::white);
                QPainter painter(&onWhite);
                painter.drawImage(0, 0, g_pPreviewImage);
            }
        }
    }
    if (g_pPreviewImage.isNull()) {
        // Say so in the preview rather than leave the last picture there
        // as if it were this one, with the reason Insert Picture gives.
        m_wndPreview->SetMessage(UnreadableText(path));
        m_wndPreview->update();
        ClearTexts();
        // For a metafile the message in the preview already gives the reason, so the label stays
        // empty.
        if (!IsMetafileName(path))
            m_lblInfo->setText(why);
        return;
    }
    g_hPreviewBitmap = onWhite;
    m_wndPreview->SetMessage(QString());
    m_wndPreview->update();
    m_lblInfo->clear();
    // The picture was read but its copy could not be made. Nothing is painted then, so no size is
    // given either.
    if (g_hPreviewBitmap.isNull()) {
        ClearTexts();
        return;
    }
    // A default QSize is invalid, so a reader that leaves fullSize alone falls back to the size of
    // the image it returned.
    const QSize shown = fullSize.isValid() ? fullSize : g_hPreviewBitmap.size();
    m_lblWidth->setText(QString::asprintf("Width: %d pixels", shown.width()));
    m_lblHeight->setText(QString::asprintf("Height: %d pixels", shown.height()));
}

void CBmpDialog::OnSelectionChanged(const QString& path)
{
    m_strSelection = path;
    if (!m_chkShowPreview->isChecked()) {
        g_hPreviewBitmap = QImage();
        return;
    }
    PreviewFile(path);
}

void CBmpDialog::OnShowPreviewClicked(bool checked)
{
    g_bShowPreview = checked;
    if (checked) {
        // Shows the current selection at once. With nothing selected the path is empty, matches no
        // picture ending, and PreviewFile leaves the panel as it is.
        PreviewFile(CurrentSelection());
        return;
    }
    g_hPreviewBitmap = QImage();
    g_pPreviewImage = QImage();
    m_wndPreview->SetMessage(QString());
    m_wndPreview->update();
    ClearTexts();
}

void CBmpDialog::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and must not wipe the preview of a run in progress.
    if (!event->spontaneous()) {
        // Each run starts with an empty preview and the box as last left.
        g_hPreviewBitmap = QImage();
        m_wndPreview->SetMessage(QString());
        m_chkShowPreview->setChecked(g_bShowPreview);
    }
    QFileDialog::showEvent(event);
}

void CBmpDialog::done(int result)
{
    // After a cancel the image stays in the global until a later show or selection resets it.
    if (result == QDialog::Accepted)
        g_hPreviewBitmap = QImage();
    QFileDialog::done(result);
}
