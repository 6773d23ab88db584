// Excel 97 to 2003 workbooks (BIFF8), and Excel 5.0/95 workbooks (BIFF5),
// read from their compound file. The compound file is opened with libgsf;
// the workbook stream's records are read here.
//
// The stream is a run of records (type, length, data). Its first part, the
// workbook globals, lists the sheets with the offset of each one's records,
// and holds the shared strings, the number formats and the cell formats
// (XF) that point to them. Records longer than 8,224 bytes go on in
// CONTINUE records; a string whose characters cross into one goes on after
// a byte that says whether they are one or two bytes each. A FILEPASS record
// says the records after it are encrypted (XlsDecryption).

#include "output/ExcelWorkbook.h"

#include "output/SpreadsheetNumberFormat.h"
#include "output/XlsDecryption.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Record types.
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kRString = 0x00D6;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kString = 0x0207;

// The kinds of substream a BOF opens.
constexpr quint16 kGlobalsSubstream = 0x0005;
constexpr quint16 kWorksheetSubstream = 0x0010;

void IgnoreLibraryMessages(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// libgsf is set up once per process; what it says about damaged files is
// not for the user (they get a message of ours). Some of it comes without
// a domain of its own: workbooks are read in the database reader's process,
// which has nothing else to say that way.
void SetUpLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        for (const char* domain : {static_cast<const char*>(nullptr), "libgsf", "libgsf:msole", "GLib-GObject"})
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_MESSAGE),
                              IgnoreLibraryMessages, nullptr);
    });
}

// Holds a reference to a libgsf object and drops it at the end.
template <typename T>
class GsfRef {
public:
    GsfRef() = default;
    explicit GsfRef(T* object) : m_object(object) {}
    GsfRef(const GsfRef&) = delete;
    GsfRef& operator=(const GsfRef&) = delete;
    ~GsfRef() { Reset(nullptr); }
    void Reset(T* object)
    {
        if (m_object)
            g_object_unref(m_object);
        m_object = object;
    }
    T* Get() const { return m_object; }

private:
    T* m_object = nullptr;
};

// One record with the data of the CONTINUE records that follow it, one
// after another; ends holds where each record's data ends.
struct BiffRecord {
    quint16 type = 0;
    QByteArray bytes;
    QList<qsizetype> ends;
};

// The records of the workbook stream, read as they are needed.
class BiffStream {
public:
    enum Status { Ok, End, Damaged };

    explicit BiffStream(GsfInput* input) : m_input(input), m_nSize(gsf_input_size(input)) {}

    qint64 Size() const { return m_nSize; }

    // Decrypts the data of the records read from now on.
    void SetDecryption(XlsDecryption* decryption) { m_decryption = decryption; }

    bool Seek(qint64 offset)
    {
        m_bHasHeader = false;
        return offset >= 0 && offset < m_nSize && !gsf_input_seek(m_input, offset, G_SEEK_SET);
    }

    // The next record. End when fewer bytes than a record's header are
    // left; Damaged when a record's data runs past the stream.
    Status Read(BiffRecord& record)
    {
        if (!m_bHasHeader && !ReadHeader())
            return End;
        record.type = m_nNextType;
        record.bytes.resize(0);
        record.ends.clear();
        for (;;) {
            m_bHasHeader = false;
            const qint64 remaining = m_nSize - gsf_input_tell(m_input);
            if (m_nNextLength > remaining)
                return Damaged;
            if (m_nNextLength > 0) {
                const qsizetype at = record.bytes.size();
                // A record with many CONTINUE records grows by doubling.
                if (record.bytes.capacity() < at + m_nNextLength)
                    record.bytes.reserve(std::max<qsizetype>(at + m_nNextLength, 2 * record.bytes.capacity()));
                record.bytes.resize(at + m_nNextLength);
                const qint64 position = gsf_input_tell(m_input);
                if (!gsf_input_read(m_input, m_nNextLength, reinterpret_cast<guint8*>(record.bytes.data() + at)))
                    return Damaged;
                if (m_decryption)
                    m_decryption->DecryptRecord(record.ends.isEmpty() ? record.type : kContinue, position,
                                                record.bytes.data() + at, m_nNextLength);
            }
            record.ends.append(record.bytes.size());
            if (!ReadHeader() || m_nNextType != kContinue)
                return Ok;
        }
    }

private:
    bool ReadHeader()
    {
        guint8 header[4];
        if (m_nSize - gsf_input_tell(m_input) < 4 || !gsf_input_read(m_input, 4, header))
            return false;
        m_nNextType = qFromLittleEndian<quint16>(header);
        m_nNextLength = qFromLittleEndian<quint16>(header + 2);
        m_bHasHeader = true;
        return true;
    }

