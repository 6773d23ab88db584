/*
 * Pins down the byte format that CArchive writes and reads, by comparing its output with sequences
 * built by hand and by feeding it well-formed and damaged input. Store runs a writing callback
 * against a memory buffer and hands back the bytes; tests compare these with what Bytes builds,
 * and several then read them again through a second archive. CauseOf turns an archive exception
 * into a number, so a failure can be checked like a value. The registered test classes share one
 * live-object counter, which reading tests compare before and after, so an object that outlives a
 * failed read shows up as a difference.
 */
#include "platform/Archive.h"

#include "platform/CodePage.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Small serialisable classes of the tests' own. Every instance is counted so
// a test can see that nothing read half-way is left behind.
int g_liveObjects = 0;

// The destructor overrides a virtual one, so deleting through a CObject pointer lowers the count
// too. Tests compare against a value taken beforehand rather than zero, because the objects they
// wrote may still be alive.
class TestObject : public CObject {
public:
    TestObject() { ++g_liveObjects; }
    ~TestObject() override { --g_liveObjects; }
};

class TestRect : public TestObject {
    PM_DECLARE_SERIAL(TestRect)
public:
    qint32 m_n = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_n;
        else
            ar >> m_n;
    }
};

class TestText : public TestObject {
    PM_DECLARE_SERIAL(TestText)
public:
    QString m_str;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar.WriteString(m_str);
        else
            m_str = ar.ReadString();
    }
};

// Holds a list of objects of its own, so records nest.
class TestGroup : public TestObject {
    PM_DECLARE_SERIAL(TestGroup)
public:
    std::vector<std::unique_ptr<CObject>> m_children;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            // The count goes first because the reading branch needs it to know how many child
            // records follow; nothing else marks the end of the group.
            ar.WriteCount(quint32(m_children.size()));
            for (const auto& child : m_children)
                ar.WriteObject(child.get());
        } else {
            // Two bytes is the smallest record, a null reference, so a count that needs more than
            // the bytes left is refused before the loop starts.
            const quint32 n = ar.ReadCount(2);
            // Each child is owned by the group as soon as it is read. If a later child raises an
            // exception, destroying the group frees the earlier ones.
            for (quint32 i = 0; i < n; ++i)
                m_children.emplace_back(ar.ReadObject());
        }
    }
};

// The 0 is the schema number, the same one Bytes::newClass writes by default. A stream that
// carries schema 1 for TestRect is expected to fail with badSchema.
PM_IMPLEMENT_SERIAL(TestRect, 0)
PM_IMPLEMENT_SERIAL(TestText, 0)
PM_IMPLEMENT_SERIAL(TestGroup, 0)

// Builds expected byte sequences.
struct Bytes {
    QByteArray b;
    // Keeps only the low eight bits of v. Returning the object itself lets calls be chained in
    // stream order.
    Bytes& u8(int v) { b.append(char(v)); return *this; }
    Bytes& u16(int v) { u8(v & 0xFF); return u8((v >> 8) & 0xFF); }
    // Low half first, and u16 puts the low byte first, so 0x12345678 becomes 78 56 34 12.
    Bytes& u32(quint32 v) { u16(int(v & 0xFFFF)); return u16(int(v >> 16)); }
    Bytes& raw(const QByteArray& s) { b.append(s); return *this; }
    // The header that introduces a class: the mark 0xFFFF, the schema, the name's length and the
    // name without a terminating zero. For TestRect this is FF FF 00 00 08 00 and eight letters,
    // 14 bytes, with the object's own data right behind it.
    Bytes& newClass(const QByteArray& name, int schema = 0) { return u16(0xFFFF).u16(schema).u16(int(name.size())).raw(name); }
};

QByteArray Store(const std::function<void(CArchive&)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        CArchive ar(&buffer);
        write(ar);
        // Flushing here lets a failed write reach the test as an exception; the archive's
        // destructor would flush as well but keeps the failure to itself.
        ar.Flush();
    }
    return buffer.data();
}

// The cause of the archive exception the call raises, or -1 when none.
int CauseOf(const std::function<void()>& call)
{
    // Only archive exceptions are translated. Others pass through to the test framework and fail
    // the test there.
    try {
        call();
    } catch (const CArchiveException& e) {
        return int(e.m_cause);
    }
    return -1;
}

using ObjectList = std::vector<std::unique_ptr<CObject>>;

ObjectList ReadList(CArchive& ar)
{
    // The local list owns what has been read so far, so an exception from a later ReadObject frees
    // the earlier objects on the way out.
    ObjectList list;
    const quint32 n = ar.ReadCount(2);
    for (quint32 i = 0; i < n; ++i)
        list.emplace_back(ar.ReadObject());
    return list;
}

