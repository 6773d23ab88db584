#pragma once
// Cutting one line of delimited text into fields.

#include <QString>
#include <QStringView>
#include <QtGlobal>

// How a line is cut into fields. Characters are UTF-16 units; 0 switches a
// character off.
struct CsvOptions {
    char16_t chSeparator;    // field separator; 0 never splits (the line is one field)
    char16_t chQuote;        // quote character; 0 switches quoting off
    char16_t chEscape;       // escape character; 0 = none
    quint8 bCollapse;        // a run of separators counts as one separator
    quint8 bNoTrailingEmpty; // a separator that ends the line adds no empty last field
    quint8 bKeepQuotes;      // quotes that open or close a quoted stretch stay in the field
};

// The block the data-source dialog starts from: space, double quote, no
// escape, collapse, no trailing empty field, quotes dropped.
inline constexpr CsvOptions kDefaultCsvOptions = {u' ', u'"', 0, 1, 1, 0};

// Cuts one line into fields. Quotes: a quote opens or closes a quoted
// stretch, in which separators are ordinary characters; inside a quoted
// stretch a doubled quote stands for one quote and the stretch stays open.
// An odd run of escape characters before a quote makes the quote ordinary;
// escape runs before a quote are halved.
//
// All fields of the last parse live in one allocation: the list of field
// pointers (ended by a null entry) followed by the characters of every
// field, each ended by a NUL.
class CCSVParser {
public:
    CCSVParser() = default;
    virtual ~CCSVParser();
    CCSVParser(const CCSVParser&) = delete;
    CCSVParser& operator=(const CCSVParser&) = delete;

    // Cuts the line (NUL-terminated, or ended by its size or a NUL,
    // whichever comes first) and returns the number of fields. A null or
    // empty line gives 0 fields. When the block cannot be allocated the
    // line gives 0 fields and OutOfMemory() is true until the next Parse.
    int Parse(const char16_t* line, const CsvOptions& options);
    int Parse(QStringView line, const CsvOptions& options);
    // Releases the fields of the last parse.
    void Free();

    int GetFieldCount() const { return m_nFields; }
    // Field i of the last parse, NUL-terminated; null outside 0..count-1.
    // Valid until the next Parse or Free or the parser's end.
    const char16_t* GetField(int i) const;
    // The same field with its length.
    QStringView GetFieldView(int i) const;
    bool OutOfMemory() const { return m_bOutOfMemory; }

    // Length of the record that starts the text when line breaks (CR, LF)
    // end records: a line break ends it unless it lies inside a quoted
    // stretch that opened at the start of a field and a quote character
    // follows somewhere after the break (lastQuote: index of the text's last
    // quote character, -1 for none). A stretch opened in the middle of a
    // field, or never closed, ends with its line.
    static qsizetype MeasureRecord(QStringView text, qsizetype lastQuote, const CsvOptions& options);

private:
    // One pass over the line [line, end): counts fields (the counter counts
    // the closing null entry too) and characters (each field's NUL
    // included); with a list and a buffer it writes them as well. With
    // bBreaksEnd set, line breaks end the record as MeasureRecord says
    // (lastQuote: the text's last quote character, or null). Returns where
    // the pass stopped.
    static const char16_t* Tokenize(const char16_t* line, const char16_t* end, const CsvOptions& options,
                                    qsizetype& fieldCounter, qsizetype& charCounter,
                                    char16_t** ppList, char16_t* pBuffer,
                                    bool bBreaksEnd = false, const char16_t* lastQuote = nullptr);

    unsigned char* m_pBlock = nullptr;
    char16_t** m_ppFields = nullptr;
    int m_nFields = 0;
    bool m_bOutOfMemory = false;
};
