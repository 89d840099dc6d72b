#pragma once
// What the pieces of the document frame reach of their window: the pending
// and query tabs are handed the document window as DocHost when it builds
// them; the goods pickers, line editors, imports and the header change find
// it among their parents (the window that opens them, or that opened the
// picker that opens the editor), and the picker is StagingHost to the editor
// it opens for a staged row. None of them includes the window's header;
// windows open the dialogs by form name.
#include <QString>
#include <QWidget>

namespace velko::doc {

class DocEntry;
class Staging;
struct DocKind;

// Names of the windows of a kind in the navigation registry.
struct DocForms {
    QString window; // "TF_Cgjh"
    QString picker; // "TF_Cgjh_Add"
    QString editor; // "TF_Cgjh_Sele"
};

class DocHost {
public:
    virtual ~DocHost() = default;
    // The window itself: the parent of what its pieces open, and what their 退出 closes.
    virtual QWidget* hostWindow() = 0;
    virtual const DocKind& kind() const = 0;
    virtual const DocForms& forms() const = 0;
    // The document being entered.
    virtual DocEntry& servedEntry() = 0;
    // The pending document selected on the pending tab (served while gDjMode
    // is the kind's tag + "sh"), and its line under the cursor (0: none).
    virtual QString pendingDjh() const = 0;
    virtual qint64 pendingLineId() const = 0;
    // The header's controls read into the entry.
    virtual void readHeader() = 0;
    // The entry's lines shown again after a line was written.
    virtual void openGridViewData() = 0;
    // The totals under the lines shown again.
    virtual void updateBottomJe() = 0;
    // The picker's rows were taken into the entry: lines and totals shown again.
    virtual void linesPicked() = 0;
    // An order was copied into the entry: its header (party, warehouse,
    // employee, account, settlement, reference), lines and totals shown again.
    virtual void orderTaken() = 0;
};

// A picker, to the line editor it opens for one of its staged rows
// (gOpenMode the kind's tag + "_modi").
class StagingHost {
public:
    virtual ~StagingHost() = default;
    virtual Staging& staging() = 0;
};

// The nearest of `w`'s parents that is a T; null when none is.
template <class T> T* hostOf(const QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* h = dynamic_cast<T*>(p))
            return h;
    return nullptr;
}

} // namespace velko::doc