// Gives null for an empty pointer as well as for an object of another class, so one truth check
// covers both. Ownership stays with the unique_ptr.
template <class T>
T* As(const std::unique_ptr<CObject>& p) { return dynamic_cast<T*>(p.get()); }

QString Repeat(char16_t ch, int n) { return QString(n, QChar(ch)); }

} // namespace

// ---------------------------------------------------------------------------
// Strings and counts

TEST(ArchiveStrings, EveryLengthFormAtItsBoundaries)
{
    struct Case {
        int length;
        bool wide;
        QByteArray prefix;
    };
    // Each form gives up the values it uses as marks. A byte holds lengths up to 254, since 0xFF
    // announces a 16-bit length; that in turn stops at 0xFFFD, since 0xFFFE marks wide text and
    // 0xFFFF announces 32 bits. Length 0xFFFE is therefore written as FF FF FF FE FF 00 00. Wide
    // text puts FF FE FF in front and then goes through the same length forms again.
    const Case cases[] = {
        {0, false, Bytes().u8(0).b},
        {1, false, Bytes().u8(1).b},
        {254, false, Bytes().u8(0xFE).b},
        {255, false, Bytes().u8(0xFF).u16(0x00FF).b},
        {0xFFFD, false, Bytes().u8(0xFF).u16(0xFFFD).b},
        {0xFFFE, false, Bytes().u8(0xFF).u16(0xFFFF).u32(0xFFFE).b},
        {0xFFFF, false, Bytes().u8(0xFF).u16(0xFFFF).u32(0xFFFF).b},
        {0x10000, false, Bytes().u8(0xFF).u16(0xFFFF).u32(0x10000).b},
        {0, true, Bytes().u8(0xFF).u16(0xFFFE).u8(0).b},
        {2, true, Bytes().u8(0xFF).u16(0xFFFE).u8(2).b},
        {254, true, Bytes().u8(0xFF).u16(0xFFFE).u8(0xFE).b},
        {255, true, Bytes().u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0x00FF).b},
        {0xFFFD, true, Bytes().u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0xFFFD).b},
        {0xFFFE, true, Bytes().u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0xFFFF).u32(0xFFFE).b},
        {0x10000, true, Bytes().u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0xFFFF).u32(0x10000).b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << (c.wide ? " wide" : " ansi"));
        // ANSI strings carry a character beyond ASCII to show the code page is used.
        QString text = c.wide ? Repeat(u'\u4E2D', c.length) : Repeat(u'a', c.length);
        if (!c.wide && c.length > 0)
            text[0] = QChar(0x20AC);
        // WriteString picks the wide form by itself, except for an empty text.
        const QByteArray data = Store([&](CArchive& ar) {
            if (c.wide && text.isEmpty())
                ar.WriteWideString(text);
            else
                ar.WriteString(text);
        });

        // Fatal on failure, because the body is cut out at the prefix's length and would mean
        // nothing after a wrong prefix.
        ASSERT_TRUE(data.startsWith(c.prefix));
        const QByteArray body = data.mid(c.prefix.size());
        if (c.wide) {
            // The length counts UTF-16 units, not bytes: 254 units take 508 bytes.
            ASSERT_EQ(body.size(), 2 * c.length);
            if (c.length > 0) {
                // U+4E2D is stored low byte first, so 2D comes before 4E.
                EXPECT_EQ(quint8(body[0]), 0x2D);
                EXPECT_EQ(quint8(body[1]), 0x4E);
            }
        } else {
            EXPECT_EQ(body, CodePage::FromUnicode(text));
        }

        CArchive in(data);
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_EQ(in.BytesLeft(), 0);
    }
}

TEST(ArchiveStrings, WideFormOnlyWhenTheCodePageCannotHoldTheText)
{
    // The euro sign is in the code page: ANSI form.
    const QString euro = QStringLiteral("\u20AC5 caf\u00E9");
    // Seven characters give seven bytes, with the euro sign as 0x80. The literal is split after
    // \x80 because the digit 5 behind it would otherwise be taken as part of the hex escape.
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteString(euro); }),
              Bytes().u8(7).raw("\x80" "5 caf\xE9").b);

    // A character outside it switches the whole string to UTF-16.
    const QString mixed = QStringLiteral("\u20AC\u4E2D");
    const QByteArray wide = Store([&](CArchive& ar) { ar.WriteString(mixed); });
    // One character the code page lacks is enough: the euro sign is now written as AC 20 instead
    // of the single byte 80, and the length 2 counts units.
    EXPECT_EQ(wide, Bytes().u8(0xFF).u16(0xFFFE).u8(2).u16(0x20AC).u16(0x4E2D).b);

    // Characters beyond the basic plane count as two units.
    const QString emoji = QStringLiteral("a\U0001F600");
    const QByteArray pair = Store([&](CArchive& ar) { ar.WriteString(emoji); });
    // U+1F600 is stored as the pair D83D DE00, so with the letter in front the length is 3
    // although the text shows two characters.
    EXPECT_EQ(pair, Bytes().u8(0xFF).u16(0xFFFE).u8(3).u16('a').u16(0xD83D).u16(0xDE00).b);

    for (const QByteArray& data : {wide, pair}) {
        CArchive in(data);
        EXPECT_EQ(in.ReadString(), data == wide ? mixed : emoji);
        EXPECT_EQ(in.BytesLeft(), 0);
    }
}

