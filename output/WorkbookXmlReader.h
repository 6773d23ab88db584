#pragma once
// The XML of one part of an Excel 2007 workbook, read token by token as the
// part inflates: XML 1.0 with namespaces. It knows what workbook parts hold:
// elements with their attributes, text, CDATA sections, comments and
// processing instructions, the five predefined entities and character
// references, in UTF-8 (UTF-16 and other encodings the toolkit knows are
// re-encoded as they come in).
//
// Elements and attributes are matched by namespace and local name. The
// namespaces a reading cares about are given numbers (SetNamespaces); an
// element of any other namespace can be passed over with its content, so
// that what an extension holds is never taken for the part's own.
//
// A part that is not well-formed is damaged: bytes not valid in its
// encoding, characters XML does not allow, names XML does not allow,
// prefixes never declared, an attribute given twice, "]]>" in text, and a
// document type declaration (a workbook part has none, so no entity is ever
// declared or expanded). Every bound is checked on the bytes as they come
// in, before anything is built from them: how deeply elements nest, what
// one tag holds (the bytes of its names and spaces, its attributes, its
// namespace declarations), what one text, CDATA section, comment or
// attribute value holds. The reading is one pass over the bytes, so a part
// costs time in proportion to its size, however its bytes are shaped; how
// many bytes a part may inflate to is the device's business.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <string>
#include <vector>

class QIODevice;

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

    // A namespace the reading knows, and the number it goes by (1 and up;
    // several names may share one number).
    struct Namespace {
        QByteArray uri;
        int number;
    };
    // The number of an element or attribute in no namespace, and of one in
    // a namespace the reading does not know.
    static constexpr int kNoNamespace = 0;
    static constexpr int kOtherNamespace = -1;

    enum TokenType { NoToken, Invalid, StartElement, EndElement, Characters, Other, EndDocument };
    enum class Failure { None, Damaged, TooLarge };

    WorkbookXmlReader(QIODevice* device, const Limits& limits);
    explicit WorkbookXmlReader(QIODevice* device);
    ~WorkbookXmlReader();
    WorkbookXmlReader(const WorkbookXmlReader&) = delete;
    WorkbookXmlReader& operator=(const WorkbookXmlReader&) = delete;

    // The namespaces this reading knows. With own set (one of their
    // numbers), only elements of that namespace are read: any other element
    // is passed over with its content, which is still checked. Before the
    // first token.
    void SetNamespaces(std::vector<Namespace> known, int own = kNoNamespace);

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
    // on, at its start or its end, as its UTF-8 bytes; and the number of its
    // namespace.
    QLatin1StringView name() const;
    int namespaceNumber() const;
    // On a start element: the name of its namespace, empty for none.
    QByteArrayView namespaceUri() const;

    // On a start element: the value of the attribute of that local name in
    // no namespace (written without a prefix), or in the namespace of that
    // number; empty when it has none.
    QString Attribute(QLatin1StringView localName) { return Attribute(kNoNamespace, localName); }
    QString Attribute(int ns, QLatin1StringView localName);
    // The same as UTF-8 bytes, valid until the next token is read: a value
    // that holds nothing to replace is given as read, without a copy.
    QByteArrayView AttributeBytes(QLatin1StringView localName) { return AttributeBytes(kNoNamespace, localName); }
    QByteArrayView AttributeBytes(int ns, QLatin1StringView localName);
    // On characters: their text.
    QString text();

    // The text of the element the reader stands on, its children's text
    // included (of the children read: see SetNamespaces); the reader ends on
    // the element's end. Text past the value bound stops the reading as too
    // large.
    QString ElementText();
    // The same as UTF-8 bytes, valid until the next token is read.
    QByteArrayView ElementBytes();

    // UTF-8 bytes as text, a byte order mark at their start kept as the
    // character it is (QString::fromUtf8 drops it).
    static QString ToString(QByteArrayView utf8);

