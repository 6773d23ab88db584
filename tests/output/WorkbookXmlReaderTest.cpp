// The reader of a workbook part's XML: what it reads, what it refuses as
// damaged, and the bounds it checks on the bytes as they come in.

#include "output/WorkbookXmlReader.h"

#include <QBuffer>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Failure = WorkbookXmlReader::Failure;

// The namespaces the tests' readings know: "urn:m" (1) and "urn:r" (2).
constexpr int kM = 1, kR = 2;
// The numbers have to match the constants, as Trace asks for the id by kR and the tests pass kM to
// read one namespace alone. A namespace that is not listed, such as urn:1 in the cases below, is
// still told by namespaceUri().
const std::vector<WorkbookXmlReader::Namespace> kKnown = {{"urn:m", kM}, {"urn:r", kR}};

// The local name's bytes as the characters they are.
QString Name(const WorkbookXmlReader& xml)
{
    // Given with its size, so the conversion does not look for a zero to end the name.
    return QString::fromUtf8(xml.name().data(), xml.name().size());
}

// The tokens of a part, one word each: "<a x=1 y=2>", "'text'", "</a>"; the
// attributes asked for by local name, without a namespace, as the
// workbook's parsers ask, and "id" of the namespace urn:r as ":id". With
// clark, a start element's name is written with its namespace: "<{urn:m}a>".
QString Trace(WorkbookXmlReader& xml, const QStringList& attributes = {QStringLiteral("x"), QStringLiteral("y")},
              bool clark = false)
{
    QStringList words;
    // Damaged and oversized parts leave this loop too: atEnd() has to turn true after a failure,
    // and the callers ask for the failure only then.
    while (!xml.atEnd()) {
        switch (xml.Next()) {
        case WorkbookXmlReader::StartElement: {
            QString word = QLatin1Char('<') + Name(xml);
            // An element in no namespace keeps the plain form even with clark, so a trace tells an
            // element taken out of the default namespace from one still in it.
            if (clark && !xml.namespaceUri().isEmpty())
                word = QStringLiteral("<{%1}%2").arg(WorkbookXmlReader::ToString(xml.namespaceUri()), Name(xml));
            for (const QString& name : attributes) {
                // The view points into the temporary that toLatin1() returns, which lives until
                // the end of this statement. Kept in a variable of its own, the view would outlive
                // its bytes.
                const QString value = xml.Attribute(QLatin1StringView(name.toLatin1()));
                // An attribute with an empty value leaves the same trace as a missing one, so no
                // case can tell the two apart by its trace.
                if (!value.isEmpty())
                    word += QLatin1Char(' ') + name + QLatin1Char('=') + value;
            }
            // Asked for by the namespace's number, so the prefix does not matter: r:id and q:id
            // both show as :id when their prefix is bound to urn:r, while a plain id does not
            // show.
            const QString id = xml.Attribute(kR, QLatin1StringView("id"));
            if (!id.isEmpty())
                word += QStringLiteral(" :id=") + id;
            words.append(word + QLatin1Char('>'));
            break;
        }
        case WorkbookXmlReader::EndElement: words.append(QStringLiteral("</") + Name(xml) + QLatin1Char('>')); break;
        // Each run of characters gets quotes of its own, so the trace also shows where a text is
        // split: t and u on either side of a comment are two words, as are two CDATA sections in a
        // row.
        case WorkbookXmlReader::Characters: words.append(QLatin1Char('\'') + xml.text() + QLatin1Char('\'')); break;
        // Tokens such as EndDocument add no word. A part that fails shows only what came before,
        // so the failure has to be checked apart from the trace.
        default: break;
        }
    }
    return words.join(QLatin1Char(' '));
}

// What one reading leaves, copied out because the reader and its buffer end with ReadAll. After a
// failure the trace holds the tokens read up to it, which is why the tests of damaged parts print
// it.
struct Read {
    QString trace;
    Failure failure = Failure::None;
    bool documentType = false;
};

// Reads a part whole; with own set, only the elements of that namespace.
Read ReadAll(const QByteArray& bytes, const WorkbookXmlReader::Limits& limits = {}, int own = WorkbookXmlReader::kNoNamespace,
             bool clark = false)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    // The reader is given a pointer to the device, so the buffer is declared before it, and
    // opened, and outlives it.
    WorkbookXmlReader xml(&device, limits);
    // Set before the first Next(), so that the outermost element is already judged by own.
    xml.SetNamespaces(kKnown, own);
    Read read;
    // This call does the reading. The failure and the document type are asked for after it, since
    // either may turn up as late as the last bytes of the part.
    read.trace = Trace(xml, {QStringLiteral("x"), QStringLiteral("y")}, clark);
    read.failure = xml.GetFailure();
    read.documentType = xml.DeclaresDocumentType();
    return read;
}