TEST(ArchiveStrings, ReadsHandWrittenForms)
{
    struct Case {
        const char* name;
        QByteArray data;
        QString text;
    };
    // Several of these use a longer length form than the text needs, which WriteString would not
    // produce. The reader has to accept them all the same: FF 03 00 followed by abc reads just
    // like 03 followed by abc.
    const Case cases[] = {
        {"ansi byte length", Bytes().u8(3).raw("a\x80z").b, QStringLiteral("a\u20ACz")},
        {"ansi word length for a short string", Bytes().u8(0xFF).u16(3).raw("abc").b, QStringLiteral("abc")},
        {"ansi int32 length for a short string", Bytes().u8(0xFF).u16(0xFFFF).u32(2).raw("ab").b, QStringLiteral("ab")},
        {"wide byte length", Bytes().u8(0xFF).u16(0xFFFE).u8(3).u16('H').u16(0x20AC).u16(0x4E2D).b,
         QStringLiteral("H\u20AC\u4E2D")},
        {"wide word length", Bytes().u8(0xFF).u16(0xFFFE).u8(0xFF).u16(2).u16('A').u16(0x0416).b,
         QStringLiteral("A\u0416")},
        {"wide int32 length", Bytes().u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0xFFFF).u32(1).u16(0x4E2D).b,
         QStringLiteral("\u4E2D")},
        {"wide empty", Bytes().u8(0xFF).u16(0xFFFE).u8(0).b, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The four extra bytes show that ReadString stops exactly at the end of its text; reading
        // one unit too many or too few would change BytesLeft.
        CArchive in(c.data + "tail");
        EXPECT_EQ(in.ReadString(), c.text);
        EXPECT_EQ(in.BytesLeft(), 4);
    }
}

TEST(ArchiveCounts, EveryCountFormAtItsBoundaries)
{
    struct Case {
        quint32 count;
        QByteArray bytes;
    };
    // Counts have a single mark, 0xFFFF, so unlike string lengths 0xFFFE still fits the 16-bit
    // form. From 0xFFFF upwards the mark is followed by 32 bits, which makes 0xFFFF itself FF FF
    // FF FF 00 00.
    const Case cases[] = {
        {0, Bytes().u16(0).b},
        {1, Bytes().u16(1).b},
        {0xFFFE, Bytes().u16(0xFFFE).b},
        {0xFFFF, Bytes().u16(0xFFFF).u32(0xFFFF).b},
        {0x10000, Bytes().u16(0xFFFF).u32(0x10000).b},
        {0x12345678, Bytes().u16(0xFFFF).u32(0x12345678).b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count);
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
        // The largest count would need about 300 MB of filler to be accepted, so it gets 64 bytes
        // instead and must be refused.
        if (c.count <= 0x10000) {
            // Reading needs a byte per entry to follow.
            CArchive in(c.bytes + QByteArray(qsizetype(c.count), '\0'));
            EXPECT_EQ(in.ReadCount(1), c.count);
        } else {
            CArchive in(c.bytes + QByteArray(64, '\0'));
            EXPECT_EQ(CauseOf([&] { in.ReadCount(1); }), int(CArchiveException::endOfFile));
        }
    }
}

TEST(ArchiveCounts, CountMustFitTheBytesLeft)
{
    // ReadCount's argument is the least number of bytes an entry takes. Three entries of four
    // bytes need 12: exactly 12 are accepted, 11 are not.
    const QByteArray three = Bytes().u16(3).b;
    {
        CArchive in(three + QByteArray(12, '\0'));
        EXPECT_EQ(in.ReadCount(4), 3u);
    }
    {
        CArchive in(three + QByteArray(11, '\0'));
        EXPECT_EQ(CauseOf([&] { in.ReadCount(4); }), int(CArchiveException::endOfFile));
    }
    {
        // Even a caller that claims empty entries cannot be made to loop past the data.
        CArchive in(Bytes().u16(0xFFFF).u32(0xFFFFFFFFu).b);
        EXPECT_EQ(CauseOf([&] { in.ReadCount(0); }), int(CArchiveException::endOfFile));
    }
}