private:
    struct Attr {
        qsizetype name, nameLength, local, value, valueLength;
        int ns;
        // The binding of its prefix (-1 for none), to tell two attributes
        // of one name apart.
        int binding;
    };
    struct Binding {
        // Where its prefix and name are held in m_nsText.
        qsizetype prefix, prefixLength, uri, uriLength;
        int number;
        size_t hash;   // of the name
        // The bucket of its prefix, and the binding in force before it in
        // that bucket (-1 for none).
        int bucket, next;
    };
    struct Open {
        qsizetype name;   // in m_openNames
        qsizetype local;  // the local name's offset in it
        int bindings;     // the namespace declarations it made
        int ns;
        int defaultBinding;
    };

    bool Fail(Failure failure, const QString& why);
    bool Damaged(const QString& why) { return Fail(Failure::Damaged, why); }
    bool Fill();
    bool AppendDecoded(QByteArrayView raw, bool last);
    bool CheckNewBytes();
    bool Ensure(qsizetype end);
    bool StartReading();
    TokenType NextToken();
    TokenType ReadText();
    TokenType ReadStartTag();
    TokenType ReadEndTag();
    TokenType ReadMarkup();
    bool FindTagEnd(qsizetype& end);
    bool FindTerminator(QByteArrayView terminator, qsizetype from, qsizetype& end);
    bool CheckReferences(const char* s, qsizetype length);
    bool DeclareNamespaces(qsizetype firstAttr);
    void PushBinding(QByteArrayView prefix, QByteArrayView uri, int number);
    int FindBinding(QByteArrayView prefix) const;
    bool CheckDuplicates();
    QByteArrayView DecodeBytes(qsizetype begin, qsizetype length, bool attribute, QByteArray& scratch);
    QString Decode(qsizetype begin, qsizetype length, bool attribute);
    const Attr* FindAttribute(int ns, QLatin1StringView localName) const;
    void PopOpen();

    QIODevice* m_device;
    Limits m_limits;
    std::unique_ptr<QStringDecoder> m_decoder;
    // A high surrogate the decoder gave last, held until its pair comes.
    char16_t m_pendingHigh = 0;
    QByteArray m_buf;
    // The bytes of m_buf up to here are checked as UTF-8 of characters
    // XML allows.
    qsizetype m_checked = 0;
    qsizetype m_pos = 0;
    bool m_bDeviceDone = false;
    bool m_bStarted = false;
    // The encoding is known, so the bytes can be checked.
    bool m_bChecking = false;
    // Raw bytes read in another encoding, and how many in all.
    QByteArray m_raw;
    qint64 m_nRawBytes = 0;
    bool m_bUtf16 = false;
    // Something (a token, a comment, spaces) was read: an XML declaration
    // may stand only before that.
    bool m_bAnyToken = false;

    TokenType m_token = NoToken;
    Failure m_failure = Failure::None;
    QString m_strError;

    // The token the reader stands on: a tag's name, its attributes, or a
    // text, as places in m_buf; an end tag's name in m_openNames.
    qsizetype m_nameBegin = 0, m_nameLength = 0, m_localBegin = 0;
    int m_ns = kNoNamespace;
    int m_elementBinding = -1;
    std::vector<Attr> m_attrs;
    qsizetype m_textBegin = 0, m_textLength = 0;
    bool m_bTextRaw = false;
    qsizetype m_endBegin = 0, m_endLength = 0, m_endLocal = 0;
    bool m_bPendingEnd = false;
    // Decoded values and an element's text, their room kept from one to
    // the next.
    QByteArray m_scratch;
    std::string m_elementText;

    // The names of the open elements one after the other (the first
    // m_nOpenNames bytes), and what each holds.
    std::string m_openNames;
    qsizetype m_nOpenNames = 0;
    std::vector<Open> m_open;
    // The namespace declarations in force, their prefixes and names one
    // after the other in m_nsText.
    std::vector<Binding> m_bindings;
    std::string m_nsText;
    // The latest binding of each bucket of prefixes (by their hash), so a
    // prefix is found among the few of its bucket, not among all in force.
    static constexpr int kBuckets = 512;
    int m_buckets[kBuckets];
    std::vector<Namespace> m_known;
    int m_own = kNoNamespace;
    // The depth within an element passed over.
    int m_skipDepth = 0;
    bool m_bRootSeen = false;
    bool m_bDocumentType = false;
    // Scratch of the duplicate check: a key and an index per attribute.
    std::vector<std::pair<quint64, int>> m_keys;
};