    GsfInput* m_input;
    qint64 m_nSize;
    XlsDecryption* m_decryption = nullptr;
    bool m_bHasHeader = false;
    quint16 m_nNextType = 0;
    quint16 m_nNextLength = 0;
};

// Reads a record's data from its start, across its CONTINUE records. Every
// read checks what is left first; a read past the end fails and leaves the
// cursor failed.
class RecordCursor {
public:
    explicit RecordCursor(const BiffRecord& record) : m_record(record) {}

    qsizetype Remaining() const { return m_record.bytes.size() - m_nPos; }
    bool AtEnd() const { return m_nPos >= m_record.bytes.size(); }

    bool Skip(qsizetype count)
    {
        if (count < 0 || count > Remaining())
            return false;
        m_nPos += count;
        return true;
    }
    bool ReadU8(quint8& value) { return ReadLittleEndian(value); }
    bool ReadU16(quint16& value) { return ReadLittleEndian(value); }
    bool ReadU32(quint32& value) { return ReadLittleEndian(value); }
    bool ReadU64(quint64& value) { return ReadLittleEndian(value); }
    bool ReadDouble(double& value)
    {
        quint64 bits = 0;
        if (!ReadU64(bits))
            return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }

    // count characters of one byte each (Latin-1, or Windows-1252 when
    // ansi) or of two (UTF-16), as the string's flags say. Where Unicode
    // characters cross into the next CONTINUE record, that record starts
    // with the flags of the characters that follow.
    bool ReadCharacters(qsizetype count, bool twoBytes, QString& text, bool ansi = false)
    {
        text.clear();
        text.reserve(count);
        while (text.size() < count) {
            qsizetype available = SegmentEnd() - m_nPos;
            if (available <= 0) {
                if (m_nSegment + 1 >= m_record.ends.size())
                    return false;
                ++m_nSegment;
                quint8 flags = 0;
                if (!ansi && !ReadU8(flags))
                    return false;
                twoBytes = flags & 0x01;
                continue;
            }
            const qsizetype n = std::min(count - text.size(), twoBytes ? available / 2 : available);
            if (n <= 0)
                return false;
            AppendCharacters(text, n, twoBytes, ansi);
        }
        return true;
    }

    // count characters whose bytes run on across the CONTINUE records with
    // nothing between the pieces, a two-byte character possibly cut in
    // half where a record ends.
    bool ReadJoinedCharacters(qsizetype count, bool twoBytes, QString& text)
    {
        text.clear();
        if ((twoBytes ? 2 * count : count) > Remaining())
            return false;
        text.reserve(count);
        AppendCharacters(text, count, twoBytes, false);
        return true;
    }

private:
    // Appends n characters at the cursor, which the caller has checked are
    // there.
    void AppendCharacters(QString& text, qsizetype n, bool twoBytes, bool ansi)
    {
        const char* at = m_record.bytes.constData() + m_nPos;
        if (twoBytes) {
            for (qsizetype i = 0; i < n; ++i)
                text.append(QChar(qFromLittleEndian<quint16>(at + 2 * i)));
            m_nPos += 2 * n;
        } else {
            if (ansi)
                text.append(CodePage::ToUnicode(QByteArray(at, n)));
            else
                text.append(QLatin1StringView(at, n));
            m_nPos += n;
        }
    }

    qsizetype SegmentEnd()
    {
        while (m_nSegment + 1 < m_record.ends.size() && m_record.ends[m_nSegment] < m_nPos)
            ++m_nSegment;
        return m_record.ends.value(m_nSegment, 0);
    }

