/*
 * Turns values, strings, counts and object trees into a little-endian byte stream and back; one
 * archive either stores or loads. Writes gather in m_out until Flush() hands them to the device.
 * Reads come from the window m_in, which Need() and Fill() keep stocked within the limit m_nSize.
 * WriteObject() and ReadObject() call the object's Serialize(), which may come back to the archive
 * for nested objects. Classes are looked up by name while loading, so they must be registered
 * first. Both directions number classes and objects in one common sequence, and the order of
 * numbering must stay the same on both sides.
 */
#include "platform/Archive.h"

#include "platform/CodePage.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Tags of object references.
constexpr quint16 kNullTag = 0;
// Must be tested before kClassTag is masked off: 0xFFFF has that bit set too and would otherwise
// pass for a class reference with index 0x7FFF.
constexpr quint16 kNewClassTag = 0xFFFF;
constexpr quint16 kClassTag = 0x8000;
// Announces a 32-bit reference. Indexes below 0x7FFF fit the short form, so class 5 is stored as
// 0x8005, while class 0x7FFF becomes 0x7FFF followed by 0x80007FFF.
constexpr quint16 kBigObjectTag = 0x7FFF;
constexpr quint32 kBigClassTag = 0x80000000u;

// Longest class name a stream may carry (the name field holds 63 characters).
constexpr int kMaxClassNameLength = 64;

// Object records nest (a record may hold object references of its own); no
// real publication comes near this depth.
constexpr int kMaxReadDepth = 256;

// Bytes gathered before they are handed to the device.
constexpr qsizetype kFlushThreshold = 64 * 1024;
// Bytes read from a device at a time; larger blocks are read straight into
// place.
constexpr qint64 kReadChunk = 64 * 1024;

// The function-local static is built on the first call, so classes can register from static
// initializers in other source files, whatever order those run in.
QHash<QByteArray, const CRuntimeClass*>& ClassRegistry()
{
    static QHash<QByteArray, const CRuntimeClass*> registry;
    return registry;
}

// Writes a string length in its short, word or int32 form.
void WriteLength(CArchive& ar, quint64 length)
{
    // Each form reserves its top values as marks for the next. Length 254 is the byte FE, 255 is
    // FF FF 00, and 65534 is FF FF FF FE FF 00 00, because the word 0xFFFE is the wide-string
    // mark.
    if (length < 0xFF) {
        ar << quint8(length);
        return;
    }
    ar << quint8(0xFF);
    if (length < 0xFFFE) {
        ar << quint16(length);
        return;
    }
    if (length >= 0xFFFFFFFFu)
        CArchive::ThrowException(CArchiveException::generic, QStringLiteral("The string is too long to store."));
    ar << quint16(0xFFFF);
    ar << quint32(length);
}

} // namespace

// ---------------------------------------------------------------------------
// Class registry

const CRuntimeClass* CRuntimeClass::FromName(const QByteArray& name)
{
    return ClassRegistry().value(name, nullptr);
}

// Registering the same class twice succeeds. The registry copies the name but keeps the pointer,
// so cls must outlive every lookup.
bool CRuntimeClass::Register(const CRuntimeClass* cls)
{
    if (!cls || !cls->m_lpszClassName)
        return false;
    auto& registry = ClassRegistry();
    const QByteArray name(cls->m_lpszClassName);
    const auto it = registry.constFind(name);
    if (it != registry.constEnd())
        return it.value() == cls;   // a second class of the same name is not taken
    registry.insert(name, cls);
    return true;
}

// Compares with the name of the object's own class; the name of a base class gives false. A null
// name gives false too.
bool CObject::IsKindOfName(const char* name) const
{
    const CRuntimeClass* cls = GetRuntimeClass();
    return cls && name && cls->m_lpszClassName && std::strcmp(cls->m_lpszClassName, name) == 0;
}

CArchiveException::CArchiveException(Cause cause, QString what)
    : m_cause(cause), m_what(what.toUtf8())
{
}

// ---------------------------------------------------------------------------
// Archive

CArchive::CArchive(QIODevice* device)
    : m_mode(store), m_device(device)
{
}

// The whole input is the window from the start and m_nSize equals its length, so Need() reports
// the end of the data before Fill() has to fetch more.
CArchive::CArchive(const QByteArray& data)
    : m_mode(load), m_in(data), m_nSize(data.size())
{
    m_loadMap.append(nullptr);   // index 0 is the null reference
}

