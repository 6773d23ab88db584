// Check Spelling: the words picked out of the text, the questions asked,
// replacements of whole words with one undo step, the user's word list, and
// a missing dictionary.

#include "TestSupport.h"

#include "app/CLumettoView.h"
#include "document/CLumettoDoc.h"
#include "elements/TextElements.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "properties/CSpellCheckDlg.h"
#include "properties/SpellCheck.h"

#include "widgets/CLabel.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QDir>
#include <QPlainTextEdit>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Creates missing parent folders first, so a test can name a path such as
// LDB/SpellChecker/user.src in an empty program folder. A failed open returns from this helper
// only; the calling test goes on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A file that can't be opened reads as empty, so comparing the result with an empty array holds
// both for a missing list and for an empty one.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small dictionary in the program folder, a home folder of its own (the
// user's word list) and an empty system dictionary folder.
class SpellCheckTest : public ::testing::Test {
protected:
    // Points the home folder, the program folder and the system dictionary folder at empty
    // temporary folders, so nothing installed on the machine can decide a result. The old HOME has
    // to be read before it is overwritten, since TearDown puts it back.
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid() && m_home.isValid() && m_system.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        ProgramFolder::SetPath(m_program.path());
        CSpellChecker::SetSystemDictionaryFolder(m_system.path());
        // Plays the user for each dialog the check opens. Word and text are noted before the
        // answer is given, so m_texts shows the text as it stood when the question was asked. The
        // handler then returns the result that the clicked button left in the dialog.
        m_previousDialog = SetDialogResponder([this](QDialog& dialog) {
            auto* dlg = qobject_cast<CSpellCheckDlg*>(&dialog);
            EXPECT_NE(dlg, nullptr);
            // EXPECT_NE records the failure but does not stop, so this return keeps the lines
            // below from using a null pointer.
            if (!dlg)
                return 0;
            m_asked.append(dlg->m_strWord);
            m_texts.append(dlg->m_strFullText);
            // A test that sets no answer ignores every word it is asked about.
            if (m_answer)
                m_answer(*dlg);
            else
                QTest::mouseClick(dlg->m_btnIgnore, Qt::LeftButton);
            return dlg->result();
        });
    }
    // The responder captures this fixture, so it must be taken out before the fixture is
    // destroyed. The empty paths end the folder overrides for the tests that follow.
    void TearDown() override
    {
        SetDialogResponder(m_previousDialog);
        CSpellChecker::SetSystemDictionaryFolder(QString());
        ProgramFolder::SetPath(QString());
        qputenv("HOME", m_oldHome);
    }

    // Called by each test that needs it rather than from SetUp, because the test for a missing
    // dictionary depends on the LDB folder not being there.
    void InstallDictionary()
    {
        // A Hunspell affix file with no affix rules: only the listed forms are known, so "cafés"
        // is doubtful although "café" is listed. TRY names the letters to be tried when
        // suggestions are made, and SET has to match the encoding in which the word list is
        // written.
        WriteFile(m_program.path() + QStringLiteral("/LDB/test.aff"),
                  "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ\n");
        // A Hunspell word list starts with its word count, here 12 for the twelve words below it.
        // Change the number when words are added or removed.
        WriteFile(m_program.path() + QStringLiteral("/LDB/test.dic"),
                  QStringLiteral("12\nhello\nworld\nthe\nran\ncafé\nfirst\nmath\nJohn\ntext\nthis\nis\nshop\n").toUtf8());
    }

    // Puts the element straight into the document's list, past any command, so the document stays
    // unmodified and has no undo step. Tests rely on that when they check what the spelling
    // command itself changed.
    CText* AddText(CLumettoDoc& doc, const QString& text, int page = 1)
    {
        auto* pText = new CText(QPoint(10, 10), QPoint(200, 60));
        pText->m_nKind = kindText;
        pText->m_strText = text;
        pText->m_nPage = page;
        doc.m_elements.append(pText);
        return pText;
    }

    // Picks the suggestion and presses Use Selected.
    static void UseSuggestion(CSpellCheckDlg& dlg, const QString& suggestion)
    {
        // Requires exactly one match before anything is clicked. If the suggestion is missing, the
        // assertion leaves this helper without pressing a button, and the dialog keeps the result
        // it had.
        const auto items = dlg.m_listSuggestions->findItems(suggestion, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << suggestion.toStdString();
        // The selection must come before the click: with nothing selected, Use Selected only shows
        // a message and leaves the dialog open.
        dlg.m_listSuggestions->setCurrentItem(items.first());
        QTest::mouseClick(dlg.m_btnUseSelected, Qt::LeftButton);
    }

    // The three folders exist before SetUp runs and are deleted with the fixture, after TearDown
    // has stopped pointing at them.
    QTemporaryDir m_program;
    QTemporaryDir m_home;
    QTemporaryDir m_system;
    QByteArray m_oldHome;
    DialogResponder m_previousDialog;
    // Words in the order of the questions, repeats included. It grows over every check in a test,
    // so a test that runs several clears it in between.
    QStringList m_asked;
    QStringList m_texts;
    // Must close the dialog, normally by clicking one of its buttons. It is looked up at each
    // question, so a test can change it between checks.
    std::function<void(CSpellCheckDlg&)> m_answer;
};

