#pragma once
// The design view's private clipboard format "Quendry_PrintApp": an int32
// element-stream flag (Copy always writes 2), then the elements through the
// archive's list form (a count, then one object record each: class tag, then
// the element's record in the current layout). Rectangles keep the design
// coordinates (page corner at (50, 50)), unlike the publication file; page
// numbers are written but replaced on paste; the lock flag is not part of a
// record, so pasted elements are unlocked.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class CElement;

// The clipboard format's name, as the clipboard carries it.
extern const QString g_cfElements;

// The stream flag Copy writes: the current element layout.
inline constexpr qint32 kElementStreamFlag = 2;

// The stream of the elements, in the order given.
QByteArray WriteElementClipboardStream(const QList<CElement*>& elements);

// Reads a whole stream: its flag into *flag and the elements (owned by the
// caller), the records in the current layout whatever publication was read
// before. Raises CArchiveException when the stream is damaged, has a flag of
// a layout this program does not know, or holds something that is not an
// element; nothing read is kept then.
std::vector<std::unique_ptr<CElement>> ReadElementClipboardStream(const QByteArray& data, qint32* flag);
