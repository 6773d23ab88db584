#pragma once
// What the document asks of its design view. The design view implements it;
// the document finds it among its views, so the document needs no window
// code of its own.

class CDocumentView {
public:
    virtual ~CDocumentView() = default;

    virtual float GetZoom() const = 0;
    virtual void SetZoom(float zoom) = 0;
    // Shows the page (1..page count).
    virtual void SetCurrentPage(int page) = 0;
    // Ends a mouse drag in progress without applying it and finishes the
    // in-place text editor, keeping what was typed.
    virtual void EndGestureAndEditing() = 0;

protected:
    CDocumentView() = default;
    CDocumentView(const CDocumentView&) = default;
    CDocumentView& operator=(const CDocumentView&) = default;
};