TEST(SpellWordsTest, CleaningAndFiltering)
{
    struct Case {
        const char* raw;
        QString checked;   // after CleanWord and FilterSpellWord; " " = never asked
    };
    const Case cases[] = {
        {"Hello,", "Hello"},
        {"World!", "World"},
        {"21st", " "},
        {"2nd", " "},
        {"103rd", " "},
        {"4th", " "},
        {"first", "first"},
        {"Math", "Math"},
        {"John's", "John"},
        {"John\u2019s", "John"},
        {"1990", " "},
        {"--", " "},
        {"...", " "},
        {"R2D2", "R2D2"},
        {"a@b.com", " "},
        {"a@b.co", "a@b.co"},
        {"www.example.org", " "},
        {"http://example.co.uk", " "},
        {"https://example.co.uk", " "},
        {"ftp://files.co.uk", " "},
        {"(naïve)", "naïve"},
        {"«Straße»", "Straße"},
        // Combining marks stay with the letters they follow.
        {"(worlde\u0301),", "worlde\u0301"},
        {"nai\u0308ve", "nai\u0308ve"},
        {"\U0001D400bc!", "\U0001D400bc"},
        // Words without a letter of the Latin script are not asked about.
        {"नमस्ते", " "},
        {"สวัสดี", " "},
        {"\u0645\u0631\u062D\u0628\u0627", " "},
        {"\u05E9\u05DC\u05D5\u05DD", " "},
        {"日本語", " "},
        {"\U0001D400\U0001D401", " "},
        {"", " "},
    };
    for (const Case& c : cases) {
        const QString raw = QString::fromUtf8(c.raw);
        // Runs the two steps in sequence: CleanWord strips the surroundings, as in "(naïve)" to
        // "naïve", and FilterSpellWord turns what should not be asked about into a single space.
        // An empty word also ends as that space.
        EXPECT_EQ(CLumettoDoc::FilterSpellWord(CLumettoDoc::CleanWord(raw)), c.checked) << c.raw;
    }
}

TEST(SpellWordsTest, SplitSkipsEmptyPieces)
{
    QStringList words;
    // The double space would give an empty piece in the middle and the trailing space one at the
    // end; both are left out. Punctuation stays on the words, since removing it is the work of
    // CleanWord.
    SplitToArray(QStringLiteral("Hello,  World! "), QStringLiteral(" "), words);
    EXPECT_EQ(words, QStringList({QStringLiteral("Hello,"), QStringLiteral("World!")}));
    // Emptied so that the words of the first split cannot be taken for a result of the second.
    words.clear();
    SplitToArray(QStringLiteral("  "), QStringLiteral(" "), words);
    EXPECT_TRUE(words.isEmpty());
}