// Reading starts at the device's current position, and size caps what may be consumed. A null
// device or a size of zero or less leaves a limit of 0, so the first value read throws endOfFile.
CArchive::CArchive(QIODevice* device, qint64 size)
    : m_mode(load), m_device(device), m_nSize(device && size > 0 ? size : 0)
{
    m_loadMap.append(nullptr);
}

CArchive::~CArchive()
{
    if (IsStoring()) {
        try {
            Flush();
        } catch (...) {
            // A destructor may not throw; callers that need to know call Flush().
        }
    }
}

void CArchive::ThrowException(CArchiveException::Cause cause, const QString& what)
{
    throw CArchiveException(cause, what);
}

// m_nBase counts the bytes already dropped from the window and m_pos the offset inside it; their
// sum is the absolute position. With m_nSize 100000, m_nBase 65536 and m_pos 10, 34454 bytes are
// left.
qint64 CArchive::BytesLeft() const
{
    return IsLoading() ? m_nSize - (m_nBase + m_pos) : 0;
}

void CArchive::Flush()
{
    if (!IsStoring() || m_out.isEmpty())
        return;
    const qint64 size = m_out.size();
    const qint64 written = m_device ? m_device->write(m_out) : -1;
    // Cleared before the result is checked, so that after a failed or partial write a later
    // Flush(), such as the destructor's, does not send the same bytes again.
    m_out.clear();
    if (written != size)
        ThrowException(CArchiveException::generic, QStringLiteral("The data could not be written."));
}

// On return, size bytes lie contiguously at m_in + m_pos. The position is not moved; the caller
// advances it after copying. Pointers into m_in taken before the call may be stale, since Fill()
// shifts and resizes the buffer.
void CArchive::Need(qint64 size)
{
    if (!IsLoading())
        ThrowException(CArchiveException::generic, QStringLiteral("The archive is not open for reading."));
    if (size < 0)
        ThrowException(CArchiveException::generic, QStringLiteral("A negative size was requested."));
    if (size > BytesLeft())
        ThrowException(CArchiveException::endOfFile, QStringLiteral("The data ended unexpectedly."));
    Fill(size);
}

void CArchive::Fill(qint64 size)
{
    const qint64 available = m_in.size() - m_pos;
    if (available >= size)
        return;
    if (!m_device)
        ThrowException(CArchiveException::endOfFile, QStringLiteral("The data ended unexpectedly."));
    // What was read goes; the window keeps what is left of it.
    if (m_pos > 0) {
        // Dropping m_pos bytes and adding them to m_nBase leaves the absolute position, and so
        // BytesLeft(), unchanged.
        m_in.remove(0, qsizetype(m_pos));
        m_nBase += m_pos;
        m_pos = 0;
    }
    // Reads ahead by a chunk, but not past m_nSize. With 1 byte in the window, 4 needed and 100
    // left, max(3, 65536) is cut to 99.
    const qint64 want = std::min(std::max(size - available, kReadChunk), BytesLeft() - available);
    const qsizetype old = m_in.size();
    m_in.resize(old + qsizetype(want));
    qint64 got = 0;
    // A device may deliver less than asked for, so reading goes on until it returns zero or an
    // error.
    while (got < want) {
        const qint64 n = m_device->read(m_in.data() + old + got, want - got);
        if (n <= 0)
            break;
        got += n;
    }
    // Trims the part that was not filled, so uninitialized bytes never count as data. Coming up
    // short of the read-ahead is fine as long as the requested size is covered.
    m_in.resize(old + qsizetype(got));
    if (m_in.size() < size)
        ThrowException(CArchiveException::endOfFile, QStringLiteral("The file ended before its data was complete."));
}

// ---------------------------------------------------------------------------
// Raw values

void CArchive::WriteBytes(const char* data, qint64 size)
{
    if (!IsStoring())
        ThrowException(CArchiveException::generic, QStringLiteral("The archive is not open for writing."));
    if (size <= 0)
        return;
    // The bytes are copied, so the caller's buffer may go at once. A failing Flush() throws from
    // here, which means any write can report an error of earlier data.
    m_out.append(data, size);
    if (m_out.size() >= kFlushThreshold)
        Flush();
}