    template <typename T>
    bool ReadLittleEndian(T& value)
    {
        if (Remaining() < qsizetype(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(m_record.bytes.constData() + m_nPos);
        m_nPos += sizeof(T);
        return true;
    }

    const BiffRecord& m_record;
    qsizetype m_nPos = 0;
    qsizetype m_nSegment = 0;
};

// The text of an error value.
QString ErrorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    case 0x2B: return QStringLiteral("#GETTING_DATA");
    default: return QStringLiteral("#VALUE!");
    }
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// A number kept in the 30 bits of an RK value: an integer or the high bits
// of a double, either of them times 100.
double RkNumber(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100 : value;
}

class XlsWorkbook : public ExcelWorkbook {
public:
    bool Open(const QString& path, QString& error)
    {
        // The caller has made sure the path names a regular file
        // (OpenDatabaseFile).
        m_strPath = path;
        SetUpLibrary();
        const QByteArray name = QFile::encodeName(path);
        m_source.Reset(gsf_input_stdio_new(name.constData(), nullptr));
        if (m_source.Get())
            m_ole.Reset(gsf_infile_msole_new(m_source.Get(), nullptr));
        if (m_ole.Get())
            m_stream.Reset(WorkbookStream());
        if (!m_stream.Get())
            return NotAWorkbook(error);

        BiffStream stream(m_stream.Get());
        BiffRecord record;
        if (!stream.Seek(0) || stream.Read(record) != BiffStream::Ok || record.type != kBof)
            return NotAWorkbook(error);
        {
            RecordCursor bof(record);
            quint16 version = 0, kind = 0;
            if (!bof.ReadU16(version) || !bof.ReadU16(kind) || kind != kGlobalsSubstream)
                return NotAWorkbook(error);
            if (version == 0x0600)
                m_bBiff8 = true;
            else if (version != 0x0500)
                return NotAWorkbook(error);
        }
        QHash<int, QString> formats;
        QList<int> xfFormats;
        for (;;) {
            const BiffStream::Status status = stream.Read(record);
            if (status == BiffStream::End)
                break;
            if (status == BiffStream::Damaged)
                return SheetsDamaged(error);
            if (record.type == kEof)
                break;
            RecordCursor data(record);
            switch (record.type) {
            case kFilePass:
                // An encrypted workbook is read when the password the format
                // gives a workbook with none of its own opens it. A second
                // FILEPASS record is damage.
                if (m_decryption)
                    return NotAWorkbook(error);
                switch (XlsDecryption::FromFilePass(record.bytes, m_bBiff8, m_decryption)) {
                case XlsDecryption::Verdict::Decrypts: stream.SetDecryption(m_decryption.get()); break;
                case XlsDecryption::Verdict::OtherPassword:
                    return Refuse(error, QStringLiteral("The workbook '%1' is protected by a password."));
                case XlsDecryption::Verdict::Damaged: return NotAWorkbook(error);
                }
                break;
            case kCodePage: {
                quint16 codePage = 0;
                if (data.ReadU16(codePage) && !m_bBiff8 && codePage != 1252 && codePage != 367
                    && codePage != 20127 && codePage != 1200) {
                    error = QStringLiteral("The workbook '%1' is written in a code page (%2) that cannot be read. "
                                           "Save it as an Excel 97-2003 workbook.")
                                .arg(path, QString::number(codePage));
                    return false;
                }
                break;
            }
            case kDateMode: {
                quint16 mode = 0;
                m_b1904 = data.ReadU16(mode) && mode == 1;
                break;
            }
            case kFormat: {
                quint16 id = 0;
                QString code;
                if (data.ReadU16(id) && ReadString(data, m_bBiff8 ? 2 : 1, code))
                    formats.insert(id, code);
                break;
            }
            case kXf: {
                quint16 font = 0, format = 0;
                if (data.ReadU16(font) && data.ReadU16(format)) {
                    if (xfFormats.size() >= kMaxCellFormats)
                        return TooLarge(error);
                    xfFormats.append(format);
                }
                break;
            }
            case kBoundSheet:
                if (!ReadSheetEntry(data, error))
                    return false;
                break;
            case kSst:
                if (!ReadSharedStrings(data, error))
                    return false;
                break;
            default: break;
            }
        }
        // Sheets named alike (a producer writes "??" for each name it
        // cannot put in the workbook's code page) are each listed under a
        // name of their own.
        NameSheets();
        // What each number format shows, worked out once for each format
        // however many cell formats use it.
        QHash<int, NumberFormat> kinds;
        m_xfKinds.reserve(xfFormats.size());
        for (const int format : xfFormats) {
            auto kind = kinds.constFind(format);
            if (kind == kinds.constEnd()) {
                const auto code = formats.constFind(format);
                kind = kinds.insert(format, NumberFormatOf(format, code != formats.constEnd() ? QStringView(*code)
                                                                                              : QStringView()));
            }
            m_xfKinds.append(*kind);
        }
        return true;
    }

protected:
    bool ReadCells(int index, QList<Cell>& cells, QString& error) override
    {
        BiffStream stream(m_stream.Get());
        stream.SetDecryption(m_decryption.get());
        BiffRecord record;
        if (index < 0 || index >= m_sheetOffsets.size() || !stream.Seek(m_sheetOffsets[index])
            || stream.Read(record) != BiffStream::Ok || record.type != kBof)
            return SheetDamaged(index, error);
        {
            RecordCursor bof(record);
            quint16 version = 0, kind = 0;
            if (!bof.ReadU16(version) || !bof.ReadU16(kind) || kind != kWorksheetSubstream)
                return SheetDamaged(index, error);
        }
        qsizetype count = 0;
        qsizetype textLength = 0;
        const auto add = [&](int row, int column, const QString& text) {
            if (text.isEmpty())
                return true;
            textLength += text.size();
            if (++count > kMaxCellCount || textLength > kMaxTextLength) {
                error = TooManyValuesMessage(m_sheetNames.value(index), count, Limits());
                return false;
            }
            cells.append({row, column, text});
            return true;
        };
        // The cell of a formula whose text result is in the STRING record
        // that follows it; -1 when there is none.
        int stringRow = -1, stringColumn = -1;
        // Charts and other objects in the sheet come as substreams of
        // their own, from BOF to EOF.
        int depth = 0;
        for (;;) {
            const BiffStream::Status status = stream.Read(record);
            if (status == BiffStream::End)
                break;
            if (status == BiffStream::Damaged)
                return SheetDamaged(index, error);
            if (record.type == kBof) {
                ++depth;
                continue;
            }
            if (record.type == kEof) {
                if (depth == 0)
                    break;
                --depth;
                continue;
            }
            if (depth > 0)
                continue;
            RecordCursor data(record);
            quint16 row = 0, column = 0, xf = 0;
            switch (record.type) {
            case kLabelSst: {
                quint32 string = 0;
                if (!ReadCellHeader(data, row, column, xf) || !data.ReadU32(string)
                    || string >= quint32(m_sharedStrings.size()))
                    return SheetDamaged(index, error);
                if (!add(row, column, m_sharedStrings[string]))
                    return false;
                break;
            }
            case kLabel:
            case kRString: {
                QString text;
                if (!ReadCellHeader(data, row, column, xf) || !ReadString(data, 2, text))
                    return SheetDamaged(index, error);
                if (!add(row, column, text))
                    return false;
                break;
            }
            case kNumber: {
                double value = 0;
                if (!ReadCellHeader(data, row, column, xf) || !data.ReadDouble(value))
                    return SheetDamaged(index, error);
                if (!add(row, column, NumberText(value, xf)))
                    return false;
                break;
            }
            case kRk: {
                quint32 rk = 0;
                if (!ReadCellHeader(data, row, column, xf) || !data.ReadU32(rk))
                    return SheetDamaged(index, error);
                if (!add(row, column, NumberText(RkNumber(rk), xf)))
                    return false;
                break;
            }
            case kMulRk: {
                // Row, first column, (XF, RK) for each cell, last column.
                if (!data.ReadU16(row) || !data.ReadU16(column) || data.Remaining() < 2
                    || (data.Remaining() - 2) % 6 != 0)
                    return SheetDamaged(index, error);
                const qsizetype cellCount = (data.Remaining() - 2) / 6;
                for (qsizetype i = 0; i < cellCount; ++i) {
                    quint32 rk = 0;
                    data.ReadU16(xf);
                    data.ReadU32(rk);
                    if (!add(row, column + int(i), NumberText(RkNumber(rk), xf)))
                        return false;
                }
                break;
            }
            case kBoolErr: {
                quint8 value = 0, isError = 0;
                if (!ReadCellHeader(data, row, column, xf) || !data.ReadU8(value) || !data.ReadU8(isError))
                    return SheetDamaged(index, error);
                if (!add(row, column, isError ? ErrorText(value) : BoolText(value)))
                    return false;
                break;
            }
            case kFormula: {
                // The result the formula had when the workbook was saved: a
                // number, or a kind with its value in the bytes that a
                // number's last two bytes of 0xFFFF set apart.
                quint64 bits = 0;
                stringRow = stringColumn = -1;
                if (!ReadCellHeader(data, row, column, xf) || !data.ReadU64(bits))
                    return SheetDamaged(index, error);
                const quint8 kind = quint8(bits), value = quint8(bits >> 16);
                QString text;
                if ((bits >> 48) != 0xFFFF) {
                    double number = 0;
                    std::memcpy(&number, &bits, sizeof number);
                    text = NumberText(number, xf);
                } else if (kind == 0) {
                    stringRow = row;
                    stringColumn = column;
                } else if (kind == 1) {
                    text = BoolText(value);
                } else if (kind == 2) {
                    text = ErrorText(value);
                }
                if (!add(row, column, text))
                    return false;
                break;
            }
            case kString: {
                if (stringRow < 0)
                    break;
                QString text;
                if (!ReadFormulaText(record, text))
                    return SheetDamaged(index, error);
                if (!add(stringRow, stringColumn, text))
                    return false;
                stringRow = stringColumn = -1;
                break;
            }
            default: break;
            }
        }
        return true;
    }

private:
    // The most cell formats a workbook may have (Excel keeps 4,000; the
    // record's index has 16 bits).
    static constexpr qsizetype kMaxCellFormats = 65536;

