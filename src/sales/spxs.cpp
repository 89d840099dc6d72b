/*
 * Extends the shared document window with a discount for the whole document, gift buttons and the
 * takeover of a complete sale. Changes follow one path: the header is read from the controls into
 * the entry, the entry's lines are changed, then the grid and the totals are refreshed. The
 * discount box and the lines can differ while a number is being typed, so saving checks the box
 * once more. Dialogs learn through the global gDjMode whether they serve the sale being entered or
 * a pending one.
 */
#include "sales/spxs.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "docframe/docwindow.h"
#include "docframe/pendingtab.h"
#include "platform/prompt.h"
#include "docframe/dockind.h"
#include "platform/numberedit.h"
#include "platform/numtext.h"
#include "sales/spxskind.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

namespace {

// The box layout below `root` that holds widget `w`, and its index there.
QBoxLayout* boxOf(QLayout* root, QWidget* w, int& index)
{
    // Ends the recursion: an item that holds a widget or a spacer has no layout, so the call below
    // passes null for it.
    if (!root)
        return nullptr;
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem* it = root->itemAt(i);
        if (it->widget() == w) {
            index = i;
            // The cast gives null when the widget sits in a layout that is not a box, so callers
            // must test the result before inserting.
            return qobject_cast<QBoxLayout*>(root);
        }
        if (QBoxLayout* b = boxOf(it->layout(), w, index))
            return b;
    }
    return nullptr;
}

void selectText(QComboBox* c, const QString& text)
{
    // A text that is not in the list gives -1, and the present choice is kept.
    const int i = c->findText(text);
    if (i >= 0)
        c->setCurrentIndex(i);
}

} // namespace

const doc::DocForms& spxsForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Spxs"), QStringLiteral("TF_Spxs_Add"),
                                 QStringLiteral("TF_Spxs_Sele")};
    return f;
}

TF_Spxs::TF_Spxs(QWidget* parent) : doc::DocWindow(spxsKind(), spxsForms(), parent)
{
    // The names the sale's dialogs and pickers reach its controls by.
    tghs->setObjectName(QStringLiteral("tkh"));
    jsn->setObjectName(QStringLiteral("gldjh"));
    tsfje->setObjectName(QStringLiteral("tssje"));
    RzPanelGhs->setObjectName(QStringLiteral("RzPanelKh"));
    btnAddNew->setText(QStringLiteral("新商品添加"));

    tdzl = new QLineEdit(this);
    tdzl->setObjectName(QStringLiteral("tdzl"));
    tdzl->setMaxLength(6);
    tdzl->setFixedWidth(70);
    // The box starts at 1, which means no discount.
    setPlainNumberEdit(tdzl, 0, 99, 4);
    tdzl->setText(QStringLiteral("1"));
    auto* ldzl = new QLabel(QStringLiteral("整单折扣："), this);
    ldzl->setObjectName(QStringLiteral("ldzl"));
    auto* ldzlmsg = new QLabel(QStringLiteral("使用整单折扣会忽略商品折扣"), this);
    ldzlmsg->setObjectName(QStringLiteral("ldzlmsg"));
    ldzlmsg->setStyleSheet(QStringLiteral("color: #c00000;"));
    int at = -1;
    // The header row on the entry tab, after the date.
    if (QBoxLayout* head = boxOf(dateCg->parentWidget()->layout(), dateCg, at)) {
        // Each insert moves the later items on, so the positions count up: with the date at 3 the
        // space goes to 4, the label to 5, the box to 6 and the hint to 7.
        head->insertSpacing(at + 1, 16);
        head->insertWidget(at + 2, ldzl);
        head->insertWidget(at + 3, tdzl);
        head->insertWidget(at + 4, ldzlmsg);
    }
    // textEdited fires for typing only, so setting the box back to 1 for a new document does not
    // recalculate lines.
    connect(tdzl, &QLineEdit::textEdited, this, guardedSlot([this] { tdzlChange(); }));

    btnZpAdd = new QPushButton(QStringLiteral("添加赠品"), btnImportCl->parentWidget());
    btnZpAdd->setObjectName(QStringLiteral("btnZpAdd"));
    btnZpAdd->setAutoDefault(false);
    if (QBoxLayout* row = boxOf(btnImportCl->parentWidget()->layout(), btnImportCl, at))
        row->insertWidget(at + 1, btnZpAdd);
    btnZpAdd2 = new QPushButton(QStringLiteral("添加赠品"), pendingTab->btnAdd->parentWidget());
    btnZpAdd2->setObjectName(QStringLiteral("btnZpAdd2"));
    btnZpAdd2->setAutoDefault(false);
    if (QBoxLayout* row = boxOf(pendingTab->btnAdd->parentWidget()->layout(), pendingTab->btnAdd, at))
        row->insertWidget(at + 1, btnZpAdd2);
    connect(btnZpAdd, &QPushButton::clicked, this, guardedSlot([this] { btnZpAddClick(); }));
    connect(btnZpAdd2, &QPushButton::clicked, this, guardedSlot([this] { btnZpAdd2Click(); }));
    connect(this, &doc::DocWindow::entryReset, this, [this] { tdzl->setText(QStringLiteral("1")); });
    followSalesmen(*this);
}

