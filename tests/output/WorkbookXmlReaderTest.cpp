// The reader of a workbook part's XML: what it reads, what it refuses as
// damaged, and the bounds it checks on the bytes as they come in.

#include "output/WorkbookXmlReader.h"

#include <QBuffer>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Failure = WorkbookXmlReader::Failure;

// The tokens of a part, one word each: "<a x=1 y=2>", "'text'", "</a>"; the
// attributes asked for by name, as the workbook's parsers ask.
QString Trace(WorkbookXmlReader& xml, const QStringList& attributes = {QStringLiteral("x"), QStringLiteral("y")})
{
    QStringList words;
    while (!xml.atEnd()) {
        switch (xml.Next()) {
        case WorkbookXmlReader::StartElement: {
            QString word = QLatin1Char('<') + QString(xml.name());
            for (const QString& name : attributes) {
                const QString value = xml.Attribute(QLatin1StringView(name.toLatin1()));
                if (!value.isEmpty())
                    word += QLatin1Char(' ') + name + QLatin1Char('=') + value;
            }
            const QString id = xml.PrefixedAttribute(QLatin1StringView("id"));
            if (!id.isEmpty())
                word += QStringLiteral(" :id=") + id;
            words.append(word + QLatin1Char('>'));
            break;
        }
        case WorkbookXmlReader::EndElement: words.append(QStringLiteral("</") + QString(xml.name()) + QLatin1Char('>')); break;
        case WorkbookXmlReader::Characters: words.append(QLatin1Char('\'') + xml.text() + QLatin1Char('\'')); break;
        default: break;
        }
    }
    return words.join(QLatin1Char(' '));
}

struct Read {
    QString trace;
    Failure failure = Failure::None;
    bool documentType = false;
};

Read ReadAll(const QByteArray& bytes, const WorkbookXmlReader::Limits& limits = {}, qint64 nodes = 1000000)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    WorkbookReadBudget budget{qint64(1) << 30, nodes};
    WorkbookXmlReader xml(&device, budget, limits);
    Read read;
    read.trace = Trace(xml);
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
    bool isSequential() const override { return true; }
    qint64 Given() const { return m_nGiven; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        for (qint64 i = 0; i < maxSize; ++i, ++m_nGiven) {
            data[i] = m_nGiven < m_head.size() ? m_head[m_nGiven]
                                               : m_unit[(m_nGiven - m_head.size()) % m_unit.size()];
        }
        return maxSize;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head, m_unit;
    qint64 m_nGiven = 0;
};

TEST(WorkbookXmlReader, ReadsWhatWorkbookPartsHold)
{
    struct Case {
        const char* what;
        QByteArray xml;
        const char* trace;
    };
    const Case cases[] = {
        {"declaration, mark, spaces around the element", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a x=\"1\">t</a>\n",
         "<a x=1> 't' </a>"},
        {"empty elements end at once", "<a><b x='2'/><c/></a>", "<a> <b x=2> </b> <c> </c> </a>"},
        {"prefixes: local names, and a prefixed id", "<m:a xmlns:m=\"u\" xmlns:r=\"v\"><m:b r:id=\"rId1\" id=\"plain\"/></m:a>",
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadAll(c.xml);
        EXPECT_EQ(read.failure, Failure::None);
        if (c.trace) {
            EXPECT_EQ(read.trace.toStdString(), c.trace);
        }
    }

    // Other encodings are read as the declaration or the mark says.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a x=\"\u00e9\u4e2d\">\u00fc</a>");
    QByteArray utf16le("\xFF\xFE");
    utf16le.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray utf16be("\xFE\xFF");
    for (QChar ch : text) {
        utf16be += char(ch.unicode() >> 8);
        utf16be += char(ch.unicode() & 0xFF);
    }
    const QByteArray latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><a x='\xE9'>\xFC</a>";
    EXPECT_EQ(ReadAll(utf16le).trace, QStringLiteral("<a x=\u00e9\u4e2d> '\u00fc' </a>"));
    EXPECT_EQ(ReadAll(utf16be).trace, QStringLiteral("<a x=\u00e9\u4e2d> '\u00fc' </a>"));
    EXPECT_EQ(ReadAll(utf16le.mid(2)).trace, QStringLiteral("<a x=\u00e9\u4e2d> '\u00fc' </a>"));
    EXPECT_EQ(ReadAll(latin1).trace, QStringLiteral("<a x=\u00e9> '\u00fc' </a>"));
}

TEST(WorkbookXmlReader, WhatIsNotWellFormedIsDamaged)
{
    struct Case {
        const char* what;
        QByteArray xml;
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

// Each bound holds at its limit and refuses one past it; and on a part that
// never ends, it is checked on the bytes as they come in, so the reading
// stops within a chunk or two of the bound, whatever the tag would become.
TEST(WorkbookXmlReader, BoundsAreCheckedOnTheBytesAsTheyComeIn)
{
    WorkbookXmlReader::Limits limits;
    limits.depth = 8;
    limits.attributes = 5;
    limits.namespacesInScope = 4;
    limits.tagBytes = 100;
    limits.valueBytes = 1000;
    const auto attrs = [](int n, const char* name = "a") {
        QByteArray out;
        for (int i = 0; i < n; ++i)
            out += ' ' + QByteArray(name) + QByteArray::number(i) + "=\"\"";
        return out;
    };
    struct Case {
        const char* what;
        QByteArray xml;
        Failure failure;
        qint64 nodes = 1000;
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
        {"nodes within the budget", "<a>" + QByteArray("<b/><!----><?x?>").repeated(3) + "</a>", Failure::None, 10},
        {"nodes past it", "<a>" + QByteArray("<b/><!----><?x?>").repeated(3) + "</a>", Failure::TooLarge, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadAll(c.xml, limits, c.nodes).failure, c.failure);
    }

    // ElementText gathers an element's text across its children, within the
    // value bound.
    {
        QBuffer device;
        device.setData("<a>" + QByteArray("<b>" + QByteArray(600, 't') + "</b>").repeated(2) + "</a>");
        device.open(QIODevice::ReadOnly);
        WorkbookReadBudget budget{1 << 20, 100};
        WorkbookXmlReader xml(&device, budget, limits);
        ASSERT_EQ(xml.Next(), WorkbookXmlReader::StartElement);
        EXPECT_TRUE(xml.ElementText().isEmpty());
        EXPECT_TRUE(xml.TooLarge());
    }

    struct Endless {
        const char* what;
        QByteArray head, unit;
    };
    const Endless endless[] = {
        {"attributes", "<a", " a=\"\""},
        {"namespace declarations", "<a", " xmlns:p=\"u\""},
        {"spaces in a tag", "<a", " "},
        {"an attribute value", "<a x=\"", "v"},
        {"a text", "<a>", "t"},
        {"a comment", "<a><!--", "-"},
        {"empty elements", "<a>", "<b/>"},
        {"elements never closed", "", "<a>"},
    };
    for (const Endless& e : endless) {
        SCOPED_TRACE(e.what);
        EndlessDevice device(e.head, e.unit);
        WorkbookReadBudget budget{qint64(1) << 40, 1000};
        WorkbookXmlReader xml(&device, budget, limits);
        while (!xml.atEnd())
            xml.Next();
        EXPECT_TRUE(xml.TooLarge()) << xml.errorString().toStdString();
        EXPECT_LE(device.Given(), 4 * 64 * 1024);
    }
}

} // namespace