    // The workbook stream: "Workbook" in Excel 97 files, "Book" before.
    GsfInput* WorkbookStream()
    {
        const int children = gsf_infile_num_children(m_ole.Get());
        int book = -1;
        for (int i = 0; i < children; ++i) {
            const char* name = gsf_infile_name_by_index(m_ole.Get(), i);
            if (!name)
                continue;
            if (g_ascii_strcasecmp(name, "Workbook") == 0)
                return gsf_infile_child_by_index(m_ole.Get(), i);
            if (g_ascii_strcasecmp(name, "Book") == 0)
                book = i;
        }
        return book >= 0 ? gsf_infile_child_by_index(m_ole.Get(), book) : nullptr;
    }

    // A string with a length of lengthSize bytes. Excel 97 strings follow
    // it with flags (two-byte characters, formatting runs, phonetic data)
    // and keep the runs and the phonetic data after the characters; older
    // ones hold code page bytes alone.
    bool ReadString(RecordCursor& data, int lengthSize, QString& text) const
    {
        qsizetype length = 0;
        if (lengthSize == 1) {
            quint8 n = 0;
            if (!data.ReadU8(n))
                return false;
            length = n;
        } else {
            quint16 n = 0;
            if (!data.ReadU16(n))
                return false;
            length = n;
        }
        if (!m_bBiff8)
            return data.ReadCharacters(length, false, text, true);
        quint8 flags = 0;
        if (!data.ReadU8(flags))
            return false;
        quint16 runs = 0;
        quint32 phonetic = 0;
        if (((flags & 0x08) && !data.ReadU16(runs)) || ((flags & 0x04) && !data.ReadU32(phonetic)))
            return false;
        return data.ReadCharacters(length, flags & 0x01, text) && data.Skip(qsizetype(runs) * 4)
               && data.Skip(qsizetype(phonetic));
    }

