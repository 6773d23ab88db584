#pragma once
// The framework part of a document: title, path, modified flag, its views,
// and the entry points the document manager calls (New, Open, Save, Close).
// The publication document derives from it and overrides what it needs.

#include <QObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class CArchive;

class Document : public QObject {
    Q_OBJECT
public:
    // The largest document file read or written.
    static constexpr qint64 kMaxFileSize = qint64(4) << 30;

    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // Title shown in the window caption; the file name for a saved document,
    // "Untitled<N>" for a new one.
    QString GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title);
    // Full path of the file, empty while the document has none.
    QString GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& path, bool setTitle = true);

    void SetModifiedFlag(bool modified = true);
    bool IsModified() const { return m_bModified; }

    // Views (widgets) that show this document, first one first.
    void AddView(QWidget* view);
    void RemoveView(QWidget* view);
    QList<QWidget*> Views() const;
    // Asks every view to repaint; sender is left out when given.
    void UpdateAllViews(QWidget* sender = nullptr);

    // Entry points of the document manager.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    // Save (replace = true asks nothing when the document has a path) or
    // Save As (path empty or replace = false runs the Save dialog).
    virtual bool DoSave(const QString& path, bool replace = true);
    virtual bool DoFileSave();
    // Asks whether to save changes when modified; false = cancel.
    virtual bool SaveModified();
    virtual void DeleteContents() {}
    virtual void Serialize(CArchive& ar);
    // Called when the last view closes.
    virtual void OnCloseDocument();

    // Asks for the name to save under (Save As). Empty when cancelled.
    virtual QString PromptSaveName(const QString& proposed);

signals:
    void titleChanged(const QString& title);
    void modifiedChanged(bool modified);
    // The document was marked modified, also when it was modified already:
    // something in it has just changed.
    void edited();
    void viewsNeedUpdate();
    void closing();

protected:
    // Writes beside the earlier file and replaces it only when every byte is
    // on the disk: a failed write leaves the earlier file as it was.
    bool WriteFileSafely(const QString& path, QString* error);
    // Runs Serialize over the file as it is read; only a regular file of at
    // most kMaxFileSize bytes is read.
    bool ReadFile(const QString& path, QString* error);

    QString m_strTitle;
    QString m_strPathName;
    bool m_bModified = false;
    QList<QPointer<QWidget>> m_views;
};