void TF_Spxs::fillSalesmen()
{
    if (gCsXsyh == QLatin1String("1"))
        fillComYwy(comUser);
}

void followSalesmen(doc::DocWindow& w)
{
    // The reference to the window is valid here because the window is also the context of both
    // connections, which end with it. The parameter is read at each signal.
    auto refill = [&w] {
        if (gCsXsyh == QLatin1String("1"))
            fillComYwy(w.comUser);
    };
    QObject::connect(&w, &doc::DocWindow::entryReset, &w, refill);
    QObject::connect(&w, &doc::DocWindow::partyPicked, &w, guardedSlot(refill));
}

void TF_Spxs::tdzlChange()
{
    // Values not above 0 are passed over because they occur while typing: for 0.95 the leading 0
    // changes nothing, then 0.9 is applied and after it 0.95.
    const double v = plainNumberValue(tdzl->text());
    if (!(v > 0))
        return;
    // The entry takes over the header before its lines are recalculated; the grid is reloaded
    // after that, and the totals come last.
    readHeader();
    applyDocDiscount(entry(), v);
    openGridViewData();
    updateBottomJe();
}

void TF_Spxs::btnOKClick()
{
    // The lines keep the last discount above 0 (tdzlChange), so saving
    // would keep another discount than the box shows.
    if (!(plainNumberValue(tdzl->text()) > 0)) {
        prompt().information(kCaptionSystem, kDocDiscountRefusal);
        tdzl->setFocus();
        tdzl->selectAll();
        return;
    }
    doc::DocWindow::btnOKClick();
}

void TF_Spxs::btnZpAddClick()
{
    if (!checkRight(kind().rightGroup, kind().rightEntry))
        return;
    if (comCk->count() == 0) {
        prompt().information(kCaptionSystem, QStringLiteral("请添加仓库信息！"));
        return;
    }
    // Brings the entry up to date with the controls before the gift picker opens.
    readHeader();
    gDjMode = kind().tag;
    openForm(QStringLiteral("TF_Spxs_Add2"), this, QStringLiteral("增加商品(商品赠送)"));
    openGridViewData();
    updateBottomJe();
}

void TF_Spxs::btnZpAdd2Click()
{
    if (pendingDjh().isEmpty() || !pendingTab->btnAdd->isEnabled())
        return;
    // The suffix marks the pending sale as the target. The mode is set back after the dialog, so
    // that later dialogs work on the entry again.
    gDjMode = kind().tag + QStringLiteral("sh");
    openForm(QStringLiteral("TF_Spxs_Add2"), this, QStringLiteral("增加商品(商品赠送)"));
    gDjMode = kind().tag;
    pendingTab->linesChanged();
}

void TF_Spxs::copyWholeSale(const QString& srcDjh)
{
    readHeader();
    // The qualified name is needed: the member function of the same name hides the free one.
    velko::copyWholeSale(entry(), srcDjh);
    const doc::DocHeader& h = entry().header;
    selectText(comCk, h.ckName);
    // The copy has filled the entry's header, so the controls are set from it here, the reverse of
    // readHeader.
    selectText(comUser, h.uName);
    tnote->setText(h.note);
    openGridViewData();
    updateBottomJe();
    // The warehouse came with the copied sale and cannot be changed by hand from here on.
    comCk->setEnabled(false);
}

void TF_Spxs::showEvent(QShowEvent* e)
{
    // The frame's set-up clears the hand-off; the number is read first.
    const QString whole = e->spontaneous() ? QString() : gZdxsDjh;
    doc::DocWindow::showEvent(e);
    if (!whole.isEmpty()) {
        // Cleared before the copy, so the next show does not take the same sale again, even when
        // copying fails.
        gZdxsDjh.clear();
        guarded([&] { copyWholeSale(whole); });
    }
}

} // namespace velko