// ---------------------------------------------------------------------------
// Object references

TEST(ArchiveObjects, MixedListMatchesTheDocumentedFraming)
{
    TestRect r1, r2, r3;
    r1.m_n = 1;
    r2.m_n = 2;
    r3.m_n = 3;
    TestText t1, t2;
    t1.m_str = QStringLiteral("hi");
    t2.m_str = QStringLiteral("yo");

    // Classes and objects draw their numbers from one shared sequence that starts at 1, with 0
    // kept for null. A class takes its number just before its first object does, which is why the
    // text's class is 4 and not 2.
    const QByteArray data = Store([&](CArchive& ar) {
        ar.WriteCount(3);
        ar.WriteObject(&r1);   // class 1, object 2
        ar.WriteObject(&r2);   // object 3
        ar.WriteObject(&t1);   // class 4, object 5
    });
    // The second rect needs no header: its tag is 0x8000 plus the class number 1. The object
    // numbers are never written; reader and writer arrive at them by counting alike.
    const QByteArray expected = Bytes()
        .u16(3)
        .newClass("TestRect").u32(1)
        .u16(0x8001).u32(2)
        .newClass("TestText").u8(2).raw("hi")
        .b;
    EXPECT_EQ(data, expected);

    CArchive in(data);
    const ObjectList list = ReadList(in);
    EXPECT_EQ(in.BytesLeft(), 0);
    ASSERT_EQ(list.size(), 3u);
    ASSERT_TRUE(As<TestRect>(list[0]));
    ASSERT_TRUE(As<TestRect>(list[1]));
    ASSERT_TRUE(As<TestText>(list[2]));
    EXPECT_EQ(As<TestRect>(list[0])->m_n, 1);
    EXPECT_EQ(As<TestRect>(list[1])->m_n, 2);
    EXPECT_EQ(As<TestText>(list[2])->m_str, QStringLiteral("hi"));

    // Later objects of both classes, then the same object again (a reference
    // back to object 2) and a null reference.
    const QByteArray more = Store([&](CArchive& ar) {
        ar.WriteObject(&r1);
        ar.WriteObject(&r2);
        ar.WriteObject(&t1);
        ar.WriteObject(&r3);   // object 6
        ar.WriteObject(&t2);   // object 7
        ar.WriteObject(&r1);
        ar.WriteObject(nullptr);
    });
    // Only the tail is compared, since the first three records match those above. The new rect and
    // text use the tags 0x8001 and 0x8004, the repeated object is just its number 2, and null is
    // 0. This stream could not be read back to its end, as the reader raises badIndex for a
    // reference to an object already read.
    EXPECT_TRUE(more.endsWith(Bytes().u16(0x8001).u32(3).u16(0x8004).u8(2).raw("yo").u16(2).u16(0).b));
}

TEST(ArchiveObjects, NestedRecordsShareTheIndexes)
{
    auto group = std::make_unique<TestGroup>();
    auto inner = std::make_unique<TestText>();
    inner->m_str = QStringLiteral("in");
    group->m_children.push_back(std::move(inner));
    group->m_children.push_back(std::make_unique<TestRect>());
    TestText after;
    after.m_str = QStringLiteral("out");

    const QByteArray data = Store([&](CArchive& ar) {
        ar.WriteObject(group.get());   // class 1, object 2; children: class 3, object 4, class 5, object 6
        ar.WriteObject(&after);        // object 7, class tag 3
    });
    // A child's record stands in full inside its parent's, right after the count. The group takes
    // its number before its children do, so the numbering follows the order of the tags in the
    // stream. The last text can use 0x8003 because its class was introduced within the group and
    // stays known after it.
    EXPECT_EQ(data, Bytes()
                        .newClass("TestGroup").u16(2)
                        .newClass("TestText").u8(2).raw("in")
                        .newClass("TestRect").u32(0)
                        .u16(0x8003).u8(3).raw("out")
                        .b);

    // The objects written above are still alive here and are part of this number.
    const int before = g_liveObjects;
    {
        CArchive in(data);
        // ReadObject hands ownership to the caller, so the pointer goes straight into a
        // unique_ptr.
        std::unique_ptr<CObject> g(in.ReadObject());
        std::unique_ptr<CObject> t(in.ReadObject());
        ASSERT_TRUE(As<TestGroup>(g));
        ASSERT_EQ(As<TestGroup>(g)->m_children.size(), 2u);
        EXPECT_EQ(As<TestText>(As<TestGroup>(g)->m_children[0])->m_str, QStringLiteral("in"));
        ASSERT_TRUE(As<TestText>(t));
        EXPECT_EQ(As<TestText>(t)->m_str, QStringLiteral("out"));
    }
    EXPECT_EQ(g_liveObjects, before);
}

