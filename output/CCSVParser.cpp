#include "output/CCSVParser.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

inline bool IsLineBreak(char16_t ch)
{
    return ch == u'\r' || ch == u'\n';
}

// The pass of CCSVParser::Tokenize, compiled once for each use so that the
// loop carries no test for what the pass does not do.
template <bool write, bool bBreaksEnd>
const char16_t* TokenizePass(const char16_t* p, const char16_t* end, const CsvOptions& options,
                             qsizetype& fieldCounter, qsizetype& charCounter,
                             char16_t** ppList, char16_t* pBuffer, const char16_t* lastQuote)
{
    char16_t* out = pBuffer;
    qsizetype nField = 0;
    bool quoted = false;
    // The open quoted stretch began a field, so it may take in line breaks.
    bool spanning = false;

    auto atEnd = [end](const char16_t* q) { return q >= end || *q == 0; };
    // The line (or record) ends at the end of the text, or at a line break
    // that no open multi-line quoted stretch takes in: one that began a
    // field and is closed by a quote somewhere after the break.
    auto lineEnds = [&](const char16_t* q) {
        if (atEnd(q))
            return true;
        if (!bBreaksEnd || !IsLineBreak(*q))
            return false;
        return !(quoted && spanning && lastQuote && q < lastQuote);
    };
    auto put = [&](char16_t ch) {
        if constexpr (write)
            *out++ = ch;
        ++charCounter;
    };

    if (!p || lineEnds(p)) {
        if constexpr (write)
            ppList[0] = nullptr;
        return p;
    }

    // A quote that begins the line opens a quoted stretch and is never kept.
    if (options.chQuote && *p == options.chQuote && !atEnd(p + 1)) {
        quoted = true;
        spanning = true;
        ++p;
    }

    bool endedBySeparator = false;
    for (;;) {
        const char16_t* fieldStart = p;
        if constexpr (write)
            ppList[nField] = out;
        ++nField;
        ++fieldCounter;
        endedBySeparator = false;

        for (;;) {
            bool copy = true;
            qsizetype nEscapes = 0;
            if (options.chEscape) {
                while (!atEnd(p) && *p == options.chEscape) {
                    ++nEscapes;
                    ++p;
                }
            }
            if (options.chQuote && !atEnd(p) && *p == options.chQuote) {
                if (nEscapes % 2 == 1) {
                    // An escaped quote is an ordinary character.
                } else if (quoted && !atEnd(p + 1) && p[1] == options.chQuote) {
                    // A doubled quote inside a quoted stretch is one quote;
                    // the stretch stays open.
                    ++p;
                } else {
                    copy = options.bKeepQuotes != 0;
                    quoted = !quoted;
                    if (quoted)
                        spanning = p == fieldStart;
                }
                nEscapes /= 2;
            }
            for (qsizetype i = 0; i < nEscapes; ++i)
                put(options.chEscape);

            if (lineEnds(p))
                break;
            if (!quoted && options.chSeparator && *p == options.chSeparator) {
                ++p;
                if (options.bCollapse) {
                    while (!atEnd(p) && *p == options.chSeparator)
                        ++p;
                }
                endedBySeparator = true;
                break;
            }
            if (copy)
                put(*p);
            ++p;
        }
        put(0);
        if (lineEnds(p))
            break;
    }

    // A separator that ends the line leaves an empty last field, unless
    // switched off.
    if (endedBySeparator && !options.bNoTrailingEmpty) {
        if constexpr (write)
            ppList[nField] = out;
        ++nField;
        ++fieldCounter;
        put(0);
    }
    if constexpr (write)
        ppList[nField] = nullptr;
    return p;
}

} // namespace

CCSVParser::~CCSVParser()
{
    Free();
}

void CCSVParser::Free()
{
    std::free(m_pBlock);
    m_pBlock = nullptr;
    m_ppFields = nullptr;
    m_nFields = 0;
}

int CCSVParser::Parse(const char16_t* line, const CsvOptions& options)
{
    if (!line) {
        Free();
        m_bOutOfMemory = false;
        return 0;
    }
    return Parse(QStringView(line, qsizetype(std::char_traits<char16_t>::length(line))), options);
}

