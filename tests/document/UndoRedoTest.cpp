// Five-step undo and redo: sequences of edits, undos and redos, which
// objects move where, which are destroyed, the enabling of the two
// commands, and pictures whose pixels a snapshot shares until one side
// writes to them.

#include "TestSupport.h"

#include "document/CLumettoDoc.h"
#include "elements/BackgroundElements.h"
#include "elements/CQdImage.h"
#include "resources/CommandIds.h"

#include <QSet>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// An element that knows which edit made it and counts how many of its kind
// are alive and which were destroyed.
class CountedElement : public CElement {
public:
    explicit CountedElement(int id) : m_nId(id)
    {
        m_nKind = kindRectangle;
        m_nPage = 1;
        ++s_alive;
    }
    ~CountedElement() override
    {
        --s_alive;
        s_destroyed.append(this);
    }
    CElement* Clone() const override
    {
        auto* copy = new CountedElement(m_nId);
        CopyElementBase(copy, this);
        return copy;
    }
    int m_nId;
    static int s_alive;
    static QList<const void*> s_destroyed;
};
int CountedElement::s_alive = 0;
QList<const void*> CountedElement::s_destroyed;

QList<int> Ids(const QList<CElement*>& list)
{
    QList<int> ids;
    for (const CElement* e : list)
        ids.append(static_cast<const CountedElement*>(e)->m_nId);
    return ids;
}

bool UndoEnabled(CLumettoDoc& doc)
{
    CCmdUI ui(Cmd::ID_EDIT_UNDO);
    EXPECT_TRUE(doc.OnUpdateCmdUI(ui));
    return !ui.m_bEnableSet || ui.m_bEnabled;
}

bool RedoEnabled(CLumettoDoc& doc)
{
    CCmdUI ui(Cmd::ID_EDIT_REDO);
    EXPECT_TRUE(doc.OnUpdateCmdUI(ui));
    return !ui.m_bEnableSet || ui.m_bEnabled;
}

// Runs a sequence: 'e' an edit that adds the next numbered element (as
// drawing one does: snapshot, then append), 'u' Undo, 'r' Redo; each only
// when its command is enabled, as the menu allows.
void RunSteps(CLumettoDoc& doc, const std::string& steps, int* nextId)
{
    for (char step : steps) {
        switch (step) {
        case 'e':
            doc.AddElement(new CountedElement((*nextId)++));
            break;
        case 'u':
            if (UndoEnabled(doc))
                doc.Undo();
            break;
        case 'r':
            if (RedoEnabled(doc))
                doc.Redo();
            break;
        default:
            break;
        }
    }
}

