#pragma once
// The spelling dictionary: a Hunspell dictionary found in the program
// folder's "LDB" (first) or in the system's dictionary folder, plus the
// user's word list. The program folder's "LDB/SpellChecker/user.src" is read
// as shipped; words the user adds go to "SpellChecker/user.src" below the
// user's data folder, which is read too.

#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

class CSpellChecker {
public:
    CSpellChecker();
    ~CSpellChecker();
    CSpellChecker(const CSpellChecker&) = delete;
    CSpellChecker& operator=(const CSpellChecker&) = delete;

    // Loads the dictionary. False, with ErrorText() set, when none is found
    // or it cannot be read.
    bool Load();
    bool IsLoaded() const { return m_pHunspell != nullptr; }
    QString ErrorText() const { return m_strError; }
    // The dictionary files in use (the .dic file).
    QString DictionaryPath() const { return m_strDicPath; }

    // True when the dictionary or the user's list accepts the word.
    bool Check(const QString& word) const;
    // The dictionary's suggestions, best first.
    QStringList Suggest(const QString& word) const;
    // Accepts the word for the rest of this session (the file is written
    // separately, see AppendUserWord).
    void AddWord(const QString& word);

    // Appends a line break (CR LF), the word, a TAB and "100" to the user's
    // word list, creating its folder and file when missing. False when it
    // cannot be written.
    static bool AppendUserWord(const QString& word);
    // The user's writable word list.
    static QString UserWordListPath();
    // The system's dictionary folder; tests point it elsewhere. An empty
    // folder restores "/usr/share/hunspell".
    static void SetSystemDictionaryFolder(const QString& folder);
    static QString SystemDictionaryFolder();

private:
    QByteArray Encode(const QString& word) const;
    QString Decode(const std::string& bytes) const;
    void ReadUserList(const QString& path);

    std::unique_ptr<Hunspell> m_pHunspell;
    QString m_strEncoding;
    QString m_strDicPath;
    QString m_strError;
};