int CCSVParser::Parse(QStringView line, const CsvOptions& options)
{
    Free();
    m_bOutOfMemory = false;

    const char16_t* begin = line.utf16();
    const char16_t* end = begin ? begin + line.size() : nullptr;

    // Counting pass: the size of the one block.
    qsizetype fieldCounter = 1;
    qsizetype charCounter = 0;
    Tokenize(begin, end, options, fieldCounter, charCounter, nullptr, nullptr);

    // The field count must fit the int it is reported in, and the block's
    // size must fit a size_t.
    constexpr size_t kPointerSize = sizeof(char16_t*);
    if (fieldCounter - 1 > qsizetype(INT_MAX) || size_t(fieldCounter) > SIZE_MAX / kPointerSize
        || size_t(charCounter) > (SIZE_MAX - size_t(fieldCounter) * kPointerSize) / sizeof(char16_t)) {
        m_bOutOfMemory = true;
        return 0;
    }
    const size_t listBytes = size_t(fieldCounter) * kPointerSize;
    const size_t blockBytes = listBytes + size_t(charCounter) * sizeof(char16_t);
    m_pBlock = static_cast<unsigned char*>(std::malloc(blockBytes));
    if (!m_pBlock) {
        m_bOutOfMemory = true;
        return 0;
    }
    m_ppFields = reinterpret_cast<char16_t**>(m_pBlock);
    char16_t* buffer = reinterpret_cast<char16_t*>(m_pBlock + listBytes);

    // Writing pass into the block.
    qsizetype fieldsWritten = 1;
    qsizetype charsWritten = 0;
    Tokenize(begin, end, options, fieldsWritten, charsWritten, m_ppFields, buffer);
    Q_ASSERT(fieldsWritten == fieldCounter && charsWritten == charCounter);

    m_nFields = int(fieldCounter - 1);
    return m_nFields;
}

const char16_t* CCSVParser::GetField(int i) const
{
    if (!m_ppFields || i < 0 || i >= m_nFields)
        return nullptr;
    return m_ppFields[i];
}

QStringView CCSVParser::GetFieldView(int i) const
{
    const char16_t* field = GetField(i);
    if (!field)
        return {};
    // Fields lie one after the other in the block, each ended by its NUL.
    if (i + 1 < m_nFields)
        return QStringView(field, m_ppFields[i + 1] - field - 1);
    return QStringView(field, qsizetype(std::char_traits<char16_t>::length(field)));
}

qsizetype CCSVParser::MeasureRecord(QStringView text, qsizetype lastQuote, const CsvOptions& options)
{
    const char16_t* begin = text.utf16();
    if (!begin || text.isEmpty())
        return 0;
    const char16_t* end = begin + text.size();
    const char16_t* pLastQuote = lastQuote >= 0 && lastQuote < text.size() ? begin + lastQuote : nullptr;
    qsizetype fieldCounter = 1;
    qsizetype charCounter = 0;
    const char16_t* stop =
        Tokenize(begin, end, options, fieldCounter, charCounter, nullptr, nullptr, true, pLastQuote);
    return stop - begin;
}

const char16_t* CCSVParser::Tokenize(const char16_t* line, const char16_t* end, const CsvOptions& options,
                                     qsizetype& fieldCounter, qsizetype& charCounter,
                                     char16_t** ppList, char16_t* pBuffer,
                                     bool bBreaksEnd, const char16_t* lastQuote)
{
    if (ppList && pBuffer) {
        if (bBreaksEnd)
            return TokenizePass<true, true>(line, end, options, fieldCounter, charCounter, ppList, pBuffer, lastQuote);
        return TokenizePass<true, false>(line, end, options, fieldCounter, charCounter, ppList, pBuffer, lastQuote);
    }
    if (bBreaksEnd)
        return TokenizePass<false, true>(line, end, options, fieldCounter, charCounter, nullptr, nullptr, lastQuote);
    return TokenizePass<false, false>(line, end, options, fieldCounter, charCounter, nullptr, nullptr, lastQuote);
}