// A device that never ends: its head, then its unit again and again. It
// counts what it was asked for.
class EndlessDevice : public QIODevice {
public:
    EndlessDevice(QByteArray head, QByteArray unit)
        : m_head(std::move(head))
        , m_unit(std::move(unit))
    {
        open(QIODevice::ReadOnly);
    }
    // QIODevice takes a device that is not sequential to be as long as size() says, which is 0
    // unless overridden. As a sequential device it has no length to be compared with.
    bool isSequential() const override { return true; }
    // Counts the bytes handed to QIODevice, which may read ahead into its own buffer, so it can be
    // more than the reader has looked at.
    qint64 Given() const { return m_nGiven; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // m_nGiven is the place in the stream as well as the count, so each call goes on where the
        // last one stopped. With a head of 2 bytes and a unit of 5, place 8 gives unit byte (8 -
        // 2) % 5 = 1. An empty head works, as place 0 is then in the unit already; an empty unit
        // would divide by zero.
        for (qint64 i = 0; i < maxSize; ++i, ++m_nGiven) {
            data[i] = m_nGiven < m_head.size() ? m_head[m_nGiven]
                                               : m_unit[(m_nGiven - m_head.size()) % m_unit.size()];
        }
        // The request is filled in full, so nothing on the device's side ends a reading: a loop
        // over it stops only when the reader gives up.
        return maxSize;
    }
    // QIODevice declares this pure virtual, so it has to be here; -1 is its sign of an error.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head, m_unit;
    qint64 m_nGiven = 0;
};

// A part and the tokens it reads as (see Trace).
struct TraceCase {
    const char* what;
    QByteArray xml;
    // Null where the trace would be too long to write out; then only the absence of a failure is
    // checked.
    const char* trace;
};

