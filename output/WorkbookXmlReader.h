#pragma once
// The XML of one part of an Excel 2007 workbook, read token by token as the
// part inflates. It knows what workbook parts hold: elements with their
// attributes, text, CDATA sections, comments and processing instructions,
// the five predefined entities and character references, in UTF-8 (UTF-16
// and other encodings the toolkit knows are re-encoded as they come in).
//
// A workbook part has no business declaring a document type, so one that
// does is refused as damaged: no entity is ever declared or expanded. Every
// bound is checked on the bytes as they come in, before anything is built
// from them: how deeply elements nest, what one tag holds (the bytes of its
// names and spaces, its attributes, its namespace declarations), what one
// text, CDATA section, comment or attribute value holds, and how many nodes
// an operation may read in all (WorkbookReadBudget). So a part costs time
// and memory in proportion to what a data source can take from it, however
// its bytes are shaped.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <string>
#include <vector>

class QIODevice;

// What one reading of a workbook (opening it, or reading one sheet) may
// still inflate and read. Each part read takes from it.
struct WorkbookReadBudget {
    qint64 bytes = 0;
    qint64 nodes = 0;
};

class WorkbookXmlReader {
public:
    struct Limits {
        int depth = 256;
        // Attributes of one tag, namespace declarations included, and the
        // namespace declarations in force at one time.
        int attributes = 128;
        int namespacesInScope = 256;
        // The bytes of one tag outside its attribute values.
        qsizetype tagBytes = 64 * 1024;
        // The bytes of one attribute value, one text between two tags, one
        // CDATA section, comment or processing instruction.
        qsizetype valueBytes = qsizetype(1) << 25;
    };

    enum TokenType { NoToken, Invalid, StartElement, EndElement, Characters, Other, EndDocument };
    enum class Failure { None, Damaged, TooLarge };

    WorkbookXmlReader(QIODevice* device, WorkbookReadBudget& budget, const Limits& limits);
    WorkbookXmlReader(QIODevice* device, WorkbookReadBudget& budget);
    ~WorkbookXmlReader();
    WorkbookXmlReader(const WorkbookXmlReader&) = delete;
    WorkbookXmlReader& operator=(const WorkbookXmlReader&) = delete;

    // Reads the next token. Past the end or after a failure: EndDocument or
    // Invalid, again and again.
    TokenType Next();
    TokenType Token() const { return m_token; }
    bool atEnd() const { return m_token == EndDocument || m_token == Invalid; }
    bool hasError() const { return m_failure != Failure::None; }
    // Damaged for what is not well-formed XML (a document type declaration
    // included), TooLarge for what passes a bound.
    Failure GetFailure() const { return m_failure; }
    bool TooLarge() const { return m_failure == Failure::TooLarge; }
    // The part declares a document type (it is damaged then).
    bool DeclaresDocumentType() const { return m_bDocumentType; }
    QString errorString() const { return m_strError; }

    bool isStartElement() const { return m_token == StartElement; }
    bool isEndElement() const { return m_token == EndElement; }
    bool isCharacters() const { return m_token == Characters; }

    // The local name (without its prefix) of the element the reader stands
    // on, at its start or its end.
    QLatin1StringView name() const;
    // On a start element: the value of the attribute of that qualified name
    // (as written, "r" or "r:id"); empty when it has none.
    QString Attribute(QLatin1StringView qualifiedName);
    // On a start element: the value of the first attribute whose local name
    // this is and that has a namespace prefix ("r:id" for "id").
    QString PrefixedAttribute(QLatin1StringView localName);
    // The same as UTF-8 bytes, valid until the next token is read: a value
    // that holds nothing to replace is given as read, without a copy.
    QByteArrayView AttributeBytes(QLatin1StringView qualifiedName);
    // On characters: their text. An entity that is not declared makes
    // the part damaged (the text is cut there).
    QString text();

    // The text of the element the reader stands on, its children's text
    // included; the reader ends on the element's end. Text past the value
    // bound stops the reading as too large.
    QString ElementText();
    // The same as UTF-8 bytes, valid until the next token is read.
    QByteArrayView ElementBytes();

private:
    struct Attr {
        qsizetype name, nameLength, value, valueLength;
    };

    bool Fail(Failure failure, const QString& why);
    bool Fill();
    bool Ensure(qsizetype end);
    bool StartReading();
    TokenType ReadText();
    TokenType ReadStartTag();
    TokenType ReadEndTag();
    TokenType ReadMarkup();
    bool FindTagEnd(qsizetype& end);
    bool FindTerminator(QByteArrayView terminator, qsizetype from, qsizetype& end);
    bool CountNode();
    QByteArrayView DecodeBytes(qsizetype begin, qsizetype length, bool attribute, QByteArray& scratch);
    QString Decode(qsizetype begin, qsizetype length, bool attribute);
    const Attr* FindAttribute(QLatin1StringView qualifiedName) const;
    void PushOpen(qsizetype nameBegin, qsizetype nameLength, int namespaces);
    void PopOpen();

    QIODevice* m_device;
    WorkbookReadBudget& m_budget;
    Limits m_limits;
    std::unique_ptr<QStringDecoder> m_decoder;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_bDeviceDone = false;
    bool m_bStarted = false;

    TokenType m_token = NoToken;
    Failure m_failure = Failure::None;
    QString m_strError;

    // The token the reader stands on: a tag's name, its attributes, or a
    // text, as places in m_buf; an end tag's name in m_endName.
    qsizetype m_nameBegin = 0, m_nameLength = 0;
    std::vector<Attr> m_attrs;
    qsizetype m_textBegin = 0, m_textLength = 0;
    bool m_bTextRaw = false;
    std::string m_endName;
    bool m_bPendingEnd = false;
    // Decoded values and an element's text, their room kept from one to
    // the next.
    QByteArray m_scratch;
    std::string m_elementText;

    // The names of the open elements one after the other, where each
    // starts, and how many namespace declarations each made.
    std::string m_openNames;
    std::vector<qsizetype> m_openStarts;
    std::vector<int> m_openNamespaces;
    int m_nNamespacesInScope = 0;
    bool m_bRootSeen = false;
    bool m_bDocumentType = false;
};