TEST(UndoRedo, SequencesOfEditsUndosAndRedos)
{
    const struct {
        const char* steps;
        QList<int> elements;   // ids in list order afterwards
        int undoCount;
        int redoCount;
    } cases[] = {
        // The first element drawn on an empty publication can be undone.
        {"e", {1}, 1, 0},
        {"eu", {}, 0, 1},
        {"eur", {1}, 1, 0},
        // Six edits keep five snapshots: five undos, then nothing.
        {"eeeeee", {1, 2, 3, 4, 5, 6}, 5, 0},
        {"eeeeeeuuuuu", {1}, 0, 5},
        {"eeeeeeuuuuuu", {1}, 0, 5},
        {"eeeeeeuuuuurrrrr", {1, 2, 3, 4, 5, 6}, 5, 0},
        {"eeeeeeuuuuurrrrrr", {1, 2, 3, 4, 5, 6}, 5, 0},
        // Edit, undo, redo: the list is back in the same order.
        {"eeeuur", {1, 2}, 2, 1},
        {"eeeuurr", {1, 2, 3}, 3, 0},
        // An edit after an undo empties the redo stack.
        {"eeue", {1, 3}, 2, 0},
        {"eeuer", {1, 3}, 2, 0},
        {"eeeuuueu", {}, 0, 1},
        // Undo and redo without any edit do nothing.
        {"urur", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const int aliveBefore = CountedElement::s_alive;
        {
            CLumettoDoc doc;
            int nextId = 1;
            RunSteps(doc, c.steps, &nextId);
            EXPECT_EQ(Ids(doc.m_elements), c.elements);
            EXPECT_EQ(doc.m_undo.Count(), c.undoCount);
            EXPECT_EQ(doc.m_redo.Count(), c.redoCount);
            EXPECT_EQ(UndoEnabled(doc), c.undoCount > 0);
            EXPECT_EQ(RedoEnabled(doc), c.redoCount > 0);
            // Every element alive is in exactly one place.
            int held = doc.m_elements.size();
            QSet<CElement*> seen(doc.m_elements.begin(), doc.m_elements.end());
            for (int i = 0; i < UndoStack::kDepth; ++i) {
                held += doc.m_undo[i].size() + doc.m_redo[i].size();
                for (CElement* e : doc.m_undo[i] + doc.m_redo[i])
                    EXPECT_FALSE(seen.contains(e));
                seen.unite(QSet<CElement*>(doc.m_undo[i].begin(), doc.m_undo[i].end()));
                seen.unite(QSet<CElement*>(doc.m_redo[i].begin(), doc.m_redo[i].end()));
            }
            EXPECT_EQ(CountedElement::s_alive - aliveBefore, held);
        }
        // The document deletes the elements of its list and of all ten
        // snapshot lists.
        EXPECT_EQ(CountedElement::s_alive, aliveBefore);
    }
}

TEST(UndoRedo, UndoAndRedoMoveTheObjectsThemselves)
{
    CLumettoDoc doc;
    int nextId = 1;
    RunSteps(doc, "ee", &nextId);
    const QList<CElement*> current = doc.m_elements;
    doc.m_selection = current;
    doc.m_tracker.Add(current[1]);

    doc.Undo();
    // The current objects are now the newest redo step; the list holds the
    // snapshot's copies.
    EXPECT_EQ(doc.m_redo[0], current);
    EXPECT_EQ(Ids(doc.m_elements), QList<int>{1});
    EXPECT_NE(doc.m_elements[0], current[0]);
    // Nothing refers to elements that left the publication.
    EXPECT_TRUE(doc.m_selection.isEmpty());
    EXPECT_TRUE(doc.m_tracker.GetElements().isEmpty());

    const QList<CElement*> undone = doc.m_elements;
    doc.Redo();
    EXPECT_EQ(doc.m_elements, current);
    EXPECT_EQ(doc.m_undo[0], undone);
}

TEST(UndoRedo, AnEditAfterAnUndoDestroysTheUndoneElements)
{
    CLumettoDoc doc;
    int nextId = 1;
    RunSteps(doc, "eee", &nextId);
    const QList<CElement*> edited = doc.m_elements;   // 1, 2, 3
    doc.Undo();
    doc.Undo();
    // Redo holds the objects of two states: the three edited ones and the
    // copies of 1 and 2 current after the first undo.
    const QList<CElement*> redoCopies = doc.m_redo[0];
    ASSERT_EQ(Ids(redoCopies), (QList<int>{1, 2}));

    CountedElement::s_destroyed.clear();
    const int alive = CountedElement::s_alive;
    RunSteps(doc, "e", &nextId);
    EXPECT_EQ(doc.m_redo.Count(), 0);
    EXPECT_FALSE(RedoEnabled(doc));
    // Gone: the five objects of the redo stack; made: the snapshot's copy of
    // element 1 and the new element.
    EXPECT_EQ(CountedElement::s_destroyed.size(), 5);
    for (const CElement* e : edited + redoCopies)
        EXPECT_TRUE(CountedElement::s_destroyed.contains(e));
    EXPECT_EQ(CountedElement::s_alive, alive - 5 + 2);
    EXPECT_EQ(Ids(doc.m_elements), (QList<int>{1, 4}));
}

TEST(UndoRedo, DroppingTheOldestSnapshotDeletesItsElements)
{
    CLumettoDoc doc;
    int nextId = 1;
    RunSteps(doc, "eeeee", &nextId);
    const QList<CElement*> oldest = doc.m_undo[4];   // the empty publication
    const QList<CElement*> next = doc.m_undo[3];     // element 1
    ASSERT_TRUE(oldest.isEmpty());
    ASSERT_EQ(next.size(), 1);
    // The sixth edit drops the empty oldest snapshot, the seventh the one
    // holding element 1.
    CountedElement::s_destroyed.clear();
    RunSteps(doc, "e", &nextId);
    EXPECT_TRUE(CountedElement::s_destroyed.isEmpty());
    EXPECT_EQ(doc.m_undo[4], next);
    RunSteps(doc, "e", &nextId);
    EXPECT_EQ(CountedElement::s_destroyed, QList<const void*>{next[0]});
    EXPECT_EQ(Ids(doc.m_undo[4]), (QList<int>{1, 2}));
}

TEST(UndoRedo, UndoKeepsTheShownPage)
{
    CLumettoDoc doc;
    doc.m_nPageCount = 2;
    doc.m_nCurrentPage = 1;
    auto* onPage2 = new CountedElement(1);
    onPage2->m_nPage = 2;
    onPage2->m_rect = ElementRect(100, 100, 200, 200);
    doc.m_elements.append(onPage2);
    doc.SaveUndoState(false);
    onPage2->m_rect = ElementRect(300, 300, 400, 400);
    doc.Undo();
    ASSERT_EQ(doc.m_elements.size(), 1);
    EXPECT_EQ(doc.m_elements[0]->m_rect, ElementRect(100, 100, 200, 200));
    EXPECT_EQ(doc.m_elements[0]->m_nPage, 2);
    EXPECT_EQ(doc.m_nCurrentPage, 1);
}

// --- pictures ---------------------------------------------------------------------------

QImage Picture(QRgb colour)
{
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(UndoRedoPictures, SnapshotsSharePixelsUntilOneSideWrites)
{
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "deep" : "plain");
        CLumettoDoc doc;
        auto* picture = new CQdImage(QPoint(60, 60), QPoint(0, 0), Picture(0xFF00FF00), 850, 1100, 0);
        auto* background = new CBkgImage(Picture(0xFF0000FF), 850, 1100);
        background->m_nPage = 1;
        doc.m_elements << background << picture;
        const uchar* pixels = picture->m_pImage.constBits();
        const uchar* backgroundPixels = background->m_pImage.constBits();

        for (int i = 0; i < UndoStack::kDepth; ++i)
            doc.SaveUndoState(deep);
        // Five snapshots, no copy of the pixels.
        for (int i = 0; i < UndoStack::kDepth; ++i) {
            const auto* copy = dynamic_cast<const CQdImage*>(doc.m_undo[i][1]);
            const auto* backgroundCopy = dynamic_cast<const CBkgImage*>(doc.m_undo[i][0]);
            ASSERT_NE(copy, nullptr);
            ASSERT_NE(backgroundCopy, nullptr);
            EXPECT_EQ(copy->m_pImage.constBits(), pixels);
            EXPECT_EQ(backgroundCopy->m_pImage.constBits(), backgroundPixels);
        }

        // Writing to the live picture gives it pixels of its own.
        reinterpret_cast<QRgb*>(picture->m_pImage.scanLine(0))[0] = 0xFFFF0000;
        background->m_pImage.setPixel(1, 1, 0xFFFFFFFF);
        EXPECT_NE(picture->m_pImage.constBits(), pixels);
        for (int i = 0; i < UndoStack::kDepth; ++i) {
            EXPECT_EQ(static_cast<const CQdImage*>(doc.m_undo[i][1])->m_pImage.pixel(0, 0), 0xFF00FF00u);
            EXPECT_EQ(static_cast<const CBkgImage*>(doc.m_undo[i][0])->m_pImage.pixel(1, 1), 0xFF0000FFu);
        }

        // Dropping the oldest snapshot leaves the live pictures alone, and
        // writing to a snapshot's picture leaves the page's alone.
        doc.SaveUndoState(deep);
        static_cast<CQdImage*>(doc.m_undo[4][1])->m_pImage.fill(0xFF123456);
        EXPECT_EQ(picture->m_pImage.pixel(0, 0), 0xFFFF0000u);
        EXPECT_EQ(picture->m_pImage.pixel(5, 5), 0xFF00FF00u);
        EXPECT_EQ(static_cast<const CQdImage*>(doc.m_undo[3][1])->m_pImage.pixel(5, 5), 0xFF00FF00u);

        // Undo brings the earlier pixels back.
        doc.Undo();
        EXPECT_EQ(static_cast<const CQdImage*>(doc.m_elements[1])->m_pImage.pixel(0, 0), 0xFFFF0000u);
        doc.Undo();
        EXPECT_EQ(static_cast<const CQdImage*>(doc.m_elements[1])->m_pImage.pixel(0, 0), 0xFF00FF00u);
        EXPECT_EQ(static_cast<const CBkgImage*>(doc.m_elements[0])->m_pImage.pixel(1, 1), 0xFF0000FFu);
    }
}

TEST(UndoRedoPictures, APictureOutlivesTheElementItWasCopiedFrom)
{
    auto picture = std::make_unique<CQdImage>(QPoint(60, 60), QPoint(0, 0), Picture(0xFF00FF00), 850, 1100, 0);
    std::unique_ptr<CElement> copy(picture->Clone());
    std::unique_ptr<CElement> deep(picture->DeepClone());
    auto background = std::make_unique<CBkgImage>(Picture(0xFF0000FF), 850, 1100);
    std::unique_ptr<CElement> backgroundCopy(background->Clone());
    picture.reset();
    background.reset();
    EXPECT_EQ(static_cast<CQdImage*>(copy.get())->m_pImage.pixel(15, 7), 0xFF00FF00u);
    EXPECT_EQ(static_cast<CQdImage*>(deep.get())->m_pImage.pixel(15, 7), 0xFF00FF00u);
    EXPECT_EQ(static_cast<CBkgImage*>(backgroundCopy.get())->m_pImage.pixel(15, 7), 0xFF0000FFu);
    EXPECT_EQ(static_cast<CBkgImage*>(backgroundCopy.get())->m_pImage.format(), QImage::Format_ARGB32);
}

}