// The second element yields "teh", "tehran", "teh" and "shop", of which the first three are
// unknown. Answering the first question changes both "teh" at once, yet the second one is still
// asked about, because the words were collected beforehand.
TEST_F(SpellCheckTest, MisspeltWordIsReplacedAsWholeWordWithOneUndoStep)
{
    InstallDictionary();
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    CText* first = AddText(doc, QStringLiteral("hello world"));
    CText* second = AddText(doc, QStringLiteral("teh tehran\r\nteh shop"), 2);
    auto* db = new CDbText();
    db->m_nKind = kindDbText;
    // An unknown word on purpose: if database text were checked, it would turn up in m_asked.
    db->m_strText = QStringLiteral("xqzt");
    doc.m_elements.append(db);
    // Fixes the starting point, so that the modified flag tested further down can only come from
    // the check.
    ASSERT_FALSE(doc.IsModified());

    m_answer = [](CSpellCheckDlg& dlg) {
        if (dlg.m_strWord == QStringLiteral("teh"))
            UseSuggestion(dlg, QStringLiteral("the"));
        else
            QTest::mouseClick(dlg.m_btnIgnore, Qt::LeftButton);
    };
    // The command runs the whole check before it returns, questions and closing message included,
    // so the results can be examined right away.
    ASSERT_TRUE(doc.OnCmdMsg(Cmd::ID_TOOLS_CHECK_SPELLING));

    // The words are those of the text as it was; each doubtful one is asked
    // about against the text as it is now. The database text is left alone.
    EXPECT_EQ(m_asked, QStringList({QStringLiteral("teh"), QStringLiteral("tehran"), QStringLiteral("teh")}));
    ASSERT_EQ(m_texts.size(), 3);
    EXPECT_EQ(m_texts[0], QStringLiteral("teh tehran\r\nteh shop"));
    // Both lines already read "the" at the second question, which shows that one answer replaces
    // every whole-word match in the element.
    EXPECT_EQ(m_texts[1], QStringLiteral("the tehran\r\nthe shop"));
    EXPECT_EQ(first->m_strText, QStringLiteral("hello world"));
    // Whole words only: "tehran" does not become "theran".
    EXPECT_EQ(second->m_strText, QStringLiteral("the tehran\r\nthe shop"));
    EXPECT_EQ(db->m_strText, QStringLiteral("xqzt"));
    // Two questions were answered with a replacement, but the whole run makes a single undo step.
    EXPECT_EQ(doc.m_undo.Count(), 1);
    EXPECT_TRUE(doc.IsModified());
    // Has to be an assertion that stops the test, since last() may not be called on an empty list.
    ASSERT_FALSE(boxes.Requests().isEmpty());
    EXPECT_EQ(boxes.Requests().last().text, QStringLiteral("Spelling check is completed."));
    // The type also carries flags other than the icon, so the mask picks out the icon part before
    // the comparison.
    EXPECT_EQ(boxes.Requests().last().type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));

    // The snapshot holds the text as it was.
    doc.Undo();
    // Looks through the document's current elements by text instead of using the earlier pointer,
    // which need not belong to the document after an undo.
    bool found = false;
    for (CElement* p : doc.m_elements)
        found = found || p->m_strText == QStringLiteral("teh tehran\r\nteh shop");
    EXPECT_TRUE(found);
}

// A replaced word shows on the page at once, not only after the next click.
TEST_F(SpellCheckTest, ThePageShowsTheReplacementAtOnce)
{
    InstallDictionary();
    MessageBoxRecorder boxes;
    const ScopedSettingsFolder settings;
    CLumettoDoc doc;
    CText* text = AddText(doc, QStringLiteral("teh shop"));
    // The edges are left 100, top 100, right 400 and bottom 200. The area tested at the end is the
    // same rectangle given as position and size: 300 wide and 100 high.
    text->MoveTo(ElementRect(100, 100, 400, 200));
    CLumettoView view(&doc);
    view.resize(900, 900);
    view.show();
    // Lets the painting caused by showing the window finish before the recorder starts; otherwise
    // those first paints could cover the area and the test would pass without any repaint by the
    // check.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const PaintRecorder recorder(view.viewport());
    m_answer = [](CSpellCheckDlg& dlg) { UseSuggestion(dlg, QStringLiteral("the")); };
    ASSERT_TRUE(doc.OnCmdMsg(Cmd::ID_TOOLS_CHECK_SPELLING));
    // Qt delivers requested repaints through the event loop, so they reach the recorder only once
    // events are processed.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(text->m_strText, QStringLiteral("the shop"));
    // The element lies in logical page units while the recorder watches the viewport, hence the
    // conversion to device pixels.
    const QRect area = view.ClientLPtoDPRect(QRect(100, 100, 300, 100));
    EXPECT_TRUE(recorder.Covered(area));
}