TEST(ArchiveObjects, LargeIndexesUseTheLongTags)
{
    // Rect class 1, rect objects 2..0x7FFD, text class 0x7FFE (the last short
    // class tag), text object 0x7FFF (the first long object index).
    std::vector<std::unique_ptr<TestRect>> rects(0x7FFC);
    // 0x7FFC rects use up the numbers 2 to 0x7FFD, which places the next class and object right at
    // the edge of the short tags.
    for (auto& r : rects)
        r = std::make_unique<TestRect>();
    TestText t1, t2;
    t2.m_str = QStringLiteral("b");
    TestGroup g1, g2;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qint64 tailStart = 0;
    {
        CArchive ar(&buffer);
        for (const auto& r : rects)
            ar.WriteObject(r.get());
        ar.WriteObject(&t1);
        // Pushes out the bytes the archive still holds, so that the buffer's size marks where the
        // next record begins. Without it the tail would start too early.
        ar.Flush();
        tailStart = buffer.size();
        ar.WriteObject(&t2);   // class tag 0x7FFE, object 0x8000
        ar.WriteObject(&g1);   // class 0x8001, object 0x8002
        ar.WriteObject(&g2);   // long class tag
        ar.WriteObject(&t1);   // long reference back to object 0x7FFF
    }
    const QByteArray data = buffer.data();
    // Class 0x7FFE still fits a short tag, 0x8000 + 0x7FFE = 0xFFFE; one higher would collide with
    // the new-class mark 0xFFFF. Class 0x8001 needs the long form: the mark 0x7FFF, then 32 bits
    // with the top bit set for a class, 0x80008001. Object 0x7FFF equals that mark, so a reference
    // to it takes the long form too, with the top bit clear.
    EXPECT_EQ(data.mid(tailStart), Bytes()
                                       .u16(0xFFFE).u8(1).raw("b")
                                       .newClass("TestGroup").u16(0)
                                       .u16(0x7FFF).u32(0x80008001u).u16(0)
                                       .u16(0x7FFF).u32(0x7FFF)
                                       .b);

    const int before = g_liveObjects;
    {
        CArchive in(data);
        ObjectList read;
        // Reads the rects and the four objects after them: t1 lands at 0x7FFC, t2 at 0x7FFD and
        // the groups at 0x7FFE and 0x7FFF. What remains in the stream is the reference back to t1.
        for (int i = 0; i < 0x7FFC + 4; ++i)
            read.emplace_back(in.ReadObject());
        EXPECT_TRUE(As<TestRect>(read[0x7FFB]));
        ASSERT_TRUE(As<TestText>(read[0x7FFD]));
        EXPECT_EQ(As<TestText>(read[0x7FFD])->m_str, QStringLiteral("b"));
        EXPECT_TRUE(As<TestGroup>(read[0x7FFE]));
        EXPECT_TRUE(As<TestGroup>(read[0x7FFF]));
        // The long reference decodes to an object already read and is refused. Returning that
        // object again would give two unique_ptrs the same pointer. The delete matters only if the
        // call returns after all.
        EXPECT_EQ(CauseOf([&] { delete in.ReadObject(); }), int(CArchiveException::badIndex));
    }
    EXPECT_EQ(g_liveObjects, before);
}

