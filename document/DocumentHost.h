#pragma once
// What the document asks of the application: the folders its file dialogs
// start in and remember, and the recent-file list. The application object
// installs itself as the host while it exists; without a host the dialogs
// start in their default folder and nothing is remembered.
//
// The tips the document shows (tip of the day, message tips) are dialogs of
// the application's folder; it installs their runners here.

#include <QString>

#include <functional>

class QWidget;

class CDocumentHost {
public:
    virtual ~CDocumentHost() = default;

    virtual QString& PictureFolder() = 0;
    virtual QString& BackgroundFolder() = 0;
    virtual QString& DocumentFolder() = 0;
    virtual void AddToRecentFileList(const QString& path) = 0;

    // The host while it exists, or null.
    static CDocumentHost* Get();
    static void Set(CDocumentHost* pHost);
    // Clears the host when it is the one given.
    static void Release(const CDocumentHost* pHost);

protected:
    CDocumentHost() = default;
    CDocumentHost(const CDocumentHost&) = default;
    CDocumentHost& operator=(const CDocumentHost&) = default;
};

namespace DocumentTips {
// Runs the tip of the day over the parent; answers whether tips are to show
// again.
using TipOfTheDayRunner = std::function<bool(QWidget* parent)>;
// Runs a message tip over the parent; answers whether the user asked not to
// see it again.
using MessageTipRunner = std::function<bool(QWidget* parent, const QString& title, const QString& text,
                                            const QString& checkText, int initialCheck)>;

// Install a runner and return the one it replaces. Without a runner the tip
// is not shown and the settings are left as they are.
TipOfTheDayRunner InstallTipOfTheDay(TipOfTheDayRunner runner);
MessageTipRunner InstallMessageTip(MessageTipRunner runner);
const TipOfTheDayRunner& TipOfTheDay();
const MessageTipRunner& MessageTip();
}
