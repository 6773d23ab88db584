/*
 * Builds the two export dialogs in code and moves their choices between widgets and public
 * members. The constructors leave the widgets without values: the caller sets the members, calls
 * OnInitDialog, and reads the members back once the dialog was accepted. In the PDF dialog a file
 * name comes from the caller, from Browse or from typing, and m_strCheckedName tells OnOK whether
 * it still has to go through CheckTypedName. Browse and the typed-name check share the
 * application's m_strDocumentPath as the place to start from.
 */
#include "output/ExportDialogs.h"

#include "app/CLumettoApp.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

const QString CPDFOptionsDlg::kNoFileNameText =
    QStringLiteral("Please enter a PDF filename by clicking on the Browse button.");
const QString CPDFOptionsDlg::kLongProcessText =
    QStringLiteral("This may take a few minutes to process the PDF file.\nDo you want to continue?");

CResolutionDlg::CResolutionDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print Resolution - DPI"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QGroupBox(QStringLiteral("Note"));
    auto* noteLayout = new QVBoxLayout(note);
    for (const char* text : {"If you want to print your publication from this image at your local store (e.g. Kinko's), "
                             "we recommend an image resolution of at least 300 dpi (dots/inch).",
                             "Images with higher DPI resolution produce better print quality, but the image file "
                             "size becomes bigger."}) {
        auto* label = new QLabel(QString::fromLatin1(text));
        label->setWordWrap(true);
        noteLayout->addWidget(label);
    }
    layout->addWidget(note);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Select a print resolution (DPI):")));
    m_pList = new QComboBox;
    m_pList->setObjectName(QStringLiteral("1115"));
    // Entry i stands for (i + 1) * 100 dpi; OnInitDialog relies on this when it turns m_nDpi into
    // an index.
    for (int dpi = 100; dpi <= 600; dpi += 100)
        m_pList->addItem(QString::number(dpi));
    row->addWidget(m_pList);
    row->addWidget(new QLabel(QStringLiteral("Dots / inch")));
    layout->addLayout(row);
    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setDefault(true);
    // accept is virtual, so the click runs CResolutionDlg::accept, which stores the choice before
    // closing.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void CResolutionDlg::OnInitDialog()
{
    // 300 selects entry 2. A value between two steps falls to the lower one: 250 gives entry 1,
    // "200". 0 and 700 select nothing.
    const int index = m_nDpi / 100 - 1;
    m_pList->setCurrentIndex(index >= 0 && index < m_pList->count() ? index : -1);
}

void CResolutionDlg::accept()
{
    bool ok = false;
    // With nothing selected the text is empty and does not convert, so m_nDpi keeps its value and
    // the dialog still closes as accepted.
    const int dpi = m_pList->currentText().toInt(&ok);
    if (ok)
        m_nDpi = dpi;
    QDialog::accept();
}

