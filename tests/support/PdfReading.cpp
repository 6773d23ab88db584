/*
 * Gets words and page pictures out of a PDF by running command-line tools as child processes. Both
 * readers look up their tool first, then run it through one helper that reports each failure to
 * the running test. The words come from parsing the markup on the tool's standard output, the
 * picture from a PNG in a temporary folder.
 */
#include "PdfReading.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tool's path; a failure of the test when it is not installed.
QString Tool(const QString& name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        ADD_FAILURE() << name.toStdString() << " is needed to read PDF files back (package poppler-utils)";
    return path;
}

bool Run(const QString& tool, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(tool, arguments);
    // waitForFinished is false when the tool could not start as well as when 60 seconds pass, so
    // one branch covers both, together with a crash and a nonzero exit code.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

}   // namespace

QList<PdfWord> PdfWords(const QString& path)
{
    QList<PdfWord> words;
    const QString tool = Tool(QStringLiteral("pdftotext"));
    QByteArray html;
    // The last argument "-" sends the markup to standard output, where Run collects it.
    if (tool.isEmpty() || !Run(tool, {QStringLiteral("-bbox"), path, QStringLiteral("-")}, &html))
        return words;
    static const QRegularExpression pageTag(QStringLiteral("<page "));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    const QString text = QString::fromUtf8(html);
    // The piece before the first page tag is the document head, so index 1 holds page 1 and the
    // loop index serves as the page number.
    const QStringList pages = text.split(pageTag);
    for (int p = 1; p < pages.size(); ++p) {
        auto it = wordTag.globalMatch(pages[p]);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            PdfWord word;
            word.page = p;
            word.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                              QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            // The ampersand goes last: "&amp;lt;" must become the literal text "&lt;", and
            // replacing it first would go on to yield "<".
            word.text = m.captured(5)
                            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            words.append(word);
        }
    }
    return words;
}

QImage PdfPageImage(const QString& path, int page, int dpi)
{
    const QString tool = Tool(QStringLiteral("pdftoppm"));
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    // With -singlefile the tool writes base plus ".png" without a page number, which is the name
    // loaded below.
    if (tool.isEmpty() ||
        !Run(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                    QString::number(page), QStringLiteral("-l"), QString::number(page),
                    QStringLiteral("-singlefile"), path, base}))
        return QImage();
    // The picture is read into memory before dir goes out of scope and deletes the file.
    return QImage(base + QStringLiteral(".png"));
}