// Compares whole traces, so a token too many, missing or split elsewhere fails as surely as a
// wrong value. After the UTF-8 cases, one element is read in UTF-16 of both byte orders, in UTF-16
// without a mark and in ISO-8859-1, and last comes a text long enough to need several reads of the
// device.
TEST(WorkbookXmlReader, ReadsWhatWorkbookPartsHold)
{
    // Line ends differ by place. In the attribute value, a carriage return with its line feed
    // becomes one space and so does the tab, giving "1 2 3"; in the text, both the pair and a lone
    // carriage return become a line feed, while one written as the reference 13 stays. References
    // are decoded once only, so an escaped ampersand followed by "amp;" does not turn into a bare
    // ampersand.
    const TraceCase cases[] = {
        {"declaration, mark, spaces around the element", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a x=\"1\">t</a>\n",
         "<a x=1> 't' </a>"},
        {"empty elements end at once", "<a><b x='2'/><c/></a>", "<a> <b x=2> </b> <c> </c> </a>"},
        {"prefixes: local names, and a prefixed id", "<m:a xmlns:m=\"u\" xmlns:r=\"urn:r\"><m:b r:id=\"rId1\" id=\"plain\"/></m:a>",
         "<a> <b :id=rId1> </b> </a>"},
        {"attributes in either quotes, spaces around =", "<a y = 'say \"hi\"'   x=\"it's\" />", "<a x=it's y=say \"hi\"> </a>"},
        {"predefined entities and character references",
         "<a x=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x42;\">&lt;b&gt; &#233;&#x1F600;&amp;amp;</a>",
         "<a x=<&>\"'AB> '<b> \u00e9\U0001F600&amp;' </a>"},
        {"CDATA is text as written", "<a><![CDATA[<b>&amp;]]]]><![CDATA[>]]></a>", "<a> '<b>&amp;]]' '>' </a>"},
        {"comments and instructions are passed over", "<!-- c --><?pi x?><a><!-- <b> --><?x y?>t<!---->u</a><!-- end -->",
         "<a> 't' 'u' </a>"},
        {"line ends read as one", "<a x=\"1\r\n2\t3\">l1\r\nl2\rl3&#13;</a>", "<a x=1 2 3> 'l1\nl2\nl3\r' </a>"},
        {"end tags may have spaces", "<a ><b></b  ></a\n>", "<a> <b> </b> </a>"},
        {"a long run of small elements",
         "<a>" + QByteArray("<b/>").repeated(20000) + "</a>",
         nullptr},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadAll(c.xml);
        EXPECT_EQ(read.failure, Failure::None);
        if (c.trace) {
            // The left side is a std::string, so the expected text is compared by its UTF-8 bytes
            // and not by its address.
            EXPECT_EQ(read.trace.toStdString(), c.trace);
        }
    }

    // Other encodings are read as the declaration or the mark says.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a x=\"\u00e9\u4e2d\">\u00fc</a>");
    // The units are appended as they lie in memory, two bytes each, so this matches the mark only
    // on a little-endian machine. The big-endian copy is built byte by byte and does not depend on
    // that.
    QByteArray utf16le("\xFF\xFE");
    utf16le.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray utf16be("\xFE\xFF");
    for (QChar ch : text) {
        // High byte first: U+4E2D goes in as 4E 2D.
        utf16be += char(ch.unicode() >> 8);
        utf16be += char(ch.unicode() & 0xFF);
    }
    // One byte for each character, E9 and FC, neither of which would be valid UTF-8 here, so the
    // part reads only if the declaration is followed.
    const QByteArray latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><a x='\xE9'>\xFC</a>";
    EXPECT_EQ(ReadAll(utf16le).trace, QStringLiteral("<a x=\u00e9\u4e2d> '\u00fc' </a>"));
    EXPECT_EQ(ReadAll(utf16be).trace, QStringLiteral("<a x=\u00e9\u4e2d> '\u00fc' </a>"));
    // Without its mark the part starts with the bytes 3C 00. The declaration says just UTF-16, so
    // the byte order has to be told from those bytes.
    EXPECT_EQ(ReadAll(utf16le.mid(2)).trace, QStringLiteral("<a x=\u00e9\u4e2d> '\u00fc' </a>"));
    EXPECT_EQ(ReadAll(latin1).trace, QStringLiteral("<a x=\u00e9> '\u00fc' </a>"));

    // A character outside the first plane whose two UTF-16 halves fall in
    // two reads of the device is one character still.
    const QString wide = QLatin1Char('x') + QString(QStringLiteral("\U0001F600")).repeated(20000);
    const QString element = QStringLiteral("<a>") + wide + QStringLiteral("</a>");
    QByteArray split("\xFF\xFE");
    split.append(reinterpret_cast<const char*>(element.utf16()), element.size() * 2);
    // The mark, the tag and the x take 2 + 6 + 2 = 10 bytes and each character after them 4, so
    // one starts at 10 + 16381 * 4 = 65534 and its low half lies past 64 KiB. Without the x, a
    // character would end exactly there and nothing would be split. The sum holds for reads of 64
    // KiB; with another size the text has to be shifted anew.
    ASSERT_EQ(split.mid(64 * 1024 - 2, 2), QByteArray("\x3D\xD8"));   // a high half ends the first read
    const Read read = ReadAll(split);
    EXPECT_EQ(read.failure, Failure::None);
    // Compared inside EXPECT_TRUE, so that a failure does not print two texts of 20,000
    // characters.
    EXPECT_TRUE(read.trace == QStringLiteral("<a> '") + wide + QStringLiteral("' </a>"));
}