// "café" is listed and passes without a question. If "ï" or "é" ended a word, fragments such as
// "na" would be asked about instead of the two whole words expected here.
TEST_F(SpellCheckTest, NonAsciiLettersBelongToTheWord)
{
    InstallDictionary();
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    CText* text = AddText(doc, QStringLiteral("café naïve cafés"));
    m_answer = [](CSpellCheckDlg& dlg) {
        if (dlg.m_strWord == QStringLiteral("cafés"))
            UseSuggestion(dlg, QStringLiteral("café"));
        else
            QTest::mouseClick(dlg.m_btnIgnore, Qt::LeftButton);
    };
    ASSERT_TRUE(doc.OnCmdMsg(Cmd::ID_TOOLS_CHECK_SPELLING));
    EXPECT_EQ(m_asked, QStringList({QStringLiteral("naïve"), QStringLiteral("cafés")}));
    EXPECT_EQ(text->m_strText, QStringLiteral("café naïve café"));
}

// Texts in several scripts through the whole check, every doubtful word
// added to the dictionary: a word is asked about and stored whole, with the
// marks of its letters; a word without a Latin letter is never asked.
TEST_F(SpellCheckTest, WordsInOtherScriptsAreWholeOrPassedOver)
{
    InstallDictionary();
    struct Case {
        const char* text;
        QStringList asked;   // and stored, in this order
    };
    const Case cases[] = {
        {"naïve", {"naïve"}},
        {"nai\u0308ve", {"nai\u0308ve"}},
        // A combining accent at the end of a word.
        {"worlde\u0301.", {"worlde\u0301"}},
        // Typed with a combining accent, "café" is the dictionary's word.
        {"cafe\u0301", {}},
        {"नमस्ते", {}},
        {"สวัสดี", {}},
        {"\u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD", {}},
        {"日本語", {}},
        {"hello नमस्ते zorp, สวัสดี 日本語 wo\u0308rld", {"zorp", "wo\u0308rld"}},
        // A word that holds a Latin letter is checked whole.
        {"zorpनमस्ते", {"zorpनमस्ते"}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        // All cases share one home folder. Words added by an earlier case would stay known and
        // would also spoil the exact comparison of the file.
        QFile::remove(CSpellChecker::UserWordListPath());
        m_asked.clear();
        MessageBoxRecorder boxes;
        CLumettoDoc doc;
        CText* element = AddText(doc, text);
        m_answer = [](CSpellCheckDlg& dlg) { QTest::mouseClick(dlg.m_btnAdd, Qt::LeftButton); };
        ASSERT_TRUE(doc.OnCmdMsg(Cmd::ID_TOOLS_CHECK_SPELLING));
        EXPECT_EQ(m_asked, c.asked);
        // Builds the exact bytes of the user list: each entry is a line break, the word in UTF-8,
        // a tab and 100. For "zorp" and "wörld" that is two such entries in a row; a case without
        // questions expects nothing stored.
        QByteArray stored;
        for (const QString& word : c.asked)
            stored += "\r\n" + word.toUtf8() + "\t100";
        EXPECT_EQ(ReadFile(CSpellChecker::UserWordListPath()), stored);
        EXPECT_EQ(element->m_strText, text);
        EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("Spelling check is completed.")}));
    }
}

// A replacement takes whole words only, marks included: "teh" followed by a
// combining accent, or after a letter beyond the basic plane, is another
// word and stays.
TEST_F(SpellCheckTest, ReplacementLeavesWordsWithMoreMarksOrLetters)
{
    InstallDictionary();
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    // Six words, of which only the first and the last are plain "teh". The others hold the same
    // three letters next to a combining accent, more letters, a letter made of two UTF-16 units,
    // or an accented letter, and each must survive the replacement.
    CText* text = AddText(doc, QString::fromUtf8("teh teh\u0301 tehran \U0001D400teh e\u0301teh teh"));
    m_answer = [](CSpellCheckDlg& dlg) {
        if (dlg.m_strWord == QStringLiteral("teh"))
            UseSuggestion(dlg, QStringLiteral("the"));
        else
            QTest::mouseClick(dlg.m_btnIgnore, Qt::LeftButton);
    };
    ASSERT_TRUE(doc.OnCmdMsg(Cmd::ID_TOOLS_CHECK_SPELLING));
    // The last "teh" is asked about although the first answer has already replaced it in the text,
    // as the list of words is not rebuilt after an answer.
    EXPECT_EQ(m_asked, QStringList({QStringLiteral("teh"), QString::fromUtf8("teh\u0301"), QStringLiteral("tehran"),
                                    QString::fromUtf8("\U0001D400teh"), QString::fromUtf8("e\u0301teh"),
                                    QStringLiteral("teh")}));
    EXPECT_EQ(text->m_strText, QString::fromUtf8("the teh\u0301 tehran \U0001D400teh e\u0301teh the"));
}