    // A formula's text result (a STRING record). Gnumeric writes one that
    // needs CONTINUE records with its characters running on into them, in
    // the width the string began with but without the flags byte that
    // starts each continued piece. That form is taken when the record holds
    // exactly the characters' bytes after the length and flags and the
    // usual reading does not account for every byte of it: where both fit,
    // the usual one wins.
    bool ReadFormulaText(const BiffRecord& record, QString& text) const
    {
        RecordCursor data(record);
        const bool read = ReadString(data, 2, text);
        if (read && data.AtEnd())
            return true;
        RecordCursor joined(record);
        quint16 length = 0;
        quint8 flags = 0;
        if (m_bBiff8 && record.ends.size() > 1 && joined.ReadU16(length) && joined.ReadU8(flags)
            && record.ends.first() >= 3 && flags <= 0x01
            && joined.Remaining() == qsizetype(length) * (flags ? 2 : 1))
            return joined.ReadJoinedCharacters(length, flags, text);
        // Otherwise the usual reading, bytes left over or not.
        return read;
    }

    bool ReadCellHeader(RecordCursor& data, quint16& row, quint16& column, quint16& xf) const
    {
        return data.ReadU16(row) && data.ReadU16(column) && data.ReadU16(xf);
    }

    QString NumberText(double value, quint16 xf) const
    {
        static const NumberFormat general;
        return FormatCellNumber(value, xf < m_xfKinds.size() ? m_xfKinds[xf] : general, m_b1904);
    }