TEST(ArchiveObjects, ClassesAreFoundByExactName)
{
    EXPECT_EQ(CRuntimeClass::FromName("TestRect"), &TestRect::classRuntime);
    EXPECT_EQ(CRuntimeClass::FromName("testrect"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("TestRec"), nullptr);
    // The length of 9 takes in the zero byte, so the lookup must compare the whole name and not
    // stop at the first zero.
    EXPECT_EQ(CRuntimeClass::FromName(QByteArray("TestRect\0", 9)), nullptr);

    // A second class under a name already taken does not replace the first.
    static const CRuntimeClass impostor = {"TestRect", 0, nullptr};
    // Register answers whether the name now belongs to the class passed in: false for a different
    // descriptor, true when the same one is registered again.
    EXPECT_FALSE(CRuntimeClass::Register(&impostor));
    EXPECT_TRUE(CRuntimeClass::Register(&TestRect::classRuntime));
    EXPECT_EQ(CRuntimeClass::FromName("TestRect"), &TestRect::classRuntime);

    TestText t;
    EXPECT_TRUE(t.IsKindOfName("TestText"));
    EXPECT_FALSE(t.IsKindOfName("TestRect"));
}

// ---------------------------------------------------------------------------
// Damaged data

namespace {

// A stream with strings of every form, counts and nested objects.
QByteArray SampleStream()
{
    auto group = std::make_unique<TestGroup>();
    auto inner = std::make_unique<TestText>();
    inner->m_str = QStringLiteral("\u20AC x");
    group->m_children.push_back(std::move(inner));
    group->m_children.push_back(std::make_unique<TestRect>());
    TestRect rect;
    rect.m_n = -5;
    TestText wide;
    wide.m_str = QStringLiteral("\u4E2D\u6587");
    // The order of these writes is mirrored call by call in ReadSample; a change here needs the
    // same change there.
    return Store([&](CArchive& ar) {
        ar.WriteString(QStringLiteral("Publication"));
        ar.WriteCount(3);
        ar.WriteObject(&rect);
        ar.WriteObject(group.get());
        ar.WriteObject(&wide);
        // 300 characters are past the one-byte limit, so the length is FF 2C 01. The wide text
        // below is too, giving FF FE FF FF 04 01.
        ar.WriteString(Repeat(u'x', 300));
        ar.WriteWideString(Repeat(u'\u4E2D', 260));
        // Written by hand because WriteCount would store 2 in the short form. The two 32-bit
        // values after it are its entries, which is why ReadSample asks for four bytes per entry.
        ar << quint16(0xFFFF) << quint32(2);   // a count in its long form
        ar << qint32(7) << qint32(8);
        // An empty text is a single zero byte, so the longest truncated stream lacks just this one
        // byte.
        ar.WriteString(QString());
    });
}

void ReadSample(CArchive& ar)
{
    ar.ReadString();
    // Reads the count of 3 together with its objects. The returned list is dropped at once, so a
    // complete read leaves no object alive either.
    ReadList(ar);
    ar.ReadString();
    ar.ReadString();
    // Passes only if eight bytes are left for the two entries, so a cut among the values is
    // already noticed here when the archive knows the true size.
    const quint32 n = ar.ReadCount(4);
    for (quint32 i = 0; i < n; ++i) {
        qint32 v;
        ar >> v;
    }
    ar.ReadString();
}

} // namespace

TEST(ArchiveDamage, EveryTruncationEndsInEndOfFile)
{
    const QByteArray data = SampleStream();
    const int before = g_liveObjects;
    {
        // The complete stream has to read cleanly first; otherwise an endOfFile from the shortened
        // ones would prove nothing.
        CArchive in(data);
        ReadSample(in);
        EXPECT_EQ(in.BytesLeft(), 0);
    }
    // Runs from no bytes at all to one byte short. A cut that went unnoticed would give -1, and
    // one mistaken for bad content another cause, so both fail the comparison.
    for (qsizetype size = 0; size < data.size(); ++size) {
        CArchive in(data.left(size));
        EXPECT_EQ(CauseOf([&] { ReadSample(in); }), int(CArchiveException::endOfFile)) << "cut at " << size;
        // Objects read half-way are gone.
        ASSERT_EQ(g_liveObjects, before) << "cut at " << size;
    }
}

// An archive reading a file through its small buffer reads what the same
// bytes in memory give, checks lengths and counts against the file's size,
// and ends in endOfFile when the file holds less than its size said.
TEST(ArchiveStreaming, ReadingADeviceMatchesReadingTheBytes)
{
    QByteArray block(300 * 1024 + 7, Qt::Uninitialized);
    // As 131 is odd, the low byte runs through 256 different values before it repeats. Data that
    // is shifted by a few bytes, or has a piece missing, therefore does not compare equal.
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char(i * 131 + 7);
    const QByteArray sample = SampleStream();
    const QByteArray data = sample + Store([&](CArchive& ar) {
        ar.WriteBytes(block.constData(), block.size());
        ar << qint32(99);
    });
    // Shared by the good and the failing runs. When data runs out, the exception leaves before the
    // comparisons at the end are reached, so those report only on complete reads.
    const auto readAll = [&](CArchive& ar) {
        ReadSample(ar);
        QByteArray first(40, Qt::Uninitialized);
        ar.ReadBytes(first.data(), first.size());         // from the buffer
        const QByteArray rest = ar.ReadBytes(block.size() - first.size());   // straight into place
        qint32 last = 0;
        ar >> last;
        EXPECT_EQ(first + rest, block);
        EXPECT_EQ(last, 99);
        EXPECT_EQ(ar.BytesLeft(), 0);
    };
    const int before = g_liveObjects;
    {
        QBuffer device;
        device.setData(data + "trailing bytes past the size");
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        // The archive is told where its data ends, and BytesLeft counts from that size rather than
        // from what the device holds.
        CArchive in(&device, data.size());
        EXPECT_EQ(in.BytesLeft(), data.size());
        readAll(in);
        // Nothing past the size is read, even when the device has more.
        EXPECT_EQ(CauseOf([&] { quint8 b; in >> b; }), int(CArchiveException::endOfFile));
    }
    ASSERT_EQ(g_liveObjects, before);

    struct Case {
        const char* what;
        qsizetype deviceBytes;   // what the device holds
        qint64 size;             // what the archive is told
    };
    // In the first case size and device agree, so the bounds check alone can fail. In the others
    // the size promises more than the device delivers, so lengths and counts pass and the shortage
    // appears only on reading. Three bytes off the sample leave two of the four bytes of its last
    // number; two bytes off the end halve the final value.
    const Case cases[] = {
        {"the size cuts the sample", sample.size() - 1, sample.size() - 1},
        {"the file shrank in the sample", sample.size() - 3, data.size()},
        {"the file shrank in the block", sample.size() + 1000, data.size()},
        {"the file shrank in the last value", data.size() - 2, data.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer device;
        device.setData(data.left(c.deviceBytes));
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        CArchive in(&device, c.size);
        EXPECT_EQ(CauseOf([&] { readAll(in); }), int(CArchiveException::endOfFile));
        ASSERT_EQ(g_liveObjects, before);
    }

    // A count larger than the file's size is refused before anything is
    // made for it.
    const QByteArray claims = Bytes().u16(0xFFFF).u32(0x7FFFFFFF).b + QByteArray(16, 'x');
    QBuffer device;
    device.setData(claims);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    CArchive in(&device, claims.size());
    // The 16 bytes that follow are far fewer than the 0x7FFFFFFF entries claimed at one byte each.
    EXPECT_EQ(CauseOf([&] { in.ReadCount(1); }), int(CArchiveException::endOfFile));
}

TEST(ArchiveDamage, BadValuesRaiseTheirTypedErrors)
{
    // Selects the call that reads a case's data, since the same bytes mean different things as a
    // string, a count or a list.
    enum Reader { String, Count, List };
    struct Case {
        const char* name;
        Reader reader;
        QByteArray data;
        CArchiveException::Cause cause;
    };
    // 18 bytes: a 14-byte class header and a 32-bit value. At the start of a list it takes number
    // 1 for the class and 2 for the object, which the reference and tag cases below rely on.
    const QByteArray rectRecord = Bytes().newClass("TestRect").u32(0).b;
    // The list claiming 9 entries passes the count check, as 9 times 2 is within its 36 bytes, and
    // fails only when the third object is missing. A class tag is looked up by number: 0x8002
    // finds an object and 0x8000 the null slot, both badClass, while 0x8009 lies past the table
    // and gives badIndex. In the nested case, reference 2 is the group still being read; accepting
    // it would make the group own itself.
    const Case cases[] = {
        {"string longer than the data", String, Bytes().u8(5).raw("ab").b, CArchiveException::endOfFile},
        {"word length longer than the data", String, Bytes().u8(0xFF).u16(0x100).raw("abc").b, CArchiveException::endOfFile},
        {"huge int32 length", String, Bytes().u8(0xFF).u16(0xFFFF).u32(0x7FFFFFFF).raw("abc").b, CArchiveException::endOfFile},
        {"wide length longer than the data", String, Bytes().u8(0xFF).u16(0xFFFE).u8(3).u16('A').u16('B').b, CArchiveException::endOfFile},
        {"huge wide length", String, Bytes().u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0xFFFF).u32(0xFFFFFFFEu).u16('A').b, CArchiveException::endOfFile},
        {"64-bit length form", String, Bytes().u8(0xFF).u16(0xFFFF).u32(0xFFFFFFFFu).raw("abcdefgh").b, CArchiveException::generic},
        {"wide mark twice", String, Bytes().u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0xFFFE).u8(1).u16('A').b, CArchiveException::generic},
        {"count larger than the data", Count, Bytes().u16(3).u16(0).b, CArchiveException::endOfFile},
        {"huge long count", Count, Bytes().u16(0xFFFF).u32(0x7FFFFFFF).u32(0).b, CArchiveException::endOfFile},
        {"list count larger than its objects", List, Bytes().u16(9).raw(rectRecord).raw(rectRecord).b, CArchiveException::endOfFile},
        {"unknown class", List, Bytes().u16(1).newClass("TestNone").u32(0).b, CArchiveException::badClass},
        {"class name differing in case", List, Bytes().u16(1).newClass("testrect").u32(0).b, CArchiveException::badClass},
        {"other schema", List, Bytes().u16(1).newClass("TestRect", 1).u32(0).b, CArchiveException::badSchema},
        {"class name of 64 bytes", List, Bytes().u16(1).u16(0xFFFF).u16(0).u16(64).raw(QByteArray(64, 'T')).u32(0).b, CArchiveException::badClass},
        {"reference back to an object read", List, Bytes().u16(2).raw(rectRecord).u16(2).b, CArchiveException::badIndex},
        {"long reference back to an object read", List, Bytes().u16(2).raw(rectRecord).u16(0x7FFF).u32(2).b, CArchiveException::badIndex},
        {"reference to an object not read", List, Bytes().u16(1).u16(5).u32(0).b, CArchiveException::badIndex},
        {"class tag naming an object", List, Bytes().u16(2).raw(rectRecord).u16(0x8002).u32(0).b, CArchiveException::badClass},
        {"class tag naming the null slot", List, Bytes().u16(1).u16(0x8000).u32(0).b, CArchiveException::badClass},
        {"class tag past the classes read", List, Bytes().u16(2).raw(rectRecord).u16(0x8009).u32(0).b, CArchiveException::badIndex},
        {"long class tag past the classes read", List, Bytes().u16(2).raw(rectRecord).u16(0x7FFF).u32(0x80000009u).u32(0).b, CArchiveException::badIndex},
        {"bad object inside a nested record", List,
         Bytes().u16(1).newClass("TestGroup").u16(2).raw(rectRecord).u16(2).b, CArchiveException::badIndex},
    };
    const int before = g_liveObjects;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchive in(c.data);
        EXPECT_EQ(CauseOf([&] {
                      switch (c.reader) {
                      case String: in.ReadString(); break;
                      case Count: in.ReadCount(2); break;
                      case List: ReadList(in); break;
                      }
                  }),
                  int(c.cause));
        EXPECT_EQ(g_liveObjects, before);
    }
}