// Words longer than 250 letters are passed over; a letter with its accent
// counts once.
TEST_F(SpellCheckTest, WordsLongerThan250LettersArePassedOver)
{
    InstallDictionary();
    MessageBoxRecorder boxes;
    // Repeats one letter, which may be several UTF-16 units long: 250 times "e" with a combining
    // accent is 500 units but 250 letters.
    const auto letters = [](int count, const QString& letter) {
        QString word;
        for (int i = 0; i < count; ++i)
            word += letter;
        return word;
    };
    const QString plain250 = letters(250, QStringLiteral("q"));
    const QString accented250 = letters(250, QString::fromUtf8("e\u0301"));
    CLumettoDoc doc;
    AddText(doc, plain250 + QLatin1Char(' ') + letters(251, QStringLiteral("q")) + QLatin1Char(' ') + accented250
                     + QLatin1Char(' ') + letters(251, QString::fromUtf8("e\u0301")));
    ASSERT_TRUE(doc.OnCmdMsg(Cmd::ID_TOOLS_CHECK_SPELLING));
    // The limit is inclusive: both words of 250 letters are asked about and both of 251 are
    // skipped. A limit counted in UTF-16 units would have dropped the accented word of 250 letters
    // too.
    EXPECT_EQ(m_asked, QStringList({plain250, accented250}));
}

TEST_F(SpellCheckTest, AddedWordIsRememberedAndTextLeftAlone)
{
    InstallDictionary();
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    CText* text = AddText(doc, QStringLiteral("Pressmoor is Pressmoor"));
    AddText(doc, QStringLiteral("this Pressmoor text"), 2);
    m_answer = [](CSpellCheckDlg& dlg) { QTest::mouseClick(dlg.m_btnAdd, Qt::LeftButton); };
    ASSERT_TRUE(doc.OnCmdMsg(Cmd::ID_TOOLS_CHECK_SPELLING));

    // The name occurs three times in two elements on two pages but is asked about once, so an
    // added word counts as known for the rest of the running check.
    EXPECT_EQ(m_asked, QStringList({QStringLiteral("Pressmoor")}));
    EXPECT_EQ(text->m_strText, QStringLiteral("Pressmoor is Pressmoor"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_undo.Count(), 0);
    const QString list = CSpellChecker::UserWordListPath();
    EXPECT_TRUE(list.startsWith(m_home.path()));
    EXPECT_EQ(ReadFile(list), QByteArray("\r\nPressmoor\t100"));
    // The new word goes to the list in the home folder; the program folder's own list is read but
    // not created or written here.
    EXPECT_FALSE(QFile::exists(m_program.path() + QStringLiteral("/LDB/SpellChecker/user.src")));

    // A later check reads the list back.
    m_asked.clear();
    // The answer that adds words is still in place, so a question in this second run would show up
    // in m_asked.
    ASSERT_TRUE(doc.OnCmdMsg(Cmd::ID_TOOLS_CHECK_SPELLING));
    EXPECT_TRUE(m_asked.isEmpty());
}

TEST_F(SpellCheckTest, ShippedUserListIsRead)
{
    InstallDictionary();
    // Uses the same entry format as the user's own list. The home folder is empty here, so these
    // two words can only be known from this file.
    WriteFile(m_program.path() + QStringLiteral("/LDB/SpellChecker/user.src"), "\r\nQuendry\t100\r\nZorbulent\t100");
    CSpellChecker checker;
    ASSERT_TRUE(checker.Load());
    EXPECT_TRUE(checker.Check(QStringLiteral("Quendry")));
    EXPECT_TRUE(checker.Check(QStringLiteral("Zorbulent")));
    // Without an unknown word, a checker that accepts everything would pass this test.
    EXPECT_FALSE(checker.Check(QStringLiteral("Flimbot")));
}

// The first question is about "helo" and is answered with "hello"; the second, about "wrold", is
// cancelled. The "helo" in the second element stays, so a replacement reaches only the element
// being checked.
TEST_F(SpellCheckTest, CancelStopsAndKeepsEarlierReplacements)
{
    InstallDictionary();
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    CText* first = AddText(doc, QStringLiteral("helo world"));
    CText* second = AddText(doc, QStringLiteral("wrold helo"));
    int calls = 0;
    m_answer = [&calls](CSpellCheckDlg& dlg) {
        if (calls++ == 0)
            UseSuggestion(dlg, QStringLiteral("hello"));
        else
            QTest::mouseClick(dlg.m_btnCancel, Qt::LeftButton);
    };
    ASSERT_TRUE(doc.OnCmdMsg(Cmd::ID_TOOLS_CHECK_SPELLING));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(first->m_strText, QStringLiteral("hello world"));
    EXPECT_EQ(second->m_strText, QStringLiteral("wrold helo"));
    // Exactly one message: a cancelled check must not go on to report completion as well.
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests().first().text, QStringLiteral("Spelling check is canceled."));
    EXPECT_EQ(boxes.Requests().first().type & MB_ICONMASK, unsigned(MB_ICONWARNING));
    EXPECT_TRUE(doc.IsModified());
}

