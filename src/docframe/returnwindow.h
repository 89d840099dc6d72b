#pragma once
// The document window of a return kind: besides the frame's window, the
// whole return of a source document (a receipt, a sale), handed over in
// gZdthDjh when the window opens, or picked by "整单退货" through the query
// window of the source kind.
#include "docframe/docwindow.h"

#include <functional>

namespace velko::doc {

class ReturnWindow : public DocWindow {
    Q_OBJECT
public:
    // What a return kind's window names: the query window that picks the
    // source and its caption, and the whole return itself (the source's head
    // and lines into the entry; `picked`: chosen in the query, not handed
    // over at the opening; false when nothing was taken over).
    struct WholeReturn {
        QString queryForm, queryCaption;
        std::function<bool(DocEntry& entry, const QString& source, bool picked)> takeOver;
        // The refusal of "整单退货" for the window's state; empty: go on.
        std::function<QString(ReturnWindow& w)> refusal;
    };

    ReturnWindow(const DocKind& kind, const DocForms& forms, WholeReturn whole, QWidget* parent = nullptr);

    // "整单退货": the source picked in the query window is taken over.
    void btnZdthClick();
    QPushButton* btnZdth = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The window's own controls set up again (after every activation).
    virtual void adjust() {}

private:
    void takeOver(const QString& source, bool picked);
    WholeReturn m_whole;
};

} // namespace velko::doc
