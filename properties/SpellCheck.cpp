/*
 * Finds a Hunspell .aff and .dic pair, loads it, and checks words or asks for suggestions,
 * converting between QString and the dictionary's own byte encoding on each call. Load comes
 * first: it sets the encoding that Encode and Decode rely on, then feeds two word lists through
 * AddWord. Until it succeeds, Check accepts every word and Suggest returns nothing. AddWord
 * changes only the dictionary in memory and AppendUserWord only the file, so keeping a word for
 * now and later takes both.
 */
#include "properties/SpellCheck.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextStream>
#include <hunspell/hunspell.hxx>

namespace {

// Shared by all checkers and read during Load, so a change does not touch a dictionary already
// loaded.
QString g_strSystemFolder;

const char* const kDefaultSystemFolder = "/usr/share/hunspell";

// The dictionary in a folder: "en_US" when present, else the first .aff
// with a matching .dic. Empty when there is none.
QString FindDictionary(const QString& folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return QString();
    const QString preferred = dir.filePath(QStringLiteral("en_US"));
    if (QFileInfo::exists(preferred + QStringLiteral(".aff")) && QFileInfo::exists(preferred + QStringLiteral(".dic")))
        return preferred;
    // Sorted by name, so the choice does not depend on directory order: with complete pairs for
    // de_DE and fr_FR, de_DE is taken.
    const QStringList affixes = dir.entryList({QStringLiteral("*.aff")}, QDir::Files, QDir::Name);
    for (const QString& aff : affixes) {
        // Cuts the four characters of ".aff", leaving the path that both file names are built
        // from.
        const QString base = dir.filePath(aff.left(aff.size() - 4));
        if (QFileInfo::exists(base + QStringLiteral(".dic")))
            return base;
    }
    return QString();
}

}   // namespace

CSpellChecker::CSpellChecker() = default;
// Defined here because the header only declares Hunspell, and unique_ptr needs the complete type
// to delete it.
CSpellChecker::~CSpellChecker() = default;

void CSpellChecker::SetSystemDictionaryFolder(const QString& folder)
{
    g_strSystemFolder = folder;
}

QString CSpellChecker::SystemDictionaryFolder()
{
    return g_strSystemFolder.isEmpty() ? QString::fromLatin1(kDefaultSystemFolder) : g_strSystemFolder;
}

QString CSpellChecker::UserWordListPath()
{
    return ProgramFolder::UserDataPath() + QStringLiteral("/SpellChecker/user.src");
}

bool CSpellChecker::Load()
{
    // Dropped before the search, so a failed reload leaves IsLoaded() false instead of keeping the
    // former dictionary.
    m_pHunspell.reset();
    m_strError.clear();
    QString base = FindDictionary(ProgramFolder::Resolve(QStringLiteral("LDB")));
    if (base.isEmpty())
        base = FindDictionary(SystemDictionaryFolder());
    if (base.isEmpty()) {
        m_strError = QStringLiteral("No spelling dictionary was found.");
        return false;
    }
    const QString aff = base + QStringLiteral(".aff");
    const QString dic = base + QStringLiteral(".dic");
    // Hunspell's constructor returns no error, so the file is opened once beforehand to turn an
    // unreadable dictionary into an error text.
    QFile probe(dic);
    if (!probe.open(QIODevice::ReadOnly)) {
        m_strError = QStringLiteral("The spelling dictionary %1 cannot be read.").arg(dic);
        return false;
    }
    probe.close();
    // The temporary byte arrays live until the whole statement ends, so the pointers stay valid
    // while the constructor runs.
    m_pHunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    // Must be set before the word lists are read, since AddWord encodes each word with it.
    m_strEncoding = QString::fromStdString(m_pHunspell->get_dict_encoding()).trimmed();
    m_strDicPath = dic;
    ReadUserList(ProgramFolder::Resolve(QStringLiteral("LDB/SpellChecker/user.src")));
    ReadUserList(UserWordListPath());
    return true;
}

QByteArray CSpellChecker::Encode(const QString& word) const
{
    // Dictionaries hold accented letters composed: "café" typed with a
    // combining accent is looked up as the one letter "é".
    const QString composed = word.normalized(QString::NormalizationForm_C);
    if (m_strEncoding.isEmpty() || m_strEncoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return composed.toUtf8();
    // An encoding name that Qt does not know falls back to Latin-1 here and in Decode, so both
    // directions agree.
    QStringEncoder encoder(m_strEncoding.toLatin1().constData());
    if (!encoder.isValid())
        return composed.toLatin1();
    return encoder.encode(composed);
}

QString CSpellChecker::Decode(const std::string& bytes) const
{
    const QByteArray data = QByteArray::fromStdString(bytes);
    if (m_strEncoding.isEmpty() || m_strEncoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(data);
    QStringDecoder decoder(m_strEncoding.toLatin1().constData());
    if (!decoder.isValid())
        return QString::fromLatin1(data);
    return decoder.decode(data);
}

void CSpellChecker::ReadUserList(const QString& path)
{
    QFile file(path);
    // A list that cannot be opened is skipped without an error, so Load succeeds without any user
    // words.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Only the text before the first TAB is the word: "colour", TAB, "100" gives "colour".
        // Blank lines are skipped, such as the one that AppendUserWord leaves at the top of a new
        // file.
        const QString word = line.section(QLatin1Char('\t'), 0, 0).trimmed();
        if (!word.isEmpty())
            AddWord(word);
    }
}

bool CSpellChecker::Check(const QString& word) const
{
    // With no dictionary every word passes, so a caller does not mark the whole text as
    // misspelled.
    if (!m_pHunspell)
        return true;
    const QByteArray bytes = Encode(word);
    return m_pHunspell->spell(bytes.toStdString());
}

QStringList CSpellChecker::Suggest(const QString& word) const
{
    QStringList result;
    if (!m_pHunspell)
        return result;
    const std::vector<std::string> list = m_pHunspell->suggest(Encode(word).toStdString());
    for (const std::string& s : list)
        result.append(Decode(s));
    return result;
}

void CSpellChecker::AddWord(const QString& word)
{
    // The word lives in the current Hunspell object, so the next Load forgets it unless a word
    // list holds it.
    if (m_pHunspell && !word.isEmpty())
        m_pHunspell->add(Encode(word).toStdString());
}

bool CSpellChecker::AppendUserWord(const QString& word)
{
    const QString path = UserWordListPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // Opened without the Text flag, so the CR LF below is written as it stands on every platform.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The break goes before the word, so a list whose last line has no line end does not run into
    // the new entry. The word is written as UTF-8, whatever the dictionary's encoding.
    const QByteArray line = QByteArrayLiteral("\r\n") + word.toUtf8() + QByteArrayLiteral("\t100");
    return file.write(line) == line.size();
}