// The dictionary is left out on purpose, so all the folders searched are empty. "teh" would
// otherwise raise a question, which makes the empty m_asked meaningful.
TEST_F(SpellCheckTest, NoDictionaryGivesClearMessage)
{
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    CText* text = AddText(doc, QStringLiteral("teh"));
    ASSERT_TRUE(doc.OnCmdMsg(Cmd::ID_TOOLS_CHECK_SPELLING));
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_EQ(text->m_strText, QStringLiteral("teh"));
    ASSERT_EQ(boxes.Requests().size(), 1);
    // Only the beginning and the end of the message are fixed, leaving the wording between them
    // free to change.
    EXPECT_TRUE(boxes.Requests().first().text.startsWith(QStringLiteral("No spelling dictionary was found.")));
    EXPECT_TRUE(boxes.Requests().first().text.endsWith(
        QStringLiteral("\n\nUnexpected Dictionary Error: You may close the program and try again.")));
}

TEST_F(SpellCheckTest, NoTextElementsCompletesAtOnce)
{
    InstallDictionary();
    MessageBoxRecorder boxes;
    CLumettoDoc doc;
    ASSERT_TRUE(doc.OnCmdMsg(Cmd::ID_TOOLS_CHECK_SPELLING));
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("Spelling check is completed.")}));
}