CPDFOptionsDlg::CPDFOptionsDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("PDF Options"));
    auto* layout = new QVBoxLayout(this);

    auto* fileGroup = new QGroupBox(QStringLiteral("File Name"));
    auto* fileLayout = new QVBoxLayout(fileGroup);
    fileLayout->addWidget(new QLabel(QStringLiteral("Choose a PDF File Name to Save to:")));
    auto* fileRow = new QHBoxLayout;
    m_pFileName = new QLineEdit;
    m_pFileName->setObjectName(QStringLiteral("1144"));
    m_pFileName->setMinimumWidth(320);
    auto* browse = new QPushButton(QStringLiteral("Browse..."));
    browse->setObjectName(QStringLiteral("1142"));
    connect(browse, &QPushButton::clicked, this, &CPDFOptionsDlg::OnBnClickedBrowse);
    fileRow->addWidget(m_pFileName);
    fileRow->addWidget(browse);
    fileLayout->addLayout(fileRow);
    layout->addWidget(fileGroup);

    auto* pagesGroup = new QGroupBox(QStringLiteral("Pages To Export"));
    auto* pagesLayout = new QVBoxLayout(pagesGroup);
    // Both buttons end up with the group box as parent, which makes them exclude each other.
    m_pAll = new QRadioButton(QStringLiteral("Export All Pages"));
    m_pCurrent = new QRadioButton(QStringLiteral("Export Current Page Only"));
    pagesLayout->addWidget(m_pAll);
    pagesLayout->addWidget(m_pCurrent);
    layout->addWidget(pagesGroup);

    auto* qualityGroup = new QGroupBox(QStringLiteral("Output Quality"));
    auto* qualityLayout = new QVBoxLayout(qualityGroup);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(new QLabel(QStringLiteral("PDF Quality")));
    m_pQuality = new QComboBox;
    m_pQuality->setObjectName(QStringLiteral("1184"));
    // Entry i is quality i + 1; OnInitDialog and OnOK both count on that.
    for (int q = 1; q <= 6; ++q)
        m_pQuality->addItem(QString::number(q));
    qualityRow->addWidget(m_pQuality);
    qualityRow->addWidget(new QLabel(QStringLiteral("1 = Draft quality\n6 = Best quality")));
    qualityLayout->addLayout(qualityRow);
    qualityLayout->addWidget(new QLabel(
        QStringLiteral("For printing choose at least 3. \nHigher quality will produce bigger file size.")));
    layout->addWidget(qualityGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPDFOptionsDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CPDFOptionsDlg::OnInitDialog()
{
    // The dialog starts from these choices whatever m_bAllPages and m_fQuality hold.
    m_pAll->setChecked(true);
    m_pQuality->setCurrentIndex(2);
    m_pFileName->setText(m_strFileName);
    // The caller's name counts as checked while it is left as it is. It is trimmed because OnOK
    // compares it with the trimmed text of the field.
    m_strCheckedName = m_strFileName.trimmed();
}

void CPDFOptionsDlg::OnBnClickedBrowse()
{
    CLumettoApp* app = AfxGetApp();
    FileDialogRequest request;
    request.open = false;
    request.filter = QStringLiteral("PDF file(*.pdf)|*.pdf|");
    request.mustExist = false;
    request.overwritePrompt = true;
    // Without an application object the dialog gets no starting path.
    request.initialPath = app ? app->m_strDocumentPath : QString();
    const FileDialogResult result = RunFileDialog(request, this);
    if (!result.accepted)
        return;
    QString path = result.path;
    if (app)
        app->m_strDocumentPath = path;
    // The comparison ignores case, so Report.PDF stays as it is, while report.v2 becomes
    // report.v2.pdf.
    if (QFileInfo(path).suffix().toLower() != QStringLiteral("pdf"))
        path += QStringLiteral(".pdf");
    m_pFileName->setText(path);
    // Keeps OnOK from running CheckTypedName on this name unless the user edits it.
    m_strCheckedName = path;
}

bool CPDFOptionsDlg::CheckTypedName()
{
    CLumettoApp* app = AfxGetApp();
    // OnOK has already trimmed this and made sure it is not empty.
    QString path = m_strFileName;
    // A bare name goes where Browse would start.
    if (QDir::isRelativePath(path)) {
        const QString last = app ? app->m_strDocumentPath : QString();
        const QFileInfo lastInfo(last);
        // The last path may be a file or a folder. After /docs/a.pdf, a typed b becomes /docs/b
        // here and /docs/b.pdf below; with no last path the current directory serves.
        const QString folder = last.isEmpty() ? QDir::currentPath() : lastInfo.isDir() ? last : lastInfo.absolutePath();
        path = QDir(folder).filePath(path);
    }
    // Resolves ".." and doubled separators first, so that the checks, the messages and the stored
    // name use one plain path.
    path = QDir::cleanPath(path);
    if (QFileInfo(path).suffix().toLower() != QStringLiteral("pdf"))
        path += QStringLiteral(".pdf");
    const QFileInfo info(path);
    // Tested with ".pdf" in place, since that is the name to be written: typing old is refused
    // where a folder old.pdf exists.
    if (info.isDir()) {
        AfxMessageBox(QStringLiteral("\"%1\" is a folder.\nPlease enter a name for the PDF file.")
                          .arg(QDir::toNativeSeparators(path)),
                      MB_ICONWARNING);
        return false;
    }
    // The folder has to exist already; none is created here.
    if (!info.absoluteDir().exists()) {
        AfxMessageBox(QStringLiteral("The folder \"%1\" does not exist.\nPlease choose a folder that exists.")
                          .arg(QDir::toNativeSeparators(info.absolutePath())),
                      MB_ICONWARNING);
        return false;
    }
    if (info.exists()
        && AfxMessageBox(QStringLiteral("The following file exists: \n") + path
                             + QStringLiteral("\n\nDo you want to overwrite this file?"),
                         MB_YESNO | MB_ICONINFORMATION)
            != IDYES)
        return false;
    // Stored after the last check, so a refused name does not move the place where Browse starts.
    if (app)
        app->m_strDocumentPath = path;
    m_strFileName = path;
    // The completed path goes into the field and is marked as checked. If the user then declines
    // the question about a long process and presses OK again, the overwrite question is not
    // repeated.
    m_strCheckedName = path;
    m_pFileName->setText(path);
    return true;
}

void CPDFOptionsDlg::OnOK()
{
    m_strFileName = m_pFileName->text().trimmed();
    if (m_strFileName.isEmpty()) {
        AfxMessageBox(kNoFileNameText, MB_ICONWARNING);
        return;
    }
    // A name typed into the field is checked as the Browse dialog checks
    // the one chosen there.
    if (m_strFileName != m_strCheckedName && !CheckTypedName())
        return;
    m_bAllPages = m_pAll->isChecked();
    m_fQuality = float(m_pQuality->currentIndex() + 1);
    // Three pages at quality 3 make 9, above 8, and bring the question; two pages make 6 and do
    // not. Quality 4 and above asks even for a single page.
    if ((m_bAllPages && m_fQuality * float(m_nPageCount) > 8.0f) || m_fQuality > 3.0f) {
        // An answer other than Yes returns to the open dialog with its choices intact.
        if (AfxMessageBox(kLongProcessText, MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
    }
    // Calls the base class directly, because accept() of this class runs OnOK and would recurse.
    QDialog::accept();
}
