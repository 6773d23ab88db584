#pragma once
// Reads back a PDF file the program wrote, through the PDF tools of the
// system (pdftotext and pdftoppm): the words found on its pages with their
// boxes, and a page drawn as a picture. A missing tool fails the test that
// asked, naming the package to install.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

struct PdfWord {
    int page = 0;      // from 1
    QString text;
    QRectF box;        // points, from the page's top-left corner
};

// Every word of every page, in reading order.
QList<PdfWord> PdfWords(const QString& path);

// Page n (from 1) drawn at the resolution; a null picture on failure.
QImage PdfPageImage(const QString& path, int page, int dpi);
