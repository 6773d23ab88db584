/*
 * Checks the conversion between single bytes and Unicode text in both directions. The first test
 * sends all 256 byte values through and back, the second compares chosen bytes with their expected
 * characters, and the third covers text that the code page cannot hold, where CanEncode must say
 * no and FromUnicode must put in a question mark.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

QByteArray AllBytes()
{
    QByteArray bytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    return bytes;
}

} // namespace

TEST(CodePage, EveryByteRoundTrips)
{
    const QByteArray bytes = AllBytes();
    const QString text = CodePage::ToUnicode(bytes);
    // Fatal on failure, because the loop below indexes the text by byte value and needs exactly
    // one character per byte.
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(CodePage::CanEncode(text));
    EXPECT_EQ(CodePage::FromUnicode(text), bytes);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(CodePage::ByteToChar(quint8(i)), text.at(i)) << "byte " << i;
}

TEST(CodePage, HighBytesMapToTheirCharacters)
{
    struct Case { quint8 byte; char16_t ch; };
    // Bytes such as 0x81 and 0x9D map to the control character of the same value. Without that
    // they could not survive the round trip above.
    const Case cases[] = {
        {0x41, u'A'},    {0x80, 0x20AC},  {0x81, 0x0081}, {0x82, 0x201A}, {0x8A, 0x0160},
        {0x8D, 0x008D},  {0x8F, 0x008F},  {0x90, 0x0090}, {0x92, 0x2019}, {0x96, 0x2013},
        {0x99, 0x2122},  {0x9D, 0x009D},  {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9},
        {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodePage::ByteToChar(c.byte).unicode(), c.ch) << "byte " << int(c.byte);
        const QString s(QChar(c.ch));
        EXPECT_EQ(CodePage::FromUnicode(s), QByteArray(1, char(c.byte))) << "byte " << int(c.byte);
    }
}

TEST(CodePage, CharactersOutsideBecomeQuestionMarks)
{
    struct Case { QString text; QByteArray ansi; };
    const Case cases[] = {
        {QStringLiteral("a\u4E2Db"), "a?b"},                    // CJK
        {QString(QChar(0x0080)), "?"},                          // control 0x80 has no byte: 0x80 is the euro sign
        {QString(QChar(0x0100)), "?"},                          // just past Latin-1
        {QStringLiteral("x\U0001F600y"), "x?y"},                // a pair of UTF-16 units is one character
        {QString(QChar(0xD800)) + QLatin1Char('z'), "?z"},      // lone surrogate
        {QStringLiteral("\u20AC\u0416"), "\x80?"},              // euro fits, Cyrillic does not
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CodePage::CanEncode(c.text)) << c.text.toStdString();
        EXPECT_EQ(CodePage::FromUnicode(c.text), c.ansi) << c.text.toStdString();
    }
    // Empty text counts as encodable and gives no bytes.
    EXPECT_TRUE(CodePage::CanEncode(QString()));
    EXPECT_TRUE(CodePage::CanEncode(QStringLiteral("Caf\u00E9 \u20AC5 \u2014 \u201Cok\u201D")));
    EXPECT_EQ(CodePage::FromUnicode(QString()), QByteArray());
}