CArchive& CArchive::operator<<(quint8 v)
{
    const char c = char(v);
    WriteBytes(&c, 1);
    return *this;
}

// The byte order is fixed whatever the host: 0x1234 is stored as 34 12.
CArchive& CArchive::operator<<(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    WriteBytes(b, 2);
    return *this;
}

CArchive& CArchive::operator<<(qint32 v)
{
    return *this << quint32(v);
}

CArchive& CArchive::operator<<(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    WriteBytes(b, 4);
    return *this;
}

// As in the other readers, Need() comes first: if the data runs out, neither v nor the position
// has changed.
CArchive& CArchive::operator>>(quint8& v)
{
    Need(1);
    v = quint8(m_in.constData()[m_pos]);
    m_pos += 1;
    return *this;
}

CArchive& CArchive::operator>>(quint16& v)
{
    Need(2);
    v = qFromLittleEndian<quint16>(m_in.constData() + m_pos);
    m_pos += 2;
    return *this;
}

CArchive& CArchive::operator>>(qint32& v)
{
    Need(4);
    v = qFromLittleEndian<qint32>(m_in.constData() + m_pos);
    m_pos += 4;
    return *this;
}

CArchive& CArchive::operator>>(quint32& v)
{
    Need(4);
    v = qFromLittleEndian<quint32>(m_in.constData() + m_pos);
    m_pos += 4;
    return *this;
}

QByteArray CArchive::ReadBytes(qint64 size)
{
    // Checked before the allocation, so a damaged size raises an error instead of reserving a huge
    // buffer.
    if (size < 0 || size > BytesLeft())
        Need(size);   // raises the error
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    ReadBytes(out.data(), size);
    return out;
}

void CArchive::ReadBytes(char* out, qint64 size)
{
    const qint64 available = m_in.size() - m_pos;
    // With 100 bytes in the window, a block of 70000 exceeds 65636 and goes direct. A size beyond
    // BytesLeft() falls through to Need(), which raises the error.
    if (m_device && IsLoading() && size > available + kReadChunk && size <= BytesLeft()) {
        // A large block (a picture's pixels) is read into place, so it is
        // never held twice.
        if (available > 0)
            std::memcpy(out, m_in.constData() + m_pos, size_t(available));
        // The whole window counts as consumed now. This must precede clear(), which would lose the
        // size.
        m_nBase += m_in.size();
        m_in.clear();
        m_pos = 0;
        qint64 got = available;
        while (got < size) {
            const qint64 n = m_device->read(out + got, size - got);
            if (n <= 0)
                ThrowException(CArchiveException::endOfFile,
                               QStringLiteral("The file ended before its data was complete."));
            got += n;
            m_nBase += n;
        }
        return;
    }
    Need(size);
    if (size > 0)
        std::memcpy(out, m_in.constData() + m_pos, size_t(size));
    m_pos += size;
}

// ---------------------------------------------------------------------------
// Strings

void CArchive::WriteString(const QString& s)
{
    if (CodePage::CanEncode(s))
        WriteAnsiString(CodePage::FromUnicode(s));
    else
        WriteWideString(s);
}

void CArchive::WriteAnsiString(const QByteArray& ansi)
{
    WriteLength(*this, quint64(ansi.size()));
    WriteBytes(ansi.constData(), ansi.size());
}