TEST_F(SpellCheckTest, SystemDictionaryIsUsedWhenProgramFolderHasNone)
{
    // Undoes the override from SetUp so that the machine's own dictionaries are found. The program
    // folder stays empty, which forces the fallback. The test is skipped where the expected
    // dictionary is not installed.
    CSpellChecker::SetSystemDictionaryFolder(QString());
    if (!QFile::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        GTEST_SKIP() << "no system dictionary";
    CSpellChecker checker;
    ASSERT_TRUE(checker.Load());
    EXPECT_TRUE(checker.Check(QStringLiteral("receive")));
    EXPECT_FALSE(checker.Check(QStringLiteral("recieve")));
    EXPECT_TRUE(checker.Suggest(QStringLiteral("recieve")).contains(QStringLiteral("receive")));
}

TEST(SpellCheckDlgTest, SuggestionsSortedLimitedAndButtons)
{
    MessageBoxRecorder boxes;
    CSpellCheckDlg dlg;
    dlg.SetText(QStringLiteral("some text"), QStringLiteral("wrd"));
    // Adds s20 down to s01, padded to two digits so that sorting as text equals sorting by number.
    // The limit of 15 keeps s20 to s06. Had the list been sorted before it was cut, s01 would be
    // in the first row.
    for (int i = 20; i > 0; --i)
        dlg.AddSuggestion(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(dlg.m_nSuggestions, 15);
    dlg.show();
    ASSERT_EQ(dlg.m_listSuggestions->count(), 15);
    // The first fifteen the library gave (20 down to 06), sorted.
    EXPECT_EQ(dlg.m_listSuggestions->item(0)->text(), QStringLiteral("s06"));
    EXPECT_EQ(dlg.m_listSuggestions->item(14)->text(), QStringLiteral("s20"));
    EXPECT_EQ(dlg.m_listSuggestions->currentRow(), 0);
    EXPECT_EQ(dlg.m_editText->toPlainText(), QStringLiteral("some text"));
    EXPECT_EQ(dlg.m_labelWord->text(), QStringLiteral("wrd"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Spell Checker"));

    // The dialog opens with its first row selected, so the selection must be cleared to reach the
    // message about choosing a suggestion.
    dlg.m_listSuggestions->clearSelection();
    QTest::mouseClick(dlg.m_btnUseSelected, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("Please select a suggestion!")}));
    EXPECT_TRUE(dlg.isVisible());

    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.m_strResult, QStringLiteral("Cancel_Spell_Chk"));

    // With no suggestions at all, the same button gives a different message, and the dialog again
    // stays open.
    CSpellCheckDlg empty;
    empty.SetText(QStringLiteral("x"), QStringLiteral("x"));
    empty.show();
    boxes.Clear();
    QTest::mouseClick(empty.m_btnUseSelected, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList({QStringLiteral("No spelling suggestions found!")}));
    EXPECT_TRUE(empty.isVisible());
    // Return closes the dialog without the cancel result, unlike Escape, so the check would carry
    // on with the next word.
    QTest::keyClick(&empty, Qt::Key_Return);
    EXPECT_EQ(empty.m_strResult, QString());
    EXPECT_FALSE(empty.isVisible());

    // The close box stops the check, as Cancel Spell Check does.
    empty.SetText(QStringLiteral("x"), QStringLiteral("x"));
    empty.show();
    empty.close();
    EXPECT_EQ(empty.m_strResult, QStringLiteral("Cancel_Spell_Chk"));
}

// The tool tip of a long word breaks it between whole characters: a letter
// beyond the basic plane (two UTF-16 units) is never split, and a combining
// accent never starts a line.
TEST(SpellCheckDlgTest, ALongWordsToolTipBreaksBetweenWholeCharacters)
{
    MessageBoxRecorder boxes;
    struct Case {
        QString piece;   // repeated to make the word
        int pieces;
        int characters;   // in the piece
    };
    // The first piece is three characters in five UTF-16 units, the second three in six, the third
    // one in two. Lines cut by units would therefore break at other places, some of them inside a
    // character.
    const Case cases[] = {
        {QString::fromUtf8("a\U0001D400e\u0301"), 61, 3},
        {QString::fromUtf8("o\u0308\u0301\U0001F600b"), 50, 3},
        {QString::fromUtf8("\U0001D400"), 130, 1},
    };
    for (const Case& c : cases) {
        QString word;
        for (int i = 0; i < c.pieces; ++i)
            word += c.piece;
        SCOPED_TRACE(word.toStdString());
        CSpellCheckDlg dlg;
        dlg.SetText(word, word);
        dlg.show();
        const QStringList lines = dlg.m_labelWord->toolTip().split(u'\n');
        // Joining the lines must give back the word exactly, so the only thing added to it is line
        // breaks.
        EXPECT_EQ(lines.join(QString()), word);
        const int characters = c.pieces * c.characters;
        // Rounds up to lines of 60 characters: 61 pieces of 3 are 183 characters, and (183 + 59) /
        // 60 gives 4 lines. The other two cases, with 150 and 130 characters, give 3 each.
        EXPECT_EQ(lines.size(), (characters + 59) / 60);
        for (const QString& line : lines) {
            SCOPED_TRACE(line.toStdString());
            // front() and back() need a line that is not empty, so this must stop the test rather
            // than just record a failure.
            ASSERT_FALSE(line.isEmpty());
            EXPECT_FALSE(line.front().isLowSurrogate());
            EXPECT_FALSE(line.back().isHighSurrogate());
            EXPECT_FALSE(line.front().isMark());
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
            int count = 0;
            // The finder starts at 0 and returns the end of each character in turn, then -1 after
            // the last, so the loop counts characters as a reader sees them.
            while (finder.toNextBoundary() > 0)
                ++count;
            EXPECT_LE(count, 60);
        }
    }
}

// A doubtful word too long for its label neither widens the dialog nor
// pushes it off the screen: the label shows the word cut in the middle, its
// tool tip holds the whole word, and every button keeps its width.
TEST(SpellCheckDlgTest, ALongWordLeavesTheDialogsSizeAndButtonsAlone)
{
    MessageBoxRecorder boxes;
    struct Shown {
        QSize size;
        QString label;
        QString toolTip;
        QRect toolTipRect;
    };
    // Runs the dialog modally and measures it from the responder, while it is on screen. The
    // values are copied into Shown because the dialog is gone when the lambda returns.
    const auto show = [](const QString& word) {
        Shown shown;
        CSpellCheckDlg dlg;
        dlg.SetText(QStringLiteral("a text that holds ") + word, word);
        dlg.AddSuggestion(QStringLiteral("word"));
        const DialogResponder previous = SetDialogResponder([&](QDialog&) {
            // Sizes and frame are only reliable once the window is really shown and its pending
            // layout events are handled.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            QCoreApplication::processEvents();
            shown.size = dlg.size();
            shown.label = dlg.m_labelWord->text();
            // The tip as the pointer resting on the word shows it.
            const QPoint at(10, dlg.m_labelWord->height() / 2);
            QHelpEvent help(QEvent::ToolTip, at, dlg.m_labelWord->mapToGlobal(at));
            QCoreApplication::sendEvent(dlg.m_labelWord, &help);
            // Qt's tool tip window is a private class, so it is found by its class name; it
            // derives from QLabel, which lets its text be read. If no tip appears, the stored text
            // stays empty and the comparison with the long word fails.
            for (const QWidget* w : QApplication::topLevelWidgets()) {
                if (w->inherits("QTipLabel") && w->isVisible()) {
                    shown.toolTip = qobject_cast<const QLabel*>(w)->text();
                    shown.toolTipRect = w->frameGeometry();
                    // A tip smaller than its size hint would cut off part of the word.
                    EXPECT_GE(w->width(), w->sizeHint().width());
                    EXPECT_GE(w->height(), w->sizeHint().height());
                }
            }
            QToolTip::hideText();
            EXPECT_TRUE(ClippedTexts(&dlg).isEmpty()) << ClippedTexts(&dlg).join(u'|').toStdString();
            const QRect screen = dlg.screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(dlg.frameGeometry())) << dlg.frameGeometry().right() << " past " << screen.right();
            for (const QPushButton* button : {dlg.m_btnIgnore, dlg.m_btnUseSelected, dlg.m_btnAdd, dlg.m_btnCancel}) {
                SCOPED_TRACE(button->text().toStdString());
                EXPECT_GE(button->width(), button->sizeHint().width());
                // The button's position is relative to its parent widget, so it is mapped to the
                // dialog before being compared with the dialog's area.
                const QRect inDialog(button->mapTo(&dlg, QPoint(0, 0)), button->size());
                EXPECT_TRUE(dlg.rect().contains(inDialog));
                EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
            }
            const QFontMetrics metrics(dlg.m_labelWord->font());
            // Measures the shortened text in the label's own font, to make sure the shortening was
            // enough for the space there is.
            EXPECT_LE(metrics.horizontalAdvance(shown.label), dlg.m_labelWord->contentsRect().width());
            return int(QDialog::Rejected);
        });
        RunModalDialog(dlg);
        // The responder refers to local variables of this call, so it must be replaced before the
        // lambda returns.
        SetDialogResponder(previous);
        return shown;
    };

    // Serves as the measure for the long words: its dialog size must be matched exactly, and a
    // word that fits is shown uncut.
    const Shown shortWord = show(QStringLiteral("wrd"));
    EXPECT_EQ(shortWord.label, QStringLiteral("wrd"));
    // 65 characters are just more than the sixty a tool tip line may hold, and 300 need at least
    // five lines.
    for (const int length : {65, 300}) {
        SCOPED_TRACE(length);
        QString word;
        for (int i = 0; i < length; ++i)
            word += QChar(u'a' + i % 26);
        const Shown longWord = show(word);
        EXPECT_EQ(longWord.size.width(), shortWord.size.width());
        EXPECT_EQ(longWord.size.height(), shortWord.size.height());
        // The whole word, in as many lines as the screen needs.
        EXPECT_EQ(QString(longWord.toolTip).remove(u'\n'), word);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(longWord.toolTipRect))
            << longWord.toolTipRect.width() << " wide at " << longWord.toolTipRect.x();
        // Both ends of the word show, with the ellipsis between them.
        EXPECT_TRUE(longWord.label.startsWith(word.left(6))) << longWord.label.toStdString();
        // The repeated alphabet makes the two ends differ: both words begin with "abcdef", but the
        // one of 65 letters ends in "hijklm" and the one of 300 in "ijklmn". A label cut at the
        // end instead of the middle would fail here.
        EXPECT_TRUE(longWord.label.endsWith(word.right(6))) << longWord.label.toStdString();
        EXPECT_TRUE(longWord.label.contains(QChar(0x2026))) << longWord.label.toStdString();
    }
}

}   // namespace