// A part with a document type is refused whole, even one that declares no entity, so entities of a
// part's own are never expanded. DeclaresDocumentType() tells this cause from other damage, and
// each case checks both answers.
TEST(WorkbookXmlReader, WhatIsNotWellFormedIsDamaged)
{
    struct Case {
        const char* what;
        QByteArray xml;
        // True for the four cases with a markup declaration, including an ENTITY or ELEMENT one
        // without a DOCTYPE around it. Using an entity that was never declared is damage of the
        // ordinary kind.
        bool documentType;
    };
    const Case cases[] = {
        {"a document type with an entity", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"xxxx\">]><a>&e;</a>", true},
        {"a document type without entities", "<!DOCTYPE a><a/>", true},
        {"an entity declared alone", "<!ENTITY e \"x\"><a/>", true},
        {"a declaration inside the element", "<a><!ELEMENT b ANY></a>", true},
        {"an entity that is not declared", "<a>&e;</a>", false},
        {"an entity in an attribute that is not declared", "<a x=\"&e;\"/>", false},
        {"a character reference to no character", "<a>&#0;</a>", false},
        {"a character reference past the last character", "<a>&#x110000;</a>", false},
        {"an end tag that does not match", "<a><b></a></b>", false},
        {"an end tag with nothing open", "<a/></b>", false},
        {"the part ends inside an element", "<a><b>text", false},
        {"the part ends inside a tag", "<a><b x=\"1", false},
        {"an empty part", "", false},
        {"only a declaration", "<?xml version=\"1.0\"?>", false},
        {"text outside the element", "<a/>text", false},
        {"two elements at the top", "<a/><b/>", false},
        {"'<' in an attribute value", "<a x=\"<\"/>", false},
        {"an unquoted attribute value", "<a x=1/>", false},
        {"attributes without a space between them", "<a x=\"1\"y=\"2\"/>", false},
        {"an attribute without a value", "<a x/>", false},
        {"a tag without a name", "< a/>", false},
        {"a CDATA section outside the element", "<![CDATA[x]]><a/>", false},
        {"a comment that never ends", "<a><!-- ...</a>", false},
        {"an encoding the toolkit does not know", "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><a/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadAll(c.xml);
        EXPECT_EQ(read.failure, Failure::Damaged) << read.trace.toStdString();
        EXPECT_EQ(read.documentType, c.documentType);
    }
}

// Names, namespaces, references and characters read as a standard XML
// processor with namespaces reads them.
TEST(WorkbookXmlReader, ReadsNamespacesNamesAndCharactersAsXmlDoes)
{
    // Some literals are written in two pieces, as in "\xC2\xB7" "b", because a hex escape takes in
    // every hex digit after it, and b is one. A byte order mark is dropped only as the very first
    // bytes of a part; further on, U+FEFF is a character of the text or value. Where x stands
    // under two prefixes and alone, the trace has to show the one without a prefix, 3.
    const TraceCase cases[] = {
        {"a default namespace, a prefix bound to it, and one taken back",
         "<a xmlns=\"urn:m\"><p:b xmlns:p=\"urn:m\"/><c xmlns=\"\"><d/></c></a>",
         "<{urn:m}a> <{urn:m}b> </b> <c> <d> </d> </c> </a>"},
        {"a prefix bound again inside", "<p:a xmlns:p=\"urn:1\"><p:b xmlns:p=\"urn:2\"/><p:c/></p:a>",
         "<{urn:1}a> <{urn:2}b> </b> <{urn:1}c> </c> </a>"},
        {"an attribute without a prefix is in no namespace, whatever the default",
         "<a xmlns=\"urn:r\" x=\"1\" id=\"2\"/>", "<{urn:r}a x=1> </a>"},
        {"an attribute by its namespace, whatever its prefix", "<a xmlns:q=\"urn:r\" q:id=\"7\" q:x=\"8\"/>", "<a :id=7> </a>"},
        {"one local name in two namespaces", "<a xmlns:p=\"urn:1\" xmlns:q=\"urn:2\" p:x=\"1\" q:x=\"2\" x=\"3\"/>", "<a x=3> </a>"},
        {"the prefix xml needs no declaration, and may be declared as it is",
         "<a xml:space=\"preserve\" xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"> x </a>", "<a> ' x ' </a>"},
        {"names of letters XML allows beyond ASCII",
         "<\xC3\xA9:\xC3\xBC xmlns:\xC3\xA9=\"urn:e\" x=\"1\"><a\xC2\xB7" "b/><_x.y-z\xCC\x80/><\xE4\xB8\xAD\xF0\x90\x80\x80/></\xC3\xA9:\xC3\xBC>",
         "<{urn:e}\xC3\xBC x=1> <a\xC2\xB7" "b> </a\xC2\xB7" "b> <_x.y-z\xCC\x80> </_x.y-z\xCC\x80> <\xE4\xB8\xAD\xF0\x90\x80\x80> </\xE4\xB8\xAD\xF0\x90\x80\x80> </\xC3\xBC>"},
        {"a namespace named with a reference", "<p:a xmlns:p=\"urn:a&amp;b\"/>", "<{urn:a&b}a> </a>"},
        {"character references with leading zeros",
         "<a x=\"&#x0000000041;&#00000000066;\">&#x0000000041;&#0000000000000000000067;</a>", "<a x=AB> 'AC' </a>"},
        {"a byte order mark past the start is a character",
         "<a x=\"&#xFEFF;v\">&#xFEFF;x</a>", "<a x=\uFEFFv> '\uFEFFx' </a>"},
        {"the same, written as its bytes", "\xEF\xBB\xBF<a x=\"\xEF\xBB\xBFv\">\xEF\xBB\xBFx</a>", "<a x=\uFEFFv> '\uFEFFx' </a>"},
        {"two of them at the start of a text", "<a x=\"&#xFEFF;&#xFEFF;v\">\xEF\xBB\xBF\xEF\xBB\xBFx</a>",
         "<a x=\uFEFF\uFEFFv> '\uFEFF\uFEFFx' </a>"},
        {"brackets and '>' in text and values", "<a x=\"]]>\">a]]b]>c]</a>", "<a x=]]>> 'a]]b]>c]' </a>"},
        {"the characters XML allows at its edges",
         "<a>\t\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF\xC2\x80\x7F&#xD7FF;&#x10FFFF;</a>",
         "<a> '\t\uE000\uFFFD\U0010FFFF\u0080\x7F\uD7FF\U0010FFFF' </a>"},
        {"comments with single dashes, instructions of other names", "<?xml-stylesheet href=\"a\"?><a><!-- a-b - c --><?x-y z?></a>",
         "<a> </a>"},
        {"a declaration with every part, in single quotes and spaces",
         "<?xml  version = '1.0'  encoding = 'utf-8' standalone = 'no' ?><a/>", "<a> </a>"},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // With clark, the traces show the namespace each element came to, not the prefix it was
        // written with. No namespace is singled out, so elements of every one are shown.
        const Read read = ReadAll(c.xml, {}, WorkbookXmlReader::kNoNamespace, true);
        EXPECT_EQ(read.failure, Failure::None);
        EXPECT_EQ(read.trace.toStdString(), c.trace);
    }

    // Reading only one namespace passes over every other element with its
    // content, and an element's text leaves theirs out.
    const QByteArray mixed = "<a xmlns=\"urn:m\" xmlns:o=\"urn:o\"><o:c><b x=\"1\"/>hidden</o:c><b x=\"2\">shown</b>"
                             "<x xmlns=\"\"><b/></x><o:t>B</o:t><p:b xmlns:p=\"urn:m\" x=\"3\"/></a>";
    // The b inside o:c goes with its parent, although the default namespace puts it in urn:m. The
    // b inside x is in no namespace, since xmlns is emptied there. The last one stays, because p
    // is bound to urn:m: the binding counts, not the prefix.
    EXPECT_EQ(ReadAll(mixed, {}, kM).trace, QStringLiteral("<a> <b x=2> 'shown' </b> <b x=3> </b> </a>"));
    {
        QBuffer device;
        device.setData("<t xmlns=\"urn:m\" xmlns:o=\"urn:o\">A<o:t>B<t>b</t></o:t><!---->C<![CDATA[D]]></t>");
        device.open(QIODevice::ReadOnly);
        WorkbookXmlReader xml(&device);
        xml.SetNamespaces(kKnown, kM);
        // ElementText() is called with the reader on a start element, so the outermost one has to
        // be reached first.
        ASSERT_EQ(xml.Next(), WorkbookXmlReader::StartElement);
        EXPECT_EQ(xml.namespaceNumber(), kM);
        // A comes before the foreign element, C after the comment and D from the CDATA section.
        // The inner t is in urn:m itself, but its b is left out with the o:t around it.
        EXPECT_EQ(xml.ElementText(), QStringLiteral("ACD"));
        // ElementText() stops on the end tag of the element it was called on, so the next token
        // here is already the end of the document.
        EXPECT_TRUE(xml.isEndElement());
        EXPECT_EQ(xml.Next(), WorkbookXmlReader::EndDocument);
    }
    // What passed over is checked all the same.
    EXPECT_EQ(ReadAll("<a xmlns=\"urn:m\"><o:c xmlns:o=\"urn:o\"><b x=\"1\" x=\"2\"/></o:c></a>", {}, kM).failure,
              Failure::Damaged);
    EXPECT_EQ(ReadAll("<a xmlns=\"urn:m\"><o:c xmlns:o=\"urn:o\">&e;</o:c></a>", {}, kM).failure, Failure::Damaged);
}

// Each part is read twice, once with all its elements shown and once with urn:m alone. The second
// reading passes over an element without a namespace, yet has to find the same damage in it.
TEST(WorkbookXmlReader, WhatXmlWithNamespacesDoesNotAllowIsDamaged)
{
    // Left without its closing bracket, so that the cases can add to the twenty attributes a0 to
    // a19: a second a13, or p:v and q:v, which are alike only once both prefixes are resolved to
    // urn:x. The cases before them check the same rule on two attributes.
    QByteArray manyAttributes = "<a";
    for (int i = 0; i < 20; ++i)
        manyAttributes += " a" + QByteArray::number(i) + "=\"\"";
    // The length is given because the bytes hold zeros, where a C string would end: 2 for the
    // mark, 6 for the start tag, 2 for the lone unit D800 and 8 for the end tag make 18.
    const QByteArray utf16Lone = QByteArrayView("\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0", 18).toByteArray();
    // The mark and a complete empty element take 10 bytes; the eleventh is the first half of a
    // space whose second half never comes.
    const QByteArray utf16Odd = QByteArrayView("\xFF\xFE<\0a\0/\0>\0 ", 11).toByteArray();
    struct Case {
        const char* what;
        QByteArray xml;
    };
    // Several cases lie one step past what the test above accepts. F4 8F BF BF is U+10FFFF and
    // reads, F4 90 80 80 would be U+110000 and does not; U+00B7 may stand inside a name but not
    // start one. Keep such pairs together when a rule changes, or one side of the edge goes
    // unchecked.
    const Case cases[] = {
        // Attributes twice.
        {"an attribute twice", "<c r=\"D2\" r=\"B2\"/>"},
        {"an attribute twice by two prefixes of one namespace", "<a xmlns:a=\"urn:x\" xmlns:b=\"urn:x\" a:x=\"1\" b:x=\"2\"/>"},
        {"a prefix declared twice", "<a xmlns:p=\"urn:1\" xmlns:p=\"urn:2\"/>"},
        {"the default namespace declared twice", "<a xmlns=\"urn:1\" xmlns=\"urn:1\"/>"},
        {"an attribute twice among many", manyAttributes + " a13=\"\"/>"},
        {"two prefixes of one namespace among many", manyAttributes + " xmlns:p=\"urn:x\" xmlns:q=\"urn:x\" p:v=\"\" q:v=\"\"/>"},
        // Names.
        {"an element named with a digit first", "<a><1v>x</1v></a>"},
        {"an attribute named with a digit first", "<a 1x=\"2\"/>"},
        {"a name starting with '-'", "<-a/>"},
        {"a name starting with '.'", "<.a/>"},
        {"a name of two colons", "<a:b:c xmlns:a=\"urn:a\"/>"},
        {"a name starting with a colon", "<:a/>"},
        {"a name ending with a colon", "<a: xmlns:a=\"urn:a\"/>"},
        {"a name holding a character no name may hold", "<a\xC3\x97/>"},
        {"a name starting with a character only later ones may be", "<\xC2\xB7" "a/>"},
        {"a name starting with a combining mark", "<\xCC\x80" "a/>"},
        {"an instruction named with a colon", "<a><?p:q x?></a>"},
        // Namespaces.
        {"an element prefix never declared", "<p:a/>"},
        {"an attribute prefix never declared", "<a p:x=\"1\"/>"},
        {"a prefix declared only in a sibling", "<a><b xmlns:p=\"urn:p\"/><p:c/></a>"},
        {"a prefix declared empty", "<a xmlns:p=\"\"/>"},
        {"an element of the prefix xmlns", "<xmlns:a/>"},
        {"the prefix xmlns declared", "<a xmlns:xmlns=\"http://www.w3.org/2000/xmlns/\"/>"},
        {"the prefix xml bound elsewhere", "<a xmlns:xml=\"urn:x\"/>"},
        {"another prefix bound to xml's namespace", "<a xmlns:p=\"http://www.w3.org/XML/1998/namespace\"/>"},
        // Bytes and characters.
        {"a byte no UTF-8 holds", "<a>\xFF</a>"},
        {"a continuation byte alone", "<a>\x80</a>"},
        {"a character cut short", "<a>\xC3</a>"},
        {"a character cut by the part's end", "<a/>\xE4\xB8"},
        {"an overlong form of '/'", "<a>\xC0\xAF</a>"},
        {"an overlong three-byte form", "<a>\xE0\x80\xAF</a>"},
        {"an overlong four-byte form", "<a>\xF0\x80\x80\xAF</a>"},
        {"a surrogate written in UTF-8", "<a>\xED\xA0\x80</a>"},
        {"a character past U+10FFFF", "<a>\xF4\x90\x80\x80</a>"},
        {"a bad byte in an attribute value", "<a x=\"\xFE\"/>"},
        {"a bad byte in a name", "<a\xFF/>"},
        {"U+FFFE", "<a>\xEF\xBF\xBE</a>"},
        {"U+FFFF in a comment", "<a><!-- \xEF\xBF\xBF --></a>"},
        {"a control character in text", "<a>x\x01y</a>"},
        {"a control character in an attribute value", "<a x=\"\x1F\"/>"},
        {"a control character in a CDATA section", "<a><![CDATA[\x08]]></a>"},
        {"a control character between tags", "<a/>\x0C"},
        {"a zero byte", QByteArrayView("<a>\0</a>", 8).toByteArray()},
        {"a second byte order mark", "\xEF\xBB\xBF\xEF\xBB\xBF<a/>"},
        {"a lone surrogate in UTF-16", utf16Lone},
        {"UTF-16 cut in the middle of a unit", utf16Odd},
        {"a control character in ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?><a>\x02</a>"},
        // References and markup.
        {"a reference to U+FFFE", "<a>&#xFFFE;</a>"},
        {"a reference to a control character", "<a>&#1;</a>"},
        {"a reference to a surrogate", "<a>&#xD800;</a>"},
        {"a reference with a capital X", "<a>&#X41;</a>"},
        {"a reference without digits", "<a>&#x;</a>"},
        {"an ampersand alone", "<a>a & b</a>"},
        {"a reference without its semicolon", "<a>&amp b</a>"},
        {"an undeclared entity in an attribute no one asks for", "<a z=\"&e;\"/>"},
        {"an undeclared entity in text no one asks for", "<a><b>&nbsp;</b></a>"},
        {"\"]]>\" in text", "<a>x]]>y</a>"},
        {"\"--\" in a comment", "<a><!-- a -- b --></a>"},
        {"a comment ending in '-'", "<a><!-- a ---></a>"},
        {"an XML declaration after the element", "<a/><?xml version=\"1.0\"?>"},
        {"an XML declaration after spaces", " <?xml version=\"1.0\"?><a/>"},
        {"an XML declaration in capitals", "<?XML version=\"1.0\"?><a/>"},
        {"an XML declaration without its version", "<?xml encoding=\"UTF-8\"?><a/>"},
        {"an XML declaration of version 2", "<?xml version=\"2.0\"?><a/>"},
        {"an XML declaration with its parts out of order", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>"},
        {"an XML declaration standing alone maybe", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>"},
        {"an XML declaration with more than it may hold", "<?xml version=\"1.0\" x=\"1\"?><a/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadAll(c.xml);
        EXPECT_EQ(read.failure, Failure::Damaged) << read.trace.toStdString();
        // Reading one namespace only checks all the same.
        EXPECT_EQ(ReadAll(c.xml, {}, kM).failure, Failure::Damaged);
    }
}

// Each bound holds at its limit and refuses one past it; and on a part that
// never ends, it is checked on the bytes as they come in, so the reading
// stops within a chunk or two of the bound, whatever the tag would become.
TEST(WorkbookXmlReader, BoundsAreCheckedOnTheBytesAsTheyComeIn)
{
    // Small, so that short parts can meet each bound exactly. They all apply at once, so a case
    // must keep within the others: six attributes make a tag of about 40 bytes, well under 100,
    // and fail by their number alone.
    WorkbookXmlReader::Limits limits;
    limits.depth = 8;
    limits.attributes = 5;
    // Counts the declarations of all open elements together. Two on a and two on the b inside it
    // make 4 and pass, three on b make 5 and do not; four on b and four on its sibling c pass, as
    // those of b end with it.
    limits.namespacesInScope = 4;
    // Attribute values do not count here: a tag with a value of 1000 bytes still reads under this
    // bound of 100.
    limits.tagBytes = 100;
    // Holds for an attribute value, a run of text, a comment and a CDATA section, each by itself,
    // and for all that ElementText() gathers in one call.
    limits.valueBytes = 1000;
    // n attributes name0 to name(n-1); namespace declarations get a name.
    const auto attrs = [](int n, const char* name = "a") {
        // A prefix may not be declared empty; such a part would come out as Damaged before it
        // could show anything about a bound. Other attributes do well with an empty value.
        const QByteArray value = QByteArray(name).startsWith("xmlns") ? "urn:u" : "";
        QByteArray out;
        for (int i = 0; i < n; ++i)
            out += ' ' + QByteArray(name) + QByteArray::number(i) + "=\"" + value + "\"";
        return out;
    };
    struct Case {
        const char* what;
        QByteArray xml;
        // TooLarge and Damaged are kept apart: the parts past a bound here are well formed, so
        // Damaged would be a wrong answer for them.
        Failure failure;
    };
    const Case cases[] = {
        {"nesting at the limit", QByteArray("<a>").repeated(8) + QByteArray("</a>").repeated(8), Failure::None},
        {"nesting past it", QByteArray("<a>").repeated(9) + QByteArray("</a>").repeated(9), Failure::TooLarge},
        {"attributes at the limit", "<a" + attrs(5) + "/>", Failure::None},
        {"attributes past it", "<a" + attrs(6) + "/>", Failure::TooLarge},
        {"namespace declarations at the limit", "<a" + attrs(2, "xmlns:p") + "><b" + attrs(2, "xmlns:q") + "/></a>", Failure::None},
        {"namespace declarations past it", "<a" + attrs(2, "xmlns:p") + "><b" + attrs(3, "xmlns:q") + "/></a>", Failure::TooLarge},
        {"declarations are counted while in force", "<a><b" + attrs(4, "xmlns:p") + "/><c" + attrs(4, "xmlns:q") + "/></a>", Failure::None},
        {"a tag's spaces past its bytes", "<a" + QByteArray(100, ' ') + "/>", Failure::TooLarge},
        {"an attribute value at the limit", "<a x=\"" + QByteArray(1000, 'v') + "\"/>", Failure::None},
        {"an attribute value past it", "<a x=\"" + QByteArray(1001, 'v') + "\"/>", Failure::TooLarge},
        {"a text at the limit", "<a>" + QByteArray(1000, 't') + "</a>", Failure::None},
        {"a text past it", "<a>" + QByteArray(1001, 't') + "</a>", Failure::TooLarge},
        {"a comment past it", "<a><!--" + QByteArray(1001, 't') + "--></a>", Failure::TooLarge},
        {"a CDATA section past it", "<a><![CDATA[" + QByteArray(1001, 't') + "]]></a>", Failure::TooLarge},
        {"an element's text gathered past it", "<a>" + QByteArray("<b>" + QByteArray(600, 't') + "</b>").repeated(2) + "</a>",
         Failure::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadAll(c.xml, limits).failure, c.failure);
    }

    // ElementText gathers an element's text across its children, within the
    // value bound.
    {
        QBuffer device;
        device.setData("<a>" + QByteArray("<b>" + QByteArray(600, 't') + "</b>").repeated(2) + "</a>");
        device.open(QIODevice::ReadOnly);
        WorkbookXmlReader xml(&device, limits);
        ASSERT_EQ(xml.Next(), WorkbookXmlReader::StartElement);
        // Each text of 600 bytes is within the bound, so the same part passes above when read
        // token by token. Gathered they make 1200, past 1000, and the result is empty, not the
        // part that still fitted. With no namespace singled out, the text of the children counts.
        EXPECT_TRUE(xml.ElementText().isEmpty());
        EXPECT_TRUE(xml.TooLarge());
    }

    struct Endless {
        const char* what;
        QByteArray head, unit;
    };
    // Some of these would be damaged if read to an end: the same attribute or prefix over and
    // over, or a comment full of dashes. TooLarge is expected all the same, so the bound has to be
    // checked before such rules are applied.
    const Endless endless[] = {
        {"attributes", "<a", " a=\"\""},
        {"namespace declarations", "<a", " xmlns:p=\"u\""},
        {"spaces in a tag", "<a", " "},
        {"an attribute value", "<a x=\"", "v"},
        {"a text", "<a>", "t"},
        {"a comment", "<a><!--", "-"},
        {"elements never closed", "", "<a>"},
    };
    for (const Endless& e : endless) {
        SCOPED_TRACE(e.what);
        // A new device for each case, so that Given() starts from 0.
        EndlessDevice device(e.head, e.unit);
        WorkbookXmlReader xml(&device, limits);
        // The tokens do not matter here. The device has no end, so a bound that failed to stop the
        // reader would show as a test that never finishes.
        while (!xml.atEnd())
            xml.Next();
        EXPECT_TRUE(xml.TooLarge()) << xml.errorString().toStdString();
        // 262,144 bytes, four chunks of 64 KiB. The bounds are passed within about a thousand
        // bytes, but the device is read in chunks, so the count is held to a few of those and not
        // to the bound itself.
        EXPECT_LE(device.Given(), 4 * 64 * 1024);
    }
}

} // namespace