// The length counts UTF-16 units, not bytes: three units are stored as FF FE FF 03 followed by 6
// bytes.
void CArchive::WriteWideString(const QString& s)
{
    *this << quint8(0xFF) << quint16(0xFFFE);
    WriteLength(*this, quint64(s.size()));
    const qsizetype n = s.size();
    if (n == 0)
        return;
    QByteArray units(n * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(s.utf16(), n, units.data());
    WriteBytes(units.constData(), units.size());
}

quint32 CArchive::ReadStringLength(bool& wide)
{
    wide = false;
    quint8 b = 0;
    *this >> b;
    if (b < 0xFF)
        return b;
    quint16 w = 0;
    *this >> w;
    if (w == 0xFFFE) {
        // Wide string; its length follows in the same forms.
        wide = true;
        *this >> b;
        if (b < 0xFF)
            return b;
        *this >> w;
        if (w == 0xFFFE)
            ThrowException(CArchiveException::generic, QStringLiteral("A string has two wide-character marks."));
    }
    if (w < 0xFFFE)
        return w;
    // Here w can only be 0xFFFF: smaller words have returned, and a second 0xFFFE has thrown.
    quint32 d = 0;
    *this >> d;
    if (d == 0xFFFFFFFFu)
        ThrowException(CArchiveException::generic, QStringLiteral("A string is longer than this program can read."));
    return d;
}

QString CArchive::ReadString()
{
    bool wide = false;
    const quint32 length = ReadStringLength(wide);
    // Doubled in 64 bits, since twice a large 32-bit length would wrap.
    const qint64 bytes = wide ? qint64(length) * 2 : qint64(length);
    Need(bytes);
    // Taken after Need(), which may move the buffer. The raw view below does not copy, so nothing
    // may refill the window until the conversion is done.
    const char* src = m_in.constData() + m_pos;
    QString s;
    if (wide) {
        s.resize(qsizetype(length));
        qFromLittleEndian<quint16>(src, length, s.data());
    } else {
        s = CodePage::ToUnicode(QByteArray::fromRawData(src, qsizetype(length)));
    }
    m_pos += bytes;
    return s;
}

// ---------------------------------------------------------------------------
// Counts

void CArchive::WriteCount(quint32 count)
{
    // Unlike string lengths, 0xFFFE is an ordinary count here: 65534 is stored as FE FF, 65535 as
    // FF FF FF FF 00 00.
    if (count < 0xFFFF) {
        *this << quint16(count);
    } else {
        *this << quint16(0xFFFF);
        *this << count;
    }
}

// A caller that knows the smallest size of an entry gets a tighter bound: with 1000 bytes left and
// 8 per entry, a count above 125 throws. Values below 1 are taken as 1.
quint32 CArchive::ReadCount(qint64 minBytesPerEntry)
{
    quint16 w = 0;
    *this >> w;
    quint32 count = w;
    if (w == 0xFFFF)
        *this >> count;
    // Every entry takes at least one byte, so a caller loop over the count
    // always ends with the data.
    const qint64 perEntry = minBytesPerEntry < 1 ? 1 : minBytesPerEntry;
    // count < 2^32 and BytesLeft() < 2^63: compare by division, no overflow.
    if (qint64(count) > BytesLeft() / perEntry)
        ThrowException(CArchiveException::endOfFile,
                       QStringLiteral("A list holds more entries than the data that remains."));
    return count;
}

// ---------------------------------------------------------------------------
// Object references

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    // Classes and objects share this map and one run of indexes, because the reader keeps both in
    // one list.
    const auto it = m_storeMap.constFind(cls);
    if (it != m_storeMap.constEnd()) {
        const quint32 index = it.value();
        if (index < kBigObjectTag) {
            *this << quint16(kClassTag | index);
        } else {
            *this << kBigObjectTag;
            *this << quint32(kBigClassTag | index);
        }
        return;
    }
    const qsizetype nameLength = cls->m_lpszClassName ? qsizetype(std::strlen(cls->m_lpszClassName)) : 0;
    if (nameLength == 0 || nameLength >= kMaxClassNameLength)
        ThrowException(CArchiveException::generic, QStringLiteral("A class name cannot be stored."));
    if (m_nextIndex > kMaxMapCount)
        ThrowException(CArchiveException::badIndex, QStringLiteral("The archive holds too many objects."));
    *this << kNewClassTag << cls->m_wSchema << quint16(nameLength);
    WriteBytes(cls->m_lpszClassName, nameLength);
    m_storeMap.insert(cls, m_nextIndex++);
}

void CArchive::WriteObject(const CObject* obj)
{
    if (!IsStoring())
        ThrowException(CArchiveException::generic, QStringLiteral("The archive is not open for writing."));
    if (!obj) {
        *this << kNullTag;
        return;
    }
    // Identity is the address, so an object must stay alive until storing is finished; another one
    // created at a freed address would be written as a reference to the first.
    const auto it = m_storeMap.constFind(obj);
    if (it != m_storeMap.constEnd()) {
        // The same object again: a reference back to it.
        const quint32 index = it.value();
        if (index < kBigObjectTag) {
            *this << quint16(index);
        } else {
            *this << kBigObjectTag;
            *this << index;
        }
        return;
    }
    const CRuntimeClass* cls = obj->GetRuntimeClass();
    if (!cls)
        ThrowException(CArchiveException::badClass, QStringLiteral("An object without a class cannot be stored."));
    WriteClass(cls);
    // Checked again because WriteClass() may just have used up an index.
    if (m_nextIndex > kMaxMapCount)
        ThrowException(CArchiveException::badIndex, QStringLiteral("The archive holds too many objects."));
    m_storeMap.insert(obj, m_nextIndex++);
    // The record may write object references of its own; the object is known
    // by its index from here on.
    const_cast<CObject*>(obj)->Serialize(*this);
}