    // One sheet of the list: its stream offset, state, kind and name. Only
    // worksheets are tables; charts, macro sheets and modules are not.
    bool ReadSheetEntry(RecordCursor& data, QString& error)
    {
        quint32 offset = 0;
        quint8 state = 0, kind = 0;
        QString name;
        if (!data.ReadU32(offset) || !data.ReadU8(state) || !data.ReadU8(kind) || !ReadString(data, 1, name))
            return SheetsDamaged(error);
        if (kind != 0)
            return true;
        m_nSheetNamesLength += name.size();
        if (m_sheetNames.size() >= kMaxTableCount || m_nSheetNamesLength > kMaxTableListLength)
            return TooLarge(error);
        ListSheet(name);
        m_sheetOffsets.append(offset);
        return true;
    }

    // The shared strings: two counts, then the strings. A string table
    // with fewer strings than it says is read as far as it goes; one cut
    // within a string is damaged. It may hold twice what a sheet takes.
    bool ReadSharedStrings(RecordCursor& data, QString& error)
    {
        quint32 total = 0, unique = 0;
        if (!data.ReadU32(total) || !data.ReadU32(unique))
            return StringsDamaged(error);
        qsizetype textLength = 0;
        QString text;
        for (quint32 i = 0; i < unique && !data.AtEnd(); ++i) {
            if (!ReadString(data, 2, text))
                return StringsDamaged(error);
            textLength += text.size();
            if (m_sharedStrings.size() >= 2 * kMaxCellCount || textLength > 2 * kMaxTextLength)
                return TooLarge(error);
            m_sharedStrings.append(text);
        }
        return true;
    }

    // The messages, with the workbook's path.
    bool Refuse(QString& error, const QString& message) const
    {
        error = message.arg(m_strPath);
        return false;
    }
    bool NotAWorkbook(QString& error) const
    {
        return Refuse(error, QStringLiteral("The file '%1' is not an Excel workbook that can be read, or it is damaged."));
    }
    bool SheetsDamaged(QString& error) const
    {
        return Refuse(error, QStringLiteral("The sheets of the workbook '%1' could not be read: the list of them is damaged."));
    }
    bool StringsDamaged(QString& error) const
    {
        return Refuse(error, QStringLiteral("The shared strings of the workbook '%1' are damaged."));
    }
    bool TooLarge(QString& error) const
    {
        return Refuse(error, QStringLiteral("The workbook '%1' is too large to be used as a data source."));
    }
    bool SheetDamaged(int index, QString& error) const
    {
        error = QStringLiteral("The sheet '%1' of the workbook '%2' is damaged.").arg(m_sheetNames.value(index), m_strPath);
        return false;
    }

    GsfRef<GsfInput> m_source;
    GsfRef<GsfInfile> m_ole;
    GsfRef<GsfInput> m_stream;
    // Set when the workbook is encrypted with the default password.
    std::unique_ptr<XlsDecryption> m_decryption;
    bool m_bBiff8 = false;
    bool m_b1904 = false;
    QList<qint64> m_sheetOffsets;
    qsizetype m_nSheetNamesLength = 0;
    QStringList m_sharedStrings;
    QList<NumberFormat> m_xfKinds;
};

} // namespace

std::unique_ptr<ExcelWorkbook> ExcelWorkbook::OpenXls(const QString& path, QString& error)
{
    auto workbook = std::make_unique<XlsWorkbook>();
    if (!workbook->Open(path, error))
        return nullptr;
    return workbook;
}