TEST(ArchiveDamage, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    // Groups nested within groups, far deeper than any real publication.
    Bytes b;
    // One outer group with one child. Each turn of the loop adds a group that again holds one, at
    // four bytes a level, and the record after the loop closes the chain with an empty group.
    b.newClass("TestGroup").u16(1);
    for (int i = 0; i < 100000; ++i)
        b.u16(0x8001).u16(1);
    b.u16(0x8001).u16(0);
    const int before = g_liveObjects;
    CArchive in(b.b);
    // The stream is well formed and each count of 1 is covered by the bytes after it, so it is the
    // depth that has to be refused. The groups already opened must be freed while the exception
    // travels up.
    EXPECT_EQ(CauseOf([&] { delete in.ReadObject(); }), int(CArchiveException::generic));
    EXPECT_EQ(g_liveObjects, before);
}

// ---------------------------------------------------------------------------
// Writing

TEST(ArchiveWriting, BytesReachTheDeviceOnFlushAndOnDestruction)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        CArchive ar(&buffer);
        ar << quint32(0x04030201);
        // The four bytes are still held by the archive; the device sees nothing before the flush.
        EXPECT_EQ(buffer.size(), 0);
        ar.Flush();
        EXPECT_EQ(buffer.data(), QByteArray("\x01\x02\x03\x04"));
        ar << quint16(0x0605) << quint8(7) << qint32(-1);
    }
    // Values follow one another without padding, each low byte first: 0x0605 gives 05 06, then 07,
    // then four FF bytes for -1. These last seven arrive through the destructor.
    EXPECT_EQ(buffer.data(), QByteArray("\x01\x02\x03\x04\x05\x06\x07\xFF\xFF\xFF\xFF"));
}

TEST(ArchiveWriting, FailedWriteRaisesOnFlushButNotInTheDestructor)
{
    QBuffer readOnly;
    // A buffer opened only for reading refuses writes, which stands in for a failing device.
    readOnly.open(QIODevice::ReadOnly);
    {
        CArchive ar(&readOnly);
        ar << quint32(1);
        // The exception is caught inside CauseOf, and the archive is then destroyed at the end of
        // the scope, so its destructor must also cope with a flush that has already failed.
        EXPECT_EQ(CauseOf([&] { ar.Flush(); }), int(CArchiveException::generic));
    }
    {
        CArchive ar(&readOnly);
        ar.WriteString(QStringLiteral("lost"));
        // Leaving the scope flushes; the failure must not escape a destructor.
    }
    // Reaching this line is the result: an exception leaving a destructor would normally end the
    // whole program.
    SUCCEED();
}