// Returns a new object that the caller owns, or null for a stored null reference. Errors are
// thrown and leave the read position where it had got to.
CObject* CArchive::ReadObject()
{
    if (!IsLoading())
        ThrowException(CArchiveException::generic, QStringLiteral("The archive is not open for reading."));

    quint16 wTag = 0;
    *this >> wTag;
    if (wTag == kNullTag)
        return nullptr;

    const CRuntimeClass* cls = nullptr;
    if (wTag == kNewClassTag) {
        quint16 schema = 0;
        quint16 nameLength = 0;
        *this >> schema >> nameLength;
        if (nameLength >= kMaxClassNameLength)
            ThrowException(CArchiveException::badClass, QStringLiteral("A class name in the data is too long."));
        const QByteArray name = ReadBytes(nameLength);
        cls = CRuntimeClass::FromName(name);
        if (!cls || !cls->m_pfnCreateObject)
            ThrowException(CArchiveException::badClass,
                           QStringLiteral("The data holds an unknown class \"%1\".").arg(QString::fromLatin1(name)));
        if (schema != cls->m_wSchema)
            ThrowException(CArchiveException::badSchema,
                           QStringLiteral("The class \"%1\" is stored with schema %2, not %3.")
                               .arg(QString::fromLatin1(name)).arg(schema).arg(cls->m_wSchema));
        // The size of the list is the next index, so this is the same limit that WriteClass()
        // applies to m_nextIndex.
        if (quint32(m_loadMap.size()) > kMaxMapCount)
            ThrowException(CArchiveException::badIndex, QStringLiteral("The data holds too many objects."));
        m_loadMap.append(cls);
    } else {
        bool isClass = false;
        quint32 index = 0;
        if (wTag == kBigObjectTag) {
            quint32 big = 0;
            *this >> big;
            isClass = (big & kBigClassTag) != 0;
            index = big & ~kBigClassTag;
        } else {
            isClass = (wTag & kClassTag) != 0;
            index = wTag & ~kClassTag;
        }
        // Just class references go on from here. A tag such as 0x0002, the short form for an
        // object, ends the read with badIndex.
        if (!isClass)
            ThrowException(CArchiveException::badIndex,
                           QStringLiteral("The data refers back to an object already read."));
        if (index >= quint32(m_loadMap.size()))
            ThrowException(CArchiveException::badIndex, QStringLiteral("A class reference names no class."));
        cls = m_loadMap[qsizetype(index)];
        // Index 0 and the slots of objects hold null, so a null entry means that the index does
        // not belong to a class.
        if (!cls)
            ThrowException(CArchiveException::badClass, QStringLiteral("A class reference names an object."));
    }

    // Serialize() may call ReadObject() again, so nesting in the data becomes recursion; the limit
    // keeps damaged data from exhausting the stack.
    if (m_nReadDepth >= kMaxReadDepth)
        ThrowException(CArchiveException::generic, QStringLiteral("Objects are nested too deeply."));
    if (quint32(m_loadMap.size()) > kMaxMapCount)
        ThrowException(CArchiveException::badIndex, QStringLiteral("The data holds too many objects."));

    // Held by a smart pointer so that the object is deleted if Serialize() throws.
    std::unique_ptr<CObject> obj(cls->CreateObject());
    if (!obj)
        ThrowException(CArchiveException::badClass, QStringLiteral("An object of a stored class could not be made."));
    // Must come before Serialize(), as in WriteObject(), or nested entries would take this index.
    // In a fresh archive the first class gets 1, its object 2, and whatever that object holds
    // starts at 3.
    m_loadMap.append(nullptr);   // the object's own index

    // Lowers the depth on every way out, including an exception from Serialize(), so a caller that
    // catches the error does not keep a raised count.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_nReadDepth);
    obj->Serialize(*this);
    return obj.release();
}
