#pragma once
// The object archive: the byte format that publications and the clipboard
// stream use. Little-endian integers, strings with their length prefixes,
// list counts and object references with class tags and schemas.
//
// Reading never trusts the data: every length and count is checked against
// the bytes that remain, and any damage raises CArchiveException.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QHash>
#include <cstdint>
#include <exception>
#include <functional>

class QIODevice;
class CArchive;
class CObject;

// What a class registered for serialisation is known by: its name, its schema
// and how to make a default object of it.
struct CRuntimeClass {
    const char* m_lpszClassName;
    quint16 m_wSchema;
    CObject* (*m_pfnCreateObject)();

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    // The registered class of that name, or nullptr.
    static const CRuntimeClass* FromName(const QByteArray& name);
    // Registers a class for reading by name (done once per class by PM_IMPLEMENT_SERIAL).
    static bool Register(const CRuntimeClass* cls);
};

// Base of every object that can be written to an archive by reference.
class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const = 0;
    virtual void Serialize(CArchive& ar) = 0;
    bool IsKindOfName(const char* name) const;
};

#define PM_DECLARE_SERIAL(cls)                                          \
public:                                                                 \
    static const CRuntimeClass classRuntime;                            \
    static CObject* CreateObject();                                     \
    const CRuntimeClass* GetRuntimeClass() const override { return &classRuntime; }

// Defines the runtime record of a class and registers it by name at start-up.
#define PM_IMPLEMENT_SERIAL(cls, schema)                                \
    CObject* cls::CreateObject() { return new cls; }                    \
    const CRuntimeClass cls::classRuntime = { #cls, schema, &cls::CreateObject }; \
    static const bool cls##_registered = CRuntimeClass::Register(&cls::classRuntime);

class CArchiveException : public std::exception {
public:
    enum Cause {
        endOfFile,      // the data ended before a value was complete
        badClass,       // unknown class name, or a class tag that names no class
        badSchema,      // a known class stored with another schema
        badIndex,       // an object reference that names no object, or one already read
        generic         // anything else: a length or count out of range, a write failure
    };
    CArchiveException(Cause cause, QString what);
    Cause m_cause;
    const char* what() const noexcept override { return m_what.constData(); }
    QString Message() const { return QString::fromUtf8(m_what); }
private:
    QByteArray m_what;
};

class CArchive {
public:
    enum Mode { store, load };

    // Writing: into the device (which must be open for writing).
    explicit CArchive(QIODevice* device);
    // Reading: from the bytes given (the archive keeps its own shallow copy).
    explicit CArchive(const QByteArray& data);
    // Reading: the next size bytes of the device (a file opened for
    // reading), taken as they are needed through a small buffer; large
    // blocks go from the device straight into place. The size bounds every
    // length and count as the bytes in memory do.
    CArchive(QIODevice* device, qint64 size);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    // Bytes not read yet (reading only).
    qint64 BytesLeft() const;
    // Flushes buffered bytes to the device; raises on a write failure.
    void Flush();

    // Per-archive reading context: what layout the element records in this
    // archive have. They travel with the archive, so reading a clipboard
    // stream never depends on the last publication read.
    int m_nFileVersion = 200;
    int m_nElementStreamFlag = 2;

    // Raw values.
    CArchive& operator<<(quint8 v);
    CArchive& operator<<(quint16 v);
    CArchive& operator<<(qint32 v);
    CArchive& operator<<(quint32 v);
    CArchive& operator>>(quint8& v);
    CArchive& operator>>(quint16& v);
    CArchive& operator>>(qint32& v);
    CArchive& operator>>(quint32& v);
    void WriteBytes(const char* data, qint64 size);
    // Reads exactly size bytes; raises endOfFile when fewer remain.
    QByteArray ReadBytes(qint64 size);
    void ReadBytes(char* out, qint64 size);

    // Strings: ANSI (Windows-1252) with a length prefix; a string the code
    // page cannot hold is written in the wide form so nothing is lost.
    void WriteString(const QString& s);
    QString ReadString();
    // Forced forms, for tests and for callers that need a particular form.
    void WriteAnsiString(const QByteArray& ansi);
    void WriteWideString(const QString& s);

    // List counts.
    void WriteCount(quint32 count);
    // Reads a count; each entry must need at least minBytesPerEntry more
    // bytes, so a count larger than the data could hold is refused.
    quint32 ReadCount(qint64 minBytesPerEntry = 2);

    // Object references: new-class tag with schema and name, class tag, or
    // object back-reference; nullptr writes the null tag.
    void WriteObject(const CObject* obj);
    // Reads an object reference and the object's record. nullptr for the null
    // tag. Back-references to objects already read are refused (badIndex):
    // one element must never appear in a list twice.
    CObject* ReadObject();

    // Helper for the exceptions raised by readers built on the archive.
    [[noreturn]] static void ThrowException(CArchiveException::Cause cause, const QString& what);

    // Largest class index the archive will accept while reading.
    static constexpr quint32 kMaxMapCount = 0x3FFFFFFE;

private:
    // Makes sure size bytes are at m_pos (size <= BytesLeft()).
    void Need(qint64 size);
    void Fill(qint64 size);
    void WriteClass(const CRuntimeClass* cls);
    quint32 ReadStringLength(bool& wide);

    Mode m_mode;
    QIODevice* m_device = nullptr;
    QByteArray m_out;          // write buffer
    QByteArray m_in;           // data being read: all of it, or a window of the device's
    qint64 m_pos = 0;          // position in m_in
    qint64 m_nBase = 0;        // position in the data of m_in's first byte
    qint64 m_nSize = 0;        // bytes in the data

    // Writing: what has been given an index so far.
    QHash<const void*, quint32> m_storeMap;
    quint32 m_nextIndex = 1;
    // Reading: how deeply object records are nested inside one another, so a
    // crafted stream cannot exhaust the stack.
    int m_nReadDepth = 0;
    // Reading: index -> class (objects are recorded as nullptr entries).
    QVector<const CRuntimeClass*> m_loadMap;   // m_loadMap[0] is the null slot
};
